#pragma once
// Shows a short effect wherever the screen is touched, on its own top-sorted
// canvas "ClickEffectRoot" under "GUIRoot".
#include <memory>
#include <string>

#include "client/ui/ItemPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RectTransform.h"

class UIClickEffect : public engine::Behaviour {
public:
    // Installs the effect under "UICanvas"/"GUIRoot"; nothing without them or
    // when it is installed already.
    static void Create();
    static void Destroy();

    float duration = 0.5f;
    float scale = 1.0f;
    engine::Vector2 offset{0, 0};
    std::string effetAssetName = "eff_dianjixiaoguo_huang";
    engine::Ref<engine::GameObject> effect;
    engine::Ref<engine::RectTransform> childRoot;
    engine::Ref<engine::Camera> UICamera;
    std::unique_ptr<ItemPool> itemPool;
    static inline bool ShowEffect = true;

    // Takes the loaded effect template and makes the pool under the root.
    void SetEffect(engine::GameObject* prefab);
    void Trigger(engine::Vector2 screenPoint);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine ReturnLater(engine::Ref<engine::GameObject> go);

    int32_t loadId = 0;
    bool loadStarted = false;
};
