#include "client/content/resource/Loader/ResourceModule.h"

#include <algorithm>
#include <filesystem>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/BundleArchive.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Application.h"

namespace KrelGame::Resource {

namespace {
constexpr const char* kBundleExt = ".quorl3d";

// The script bundles stay loaded once opened, as the start-up preload keeps them.
engine::AssetBundle* OpenScriptBundle(const std::string& bundleName) {
    if (engine::AssetBundle* b = engine::AssetBundle::FindLoaded(bundleName)) return b;
    std::error_code ec;
    for (const std::string& path :
         {AssetBundleModule::AssetBundleDefine::DataPath() + bundleName,
          engine::Application::streamingAssetsPath() + "/" + engine::Application::platformFolder() + "/" + bundleName}) {
        if (std::filesystem::is_regular_file(path, ec)) return engine::AssetBundle::LoadFromFile(path);
    }
    return nullptr;
}
// "Config/" + name + extension, named by the configuration bundle rule.
std::optional<std::vector<uint8_t>> LoadConfigFileBytes(const std::string& name, const std::string& ext) {
    std::string path = "Config/" + name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t p = path.rfind('/');
    std::string folders = path.substr(0, p);
    std::replace(folders.begin(), folders.end(), '/', '_');
    const std::string file = path.substr(p + 1) + ext;
    const std::string bundleName = engine::AsciiLower("lua_" + folders + kBundleExt);
    engine::AssetBundle* bundle = OpenScriptBundle(bundleName);
    if (!bundle) return std::nullopt;
    auto* asset = bundle->LoadAsset<engine::TextAsset>(engine::AsciiLower(file));
    if (!asset) return std::nullopt;
    const std::string_view text = asset->bytes();
    return std::vector<uint8_t>(text.begin(), text.end());
}
}  // namespace

engine::Routine ResourceModule::Reset() { co_return; }

std::optional<std::vector<uint8_t>> ResourceModule::LoadMultiLngConfigBytes(const std::string& name) {
    return LoadConfigFileBytes(name, ".json");
}

std::optional<std::vector<uint8_t>> ResourceModule::LoadMultiVersionConfigBytes(const std::string& name) {
    return LoadConfigFileBytes(name, ".json");
}

std::optional<std::string> ResourceModule::LoadLuaFile(const std::string& fileName) {
    std::string path = fileName;
    std::replace(path.begin(), path.end(), '\\', '/');
    size_t p = path.rfind('/');
    std::string base = "Lua";
    std::string file = path;
    if (p != std::string::npos && p > 0) {
        std::string folders = path.substr(0, p);
        std::replace(folders.begin(), folders.end(), '/', '_');
        base = "Lua_" + folders;
        file = path.substr(p + 1);
    }
    const std::string ext = ".lua";
    if (file.size() < ext.size() || engine::AsciiLower(file.substr(file.size() - ext.size())) != ext) file += ext;
    std::string bundleName = engine::AsciiLower(base + (sizeof(void*) == 8 ? "_64" : "") + kBundleExt);

    engine::AssetBundle* bundle = OpenScriptBundle(bundleName);
    if (!bundle) return std::nullopt;
    auto* asset = bundle->LoadAsset<engine::TextAsset>(engine::AsciiLower(file));
    if (!asset) return std::nullopt;
    return std::string(asset->bytes());
}

}  // namespace KrelGame::Resource
