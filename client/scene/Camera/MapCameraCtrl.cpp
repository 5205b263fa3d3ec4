/*
 * Turns taps on the map into raycast reports and pans into shifts of the look offset in the
 * head-look configuration. That offset is the state its methods share: following a target resets
 * it, MoveCameraOffset() tweens it and panning drags it within the scene corners, while
 * HeadLookCamera does the actual camera work. Begin() and End() bracket the use: gestures are
 * registered only between them, and the zoom percentage shared by all head-look cameras is put
 * aside and restored.
 */
#include "client/scene/Camera/MapCameraCtrl.h"

#include <algorithm>
#include <cmath>

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "client/scene/Camera/HeadLookCamera.h"
#include "client/scene/Camera/HeadLookCameraConfigObj.h"
#include "client/scene/FollowUp/ContainedCall.h"
#include "client/scene/Gestry/GYPanRecognizer.h"
#include "client/scene/Gestry/GYTapRecognizer.h"
#include "client/scene/Gestry/Gestry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Camera.h"

using engine::Mathf;
using engine::Vector3;

namespace {
constexpr float kTapRayLength = 1000;
}

MapCameraCtrl::MapCameraCtrl()
    : _tapRecognizer(std::make_shared<GYTapRecognizer>(0.5f, 1.0f)),
      _panRecognizer(std::make_shared<GYPanRecognizer>(0.5f)) {
    // The recognizers are shared and can outlive this object, so each handler checks the token
    // before it touches the captured this.
    std::weak_ptr<int> life = life_;
    _tapRecognizer->gestureRecognizedEvent.Add([this, life](GYTapRecognizer& r) {
        if (!life.expired()) OnTap(r);
    });
    _panRecognizer->gestureRecognizedEvent.Add([this, life](GYPanRecognizer& r) {
        if (!life.expired()) OnPan(r);
    });
}

MapCameraCtrl::~MapCameraCtrl() {
    // Expires the token first, so that a late gesture event no longer reaches OnTap() or OnPan().
    life_.reset();
    if (registered_) {
        Gestry::removeGestureRecognizer(_tapRecognizer);
        Gestry::removeGestureRecognizer(_panRecognizer);
    }
}

std::shared_ptr<HeadLookCameraConfig> MapCameraCtrl::HeadLook() const {
    HeadLookCameraConfigObj* holder = _headLookObj.Get();
    return holder ? holder->m_Config : nullptr;
}

void MapCameraCtrl::Begin() {
    // Saved before it is set to 0, which means unset. Calls must pair up: a second Begin() without
    // End() would save that 0 and lose the real value.
    _pathDistance = HeadLookCamera::m_DistancePect;
    HeadLookCamera::m_DistancePect = 0;
    Gestry::addGestureRecognizer(_tapRecognizer);
    Gestry::addGestureRecognizer(_panRecognizer);
    registered_ = true;
    const std::shared_ptr<HeadLookCameraConfig> cfg = HeadLook();
    // The yaw is read once here; a later change of it does not turn the drag direction until the
    // next Begin().
    _dragRot = engine::Quaternion::Euler(0, cfg ? cfg->m_YawAngle : 0.0f, 0);
}

void MapCameraCtrl::End() {
    Gestry::removeGestureRecognizer(_tapRecognizer);
    Gestry::removeGestureRecognizer(_panRecognizer);
    registered_ = false;
    HeadLookCamera::m_DistancePect = _pathDistance;
}

engine::Camera* MapCameraCtrl::SceneCamera() {
    // The found camera is cached; once it is gone, or if none was found, the next call searches
    // again, the module's camera before the main one.
    if (engine::Camera* cam = _sceneCam.Get()) return cam;
    CameraModule* m = FindCameraModule();
    engine::Camera* cam = m ? m->GetCamera() : nullptr;
    if (!cam) cam = engine::Camera::main();
    _sceneCam = cam;
    return cam;
}

void MapCameraCtrl::CameraFollowTarget(engine::Transform* target, bool bImmediately) {
    Target = target;
    if (HeadLookCamera* cam = _camFollow.Get()) {
        cam->SetTarget(target, nullptr, false);
        cam->ResetDistancePect();
        cam->SetChangeCameraImmediately(bImmediately);
        cam->CameraAniState(true, false);
        cam->CameraAniState(false, false);
    }
    const std::shared_ptr<HeadLookCameraConfig> cfg = HeadLook();
    // Without a configuration the target is still followed; only the offset and speed below are
    // left alone.
    if (!cfg) return;
    // Drops whatever offset earlier pans or moves had built up.
    cfg->m_CameraLookOffset = _playerLookPoint;
    if (HeadLookCamera* cam = _camFollow.Get()) cam->tempCameraChangeSpeed = cfg->m_CameraSpeed;
}

void MapCameraCtrl::ChangeCameraDistance(float offset) {
    if (HeadLookCamera* cam = _camFollow.Get()) cam->ChangeCameraDistanceByOffset(offset);
}

