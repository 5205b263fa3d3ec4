#include "client/content/resource/Pool/GameObjectPool.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"

namespace KrelGame::Resource {

using engine::GameObject;

GameObjectPool::GameObjectPool(std::string name, GameObject* prefab, int initCount, bool setActiveRecursively,
                               GameObject* parent, bool fromAB, int maxCapacity)
    : Prefab(prefab),
      m_bSetActiveRecursively(setActiveRecursively),
      m_kParent(parent),
      IsCreateFromAB(fromAB),
      maxCapcity(maxCapacity),
      m_sName(std::move(name)) {
    for (int i = 0; i < initCount; ++i) {
        GameObject* go = Make();
        if (!go) {
            engine::Log::Error("GameObjectPool null == kObject");
            continue;
        }
        go->SetActive(false);
        m_kUnspawnObjects.emplace_back(go);
        idle_.insert(go->GetInstanceID());
    }
}

GameObject* GameObjectPool::Make() {
    GameObject* prefab = Prefab.Get();
    if (!prefab) return nullptr;
    GameObject* parent = m_kParent.Get();
    GameObject* go = engine::Instantiate(prefab, parent ? parent->transform() : nullptr, false);
    if (go) m_kAllObjects.emplace_back(go);
    return go;
}

GameObject* GameObjectPool::Spawn(engine::Vector3 position, engine::Quaternion rotation) {
    GameObject* go = nullptr;
    while (!go && !m_kUnspawnObjects.empty()) {
        engine::Ref<GameObject> r = m_kUnspawnObjects.front();
        m_kUnspawnObjects.pop_front();
        go = r.Get();
        if (go) idle_.erase(go->GetInstanceID());
    }
    if (!go) go = Make();
    if (!go) return nullptr;
    go->transform()->SetPositionAndRotation(position, rotation);
    go->SetActive(true);
    if (m_bSetActiveRecursively) {
        std::vector<engine::Transform*> stack{go->transform()};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->SetActive(true);
            for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
        }
    }
    return go;
}

bool GameObjectPool::UnSpawn(GameObject* go) {
    if (!go) return false;
    if (idle_.count(go->GetInstanceID())) {
        engine::Log::Error(go->name() + "Object already UnSpawn!");
        return false;
    }
    m_kUnspawnObjects.emplace_back(go);
    idle_.insert(go->GetInstanceID());
    if (GameObject* parent = m_kParent.Get()) go->transform()->SetParent(parent->transform(), false);
    go->SetActive(false);
    return true;
}

void GameObjectPool::UnSpawnAll() {
    auto all = m_kAllObjects;
    for (auto& r : all) {
        GameObject* go = r.Get();
        if (!go) {
            engine::Log::Error("GameObjectPool " + m_sName + ": a pooled object was destroyed");
            continue;
        }
        if (!idle_.count(go->GetInstanceID())) UnSpawn(go);
    }
}

void GameObjectPool::DestroyAll(bool immediately) {
    for (auto& r : m_kAllObjects) {
        if (GameObject* go = r.Get()) {
            if (immediately) engine::Object::DestroyImmediate(go);
            else engine::Object::Destroy(go);
        }
    }
    m_kAllObjects.clear();
    m_kUnspawnObjects.clear();
    idle_.clear();
}

}  // namespace KrelGame::Resource
