/*
 * Gives a list its object pool, which is either registered with the pool module under a name or
 * private and owned through own_. A module pool is not owned and may disappear, so Live looks it
 * up by name before handing it out.
 */
#include "client/ui/ScrollRect/ListPool.h"

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/PoolModule.h"

using KrelGame::Resource::GameObjectPool;

GameObjectPool* ListPool::Create(const std::string& name, engine::GameObject* prefab, int count,
                                 engine::GameObject* parent, int capacity, bool registered) {
    // With the same name the live pool is returned and the other arguments are ignored.
    if (GameObjectPool* live = Live(); live && name == name_) return live;
    name_ = name;
    pool_ = nullptr;
    if (registered)
        if (auto* module = KrelGame::Resource::ResourceModule::GetPoolModule())
            return pool_ = module->CreatePool(name, prefab, count, false, parent, capacity);
    // Reached for a private pool, and also when a registered one was asked for but there is no
    // pool module.
    if (own_) own_->ClearAll(false);
    own_ = std::make_unique<GameObjectPool>(name, prefab, count, false, parent, false, capacity);
    return pool_ = own_.get();
}

GameObjectPool* ListPool::Live() {
    if (own_) return own_.get();
    if (!pool_) return nullptr;
    auto* module = KrelGame::Resource::ResourceModule::GetPoolModule();
    // Compares addresses without touching the old pool, so one that was removed, or replaced under
    // the same name, is dropped.
    if (!module || module->GetPoolByName(name_) != pool_) pool_ = nullptr;
    return pool_;
}

void ListPool::Clear() {
    if (own_) {
        own_->ClearAll(false);
        own_.reset();
    } else if (!name_.empty()) {
        if (auto* module = KrelGame::Resource::ResourceModule::GetPoolModule()) module->Clear(false, name_);
    }
    pool_ = nullptr;
}
