/*
 * Follows a target by computing a desired camera pose each frame and handing it, smoothed, to
 * CameraModule, which applies it in its late hook. SetTarget picks the settings, and FollowTarget
 * blends its own copy, m_NowConfig, toward them. Player and area settings place the camera on a
 * Bezier curve, point settings at an angle and distance from the target. CameraAniState releases
 * the camera to an animation and takes it back with a speed ramp. The static functions at the end
 * evaluate curves and use no follow state.
 */
#include "client/scene/Camera/HeadLookCamera.h"

#include <algorithm>
#include <cmath>

#include "client/scene/Camera/BezierCurve.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "client/scene/Camera/HeadLookCameraConfigObj.h"
#include "client/scene/MapScene/RayHitComparer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The cubic evaluator without the clamp: callers pass local parameters in [0, 1].
Vector3 Cubic(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// A window of four points starting at min(floor((n - 3) t), n - 4), and its
// position; false for fewer than four points.
bool Window(size_t n, float t, size_t& i, float& f) {
    if (n < 4) return false;
    // Converting NaN or an infinity to size_t below would be undefined.
    if (!std::isfinite(t)) t = 0;
    f = float(n - 3) * t;
    const float start = std::floor(f);
    // Six points at t 0.5 give f 1.5 and i 1. At t 1 the start would be 3, so it is held at 2, and
    // f - i is 1, the end of the last window.
    i = start <= 0 ? 0 : std::min(size_t(start), n - 4);
    return true;
}

}  // namespace

CameraModule* HeadLookCamera::Module() {
    // A module that was dropped and made again is looked up again.
    if (m_kCameraModule && m_kCameraModule == CameraModule::Existing()) return m_kCameraModule;
    // The cached pointer is compared, not dereferenced, so one left from a dropped module is not
    // read through.
    m_kCameraModule = FindCameraModule();
    return m_kCameraModule;
}

void HeadLookCamera::NoHolder() {
    if (noHolderLogged_) return;
    noHolderLogged_ = true;
    engine::Log::Error("[HeadLookCamera]no player config holder");
}

void HeadLookCamera::Awake() {
    // Zero counts as unset here and takes the initial zoom.
    if (m_DistancePect == 0) m_DistancePect = m_DistancePect_Init;
    if (!m_ConfigPlayerObj) {
        if (auto* own = gameObject()->GetComponent<HeadLookCameraConfigObj>()) {
            m_ConfigPlayerObj = own;
            own->SetHasCurve(true);
        }
    }
    if (!m_ConfigPlayerObj) NoHolder();
}

void HeadLookCamera::Update() { FollowTarget(engine::Time::deltaTime(), false); }

void HeadLookCamera::OnDestroy() {
    // Stops the tween from running on after the component is gone.
    if (ramp_) ramp_->Kill();
    ramp_.reset();
}

// A config outside an area means Point; a config inside one means Area; no config means the
// player's own settings from the holder. Area and Player both take the curve path in FollowTarget.
void HeadLookCamera::SetTarget(engine::Transform* trans, std::shared_ptr<HeadLookCameraConfig> kConfig, bool bInArea) {
    if (!kConfig || bInArea) {
        const bool area = kConfig && bInArea;
        HeadLookCameraConfigObj* holder = m_ConfigPlayerObj.Get();
        std::shared_ptr<HeadLookCameraConfig> chosen = area ? kConfig : (holder ? holder->m_Config : nullptr);
        if (!chosen) {
            // Nothing to follow with: keep what was there, the follow step waits.
            NoHolder();
            return;
        }
        m_Target = trans;
        // Coming back from Point, the next step copies the settings over at once instead of
        // blending from stale ones.
        if (m_LastConfigType == HeadLookCameraType::Point) m_tryPlayerChangePFConfig = true;
        m_NowTargetConfig = std::move(chosen);
        m_LastConfigType = area ? HeadLookCameraType::Area : HeadLookCameraType::Player;
        m_isPlayerConfig = true;
    } else {
        m_Target = trans;
        m_NowTargetConfig = std::move(kConfig);
        m_LastConfigType = HeadLookCameraType::Point;
        m_isPlayerConfig = false;
        // Zero marks the offset as not yet taken; the point branch of FollowTarget then records a
        // new one.
        m_change_offset = Vector3::zero;
    }
    // A copy, because FollowTarget writes the blended values into it and the target settings are
    // shared.
    if (!m_NowConfig) m_NowConfig = std::make_shared<HeadLookCameraConfig>(*m_NowTargetConfig);
}

