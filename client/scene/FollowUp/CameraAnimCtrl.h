#pragma once
// Plays the camera along a Bezier path, or a segment of it, at a speed and at
// the end hands the camera to a follow controller.
#include <functional>

#include "client/scene/FollowUp/FollowCamera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class BezierCurve;
class CameraFollowUp;

class CameraAnimCtrl : public engine::Behaviour {
public:
    void SetTarget(engine::GameObject* bezier, engine::Transform* followTarget, engine::GameObject* followScript);
    void Segment(float from, float to);
    void BeginBezier();
    void BeginFollow();
    float GetFrom() const;
    float GetTo() const;
    void SetupCamera(engine::Vector3 pos);

    engine::Vector3 Position() { return camera_.Position(); }
    void SetPosition(engine::Vector3 v) { camera_.SetPosition(v); }
    engine::Quaternion Rotation() { return camera_.Rotation(); }
    void SetRotation(engine::Quaternion q) { camera_.SetRotation(q); }

    void Awake() override;
    void OnDisable() override;
    void Update() override;

    float speed = 1;
    std::function<void()> cbMovingEnd;
    float _t = 0;
    float _segmentFrom = -1;
    float _segmentTo = -1;
    engine::Vector3 _dir{0, 0, 0};
    engine::Ref<BezierCurve> _bezierCurve;
    engine::Ref<engine::Transform> _followTarget;
    engine::Ref<CameraFollowUp> _cameraFollow;

private:
    FollowCamera camera_;
};
