#pragma once
// The registry of named pools.
#include <map>
#include <memory>
#include <string>

#include "client/content/resource/Pool/GameObjectPool.h"
#include "engine/core/Behaviour.h"

namespace KrelGame::Resource {

class PoolModule : public engine::Behaviour {
public:
    static constexpr const char* ReferenceKey = "_Pool";

    // The pool registered under `name`, or a new one of `prefab` registered there.
    std::shared_ptr<GameObjectPool> CreatePool(const std::string& name, engine::GameObject* prefab, int initCount,
                                               bool setActiveRecursively, engine::GameObject* parent, int capacity);
    // Destroys the named pool's objects and forgets the pool; unknown names do nothing.
    void Clear(bool immediately, const std::string& name);
    bool HasPool(const std::string& name) const { return m_kPools.count(name) != 0; }

    std::map<std::string, std::shared_ptr<GameObjectPool>> m_kPools;
};

}  // namespace KrelGame::Resource
