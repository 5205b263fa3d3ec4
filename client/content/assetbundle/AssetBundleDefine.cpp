#include "client/content/assetbundle/AssetBundleDefine.h"

#include "engine/core/Application.h"

namespace KrelGame::AssetBundleModule {

std::string AssetBundleDefine::DataPath() {
    return engine::Application::persistentDataPath() + "/Download/";
}

}  // namespace KrelGame::AssetBundleModule
