#pragma once
// Eases one 3D value (a position or a set of Euler angles) toward a target by
// a fixed fraction per frame, reporting each step and the arrival.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

class FollowUp : public engine::Behaviour {
public:
    static constexpr float DELTA = 0.001f;

    static bool IsSimilarPoint(engine::Vector3 a, engine::Vector3 b);
    void SetTarget(engine::Vector3 source, engine::Vector3 target);
    void Delta(engine::Vector3 target);

    void Awake() override;
    void Update() override;

    float speed = 1;
    std::function<void(engine::Vector3)> cbMoving;
    std::function<void(engine::Vector3)> cbMovingEnd;
    engine::Vector3 posSource{0, 0, 0};
    engine::Vector3 posTarget{0, 0, 0};
};
