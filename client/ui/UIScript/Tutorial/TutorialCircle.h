#pragma once
// A full-screen dark image whose material leaves a circle open around a target: on focus it opens over the whole
// screen, then shrinks smoothly onto the target. Taps inside the target can pass through.
#include <array>
#include <memory>

#include "engine/content/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectTransform.h"

class TutorialCircle : public engine::Behaviour, public engine::ICanvasRaycastFilter {
public:
    engine::Ref<engine::RectTransform> _targetRect;
    bool IsHollowEvent = false;
    float MaxRadius = 200;
    std::array<engine::Vector3, 4> _corners{};
    float _radius = 0;
    std::shared_ptr<engine::Material> _mat;
    float _curRadius = 0;
    float AnimTime = 0.3f;
    float _aniVelocity = 0;

    void Awake() override;
    void OnDestroy() override;

    void FocusTarget();
    void HideCirlce();
    void RefreshCenter();

    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) override;

    // A world position's x and y as a screen point, in the interface root's local space.
    static engine::Vector2 WordToCanvasPos(engine::Vector3 world);
    // The interface root's rectangle: the root kept by the interface module, else the object "UICanvas".
    static engine::RectTransform* CanvasRect();

private:
    static engine::Routine DoAnime(engine::Ref<TutorialCircle> self);
    void SetRadius(float radius);
    bool TargetHidden() const;
    engine::RoutineHandle anime_;
};

// Registers the circle for templates (once).
void RegisterTutorialCircle();
