#pragma once
// The client's start, called once by krel-client before the first frame.
#include <functional>
#include <memory>

#include "client/content/assetbundle/Config/AssetBundleConfig.h"

namespace KrelGame {

void ClientMain();

// Starts the resource system on the packaged content only (no downloads, no
// file lists fetched): the file table is built from the packaged list over the
// next frames and `ready` runs once the loader can read bundles. Scripts and
// configuration tables are read through it, so it runs before the Lua host.
// `config` carries the packaged copies' keys (default settings when null).
void StartPackagedResources(std::function<void()> ready,
                            std::shared_ptr<AssetBundleModule::AssetBundleConfig> config = nullptr);

}  // namespace KrelGame
