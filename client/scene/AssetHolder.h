#pragma once
// Keeps a reference to one asset for the scripts; an object template held
// here is made once, on first request.
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class AssetHolder : public engine::Behaviour {
public:
    engine::AssetHandle<engine::Object> Asset;
    engine::Ref<engine::GameObject> _goInst;

    // The instance of the held template, made under parent the first time (local placement kept); null when the
    // asset is not an object template.
    engine::GameObject* GetGameObject(engine::Transform* parent);
    engine::GameObject* GetGameObject();
    // Stretches the instance over its parent's rectangle.
    void FillRectParent();

    // The instance of `asset` kept in `inst`, made under parent when there is none (shared with AssetsHolder).
    static engine::GameObject* Instance(engine::Object* asset, engine::Ref<engine::GameObject>& inst,
                                        engine::Transform* parent);
    static void FillRectParent(engine::GameObject* inst);
};
