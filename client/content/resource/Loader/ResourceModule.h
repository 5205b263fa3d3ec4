#pragma once
// The static resource facade: counted template uses, numbered load callbacks and the pool module.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace KrelGame::AssetBundleModule {
class IAssetBundleLocator;
}

namespace KrelGame::Resource {

class GameObjectPool;
class PoolModule;

enum class ResourceMessageType : int32_t { None = 1, Unknown = 2, NetworkError = 3 };

class ResourceModule : public engine::Behaviour {
public:
    using ResourceMessageOkCallBack = std::function<void(ResourceMessageType, std::function<void()>)>;
    using ResourceMessageOkCancelCallBack =
        std::function<void(ResourceMessageType, std::function<void()>, std::function<void()>)>;
    using AssetsNeedUpdateCallBack = std::function<void(int64_t, std::function<void()>)>;
    using LoadCallBack = std::function<void(engine::Object*)>;

    struct PreloadCount {
        int32_t count = 0;
        int32_t times = 0;
        bool cache = false;
        bool isPool = false;
    };

    // ---- start, instances and reset
    static void Initalize(ResourceMessageOkCallBack ok, ResourceMessageOkCancelCallBack okCancel,
                          std::shared_ptr<AssetBundleModule::IAssetBundleLocator> locator,
                          AssetsNeedUpdateCallBack needUpdate, std::function<void()> end);
    static void EditorIntialize(std::vector<std::string> luaDirs, std::string configPath, int32_t luaBundleMode);
    static ResourceModule* GetInst(engine::GameObject* unused = nullptr);
    static void SetInst(ResourceModule* inst) { instance = inst; }
    static PoolModule* GetPoolModule() { return poolModule.Get(); }
    // Makes the persistent "PoolModule" object once; Initalize calls it.
    static PoolModule* EnsurePoolModule();
    // Resets callback ids and use counts, clears the pools, then the bundle module; the caller waits for its end.
    static engine::Routine Reset();
    bool ResourceLoadOk() const { return m_bIsResourceLoadOk; }
    void ResourceLoadOk(bool v) { m_bIsResourceLoadOk = v; }
    bool ResourceLoading() const { return m_bIsResourceLoading; }
    void ResourceLoading(bool v) { m_bIsResourceLoading = v; }
    static inline ResourceMessageOkCallBack messageOkCallBack;
    static inline ResourceMessageOkCancelCallBack messageOkCancelCallBack;
    static inline AssetsNeedUpdateCallBack assetsNeedUpdate;

    // ---- templates and clips
    static int32_t LoadPrefabAsync(const std::string& name, LoadCallBack callback, bool cache);
    static engine::Object* LoadPrefabSync(const std::string& name);
    static int32_t LoadPrefabAsyncAndCreatePool(const std::string& name, std::function<void(GameObjectPool*)> callback,
                                                engine::GameObject* parent, bool cache = false);
    static GameObjectPool* CreateGameObjectPool(const std::string& name, engine::GameObject* prefab,
                                                engine::GameObject* parent, int32_t count);
    static void LoadVideoClipAsync(const std::string& name, LoadCallBack callback, bool cache);
    static void AddIfNotPreload(const std::string& name, bool cache);
    static void AddOrUpdatePreloadCount(const std::string& name, int32_t count, int32_t times, bool cache, bool isPool);
    static bool IsInPreloadDic(const std::string& name) { return m_kPreloadDict.count(name) != 0; }
    static bool CheckIsPreloadPrefab(const std::string& name) { return IsInPreloadDic(name); }
    // The entry of a counted name (nullopt when none).
    static std::optional<PreloadCount> GetPreloadCount(const std::string& name);
    void Print() const;

    // ---- callbacks
    static int32_t AddCallBack(LoadCallBack callback);
    static void DoCallBack(int32_t id, const std::string& name, engine::Object* result, bool isPrefab);
    static void CloseCallBack(int32_t id) { m_kCallBackDict.erase(id); }
    static bool IsCallBackRegistered(int32_t id) { return m_kCallBackDict.count(id) != 0; }
    static bool CheckAndListenLoadFinish(std::function<void()> action);