void HeadLookCamera::ChangeCameraDistanceByOffset(float fOffset) {
    // NaN would pass both limit checks below and stay in m_DistancePect.
    if (!std::isfinite(fOffset)) return;
    // The zoom is a percentage: with a scale of 1, 95 plus 10 is cut to 100. The lower limit
    // applies only once a target config is set.
    m_DistancePect += m_ZoomScale * fOffset;
    if (m_DistancePect > 100) m_DistancePect = 100;
    else if (m_NowTargetConfig && m_DistancePect < m_NowTargetConfig->m_DistancePectMin)
        m_DistancePect = m_NowTargetConfig->m_DistancePectMin;
}

void HeadLookCamera::CameraAniState(bool bIsOn, bool isForce) {
    CameraModule* m = Module();
    if (!m) return;
    // Only a real hand-back needs preparing; if the module is already enabled, nothing else was
    // driving the camera.
    if (!bIsOn && !m->Enable) {
        if (engine::GameObject* vcam = m->GetVirtualCameraObject()) {
            m_trySetStartAniOffset = true;
            if (isForce) {
                // Enable is still false at this point, so the step has to be forced.
                FollowTarget(engine::Time::deltaTime(), true);
            } else {
                const Vector3 at = vcam->transform()->position();
                const Quaternion rot = vcam->transform()->rotation();
                m_startAni_StartPos = at;
                // The module still holds values from before the animation. Taking over the present
                // pose keeps the camera from jumping when Enable goes back on.
                m->SetPos(at);
                m->SetRot(rot);
            }
        }
    }
    // Comes last because the test above relies on the old value.
    m->Enable = !bIsOn;
}

void HeadLookCamera::StartSpeedRamp() {
    // A ramp still running from an earlier hand-over would end this one early.
    if (ramp_) ramp_->Kill();
    // The callbacks hold a Ref and check it, so they do nothing once this component is gone.
    engine::Ref<HeadLookCamera> self(this);
    ramp_ = engine::Tweens::To<float>(
        [self]() { return self ? self->tempCameraChangeSpeed : 0.0f; },
        [self](const float& v) {
            if (self) self->tempCameraChangeSpeed = v;
        },
        10.0f, 1.0f);
    ramp_->SetTarget(this);
    // Until then FollowTarget leaves tempCameraChangeSpeed to the ramp; afterwards it uses the
    // configured speed again.
    ramp_->OnComplete([self]() {
        if (self) self->m_isLeaveHomeCameraAni = false;
    });
}

void HeadLookCamera::TestBlock(Vector3 targetPos) {
    // m_cameraLookPos runs from the camera to the look point, so its negation points out toward
    // the camera. The ray ends at the camera's distance, which leaves out obstacles beyond it.
    const Vector3 dir = Vector3::Normalize(-m_cameraLookPos);
    m_Ray = engine::Ray(targetPos, dir);
    m_isBlock = false;
    // A ray without a direction hits nothing.
    if (dir == Vector3::zero) return;
    std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(m_Ray, Vector3::Distance(targetPos, m_cameraDesPos), engine::Physics::AllLayers);
    // The loop stops at the first tagged hit, so this order decides which blocker is used.
    std::stable_sort(hits.begin(), hits.end(), RayHitComparer::Comparer);
    for (const engine::RaycastHit& hit : hits) {
        if (hit.collider && hit.collider->gameObject()->CompareTag(kBlockTag)) {
            m_blockPos = hit.point;
            m_isBlock = true;
            return;
        }
    }
}

