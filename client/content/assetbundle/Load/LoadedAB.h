#pragma once
// A loaded bundle record: the engine bundle, its asset cache and who holds it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Ref.h"

namespace KrelGame::AssetBundleModule {

class AssetBundleLoader;
class AssetLoad;

// References per referrer key; a key is present only while its count is at least 1.
class RefCounter {
public:
    class CounterException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    bool Add(const std::string& key);
    // Throws CounterException for a key that holds no reference.
    bool Remove(const std::string& key);
    bool Contains(const std::string& key) const { return _counter.count(key) != 0; }
    int32_t GetCount(const std::string& key) const;
    size_t KeyCount() const { return _counter.size(); }
    const std::map<std::string, int32_t>& GetEnumerator() const { return _counter; }
    void Clear() { _counter.clear(); }

private:
    std::map<std::string, int32_t> _counter;
};

enum class LoadedABType : int32_t {
    NONE = 0,
    RESIDENT = 1,
    RELEASE_ROOT_ON_CHANGE_SCENE = 2,
    UNLOAD_BY_DEPENDENCES = 3,
};

class LoadedAB {
public:
    LoadedAB(AssetBundleLoader& loader, engine::AssetBundle* bundle, const std::string& key, LoadedABType type);

    void AddDependenciesBy(const std::string& key);
    bool RemoveDependenciesBy(const std::string& key);
    bool IsNoDependenciesBy() const { return m_kDependenciesBy.KeyCount() == 0; }
    void UnloadDependencies();
    void RemoveRootReference();
    bool UnloadFalse();
    void UnloadFalseDep();
    void Unload();
    void Merge(const LoadedAB& other);
    void CacheAsset(const std::string& lowerName, engine::Object* object);
    void TryCacheAsset(const std::string& lowerName, engine::Object* object);
    void CacheAllAssets();
    bool NeedUnloadImmediately(const std::string& key) const;
    static std::string HashSet2String(const std::set<std::string>& set);

    // Null when the asset is missing; throws CounterException on a quick-unloaded bundle's uncached asset.
    engine::Object* GetAsset(const std::string& assetName, std::optional<std::type_index> type = std::nullopt);
    // The same for a name already lower-cased (by the caller).
    engine::Object* GetLowerAsset(const std::string& lowerName, const std::string& assetName,
                                  std::optional<std::type_index> type);
    // Null when the cached asset was handed to the callback at once.
    std::shared_ptr<AssetLoad> GetAssetAsync(const std::string& assetName, AssetBundleDefine::AssetLoadCallBack callback,
                                             std::optional<std::type_index> type = std::nullopt);
    void UnloadAsset(const std::string& assetName);
    void UnloadLowerAsset(const std::string& lowerName, const std::string& assetName);

    const RefCounter& DependenciesBy() const { return m_kDependenciesBy; }
    bool IsQuickRemoved() const { return _isQuickRemoved; }
    engine::AssetBundle* Bundle() const { return m_kBundle.Get(); }
    const std::set<std::string>& BundlesDependenciesBy() const { return m_kBundlesDependenciesBy; }
    bool Usable() const { return m_bUsable; }
    // The cached object of a lower-case name, or null.
    engine::Object* Cached(const std::string& lowerName) const;
    size_t CachedCount() const { return m_kObjects.size(); }

    std::string name;
    LoadedABType Type = LoadedABType::NONE;
    float DelayRemoveTime = 0;
    bool UnloadMode = true;
    bool UnloadNextTime = false;
    int64_t FileSize = 0;
    bool isStreamedSceneAssetBundle = false;

private:
    AssetBundleLoader* loader_;
    // Owning handles: a quick-unloaded bundle's cached objects stay alive.
    std::unordered_map<std::string, std::shared_ptr<engine::Object>> m_kObjects;
    RefCounter m_kDependenciesBy;
    std::set<std::string> m_kBundlesDependenciesBy;
    engine::Ref<engine::AssetBundle> m_kBundle;
    bool m_bUsable = false;
    bool _isQuickRemoved = false;
};

}  // namespace KrelGame::AssetBundleModule
