#pragma once
// Opens content bundles with their dependencies and variants, counts who holds each one, takes assets out of
// them and unloads them when nobody does. Main thread only.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Config/AssetBundleConfig.h"
#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/assetbundle/Load/AssetDictConfig.h"
#include "client/content/assetbundle/Load/AssetLoad.h"
#include "client/content/assetbundle/Load/LoadedAB.h"
#include "engine/content/AssetBundleManifest.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace KrelGame::AssetBundleModule {



class AssetBundleLoader {
public:
    static constexpr std::string_view RootReference = "_QuorlRoot";

    // Undoes the caching of one text asset once it has been read.
    struct AssetUnloadOp {
        AssetUnloadOp() = default;
        AssetUnloadOp(std::string bundle, const std::string& asset);
        void Unload(AssetBundleLoader& loader) const;
        std::string _bundle;
        std::string _asset;
    };

    using Predicate = std::function<bool(const std::string&)>;
    class BundlePreload {
    public:
        std::vector<std::string> Configs;
        std::vector<std::string> Lua;
        std::vector<std::string> Shaders;
        std::vector<std::string> Others;
        std::vector<PreloadBundleRule> OtherRules;
        Predicate MatchConfigPreload;
        Predicate MatchLuaPreload;
        Predicate MatchShaderPreload;
        Predicate MatchOtherPreload;
    };

    AssetBundleLoader();
    virtual ~AssetBundleLoader();

    // ---- set-up and state
    virtual void Initialize();
    // Drops pending loads, unloads every record and forgets the variants.
    virtual void Reset();
    const std::vector<std::string>& ActiveVariants() const { return ActiveVariants_; }
    void SetActiveVariants(std::vector<std::string> variants) { ActiveVariants_ = std::move(variants); }
    const std::string& ConfigVariantName() const { return _configVariant; }
    void ConfigVariantName(const std::string& variant);
    const std::string& LanguageVariantName() const { return _languageVariant; }
    void LanguageVariantName(const std::string& variant);
    bool isLua64 = sizeof(void*) == 8;

    // The loader's state for a stalled wait; this client prints nothing.
    void PrintLog() {}
    // True while a bundle load or an asset request is pending.
    bool IsLoadingAB() const { return !m_AssetBundleLoadList.empty() || !m_AssetLoadList.empty(); }
    // While loading: keeps `action` for the frame in which the last load completes and answers true.
    bool CheckAndListenLoadFinish(std::function<void()> action);
    void OnResLoadFinish();

    // ---- bundle loads
    void LoadAssetBundle(const std::string& name, const std::string& key, LoadedABType type,
                         AssetBundleDefine::AssetBundleLoadCallBack callback);
    std::shared_ptr<LoadedAB> GetLoadedAssetBundle(const std::string& name, const std::string& key = {});
    virtual void UpdateAssetBundleLoad();
    std::shared_ptr<LoadedAB> _LoadBundleSync(const std::string& name);
    bool IsNeedDownload(const std::string& name);
    // The reference stays valid until the next Reset.
    const std::string& RemapVariantName(const std::string& assetBundleName);
    std::vector<std::string> GetDependencies(const std::string& name);
    int32_t GetDepCnt(const std::string& name);
    bool IsRootBundle(const std::string& name) { return GetDepCnt(name) == 0; }
    bool IsSingleBundle(const std::string& name) { return GetDepCnt(name) < 2; }
    bool IsPendingBundle(const std::string& name) const { return m_AssetBundleLoadList.count(name) != 0; }

