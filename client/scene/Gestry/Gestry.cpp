#include "client/scene/Gestry/Gestry.h"

#include "engine/core/GameObject.h"

Gestry* Gestry::instance() {
    if (Gestry* g = s_instance.Get()) return g;
    Gestry* g = engine::GameObject::FindObjectOfType<Gestry>(true);
    if (!g) {
        engine::GameObject* go = engine::GameObject::Create("Gestry");
        engine::Object::DontDestroyOnLoad(go);
        g = go->AddComponent<Gestry>();
    }
    s_instance = g;
    return g;
}

void Gestry::OnDestroy() {
    if (s_instance.Get() == this) s_instance = nullptr;
}
