// The loader's manifest, script and configuration reads, and the start-up preload.
#include <memory>

#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Load/AssetBundleManifestExtensions.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace KrelGame::AssetBundleModule {

namespace {
const std::string kRoot(AssetBundleLoader::RootReference);
const std::string kExt(AssetBundleDefine::ExtName);

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

void RunGuarded(const std::function<void()>& action) {
    if (!action) return;
    try {
        action();
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}
}  // namespace

AssetBundleLoader::AssetUnloadOp::AssetUnloadOp(std::string bundle, const std::string& asset)
    : _bundle(std::move(bundle)), _asset(engine::ToLowerInvariant(asset)) {}

void AssetBundleLoader::AssetUnloadOp::Unload(AssetBundleLoader& loader) const { loader._UnloadAsset(_bundle, _asset); }

void AssetBundleLoader::LoadManifestAsset() {
    const std::string file(AssetBundleDefine::AssetBundleManifestFileName);
    const std::string path = AssetBundleManager::GetAssetBundlePath(file).value_or("");
    engine::Log::Info("[LoadManifestAsset] path: " + path);
    std::shared_ptr<engine::AssetBundleManifest> read;
    if (auto& files = AssetBundleManager::fileManager; files && !path.empty()) read = files->GetABManifest(path);
    if (!read) throw std::runtime_error("GetAssetBundleManifestAtPath:" + path + " invalid ");
    manifest = std::move(read);
    m_kbundlesWithVariant = AssetBundleManifestExtensions::GetAllAssetBundlesWithVariantEx(*manifest);
}

const std::string& AssetBundleLoader::GetABFileName(const std::string& baseName, std::string_view extension) {
    auto it = abFileNameDict.find(baseName);
    if (it != abFileNameDict.end()) return it->second;
    return abFileNameDict.emplace(baseName, baseName + std::string(extension)).first->second;
}

const std::string& AssetBundleLoader::TextAssetNames(const std::string& filePath, std::string_view extension,
                                                     std::string_view postfix, std::string& file) {
    const auto p = filePath.rfind('/');
    std::string base;
    if (p == std::string::npos || p == 0) {
        base = "Lua";
        file = filePath;
    } else {
        base.reserve(4 + p + postfix.size());
        base += "Lua_";
        base.append(filePath, 0, p);
        for (char& c : base)
            if (c == '/') c = '_';
        file.assign(filePath, p + 1);
    }
    if (!EndsWith(file, extension)) file += extension;
    // The postfix goes before the extension; memoized under the postfixed base.
    base += postfix;
    return GetABFileName(base, kExt);
}

engine::TextAsset* AssetBundleLoader::GetTextAsset(const std::string& filePath, std::string_view extension,
                                                   std::string_view postfix, AssetUnloadOp& op) {
    std::string file;
    const std::string& bundle = TextAssetNames(filePath, extension, postfix, file);
    auto* asset = LoadAssetSync<engine::TextAsset>(file, bundle);
    op = AssetUnloadOp(bundle, file);
    return asset;
}

std::optional<std::string> AssetBundleLoader::LoadStringFromConfigFile(const std::string& filePath,
                                                                       std::string_view extension) {
    return LoadConfigFile(filePath, extension);
}

std::optional<std::string> AssetBundleLoader::LoadConfigFile(const std::string& filePath, std::string_view extension,
                                                             std::string_view postfix) {
    // GetTextAsset and its unload, with the bundle's record and the lower-cased name kept in between: the
    // unload would find that same record again (nothing runs between the two).
    std::string file;
    const std::string& bundle = TextAssetNames(filePath, extension, postfix, file);
    std::shared_ptr<LoadedAB> record;
    std::string lower;
    auto* asset = dynamic_cast<engine::TextAsset*>(
        LoadAssetSync(file, bundle, std::type_index(typeid(engine::TextAsset)), record, lower));
    if (!asset) return std::nullopt;
    std::string bytes(asset->bytes());
    record->UnloadLowerAsset(lower, lower);
    return bytes;
}

std::optional<std::string> AssetBundleLoader::LoadLua(const std::string& luaPath) {
    return LoadConfigFile(luaPath, ".lua", isLua64 ? "_64" : "");
}

std::optional<std::string> AssetBundleLoader::LoadConfigString(const std::string& fileName, std::string_view extension) {
    return LoadStringFromConfigFile("Config/" + fileName, extension);
}

std::optional<std::string> AssetBundleLoader::LoadConfigBytes(const std::string& fileName, std::string_view extension) {
    return LoadConfigFile("Config/" + fileName, extension);
}

AssetDictConfig AssetBundleLoader::LoadStringFromConfig(const std::string& path, std::string_view extension) {
    auto text = LoadStringFromConfigFile("Config/" + path, extension);
    if (!text) throw std::runtime_error("[LoadStringFromConfig]no file Config/" + path + std::string(extension));
    return AssetDictConfig::FromJson(*text);
}

void AssetBundleLoader::LoadAssetDict() {
    auto& locator = Locator::Inst();
    const std::string path = locator ? Locator::Config()->AssetDictPath : std::string("client/AssetDict");
    if (path.empty()) return;
    // A missing or broken file keeps the dictionary in use.
    try {
        m_AssetDict = LoadStringFromConfig(path, ".json");
    } catch (const std::exception& e) {
        engine::Log::Error("[LoadAssetDict] " + path + ": " + e.what());
    }
}

const PreloadBundleRule* AssetBundleLoader::GetPreloadBundleRule(const std::vector<PreloadBundleRule>* rules,
                                                                 const std::string& bundleName) {
    if (!rules || bundleName.empty()) return nullptr;
    const std::string lower = engine::ToLowerInvariant(bundleName);
    for (const auto& rule : *rules) {
        const std::string prefix = engine::ToLowerInvariant(rule.bundleName);
        if (lower.compare(0, prefix.size(), prefix) == 0) return &rule;
    }
    return nullptr;
}

void AssetBundleLoader::PreloadOnStart(std::shared_ptr<BundlePreload> preload, std::function<void()> onFinish) {
    auto* front = AssetBundleManager::instance.Get();
    if (!front) {
        engine::Log::Error("[PreloadOnStart]the bundle module has no component to run on");
        RunGuarded(onFinish);
        return;
    }
    front->StartCoroutine(PreloadRoutine(std::move(preload), std::move(onFinish)));
}

engine::Routine AssetBundleLoader::PreloadRoutine(std::shared_ptr<BundlePreload> preload,
                                                  std::function<void()> onFinish) {
    if (!preload) preload = std::make_shared<BundlePreload>();
    engine::Log::Info(std::string("[PreloadLua] isLuaBundle: ") + (AssetBundleManager::isLuaBundle ? "True" : "False"));
    co_await _PreloadBundle(preload->Lua, preload->MatchLuaPreload, nullptr, nullptr);
    if (auto* front = AssetBundleManager::instance.Get()) {
        auto configs = front->StartCoroutine(_PreloadBundle(preload->Configs, preload->MatchConfigPreload, nullptr, nullptr));
        engine::WaitForRoutine wait{configs, {}};
        co_await wait;
    }
    LoadAssetDict();
    co_await _PreloadBundle(preload->Shaders, preload->MatchShaderPreload, nullptr, nullptr);
    co_await _PreloadBundle(preload->Others, preload->MatchOtherPreload, nullptr, &preload->OtherRules);
    RunGuarded(onFinish);
}

engine::Routine AssetBundleLoader::_PreloadBundle(std::vector<std::string> names, Predicate predicate,
                                                  std::function<void()> finish,
                                                  const std::vector<PreloadBundleRule>* rules) {
    auto answers = std::make_shared<int32_t>(0);
    int32_t total = 0;
    auto load = [&](const std::string& bundle) {
        const PreloadBundleRule* rule = GetPreloadBundleRule(rules, bundle);
        const bool hasRule = rule != nullptr;
        const bool unloadAll = rule && rule->unloadAllBundleAssets;
        ++total;
        // A failed or null answer counts as an answer: the preload always ends.
        LoadAssetBundleAsync(
            bundle, {}, LoadedABType::RESIDENT,
            [this, answers, hasRule, unloadAll, bundle](engine::Object*) {
                ++*answers;
                if (hasRule) ChangeUnloadMode(RemapVariantName(bundle), unloadAll);
            },
            kRoot, std::nullopt, rule && rule->unloadNextTime);
    };
    if (!names.empty()) {
        for (const auto& n : names) load(n + kExt);
    } else if (predicate && manifest) {
        for (const auto& n : manifest->GetAllAssetBundles())
            if (predicate(n)) load(n);
    }
    while (*answers < total) co_await engine::NextFrame{};
    RunGuarded(finish);
}

}  // namespace KrelGame::AssetBundleModule
