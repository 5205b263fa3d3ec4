#include "client/content/resource/Pool/KrelPrefabPool.h"

namespace KrelGame::Resource {

std::map<std::string, std::shared_ptr<GameObjectPool>>& KrelPrefabPool::Pools() {
    static std::map<std::string, std::shared_ptr<GameObjectPool>> pools;
    return pools;
}

std::shared_ptr<GameObjectPool> KrelPrefabPool::Get(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = Pools().find(name);
    return it == Pools().end() ? nullptr : it->second;
}

bool KrelPrefabPool::Exist(const std::string& name) { return Get(name) != nullptr; }

void KrelPrefabPool::Register(const std::string& name, std::shared_ptr<GameObjectPool> pool) {
    if (name.empty() || !pool) return;
    Pools()[name] = std::move(pool);
}

void KrelPrefabPool::Remove(const std::string& name) { Pools().erase(name); }

}  // namespace KrelGame::Resource
