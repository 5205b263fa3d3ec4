/*
 * Eases the camera module toward a stored pose, one step per LateUpdate(), and passes finished
 * pans on to a callback. MoveTo() only records the goal and raises m_bDoFocus, while SetTarget()
 * writes the pose at once. The module is looked up in Awake(), and without it no pose is written.
 */
#include "client/scene/Camera/LerpMoveCamera.h"

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "client/scene/FollowUp/ContainedCall.h"
#include "client/scene/Gestry/GYPanRecognizer.h"
#include "client/scene/Gestry/Gestry.h"
#include "client/script/Utility/LuaHelper.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
bool Within(Vector3 a, Vector3 b, float eps) {
    return engine::Mathf::Abs(a.x - b.x) <= eps && engine::Mathf::Abs(a.y - b.y) <= eps &&
           engine::Mathf::Abs(a.z - b.z) <= eps;
}
}  // namespace

LerpMoveCamera::LerpMoveCamera() : m_PanRecognizer(std::make_shared<GYPanRecognizer>(0.5f)) {}

void LerpMoveCamera::Awake() {
    // Without a game manager the module stays null and pans are not subscribed to.
    if (!Tovrel::LuaHelper::GetGameManager()) return;
    m_CamModule = FindCameraModule();
    m_PanRecognizer->gestureCompleteEvent.Add(this, [this](GYPanRecognizer& p) { OnPanComplete(p); });
}

void LerpMoveCamera::OnEnable() { Gestry::addGestureRecognizer(m_PanRecognizer); }
void LerpMoveCamera::OnDisable() { Gestry::removeGestureRecognizer(m_PanRecognizer); }

void LerpMoveCamera::MoveTo(engine::Transform* target) {
    if (!target) return;
    MoveTo(target->position(), target->rotation());
}

void LerpMoveCamera::MoveTo(Vector3 pos, Quaternion rot) {
    m_kTargetPos = pos;
    m_kTargetRot = rot;
    // Starts slow again, as the previous move may have raised the speed near its end.
    m_fRealSpeed = m_fSpeed;
    m_bDoFocus = true;
}

void LerpMoveCamera::SetTarget(engine::Transform* target) {
    if (!m_CamModule || !target) return;
    m_CamModule->SetPos(target->position());
    m_CamModule->SetRot(target->rotation());
    // Cancels a running move, which would otherwise pull the camera away again in the next
    // LateUpdate().
    m_bDoFocus = false;
}

// The camera stays where it is, and OnMoveFinished is not called.
void LerpMoveCamera::StopMove() { m_bDoFocus = false; }

void LerpMoveCamera::EnableCameraModule(bool enable) {
    if (m_CamModule) m_CamModule->Enable = enable;
}

void LerpMoveCamera::OnPanComplete(GYPanRecognizer& pan) {
    if (pan.isOnQUIX) return;
    const engine::Vector2 d = pan.endPoint - pan.startPoint;
    ContainedCall(OnPanFinished, Vector3{d.x, d.y, 0});
}

void LerpMoveCamera::LateUpdate() {
    CameraModule* m = m_CamModule;
    if (!m_bDoFocus || !m) return;
    // One factor per frame, whatever the frame time.
    m->SetPos(Vector3::Slerp(m->Pos(), m_kTargetPos, m_fRealSpeed));
    m->SetRot(Quaternion::Slerp(m->Rot(), m_kTargetRot, m_fRealSpeed));
    const Vector3 now = m->Pos();
    // Arrival is judged by position, on each axis separately.
    if (Within(now, m_kTargetPos, m_fFinishEpsilon)) {
        // Stopped before the report, so that the report may start the next move.
        m_bDoFocus = false;
        ContainedCall(OnMoveFinished);
        return;
    }
    // A fixed factor of 0.01 would need about 300 frames to shrink a gap from 0.1 to 0.005. Adding
    // the frame time makes it grow instead: at 60 frames per second 0.01, 0.027, 0.043 and so on.
    if (Within(now, m_kTargetPos, m_fSpeedUpEpsilon)) m_fRealSpeed += engine::Time::deltaTime();
}
