#pragma once
// Keeps the camera on a path at a percentage and glides between percentages;
// the camera catches up with the path point in a fixed time.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class BezierCurve;
class CameraModule;

class BezierCamera : public engine::Behaviour {
public:
    void SetPos(float percent);
    void MoveTo(float percent);

    void Start() override;
    void Update() override;

    engine::Ref<BezierCurve> _curve;
    float _beginPercent = 0;
    float PercentTime = 2;
    float MoveTime = 0.5f;
    float _dstPercent = 0;
    float _curPercent = 0;
    float _step = 0;
    CameraModule* _camModule = nullptr;
    engine::Vector3 _dstPos{0, 0, 0};
    float _moveStep = 1;
    engine::Quaternion _dstRot{0, 0, 0, 0};
    float _rotStep = 1;
    bool Debug = false;

private:
    CameraModule* Module();
    // The path point and orientation at the current parameter.
    bool Evaluate();
};