    // ---- release side
    void ReleaseResource(const std::string& name, const std::string& key = {}, bool isPreload = false);
    void RemoveABDependency(LoadedAB& bundle, const std::string& key);
    void RemoveRequestDep(LoadedAB& bundle, const std::string& key);
    void RemoveAssetBundle(const std::string& bundleName);
    void DelayRemoveAssetBundle(const std::shared_ptr<LoadedAB>& bundle);
    bool CheckInDelayRemoveList(const LoadedAB& bundle) const;
    bool DelDelayRemoveList(const LoadedAB& bundle);
    virtual void CheckDelayRemoveAB();
    void ForceRemoveDelayAB();
    void ReleaseDependenceOnChangeScene();
    void ForceUnloadBundle(const std::string& name);
    void QuickUnloadBundle(const std::string& name);
    void ChangeUnloadMode(const std::string& bundleName, bool mode);
    void AddSceneBundle(const std::string& n) { SceneBundles.insert(n); }
    bool IsSceneBundle(const std::string& n) const { return !n.empty() && SceneBundles.count(n) != 0; }
    void AddQuickRemoveBundle(const std::string& n) { QuickRemoveBundles.insert(n); }
    bool IsQuickRemoveBundle(const std::string& n) const { return !n.empty() && QuickRemoveBundles.count(n) != 0; }
    bool NeedQuickRemove(const std::string& n) const { return IsQuickRemoveBundle(n) || IsSceneBundle(n); }
    std::vector<std::string> LoadedBundleNames() const;
    // Bundles whose last read failed (a spoilt file among them), until a read of them succeeds or a reset.
    std::vector<std::string> FailedBundleNames() const { return {m_FailedBundles.begin(), m_FailedBundles.end()}; }
    void CacheUnloadFalseRefs(const std::string& bundleName, const LoadedAB& bundle);
    bool ExistUnloadFalseRef(const std::string& bundleName, RefCounter& out, bool clear);
    size_t DelayRemoveCount() const { return m_DelayRemoveList.size(); }
    // The record of a loaded bundle, without adding a reference; null when not loaded.
    std::shared_ptr<LoadedAB> FindLoaded(const std::string& name) const;

    engine::Event<std::shared_ptr<LoadedAB>> OnDelayRemoveAssetBundle;

    // ---- asset loads
    void _UnloadAsset(const std::string& bundleName, const std::string& assetName);
    virtual void UpdateAssetLoad();
    void LoadAssetBundleAsync(const std::string& bundle, const std::string& asset, LoadedABType type,
                              AssetBundleDefine::AssetLoadCallBack callback, const std::string& key = {},
                              std::optional<std::type_index> assetType = std::nullopt, bool bUnloadNextTime = false);
    engine::Object* LoadAssetBundleSync(const std::string& bundle, const std::string& asset,
                                        const std::string& key = {});
    engine::Object* LoadAssetSync(const std::string& asset, const std::string& bundle, std::type_index type);
    // The same, also answering the bundle's record (null when it did not load) and the lower-cased asset name.
    engine::Object* LoadAssetSync(const std::string& asset, const std::string& bundle, std::type_index type,
                                  std::shared_ptr<LoadedAB>& record, std::string& lowerAsset);
    template <class T>
    T* LoadAssetSync(const std::string& asset, const std::string& bundle = {}) {
        return dynamic_cast<T*>(LoadAssetSync(asset, bundle, std::type_index(typeid(T))));
    }
    void LoadPrefabAsync(const std::string& fileName, std::function<void(engine::Object*)> callback,
                         const std::string& key = {});
    engine::Object* LoadPrefabSync(const std::string& fileName, const std::string& key = {});
    void LoadSprite(const std::string& spriteName, std::function<void(engine::Object*)> callback, bool bUnloadMode = true,
                    bool bUnloadNextTime = false);
    engine::Object* LoadSE(const std::string& fileName);
    void LoadBGM(const std::string& fileName, std::function<void(engine::Object*)> callback);
    void LoadVideoClipAsync(const std::string& fileName, std::function<void(engine::Object*)> callback);
    engine::Object* LoadMixer(const std::string& fileName);
    void LoadSceneAsync(const std::string& sceneName, std::function<void()> callback);
    // The typed dictionary lookup of the lower-cased name; empty when unknown.
    template <class T>
    std::string GetBundleName(const std::string& assetName) const {
        return m_AssetDict.GetBundleName(Lower(assetName), std::type_index(typeid(T)));
    }
    AssetDictConfig m_AssetDict;

