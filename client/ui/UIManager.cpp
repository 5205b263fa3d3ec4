#include "client/ui/UIManager.h"

#include "engine/core/Transform.h"

UIManager& UIManager::Instance() {
    static UIManager instance;
    return instance;
}

engine::GameObject* UIManager::UICanvasObj() {
    engine::GameObject* root = engine::GameObject::Find("UICanvas");
    if (!root) {
        root = engine::GameObject::Create("UICanvas");
        engine::Object::DontDestroyOnLoad(root);
    }
    return root;
}

engine::GameObject* UIManager::GetUICamera() {
    if (engine::GameObject* cam = uiCamera_.Get()) return cam;
    engine::GameObject* root = UICanvasObj();
    engine::Transform* camT = root->transform()->Find("UICamera");
    engine::GameObject* cam = camT ? camT->gameObject() : nullptr;
    if (!cam) {
        cam = engine::GameObject::Create("UICamera");
        cam->transform()->SetParent(root->transform(), false);
    }
    uiCamera_ = cam;
    return cam;
}
