#pragma once
// The transform that camera poses refer to: the virtual camera's object's
// own, or its parent's when that object is named "RealCamera".
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

inline engine::Transform* CameraTransformOf(const engine::GameObject* go) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform();
    if (go->name() == "RealCamera") return t->parent();
    return t;
}
