/*
 * Builds two folder paths from the engine's application paths; both end in a slash, so a file name
 * can follow directly.
 */
#include "client/content/assetbundle/AssetBundleDefine.h"

#include "engine/core/Application.h"

namespace KrelGame::AssetBundleModule {

std::string AssetBundleDefine::DataPath() {
    return engine::Application::persistentDataPath() + "/Download/";
}

std::string AssetBundleDefine::SPath_Url() {
    return engine::Application::streamingAssetsPath() + "/" + engine::Application::platformFolder() + "/";
}

}  // namespace KrelGame::AssetBundleModule
