#pragma once
// Shared template pools by template name, used by the interface lists.
#include <map>
#include <memory>
#include <string>

#include "client/content/resource/Pool/GameObjectPool.h"

namespace KrelGame::Resource {

class KrelPrefabPool {
public:
    // The pool of that template name, or none (also for an empty name).
    static std::shared_ptr<GameObjectPool> Get(const std::string& name);
    static bool Exist(const std::string& name);
    // Registers a pool under its template name. The asynchronous creation
    // through the resource facade will register here too.
    static void Register(const std::string& name, std::shared_ptr<GameObjectPool> pool);
    static void Remove(const std::string& name);

private:
    static std::map<std::string, std::shared_ptr<GameObjectPool>>& Pools();
};

}  // namespace KrelGame::Resource
