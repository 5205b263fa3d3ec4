#include "client/content/assetbundle/AssetBundleDefine.h"

#include <filesystem>
#include <optional>

#include "client/content/assetbundle/Utility.h"
#include "engine/core/Application.h"

namespace KrelGame::AssetBundleModule {

namespace {
std::optional<std::string>& SPathCache() {
    static std::optional<std::string> v;
    return v;
}
std::optional<std::string>& DPathCache() {
    static std::optional<std::string> v;
    return v;
}
std::string PlatformOrEmpty() {
    auto p = Utility::GetPlatformName();
    return p ? *p : std::string();
}
}  // namespace

std::string AssetBundleDefine::DataPath() {
    return engine::Application::persistentDataPath() + "/Download/";
}

const std::string& AssetBundleDefine::SPath_Url() {
    auto& c = SPathCache();
    if (!c) c = engine::Application::streamingAssetsPath() + "/" + PlatformOrEmpty() + "/";
    return *c;
}

const std::string& AssetBundleDefine::DPath_Url() {
    auto& c = DPathCache();
    if (!c) c = DataPath() + "assets/" + PlatformOrEmpty() + "/";
    std::error_code ec;
    if (!std::filesystem::exists(*c, ec)) std::filesystem::create_directories(*c, ec);
    return *c;
}

std::string AssetBundleDefine::StreamingPkgCustomConfigPath() {
    return engine::Application::streamingAssetsPath() + "/" + std::string(PkgCustomConfig);
}

void AssetBundleDefine::ResetPathsForTests() {
    SPathCache().reset();
    DPathCache().reset();
}

}  // namespace KrelGame::AssetBundleModule
