#pragma once
// Moves the camera to a fixed offset from a target object and turns it to a
// fixed orientation, each through its own easing; a move, not a chase: it
// stops on arrival until started again.
#include <functional>

#include "client/scene/FollowUp/FollowCamera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}
class CameraDragCtrl;
class FollowUp;

class CameraFollowUp : public engine::Behaviour {
public:
    void SetTarget(engine::Transform* t);
    void SetTarget(engine::Vector3 pos);
    void Begin();
    void Delta(engine::Vector3 delta);
    void BeginFollow(engine::Vector3 pos);
    void BeginLook(engine::Vector3 dir);
    void SetDrag(CameraDragCtrl* camDrag);
    engine::Vector3 GetSelfRot();
    engine::Vector3 GetTargetPos() const;
    bool isFollowing() const { return _isFollwing; }

    engine::Vector3 Position() { return camera_.Position(); }
    void SetPosition(engine::Vector3 v) { camera_.SetPosition(v); }
    engine::Quaternion Rotation() { return camera_.Rotation(); }
    void SetRotation(engine::Quaternion q) { camera_.SetRotation(q); }

    void Awake() override;
    void Update() override;

    engine::Vector3 initDir{0, 0, 0};
    float initDistance = 10;
    engine::Vector3 cameraDir{0, 0, 0};
    std::function<void(engine::Vector3)> cbMovingEnd;
    engine::Ref<engine::Transform> _target;
    engine::Vector3 _pos{0, 0, 0};
    engine::Ref<FollowUp> _follow;
    engine::Ref<FollowUp> _camLookFollow;
    engine::Ref<CameraDragCtrl> _camDrag;
    bool _isFollwing = false;

private:
    void Moving(engine::Vector3 pos);
    void MovingEnd(engine::Vector3 pos);
    void lookMoving(engine::Vector3 dir);
    FollowCamera camera_;
};
