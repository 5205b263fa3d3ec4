#pragma once
// A minimal pool of instances of one object template, parked under a root.
// Not thread-safe; objects handed out belong to the caller until returned.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class ItemPool {
public:
    // Gives `parent` itself top-left anchors and pivot; it becomes the pool root.
    ItemPool(engine::GameObject* prefab, engine::Transform* parent);

    // An idle object (the oldest returned) or a new instance; always active.
    engine::GameObject* GetPoolGo();
    // Deactivates `go` and parks it under the pool root.
    void Recovery(engine::GameObject* go);
    // Anchors and pivot of the object's rect transform to (0, 1).
    static void SetRectAnchors(engine::GameObject* go);
    static void SetRectAnchors(engine::Transform* t);
    // Destroys the idle objects; those handed out are untouched.
    void Clear();

    std::vector<engine::Ref<engine::GameObject>> _pool;

private:
    engine::Ref<engine::Transform> _poolRoot;
    engine::Ref<engine::GameObject> _prefab;
};
