#pragma once
// A reward icon that glows where it stands, flies along a fixed curve to a
// target with a trail, flashes there and hides back at its starting place.
// The curve is taken once, when the icon is made.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace engine {
class Tween;
}

class EffectPlayer : public engine::Behaviour {
public:
    engine::Vector3 originPos{0, 0, 0};
    engine::Ref<engine::GameObject> holdEffect;
    engine::Ref<engine::GameObject> moveEffect;
    engine::Ref<engine::GameObject> highlightEffect;
    engine::Ref<engine::Transform> intervalTrans;
    engine::Ref<engine::Transform> toTrans;
    std::vector<engine::Vector3> points;
    float highlightTime = 0.5f;
    bool isPlayFinish = false;
    bool isHideByOthers = false;

    static constexpr int kPointCount = 20;

    // `destination` does not change the path: the curve was fixed at creation.
    void PlayEffect(engine::Vector3 destination, float playTime, float delayTime, float highlightTime);

    void InitPoints();
    static engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2);
    void SetAllDisable();
    void DisableHoldEffect();

    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine HoldOnForTime(float playTime, float delayTime, uint32_t play);
    void FlyToTarget(float playTime, uint32_t play);
    void FlyStep(size_t index, float stepTime, uint32_t play);
    void OnHighlightDone(uint32_t play);
    void BackToOrigin();

    // Bumped by each play: what an earlier, interrupted play left running
    // (its tween step, its highlight wait) must not act on a later one.
    uint32_t playId_ = 0;
};

// The template type (idempotent).
void RegisterEffectPlayer();
