/*
 * Declares the player's side of camera control: gestures feed private handlers, an easing object
 * produces the positions, and CameraFollowUp asks isDragging before it starts a move of its own.
 */
#pragma once
// Lets the player pan the camera by dragging, within optional bounds, and
// reports taps on scene objects; a running follow has the camera first.
#include <functional>
#include <memory>

#include "client/scene/FollowUp/FollowCamera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine
class CameraFollowUp;
class FollowUp;
class GYPanRecognizer;
class GYTapRecognizer;

class CameraDragCtrl : public engine::Behaviour {
public:
    // topLeft holds the smallest x and the largest y and z, bottomRight the opposite; until the
    // first call no limit applies.
    void SetBound(engine::Vector3 topLeft, engine::Vector3 bottomRight);
    engine::Vector3 CheckBound(engine::Vector3 pos) const;
    // Called by CameraFollowUp::BeginFollow so that two easings do not move the camera at once.
    void Interrupt();
    engine::Camera* GetCamera();
    bool isDragging() const { return _isDragging; }

    engine::Vector3 Position() { return camera_.Position(); }
    void SetPosition(engine::Vector3 v) { camera_.SetPosition(v); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    float dragSpeed = 1;
    // Receives the transform that a tap's ray hit.
    std::function<void(engine::Transform*)> cbClick;
    std::shared_ptr<GYTapRecognizer> m_TapRecognizer;
    std::shared_ptr<GYPanRecognizer> m_PanRecognizer;
    bool _haveBounds = false;
    engine::Vector3 _topLeft{0, 0, 0};
    engine::Vector3 _bottomRight{0, 0, 0};
    engine::Ref<FollowUp> _follow;
    engine::Ref<CameraFollowUp> _camFollow;
    // True from the first easing step until the easing ends, Interrupt is called or the component
    // is disabled.
    bool _isDragging = false;

private:
    void OnPan(GYPanRecognizer& pan);
    void OnTap(GYTapRecognizer& tap);
    void Moving(engine::Vector3 pos);
    void MovingEnd(engine::Vector3 pos);
    FollowCamera camera_;
};