void HeadLookCamera::FollowTarget(float deltaTime, bool isForce) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(deltaTime > 0)) return;
    engine::Transform* target = m_Target.Get();
    if (!target) return;
    CameraModule* m = Module();
    if (!m || (!m->Enable && !isForce)) return;
    // Held for the step: nothing below calls out, but keep them alive regardless.
    const std::shared_ptr<HeadLookCameraConfig> tc = m_NowTargetConfig;
    const std::shared_ptr<HeadLookCameraConfig> nc = m_NowConfig;
    if (!tc || !nc) return;
    // Turns a speed per second into a share of the gap: 5 at 0.02 s gives 0.1. The clamp makes a
    // long frame land on the goal, not past it.
    auto k = [deltaTime](float s) { return Mathf::Clamp01(s * deltaTime); };

    // Once copied, both sides are equal and the blends below change nothing this step.
    if (m_tryPlayerChangePFConfig || m_ChangeCameraImmediately) {
        m_tryPlayerChangePFConfig = false;
        nc->m_CameraFOV = tc->m_CameraFOV;
        nc->m_Distance = tc->m_Distance;
        nc->m_YawAngle = tc->m_YawAngle;
        nc->m_PitchAngle = tc->m_PitchAngle;
        nc->m_CameraSpeed = tc->m_CameraSpeed;
        nc->m_ChangeSpeed = tc->m_ChangeSpeed;
        nc->m_DistancePectMin = tc->m_DistancePectMin;
        nc->m_CameraLookOffset = tc->m_CameraLookOffset;
        nc->m_DistancePect = tc->m_DistancePect;
    }

    m_speedOffset = tc->m_ChangeSpeed;
    const float blend = k(m_speedOffset);
    nc->m_CameraSpeed = Mathf::Lerp(nc->m_CameraSpeed, tc->m_CameraSpeed, blend);
    nc->m_CameraFOV = Mathf::Lerp(nc->m_CameraFOV, tc->m_CameraFOV, blend);
    nc->m_Distance = Mathf::Lerp(nc->m_Distance, tc->m_Distance, blend);
    nc->m_YawAngle = Mathf::Lerp(nc->m_YawAngle, tc->m_YawAngle, blend);
    nc->m_PitchAngle = Mathf::Lerp(nc->m_PitchAngle, tc->m_PitchAngle, blend);
    nc->m_DistancePect = Mathf::Lerp(nc->m_DistancePect, tc->m_DistancePect, blend);
    nc->m_CameraLookOffset = Vector3::Lerp(nc->m_CameraLookOffset, tc->m_CameraLookOffset, blend);

    const Vector3 targetPos = target->position();
    m_node0 = targetPos + nc->m_CameraLookOffset;
    Vector3 dest;
    if (m_isPlayerConfig) {
        // The curve root is moved to the look point with the blended angles before the curve is
        // sampled below.
        HeadLookCameraConfigObj* holder = m_ConfigPlayerObj.Get();
        if (holder) {
            if (engine::GameObject* root = holder->m_CurveRootObj.Get())
                root->transform()->SetPositionAndRotation(m_node0,
                                                          Quaternion::Euler(nc->m_PitchAngle, nc->m_YawAngle, 0));
            // No arrays: nothing to move toward (and no error line every frame for a holder without a curve).
            if (!tc->CurvePoints.empty()) holder->LerpToNewCurve(tc->CurvePoints, m_speedOffset * deltaTime);
        }
        float p = m_DistancePect;
        // A zoom under the minimum is raised gradually: from 30 toward 40 with a blend of 0.1 it
        // becomes 31.
        if (tc->m_DistancePectMin > p) {
            p = Mathf::Lerp(p, tc->m_DistancePectMin, blend);
            m_DistancePect = p;
        }
        m_NowDistancePect = p;
        // Replaces the value blended above with the zoom really in force.
        nc->m_DistancePect = p;
        BezierCurve* curve = holder ? holder->m_Curve.Get() : nullptr;
        Vector3 unusedDirection;
        m_now_cameraDesPos = curve ? curve->GetPointAt(p / 100, unusedDirection) : Vector3::zero;
        m_now_cameraDesPos.y = std::max(m_now_cameraDesPos.y, m_node0.y);
        if (m_ChangeCameraImmediately) {
            m->SetPos(m_now_cameraDesPos);
            m->SetRot(Quaternion::LookRotation(m_node0 - m_now_cameraDesPos));
            m_ChangeCameraImmediately = false;
            m_change_offset = Vector3::zero;
            m_startAni_StartPos = m_now_cameraDesPos;
            return;
        }
        // An offset recorded in point mode fades out here, so the camera glides onto the curve.
        m_change_offset = Vector3::Lerp(m_change_offset, Vector3::zero, blend);
        dest = m_now_cameraDesPos + m_change_offset;
    } else {
        const Vector3 back = Quaternion::Euler(tc->m_PitchAngle, tc->m_YawAngle, 0) * Vector3(0, 0, -1);
        // A distance of 10 at 50 percent puts the camera 5 units from the target. Angles come from
        // the target settings unblended, as the position itself is eased below.
        m_now_cameraDesPos = targetPos + back * tc->m_Distance * tc->m_DistancePect / 100;
        const Vector3 delta = m_now_cameraDesPos - m_last_CameraDesPos;
        if (m_change_offset == Vector3::zero) m_change_offset = delta;
        dest = m_last_CameraDesPos + delta * blend;
    }

    // Stored before the block test, so being pulled in by an obstacle does not disturb the next
    // step's easing.
    m_cameraDesPos = m_last_CameraDesPos = dest;
    m_cameraLookPos = m_node0 - dest;

    if (IsUseCameraBlock) {
        TestBlock(targetPos);
        if (m_isBlock) {
            m_cameraDesPos = m_blockPos;
            m_cameraLookPos = m_node0 - m_blockPos;
        } else {
            const Vector3 at = m->Pos();
            // Eased from the module's current position here and once more at the final SetPos.
            m_cameraDesPos = at + (m_cameraDesPos - at) * k(nc->m_CameraSpeed);
        }
    } else {
        // A hold left from before the test was switched off would freeze the rotation for good.
        m_isBlock = false;
    }
    // Applied after the block test too, so neither path puts the desired position below the
    // target.
    m_cameraDesPos.y = std::max(m_cameraDesPos.y, targetPos.y);

    if (m_trySetStartAniOffset) {
        // With the animation ending at height 5 and a desired height of 2 the offset is 3, so the
        // goal starts near the old position and sinks as the offset fades.
        m_startAni_PosOffset = m_startAni_StartPos - m_cameraDesPos;
        // Set before the ramp starts, since the tween reads its starting value from this field.
        tempCameraChangeSpeed = 1;
        m_trySetStartAniOffset = false;
        m_isLeaveHomeCameraAni = true;
        StartSpeedRamp();
    }
    if (!m_isLeaveHomeCameraAni) tempCameraChangeSpeed = nc->m_CameraSpeed;
    m_startAni_PosOffset = Vector3::Lerp(m_startAni_PosOffset, Vector3::zero, blend);
    m->SetPos(Vector3::Lerp(m->Pos(), m_cameraDesPos + m_startAni_PosOffset, k(tempCameraChangeSpeed)));
    m->SetFov(nc->m_CameraFOV);
    // While blocked, the last rotation is kept and only the position moves.
    if (!m_isBlock)
        m->SetRot(Quaternion::Lerp(m->Rot(), Quaternion::LookRotation(m_cameraLookPos),
                                   Mathf::Clamp01(tempCameraChangeSpeed * deltaTime)));
}

