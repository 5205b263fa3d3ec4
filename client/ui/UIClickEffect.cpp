#include "client/ui/UIClickEffect.h"

#include "engine/core/Transform.h"

namespace {
engine::Transform* GuiRoot() {
    engine::GameObject* canvas = engine::GameObject::Find("UICanvas");
    if (!canvas) return nullptr;
    return canvas->transform()->Find("GUIRoot");
}
}  // namespace

void UIClickEffect::Create() {
    engine::Transform* root = GuiRoot();
    if (!root) return;
    if (root->Find("ClickEffectRoot")) return;
    engine::GameObject* effectRoot = engine::GameObject::Create("ClickEffectRoot");
    root->gameObject()->AddComponent<UIClickEffect>();
    effectRoot->transform()->SetParent(root, false);
}

void UIClickEffect::Destroy() {
    engine::Transform* root = GuiRoot();
    if (!root) return;
    if (auto* effect = root->gameObject()->GetComponent<UIClickEffect>()) engine::Object::DestroyImmediate(effect);
    if (engine::Transform* effectRoot = root->Find("ClickEffectRoot"))
        engine::Object::DestroyImmediate(effectRoot->gameObject());
}
