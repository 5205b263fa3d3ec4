#include "client/platform/Device/DynamicResolution.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void DynamicResolution::Awake() {
    _inst = this;
    engine::GameObject* keep = gameObject()->parentObject() ? gameObject()->parentObject() : gameObject();
    engine::Object::DontDestroyOnLoad(keep->transform()->root()->gameObject());
}

void DynamicResolution::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void DynamicResolution::Destroy() {
    if (_inst == this) _inst = nullptr;
    engine::GameObject* target = gameObject()->parentObject() ? gameObject()->parentObject() : gameObject();
    engine::Object::Destroy(target);
}
