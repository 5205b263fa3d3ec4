/*
 * Keeps instances of one template and hands them out again instead of creating new ones each time.
 * Spawn takes the front of the idle queue, or instantiates when the queue is empty; UnSpawn goes
 * through MakeIdle, which puts the object at the back, switched off. m_kAllObjects holds spawned
 * and idle instances alike, while m_kUnspawnObjects and idleSet_ hold just the idle ones. They
 * must change together, because the active count is the difference of the two list sizes.
 */
#include "client/content/resource/Pool/GameObjectPool.h"

#include <algorithm>

#include "client/content/resource/Pool/PoolCtrl.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"

namespace KrelGame::Resource {

namespace {
void Preload(engine::GameObject* go) {
    if (auto* ctrl = go->GetComponent<PoolCtrl>()) ctrl->Preload();
}
}  // namespace

GameObjectPool::GameObjectPool(std::string name, engine::GameObject* prefab, int32_t initialCount,
                               bool setActiveRecursively, engine::GameObject* parent, bool isCreateFromAB,
                               int32_t capacity)
    : IsCreateFromAB(isCreateFromAB), maxCapcity(capacity), m_sName(std::move(name)),
      m_bSetActiveRecursively(setActiveRecursively), m_kParent(parent) {
    SetPrefab(prefab);
    engine::GameObject* tpl = Prefab();
    engine::Transform* parentT = parent ? parent->transform() : nullptr;
    for (int32_t i = 0; i < initialCount; ++i) {
        engine::GameObject* go =
            tpl ? engine::Instantiate(tpl, engine::Vector3::zero, engine::Quaternion::identity, parentT) : nullptr;
        if (!go) {
            engine::Log::Error("GameObjectPool null == kObject");
            // A failed copy is skipped, so the pool may start with fewer than initialCount
            // objects.
            continue;
        }
        m_kAllObjects.emplace_back(go);
        Preload(go);
        m_kUnspawnObjects.emplace_back(go);
        idleSet_.insert(go);
        go->SetActive(false);
    }
}

engine::GameObject* GameObjectPool::Prefab() const {
    if (engine::GameObject* p = prefabAsset_.Get()) return p;
    return prefabObject_.Get();
}

// At most one of the two holders is set: the weak reference is used when no asset handle comes
// back for the prefab. Prefab() asks the handle first.
void GameObjectPool::SetPrefab(engine::GameObject* prefab) {
    prefabAsset_ = engine::AssetHandle<engine::GameObject>::Of(prefab);
    prefabObject_ = prefabAsset_ ? nullptr : prefab;
}

engine::GameObject* GameObjectPool::Spawn(engine::Vector3 position, engine::Quaternion rotation) {
    engine::GameObject* go = nullptr;
    if (!m_kUnspawnObjects.empty()) {
        go = m_kUnspawnObjects.front().Get();
        m_kUnspawnObjects.pop_front();
        if (go) idleSet_.erase(go);
        if (!go) {
            engine::Log::Error("[GameObject.Spawn]internal error,object is null");
            return nullptr;
        }
        go->transform()->SetPositionAndRotation(position, rotation);
    } else {
        engine::GameObject* tpl = Prefab();
        go = tpl ? engine::Instantiate(tpl, position, rotation) : nullptr;
        if (!go) {
            engine::Log::Error("Spawnnull == kObject AvailableObjects.Count:" + std::to_string(m_kUnspawnObjects.size()));
            return nullptr;
        }
        if (engine::GameObject* parent = m_kParent.Get()) go->transform()->SetParent(parent->transform(), true);
        m_kAllObjects.emplace_back(go);
        Preload(go);
    }
    if (m_bSetActiveRecursively) {
        for (engine::GameObject* o : go->Subtree(true)) o->SetActive(true);
    } else {
        go->SetActive(true);
    }
    return go;
}

void GameObjectPool::MakeIdle(engine::GameObject* go) {
    m_kUnspawnObjects.emplace_back(go);
    idleSet_.insert(go);
    // A user may have moved the object elsewhere in the scene, so it goes back under the pool's
    // parent, if that still exists.
    if (engine::GameObject* parent = m_kParent.Get())
        if (go->transform()->parent() != parent->transform()) go->transform()->SetParent(parent->transform(), true);
    go->SetActive(false);
}

// Returns false for null, destroyed or already idle objects. The object must come from this pool,
// as GetActiveCount subtracts the idle count from the count of all.
bool GameObjectPool::UnSpawn(engine::GameObject* object) {
    if (!object || object->IsDestroyed()) return false;
    // The set is keyed by address, and the address of an idle object that was destroyed can be
    // used again by a new one; the queue scan tells a real double return from that case.
    if (idleSet_.count(object))
        for (const auto& idle : m_kUnspawnObjects)
            if (idle.Get() == object) {
                engine::Log::Error("Object already UnSpawn!" + object->name());
                return false;
            }
    MakeIdle(object);
    return true;
}

void GameObjectPool::PrePopulate(int32_t count) {
    // The objects are held back until the loop ends, because one returned at once could be handed
    // out again by the next Spawn. With one idle object and count 3, Spawn reuses that one and
    // creates two, leaving three idle.
    std::vector<engine::GameObject*> made;
    for (int32_t i = 0; i < count; ++i) {
        engine::GameObject* go = Spawn(engine::Vector3::zero, engine::Quaternion::identity);
        if (!go) continue;
        go->SetActive(false);
        made.push_back(go);
    }
    for (engine::GameObject* go : made) UnSpawn(go);
}

void GameObjectPool::UnSpawnAll() {
    const auto all = m_kAllObjects;
    for (const auto& ref : all) {
        engine::GameObject* go = ref.Get();
        if (!go) {
            engine::Log::Error("[UnSpawnAll]error:" + m_sName);
            continue;
        }
        if (go->activeSelf()) UnSpawn(go);
    }
}

void GameObjectPool::ClearAll(bool destroyImmediately) {
    m_kUnspawnObjects.clear();
    idleSet_.clear();
    // The idle containers and the full list are emptied before anything is destroyed, so code run
    // by a destruction sees an empty pool. Spawned objects go as well; the template stays.
    auto all = std::move(m_kAllObjects);
    m_kAllObjects.clear();
    for (const auto& ref : all) {
        engine::GameObject* go = ref.Get();
        if (!go) continue;
        if (destroyImmediately) engine::Object::DestroyImmediate(go);
        else engine::Object::Destroy(go);
    }
}

void GameObjectPool::ForEach(const Excute& callback, bool onlyActive) {
    if (!callback) return;
    // Iterates over a copy, so the callback may spawn, return or clear; an object already
    // destroyed when its turn comes is skipped.
    const auto all = m_kAllObjects;
    for (const auto& ref : all) {
        engine::GameObject* go = ref.Get();
        if (!go) continue;
        if (onlyActive && !go->activeInHierarchy()) continue;
        callback(go);
    }
}

void GameObjectPool::RecycleGameObject(bool destroyImmediately) {
    const int32_t idle = GetAvailableCount();
    if (idle < 1 || idle <= maxCapcity) return;
    // With maxCapcity 10 and 14 idle objects, the four at the front, idle the longest, are
    // destroyed; at 10 idle the method has already returned. Spawned objects are not touched.
    const int32_t take = idle - maxCapcity;
    for (int32_t i = 0; i < take; ++i) {
        engine::GameObject* go = m_kUnspawnObjects.front().Get();
        m_kUnspawnObjects.pop_front();
        if (!go) continue;
        idleSet_.erase(go);
        m_kAllObjects.erase(std::remove_if(m_kAllObjects.begin(), m_kAllObjects.end(),
                                           [go](const engine::Ref<engine::GameObject>& r) { return r.Get() == go; }),
                            m_kAllObjects.end());
        if (destroyImmediately) engine::Object::DestroyImmediate(go);
        else engine::Object::Destroy(go);
    }
    engine::Log::Info("[GameObjectPool]回收多余" + std::to_string(take) + ",池内当前未使用的数量:" +
                      std::to_string(GetAvailableCount()));
}

std::vector<engine::GameObject*> GameObjectPool::GetUnspawnObjects() const {
    std::vector<engine::GameObject*> out;
    // A destroyed object shows up as a null pointer in the result.
    for (const auto& r : m_kUnspawnObjects) out.push_back(r.Get());
    return out;
}

std::vector<engine::GameObject*> GameObjectPool::GetAllObjects() const {
    std::vector<engine::GameObject*> out;
    for (const auto& r : m_kAllObjects) out.push_back(r.Get());
    return out;
}

}  // namespace KrelGame::Resource
