#pragma once
// A reader of bundles over HTTP: fetches the file, then opens it from memory.
#include "client/content/assetbundle/Load/AssetLoader.h"

namespace KrelGame::AssetBundleModule {

class HttpAssetLoader : public AssetLoader {
public:
    engine::Task<engine::AssetBundle*> LoadBundle(std::string abName) override;
};

}  // namespace KrelGame::AssetBundleModule
