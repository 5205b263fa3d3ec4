/*
 * Lends out copies of one template and takes them back inactive, reusing the earliest returned
 * first. Objects on loan are not tracked, so Clear destroys only the idle ones.
 */
#include "client/ui/ItemPool.h"

#include "engine/scene/Instantiate.h"
#include "engine/ui/RectTransform.h"

ItemPool::ItemPool(engine::GameObject* prefab, engine::Transform* parent) : _poolRoot(parent), _prefab(prefab) {
    SetRectAnchors(parent);
}

void ItemPool::SetRectAnchors(engine::Transform* t) {
    auto* rt = dynamic_cast<engine::RectTransform*>(t);
    if (!rt) return;
    // Anchors and pivot both sit at the top left, so anchored positions count from the parent's
    // top left corner.
    rt->SetAnchors(engine::Vector2(0, 1), engine::Vector2(0, 1));
    rt->SetPivot(engine::Vector2(0, 1));
}

void ItemPool::SetRectAnchors(engine::GameObject* go) {
    if (go) SetRectAnchors(go->transform());
}

engine::GameObject* ItemPool::GetPoolGo() {
    engine::GameObject* go = nullptr;
    // Objects destroyed by others while idle are skipped.
    while (!go && !_pool.empty()) {
        go = _pool.front().Get();
        _pool.erase(_pool.begin());
    }
    if (!go) {
        engine::GameObject* prefab = _prefab.Get();
        // Idle objects can still be lent after the template is gone; only a new copy needs it.
        if (!prefab) return nullptr;
        go = engine::Instantiate(prefab);
        if (!go) return nullptr;
        go->transform()->SetLocalScale(engine::Vector3::one);
        SetRectAnchors(go);
    }
    go->SetActive(true);
    return go;
}

void ItemPool::Recovery(engine::GameObject* go) {
    if (!go) return;
    go->SetActive(false);
    if (engine::Transform* root = _poolRoot.Get()) go->transform()->SetParent(root, true);
    // Set after the reparenting, which may alter the local scale.
    go->transform()->SetLocalScale(engine::Vector3::one);
    _pool.emplace_back(go);
}

void ItemPool::Clear() {
    for (auto& r : _pool)
        if (engine::GameObject* go = r.Get()) engine::Object::Destroy(go);
    _pool.clear();
}
