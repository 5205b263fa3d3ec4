#include "client/content/assetbundle/Load/LoadedAB.h"

#include <algorithm>

#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetLoad.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "engine/content/Sprite.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"

namespace KrelGame::AssetBundleModule {

namespace {
const std::string kRoot(AssetBundleLoader::RootReference);

bool LocatorCachesAllUsed() {
    auto& l = Locator::Inst();
    return l && l->CacheAllUsedAssets();
}

std::string Format2(std::string text, const std::string& a, const std::string& b) {
    auto put = [&text](std::string_view mark, const std::string& v) {
        auto p = text.find(mark);
        if (p != std::string::npos) text.replace(p, mark.size(), v);
    };
    put("{0}", a);
    put("{1}", b);
    return text;
}
}  // namespace

bool RefCounter::Add(const std::string& key) {
    auto [it, added] = _counter.try_emplace(key, 0);
    ++it->second;
    return added;
}

bool RefCounter::Remove(const std::string& key) {
    auto it = _counter.find(key);
    if (it == _counter.end()) throw CounterException("Counter中不包含Key=" + key + ",无法减计数");
    if (--it->second > 0) return false;
    _counter.erase(it);
    return true;
}

int32_t RefCounter::GetCount(const std::string& key) const {
    auto it = _counter.find(key);
    return it == _counter.end() ? 0 : it->second;
}

LoadedAB::LoadedAB(AssetBundleLoader& loader, engine::AssetBundle* bundle, const std::string& key, LoadedABType type)
    : Type(type), loader_(&loader), m_kBundle(bundle) {
    name = bundle ? bundle->name() : std::string();
    isStreamedSceneAssetBundle = bundle && bundle->isStreamedSceneAssetBundle();
    if (isStreamedSceneAssetBundle) loader.AddSceneBundle(name);
    FileSize = loader.FileSizeOf(name);
    RefCounter saved;
    if (loader.ExistUnloadFalseRef(name, saved, true))
        for (const auto& [k, count] : saved.GetEnumerator())
            for (int32_t i = 0; i < count; ++i) AddDependenciesBy(k);
    AddDependenciesBy(key);
    if (Type == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE && key != kRoot) AddDependenciesBy(kRoot);
}

void LoadedAB::AddDependenciesBy(const std::string& key) {
    if (Type == LoadedABType::RESIDENT) {
        m_bUsable = true;
        if (key == kRoot && !m_kDependenciesBy.Contains(kRoot)) {
            m_kDependenciesBy.Add(key);
            m_kBundlesDependenciesBy.insert(key);
        }
        return;
    }
    if (key.empty()) {
        engine::Log::Error("[AddDependenciesBy]_sDependenciesBy is empty:" + name);
        return;
    }
    m_bUsable = true;
    if (key == kRoot && Type == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE && m_kDependenciesBy.Contains(kRoot)) return;
    m_kDependenciesBy.Add(key);
    m_kBundlesDependenciesBy.insert(key);
}

bool LoadedAB::RemoveDependenciesBy(const std::string& key) {
    if (!m_bUsable) {
        engine::Log::Error(Format2("[AB] {0} is not usable，Can`t remove dependencies for {1}", name, key));
        return false;
    }
    if (Type == LoadedABType::RESIDENT || (Type == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE && key == kRoot))
        return false;
    try {
        m_kDependenciesBy.Remove(key);
    } catch (const RefCounter::CounterException&) {
        engine::Log::Error(Format2("[AB] {0}没有记录被{1}引用，无法减引用！", name, key));
    }
    if (m_kDependenciesBy.KeyCount() > 0) return !m_kDependenciesBy.Contains(key);
    // Held by the caller: removing the record from the table must not end this object mid-call.
    auto self = loader_->FindLoaded(name);
    if (self.get() != this) {
        // A record the table no longer holds (replaced by a fresh load) leaves the bundle to its successor.
        m_kBundlesDependenciesBy.clear();
        return true;
    }
    if (isStreamedSceneAssetBundle || _isQuickRemoved) {
        loader_->RemoveAssetBundle(name);
        loader_->DelDelayRemoveList(*this);
    } else {
        auto& l = Locator::Inst();
        const float delay = l ? l->DelayRemoveTime() : 0.0f;
        if (delay > 0) {
            DelayRemoveTime = engine::Time::realtimeSinceStartup() + delay;
            loader_->DelayRemoveAssetBundle(self);
        } else {
            loader_->RemoveAssetBundle(name);
        }
    }
    m_kBundlesDependenciesBy.clear();
    return true;
}

void LoadedAB::UnloadDependencies() {
    for (const auto& dep : loader_->GetDependencies(name))
        if (auto record = loader_->FindLoaded(dep)) loader_->RemoveABDependency(*record, name);
}

void LoadedAB::RemoveRootReference() {
    if (UnloadNextTime) {
        UnloadNextTime = false;
        return;
    }
    Type = LoadedABType::UNLOAD_BY_DEPENDENCES;
    loader_->RemoveABDependency(*this, kRoot);
}

bool LoadedAB::UnloadFalse() {
    if (_isQuickRemoved) {
        engine::Log::Error("[LoadedAB] " + name + " is quick removed，Can`t UnloadFalse");
        return false;
    }
    if (!m_bUsable) {
        engine::Log::Error("[LoadedAB] " + name + " is not usable，Can`t UnloadFalse");
        return false;
    }
    if (m_kDependenciesBy.KeyCount() >= 3) {
        engine::Log::Error("[LoadedAB] " + name + " has multiple dependency，Can`t UnloadFalse");
        return false;
    }
    _isQuickRemoved = true;
    if (auto* b = m_kBundle.Get()) b->Unload(false);
    m_kBundle.Reset();
    return true;
}

void LoadedAB::UnloadFalseDep() {
    for (const auto& dep : loader_->GetDependencies(name)) {
        auto record = loader_->FindLoaded(dep);
        if (record && loader_->GetDepCnt(dep) <= 1) record->UnloadFalse();
    }
}

void LoadedAB::Unload() {
    m_kObjects.clear();
    m_kDependenciesBy.Clear();
    m_kBundlesDependenciesBy.clear();
    if (auto* b = m_kBundle.Get()) b->Unload(UnloadMode);
    m_kBundle.Reset();
}

void LoadedAB::Merge(const LoadedAB& other) {
    for (const auto& [n, o] : other.m_kObjects) m_kObjects.try_emplace(n, o);
    for (const auto& [k, count] : other.m_kDependenciesBy.GetEnumerator())
        for (int32_t i = 0; i < count; ++i) AddDependenciesBy(k);
}

void LoadedAB::CacheAsset(const std::string& lowerName, engine::Object* object) {
    if (!object) return;
    auto [it, added] = m_kObjects.try_emplace(lowerName);
    if (!added) return;
    std::shared_ptr<engine::Object> held;
    if (auto* b = m_kBundle.Get()) held = b->SharedAsset(object);
    // Not owned by the bundle: cached without keeping it alive.
    if (!held) held = std::shared_ptr<engine::Object>(std::shared_ptr<void>(), object);
    it->second = std::move(held);
}

void LoadedAB::TryCacheAsset(const std::string& lowerName, engine::Object* object) {
    if (Type == LoadedABType::RESIDENT || LocatorCachesAllUsed()) CacheAsset(lowerName, object);
}

void LoadedAB::CacheAllAssets() {
    auto* b = m_kBundle.Get();
    if (!b) return;
    for (engine::Object* o : b->LoadAllAssets())
        if (o) CacheAsset(engine::ToLowerInvariant(o->name()), o);
}

engine::Object* LoadedAB::Cached(const std::string& lowerName) const {
    auto it = m_kObjects.find(lowerName);
    return it == m_kObjects.end() ? nullptr : it->second.get();
}

bool LoadedAB::NeedUnloadImmediately(const std::string& key) const {
    if (_isQuickRemoved || loader_->NeedQuickRemove(name) || loader_->NeedQuickRemove(key)) return true;
    for (const auto& k : m_kBundlesDependenciesBy) {
        if (k == key) continue;
        if (k == kRoot || k == "_Pool" || loader_->NeedQuickRemove(k)) return true;
    }
    return false;
}

std::string LoadedAB::HashSet2String(const std::set<std::string>& set) {
    std::string out;
    for (const auto& s : set) out += s + ";";
    return out;
}

engine::Object* LoadedAB::GetAsset(const std::string& assetName, std::optional<std::type_index> type) {
    return GetLowerAsset(engine::ToLowerInvariant(assetName), assetName, type);
}

engine::Object* LoadedAB::GetLowerAsset(const std::string& lower, const std::string& assetName,
                                        std::optional<std::type_index> type) {
    if (auto* cached = Cached(lower)) return cached;
    auto* b = m_kBundle.Get();
    if (_isQuickRemoved || !b)
        throw RefCounter::CounterException("AB[" + name + "] is unloaded cant load asset[" + assetName + "]");
    engine::Object* result = nullptr;
    if (!type) {
        result = b->LoadAsset(lower);
    } else if (*type == std::type_index(typeid(engine::Sprite))) {
        for (engine::Object* o : b->LoadAllAssets(*type)) {
            if (!o) continue;
            const std::string n = engine::ToLowerInvariant(o->name());
            CacheAsset(n, o);
            if (n == lower) result = o;
        }
    } else {
        result = b->LoadAsset(lower, *type);
    }
    if (result) TryCacheAsset(lower, result);
    return result;
}

std::shared_ptr<AssetLoad> LoadedAB::GetAssetAsync(const std::string& assetName,
                                                   AssetBundleDefine::AssetLoadCallBack callback,
                                                   std::optional<std::type_index> type) {
    const std::string lower = engine::ToLowerInvariant(assetName);
    if (auto* cached = Cached(lower)) {
        if (callback) callback(cached);
        return nullptr;
    }
    auto* b = m_kBundle.Get();
    if (_isQuickRemoved || !b)
        throw RefCounter::CounterException("AB[" + name + "] is unloaded cant load asset[" + assetName + "]");
    std::weak_ptr<LoadedAB> weak = loader_->FindLoaded(name);
    if (type && *type == std::type_index(typeid(engine::Sprite))) {
        return std::make_shared<AssetLoad>(
            b, type, std::move(callback),
            [weak, lower](const std::vector<engine::Object*>& objects, AssetBundleDefine::AssetLoadCallBack cb) {
                engine::Object* answer = nullptr;
                if (auto self = weak.lock()) {
                    for (engine::Object* o : objects)
                        if (o) self->CacheAsset(engine::ToLowerInvariant(o->name()), o);
                    answer = self->Cached(lower);
                }
                if (cb) cb(answer);
            });
    }
    auto request = std::make_shared<AssetLoad>(
        lower, b, type, std::move(callback),
        [weak, lower](const std::vector<engine::Object*>& objects, AssetBundleDefine::AssetLoadCallBack cb) {
            engine::Object* answer = nullptr;
            auto self = weak.lock();
            for (engine::Object* o : objects) {
                if (!o) continue;
                const std::string n = engine::ToLowerInvariant(o->name());
                if (self) self->TryCacheAsset(n, o);
                if (n == lower) answer = o;
            }
            if (cb) cb(answer);
        });
    return request;
}

void LoadedAB::UnloadAsset(const std::string& assetName) {
    UnloadLowerAsset(engine::ToLowerInvariant(assetName), assetName);
}

void LoadedAB::UnloadLowerAsset(const std::string& lower, const std::string& assetName) {
    auto it = m_kObjects.find(lower);
    if (it == m_kObjects.end()) {
        engine::Log::Warning("当前没有缓存" + assetName + "，无法卸载");
        return;
    }
    auto held = std::move(it->second);
    m_kObjects.erase(it);
    if (auto* b = m_kBundle.Get()) b->UnloadAsset(held.get());
}

}  // namespace KrelGame::AssetBundleModule