    // ---- manifest, scripts and configuration
    // Throws std::runtime_error when the manifest cannot be read.
    void LoadManifestAsset();
    const std::shared_ptr<engine::AssetBundleManifest>& AssetBundleManifestObject() const { return manifest; }
    void AssetBundleManifestObject(std::shared_ptr<engine::AssetBundleManifest> m) { manifest = std::move(m); }
    static const std::string& GetABFileName(const std::string& baseName, std::string_view extension);
    engine::TextAsset* GetTextAsset(const std::string& filePath, std::string_view extension, std::string_view postfix,
                                    AssetUnloadOp& op);
    // The bundle and asset file names a text file's path maps to.
    static const std::string& TextAssetNames(const std::string& filePath, std::string_view extension,
                                             std::string_view postfix, std::string& file);
    std::optional<std::string> LoadStringFromConfigFile(const std::string& filePath, std::string_view extension);
    std::optional<std::string> LoadConfigFile(const std::string& filePath, std::string_view extension,
                                              std::string_view postfix = {});
    std::optional<std::string> LoadLua(const std::string& luaPath);
    std::optional<std::string> LoadConfigString(const std::string& fileName, std::string_view extension);
    std::optional<std::string> LoadConfigBytes(const std::string& fileName, std::string_view extension);
    // Throws when the file is missing or not a dictionary.
    AssetDictConfig LoadStringFromConfig(const std::string& path, std::string_view extension);
    void LoadAssetDict();
    static const PreloadBundleRule* GetPreloadBundleRule(const std::vector<PreloadBundleRule>* rules,
                                                         const std::string& bundleName);
    // Runs the start-up preload on the module front's component.
    void PreloadOnStart(std::shared_ptr<BundlePreload> preload, std::function<void()> onFinish);
    engine::Routine PreloadRoutine(std::shared_ptr<BundlePreload> preload, std::function<void()> onFinish);
    engine::Routine _PreloadBundle(std::vector<std::string> names, Predicate predicate, std::function<void()> finish,
                                   const std::vector<PreloadBundleRule>* rules);

    std::shared_ptr<engine::AssetBundleManifest> manifest;
    std::set<std::string> SceneBundles;
    std::set<std::string> QuickRemoveBundles;

private:
    friend class LoadedAB;
    friend class AssetBundleLoad;
    static std::string Lower(const std::string& s);
    void _LoadOneBundle(const std::string& name, const std::string& key, LoadedABType type,
                        AssetBundleDefine::AssetBundleLoadCallBack callback);
    void LoadDependencies(const std::string& name, const std::string& key);
    bool _LoadOneBundleSync(const std::string& name, const std::string& key, LoadedABType type,
                            std::shared_ptr<LoadedAB>& record);
    void LoadAssetBundleAsyncImpl(std::string bundle, std::string asset, LoadedABType type,
                                  std::shared_ptr<AssetBundleDefine::AssetLoadCallBack> callback, std::string key,
                                  std::optional<std::type_index> assetType, bool bUnloadNextTime);
    int64_t FileSizeOf(const std::string& name) const;

    std::vector<std::string> ActiveVariants_;
    std::string _configVariant;
    std::string _languageVariant;
    std::unordered_map<std::string, int32_t> _depDict;
    std::function<void()> m_resLoadFinishAction;
    std::map<std::string, std::shared_ptr<AssetBundleLoad>> m_AssetBundleLoadList;
    std::map<std::string, std::shared_ptr<AssetLoad>> m_AssetLoadList;
    std::vector<std::string> m_LoadAssetBundleOkList;
    std::map<std::string, std::shared_ptr<LoadedAB>> m_LoadedAssetBundles;
    std::map<std::string, RefCounter> m_UnloadFalseRefs;
    std::list<std::shared_ptr<LoadedAB>> m_DelayRemoveList;
    bool m_DisableDelayRemove = false;
    std::unordered_map<std::string, std::string> m_BundleToVariant;
    std::vector<std::string> m_kbundlesWithVariant;
    std::unordered_map<std::string, std::set<std::string>> m_RequestedDep;
    std::set<std::string> m_FailedBundles;
    static inline std::unordered_map<std::string, std::string> abFileNameDict;
};

}  // namespace KrelGame::AssetBundleModule
