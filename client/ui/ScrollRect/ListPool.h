#pragma once
// A list's own named pool: made through the pool module when there is one
// (registered under its name), else held by the list and unregistered. A
// registered pool is looked up by name before each use, since the module may
// clear it under the list.
#include <memory>
#include <string>

#include "client/content/resource/Pool/GameObjectPool.h"

namespace engine {
class GameObject;
}

class ListPool {
public:
    // Makes the pool unless a live one exists already; answers the live one.
    KrelGame::Resource::GameObjectPool* Create(const std::string& name, engine::GameObject* prefab, int count,
                                               engine::GameObject* parent, int capacity, bool registered = true);
    // The pool, or null when there is none (or its owner cleared it).
    KrelGame::Resource::GameObjectPool* Live();
    // Clears it by name through the module (not immediately); an own pool destroys its objects.
    void Clear();
    const std::string& name() const { return name_; }

private:
    std::string name_;
    KrelGame::Resource::GameObjectPool* pool_ = nullptr;
    std::unique_ptr<KrelGame::Resource::GameObjectPool> own_;
};
