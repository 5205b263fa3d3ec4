#pragma once
// A pool of instances of one object template: idle instances are reused first in, first out.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/AssetHandle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace KrelGame::Resource {

class GameObjectPool {
public:
    using Excute = std::function<void(engine::GameObject*)>;

    GameObjectPool(std::string name, engine::GameObject* prefab, int32_t initialCount, bool setActiveRecursively,
                   engine::GameObject* parent, bool isCreateFromAB, int32_t maxCapcity);

    engine::GameObject* Spawn(engine::Vector3 position, engine::Quaternion rotation);
    bool UnSpawn(engine::GameObject* object);
    void PrePopulate(int32_t count);
    void UnSpawnAll();
    void ClearAll(bool destroyImmediately);
    int32_t GetActiveCount() const { return int32_t(m_kAllObjects.size() - m_kUnspawnObjects.size()); }
    int32_t GetAvailableCount() const { return int32_t(m_kUnspawnObjects.size()); }
    int32_t GetAllCount() const { return int32_t(m_kAllObjects.size()); }
    void ForEach(const Excute& callback, bool onlyActive);
    void RecycleGameObject(bool destroyImmediately);
    bool CheckIsMaxCapcity() const { return int32_t(m_kAllObjects.size()) > maxCapcity; }
    void SetMaxCapcity(int32_t capacity) { maxCapcity = capacity; }
    std::vector<engine::GameObject*> GetUnspawnObjects() const;
    std::vector<engine::GameObject*> GetAllObjects() const;
    const std::string& Name() const { return m_sName; }

    // The template; a loaded one is held by a counted handle, a scene object by a weak reference.
    engine::GameObject* Prefab() const;
    void SetPrefab(engine::GameObject* prefab);

    float LastUseTime = 0;
    bool IsCreateFromAB = false;
    int32_t maxCapcity = 10;

private:
    void MakeIdle(engine::GameObject* object);

    std::string m_sName;
    engine::AssetHandle<engine::GameObject> prefabAsset_;
    engine::Ref<engine::GameObject> prefabObject_;
    std::deque<engine::Ref<engine::GameObject>> m_kUnspawnObjects;
    std::vector<engine::Ref<engine::GameObject>> m_kAllObjects;
    // Idle membership at a glance; a hit is confirmed against the queue.
    std::unordered_set<const engine::GameObject*> idleSet_;
    bool m_bSetActiveRecursively = false;
    engine::Ref<engine::GameObject> m_kParent;
};

}  // namespace KrelGame::Resource