    // ---- releases
    static void ReleaseResource(const std::string& name, bool clearAtOnce);
    static void ReleasePool(const std::string& name, bool clearAtOnce);
    static bool ClearCache();
    static bool ForceUpdateLocalFileDict(bool encrypted);

    // ---- configuration, scripts and variants
    static std::string LoadStringFromConfigFile(const std::string& name, const std::string& ext);
    static std::optional<std::vector<uint8_t>> LoadBytesFromConfigFile(const std::string& name, const std::string& ext);
    static std::string LoadConfig(const std::string& name) { return LoadStringFromConfigFile(name, ".json"); }
    static std::string LoadMultiVersionConfig(const std::string& name) { return LoadConfig(name); }
    static std::string LoadMultiLngConfig(const std::string& name) { return LoadConfig(name); }
    // Configuration table bytes through the loader: "a/b" reads "b" + ext of "lua_config_a.quorl3d".
    // nullopt when not there or when the resource system is not started.
    static std::optional<std::vector<uint8_t>> LoadConfigBytes(const std::string& name, const std::string& ext);
    // A script's bytes through the loader (the 64-bit set on a 64-bit process):
    // a/b/c reads "c.lua" of "lua_a_b[_64].quorl3d", a name without a folder
    // reads from "lua[_64].quorl3d". nullopt when not there.
    static std::optional<std::string> LoadLuaFile(const std::string& fileName);
    // "a/b" reads "b.json" of "lua_config_a.quorl3d". nullopt when not there.
    static std::optional<std::vector<uint8_t>> LoadMultiLngConfigBytes(const std::string& name);
    static std::optional<std::vector<uint8_t>> LoadMultiVersionConfigBytes(const std::string& name);
    static std::string GetConfigVariantName();
    static std::string GetLanguageVariantName();
    // folder/file -> folder/<variant>/file. Throws std::out_of_range for a name without "/".
    static std::string GetDefaultConfigPath(const std::string& name);
    static void OnAssetsNeedUpdate(int64_t size, std::function<void()> ok);

    // ---- built-in resources
    template <class T>
    static T* LoadFromLocalRes(const std::string& path) {
        return engine::Resources::Load<T>(path);
    }
    // Throws std::out_of_range for a negative index.
    template <class T>
    static T* LoadAllFromLocalRes(const std::string& path, int32_t index) {
        if (index < 0) throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
        auto all = engine::Resources::LoadAll(path, typeid(T));
        if (size_t(index) >= all.size()) return nullptr;
        return dynamic_cast<T*>(all[size_t(index)]);
    }
    static engine::GameObject* LoadPrefabFromResource(const std::string& path);
    static engine::Object* LoadSpriteFromResources(const std::string& atlasPath, const std::string& spriteName);

    // ---- script-facing leftovers
    static void SetResidentResWhiteList(const std::vector<std::string>& names);
    static bool CheckIsResidentRes(const std::string& name);
    // Throws std::invalid_argument for a relative path.
    static bool AddSearchPath(const std::string& path, bool front);
    static void InitConfigPath() {}
    static void PreloadLog() {}

    // Forgets every class-level state (tests).
    static void ResetForTests();

private:
    static inline std::map<std::string, PreloadCount> m_kPreloadDict;
    static inline std::map<int32_t, LoadCallBack> m_kCallBackDict;
    static inline int32_t m_iCallBackID = 0;
    static inline std::vector<std::string> searchPaths;
    static inline engine::Ref<PoolModule> poolModule;
    static inline engine::Ref<ResourceModule> instance;
    static inline std::vector<std::string> residentResWhiteList;

    bool m_bIsResourceLoadOk = false;
    bool m_bIsResourceLoading = false;
};

}  // namespace KrelGame::Resource