void MapCameraCtrl::MoveCameraOffset(Vector3 offset, float time, bool needClamp, std::function<void()> onFinish) {
    const std::shared_ptr<HeadLookCameraConfig> cfg = HeadLook();
    // With no configuration nothing moves and onFinish is not called.
    if (!cfg) return;
    const Vector3 o = cfg->m_CameraLookOffset;
    float x = o.x + offset.x;
    float z = o.z + offset.z;
    if (needClamp) {
        x = Mathf::Clamp(x, _minCorner.x, _maxCorner.x);
        z = Mathf::Clamp(z, _minCorner.z, _maxCorner.z);
    }
    const Vector3 to(x, o.y + offset.y, z);
    // Written as a negation so that a NaN time also lands here, along with zero and negative ones.
    if (!(time > 0)) {
        // No time to tween over: there at once, finished once.
        cfg->m_CameraLookOffset = to;
        ContainedCall(onFinish);
        return;
    }
    // Both lambdas hold the configuration by shared pointer, which keeps it alive as long as the
    // tween. The end value is absolute and fixed at the call.
    auto tween = engine::Tweens::To<Vector3>([cfg]() { return cfg->m_CameraLookOffset; },
                                             [cfg](const Vector3& v) { cfg->m_CameraLookOffset = v; }, to, time);
    tween->SetTarget(_headLookObj.Get());
    if (onFinish) tween->OnComplete([fn = std::move(onFinish)]() { ContainedCall(fn); });
}

// Reads a flat list of x, z pairs and ignores an odd last value: {0, 5, 10, -5, 3} gives x from 0
// to 10 and z from -5 to 5. A BoundsOffset of (1, 0, 2) shifts that to 1..11 and -3..7. The
// outputs are written only on success.
bool MapCameraCtrl::_CalcBounds(const std::vector<float>& allpos, Vector3& min, Vector3& max) const {
    const size_t pairs = allpos.size() / 2;
    if (pairs == 0) {
        engine::Log::Warning("[MapCameraCtrl]no corner points given; the bounds stay as they were");
        return false;
    }
    Vector3 lo(allpos[0], 0, allpos[1]);
    Vector3 hi = lo;
    for (size_t i = 1; i < pairs; ++i) {
        const float x = allpos[2 * i], z = allpos[2 * i + 1];
        lo.x = std::min(lo.x, x);
        hi.x = std::max(hi.x, x);
        lo.z = std::min(lo.z, z);
        hi.z = std::max(hi.z, z);
    }
    lo.x += BoundsOffset.x;
    lo.z += BoundsOffset.z;
    hi.x += BoundsOffset.x;
    hi.z += BoundsOffset.z;
    min = lo;
    max = hi;
    return true;
}

void MapCameraCtrl::InitSceneBound(const std::vector<float>& allpos) { _CalcBounds(allpos, _minCorner, _maxCorner); }

// Limits x and z only; the height passes through unchanged.
Vector3 MapCameraCtrl::Clamp(Vector3 val, Vector3 min, Vector3 max) {
    return Vector3(Mathf::Clamp(val.x, min.x, max.x), val.y, Mathf::Clamp(val.z, min.z, max.z));
}

void MapCameraCtrl::OnTap(GYTapRecognizer& tap) {
    if (tap.isOnQUIX) return;
    engine::Camera* cam = SceneCamera();
    if (!cam) return;
    const engine::Vector2 at = tap.touchLocation();
    const engine::Ray ray = cam->ScreenPointToRay(Vector3(at.x, at.y, 0));
    engine::RaycastHit hit;
    // Stays null on a miss, and the handler is called all the same, so it has to accept null.
    engine::GameObject* hitObject = nullptr;
    if (engine::Physics::Raycast(ray, hit, kTapRayLength, EventLayer) && hit.collider)
        hitObject = hit.collider->gameObject();
    // A copy: the handler may replace itself.
    const auto report = OnTapAction;
    ContainedCall(report, hitObject);
}

void MapCameraCtrl::OnPan(GYPanRecognizer& pan) {
    if (pan.isOnQUIX || !NeedPanAction) return;
    const engine::Vector2 d = pan.deltaTranslation;
    // The drag is negated so that the look point moves against the finger and the map seems to
    // move with it. With a DragSpeed of 0.01 and no yaw, 100 units to the right give (-1, 0, 0).
    const Vector3 v = _dragRot * Vector3(DragSpeed * -d.x, 0, DragSpeed * -d.y);
    const std::shared_ptr<HeadLookCameraConfig> cfg = HeadLook();
    if (engine::Transform* target = Target.Get(); target && cfg) {
        const Vector3 t = target->position();
        Vector3 o = cfg->m_CameraLookOffset;
        // Clamps the look point in world space, then turns it back into an offset: target 5,
        // offset 2 and drag 6 make 13, a corner at 10 cuts that to 10, and the offset becomes 5.
        const float x = Mathf::Clamp(t.x + o.x + v.x, _minCorner.x, _maxCorner.x) - t.x;
        // Begin() sets a rotation about the vertical axis only, so v.y is 0 and panning keeps the
        // height.
        const float y = o.y + v.y;
        const float z = Mathf::Clamp(t.z + o.z + v.z, _minCorner.z, _maxCorner.z) - t.z;
        if (cfg->m_ConstrainZ) {
            o.x = x;
            o.y = y;
        } else if (cfg->m_ConstrainX) {
            o.y = y;
        } else {
            o = Vector3(x, y, z);
        }
        cfg->m_CameraLookOffset = o;
    }
    const auto report = OnPanAction;
    // Reports the drag before clamping, and does so even without a target or configuration.
    ContainedCall(report, v.x, v.z);
}
