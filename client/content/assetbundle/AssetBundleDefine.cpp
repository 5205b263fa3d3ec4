#include "client/content/assetbundle/AssetBundleDefine.h"

#include <filesystem>
#include <mutex>
#include <optional>

#include "client/content/assetbundle/Utility.h"
#include "engine/core/Application.h"

namespace KrelGame::AssetBundleModule {

namespace {
// A folder computed from a setting, kept until that setting changes.
struct CachedPath {
    std::mutex mutex;
    std::optional<std::string> from;
    std::string value;
};
CachedPath& SPathCache() {
    static CachedPath v;
    return v;
}
CachedPath& DPathCache() {
    static CachedPath v;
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

std::string AssetBundleDefine::SPath_Url() {
    auto& c = SPathCache();
    const std::string base = engine::Application::streamingAssetsPath();
    std::lock_guard guard(c.mutex);
    if (c.from != base) {
        c.from = base;
        c.value = base + "/" + PlatformOrEmpty() + "/";
    }
    return c.value;
}

std::string AssetBundleDefine::DPath_Url() {
    auto& c = DPathCache();
    const std::string base = DataPath();
    std::string value;
    {
        std::lock_guard guard(c.mutex);
        if (c.from != base) {
            c.from = base;
            c.value = base + "assets/" + PlatformOrEmpty() + "/";
        }
        value = c.value;
    }
    std::error_code ec;
    if (!std::filesystem::exists(value, ec)) std::filesystem::create_directories(value, ec);
    return value;
}

std::string AssetBundleDefine::StreamingPkgCustomConfigPath() {
    return engine::Application::streamingAssetsPath() + "/" + std::string(PkgCustomConfig);
}

void AssetBundleDefine::ResetPathsForTests() {
    for (CachedPath* c : {&SPathCache(), &DPathCache()}) {
        std::lock_guard guard(c->mutex);
        c->from.reset();
    }
}

}  // namespace KrelGame::AssetBundleModule
