#pragma once
// The low-memory sweeper (a framework manager under "ABExtensionManager").
#include "client/script/Framework/Core/Manager.h"

namespace KrelGame::AssetBundleModule {

class AssetBundleExtManager : public Manager {};

}  // namespace KrelGame::AssetBundleModule
