#pragma once
// A pool of instances of one object template: idle instances wait in a
// first-in first-out queue under the pool's parent.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace KrelGame::Resource {

class GameObjectPool {
public:
    using Excute = std::function<void(engine::GameObject*)>;

    // Makes `initCount` idle, inactive instances under `parent` at once.
    GameObjectPool(std::string name, engine::GameObject* prefab, int initCount, bool setActiveRecursively,
                   engine::GameObject* parent, bool fromAB, int maxCapacity);

    const std::string& Name() const { return m_sName; }
    // An idle instance (the oldest) or a new one, placed and activated.
    engine::GameObject* Spawn(engine::Vector3 position, engine::Quaternion rotation);
    // Takes an instance back (false, with an error, when it is idle already).
    bool UnSpawn(engine::GameObject* go);
    // Takes back every active instance.
    void UnSpawnAll();
    // Destroys every instance, at once or at the end of the frame.
    void DestroyAll(bool immediately);

    engine::Ref<engine::GameObject> Prefab;
    std::deque<engine::Ref<engine::GameObject>> m_kUnspawnObjects;
    std::vector<engine::Ref<engine::GameObject>> m_kAllObjects;
    bool m_bSetActiveRecursively = false;
    engine::Ref<engine::GameObject> m_kParent;
    float LastUseTime = 0;
    bool IsCreateFromAB = false;
    int32_t maxCapcity = 10;

private:
    engine::GameObject* Make();
    std::string m_sName;
    std::unordered_set<int32_t> idle_;  // instance ids of the queued objects
};

}  // namespace KrelGame::Resource