Vector3 HeadLookCamera::getPoint(std::span<const Vector3> pts, float t) {
    if (pts.size() < 4) return Vector3::zero;
    // Segments share their end points, so 7 points make 2 and surplus points are ignored. At t
    // 0.75, f is 1.5, which is halfway along the segment from point 3 to point 6.
    const size_t c = (pts.size() - 1) / 3;
    if (t >= 1) return pts[3 * c];
    if (!(t >= 0)) t = 0;  // NaN too
    const float f = t * float(c);
    const size_t i = std::min(size_t(f), c - 1);
    return Cubic(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2], pts[3 * i + 3], f - float(i));
}

Vector3 HeadLookCamera::GetDesPos(float minYPos, Vector3 node0, Vector3 node1, Vector3 node2, Vector3 node3, float t) {
    Vector3 p = BezierCurve::GetCubicCurvePoint(node0, node1, node2, node3, t);
    // The height limit is applied to the result, so the curve is flattened where it dips below
    // minYPos.
    p.y = std::max(p.y, minYPos);
    return p;
}

Vector3 HeadLookCamera::GetDesPos(float minYPos, std::span<const Vector3> pts, float t) {
    size_t i = 0;
    float f = 0;
    if (!Window(pts.size(), t, i, f)) return Vector3::zero;
    return GetDesPos(minYPos, pts[i], pts[i + 1], pts[i + 2], pts[i + 3], t);
}

Vector3 HeadLookCamera::GetDesPos(Vector3 node0, Vector3 node1, Vector3 node2, float t) {
    return BezierCurve::GetQuadraticCurvePoint(node0, node1, node2, t);
}

Vector3 HeadLookCamera::CRSpline(std::span<const Vector3> pts, float t) {
    size_t i = 0;
    float f = 0;
    if (!Window(pts.size(), t, i, f)) return Vector3::zero;
    // The window slides by one point and the curve runs between its middle two, so the outermost
    // points only shape the ends. Five points at t 0.75 give f 1.5, i 1 and a local position of
    // 0.5.
    return BezierCurve::GetCatmullRomCurvePoint(pts[i], pts[i + 1], pts[i + 2], pts[i + 3], f - float(i));
}
