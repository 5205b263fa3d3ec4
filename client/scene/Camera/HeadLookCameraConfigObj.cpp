/*
 * Keeps a scene holder's configuration, its optional zoom curve and its area sound in step.
 * SetHasCurve() and ResetCurve() build or drop the curve object, and LoadToCurve() and
 * LerpToNewCurve() then write flat arrays of grouped vectors into it, so the curve has to exist
 * before they are called. The curve hangs on a child object whose rotation comes from the
 * configuration's pitch and yaw. The sound half is independent of the curve and remembers one
 * audio source between calls.
 */
#include "client/scene/Camera/HeadLookCameraConfigObj.h"

#include <cmath>
#include <string>

#include "client/platform/Audio/AudioManager.h"
#include "client/scene/Camera/BezierCurve.h"
#include "client/scene/Camera/BezierPoint.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Utility/UtilityHelp.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr const char* kRootName = "CurveRoot";

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

AudioManager* Audio() { return AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr); }

}  // namespace

void HeadLookCameraConfigObj::Awake() {
    // m_Config is public and may have been cleared, so it is recreated before the name is written.
    if (!m_Config) m_Config = std::make_shared<HeadLookCameraConfig>();
    m_Config->m_Name = gameObject()->name();
}

GameObject* HeadLookCameraConfigObj::CurveRootObj() {
    GameObject* root = m_CurveRootObj.Get();
    if (!root) {
        if (engine::Transform* t = transform()->Find(kRootName)) {
            root = t->gameObject();
        } else {
            root = GameObject::Create(kRootName);
            engine::Transform* rt = root->transform();
            // The neutral local pose makes the curve's points count from the holder itself;
            // ResetCurve() adds the rotation later.
            rt->SetParent(transform(), false);
            rt->SetLocalPosition(Vector3::zero);
            rt->SetLocalRotation(engine::Quaternion::identity);
            rt->SetLocalScale(Vector3::one);
        }
        root->transform()->SetAsFirstSibling();
        m_CurveRootObj = root;
    }
    return root;
}

void HeadLookCameraConfigObj::SetHasCurve(bool v) {
    if (!m_Config) m_Config = std::make_shared<HeadLookCameraConfig>();
    m_Config->m_HasCurve = v;
    // Runs even when the flag did not change: with true an existing curve keeps its points and
    // only the root's rotation is refreshed.
    ResetCurve();
}

void HeadLookCameraConfigObj::ResetCurve() {
    if (!HasCurve()) {
        GameObject* root = m_CurveRootObj.Get();
        // Looks the child up without CurveRootObj(), which would create a root just to destroy it.
        if (!root) {
            engine::Transform* t = transform()->Find(kRootName);
            root = t ? t->gameObject() : nullptr;
        }
        if (root) engine::Object::DestroyImmediate(root);
        m_CurveRootObj = nullptr;
        m_Curve = nullptr;
        return;
    }
    GameObject* root = CurveRootObj();
    if (!m_Curve) {
        BezierCurve* curve = UtilityHelp::GetOrAddComponent<BezierCurve>(root);
        m_Curve = curve;
        // Points already on the component are kept; only an empty curve receives the three default
        // ones.
        if (curve->pointCount() == 0) {
            curve->drawColor = engine::Color(1, 0, 0, 1);
            static const Vector3 kAt[3] = {{0, 0, 0}, {0, -3, -18}, {0, 0, -30}};
            static const Vector3 kHandle[3] = {{0, 3, 4}, {0, 0, 2}, {0, -2, 0}};
            for (int i = 0; i < 3; ++i) curve->AddPointAt(Vector3::zero, true);
            for (int i = 0; i < 3; ++i) {
                BezierPoint* p = curve->GetPoints()[size_t(i)].Get();
                p->SetLocalPosition(kAt[i]);
                p->SetHandle1(kHandle[i]);
            }
        }
    }
    // Set on each call with a curve, so after a change of pitch or yaw another ResetCurve()
    // realigns it. The default angles give a root pitched by 30 and yawed by -15 degrees.
    root->transform()->SetLocalRotation(engine::Quaternion::Euler(m_Config->m_PitchAngle, m_Config->m_YawAngle, 0));
}

bool HeadLookCameraConfigObj::CurveReady() {
    BezierCurve* curve = m_Curve.Get();
    // The flag alone is not enough: m_Curve must be bound too, which ResetCurve() does.
    if (HasCurve() && curve) return true;
    const std::string shown = curve ? curve->gameObject()->name() + " (BezierCurve)" : std::string("null");
    engine::Log::Error(engine::Format("m_HasCurve[{0}],m_Curve == {1}", HasCurve(), shown));
    return false;
}

bool HeadLookCameraConfigObj::Fits(const std::vector<Vector3>& points) {
    const size_t n = size_t(CurveToConfigPetPtVNum);
    // With groups of 2, six vectors make three points and five are refused. Sizes below 2 fail
    // first, because the callers read element g + 1 of a group and a size of 0 would divide by
    // zero here.
    if (CurveToConfigPetPtVNum < 2 || points.empty() || points.size() % n != 0) return false;
    for (const Vector3& v : points) {
        if (!Finite(v)) {
            engine::Log::Error("[HeadLookCameraConfigObj]CurvePoints holds a value that is not a finite number; ignored");
            return false;
        }
    }
    return true;
}

// Replaces the whole curve. Both checks come before ClearPoint(), so a refused array leaves the
// old points in place. In a group the first vector is the position and the second the incoming
// handle; further ones are skipped.
void HeadLookCameraConfigObj::LoadToCurve(const std::vector<Vector3>& CurvePoints) {
    if (!CurveReady() || !Fits(CurvePoints)) return;
    const std::vector<Vector3>& points = CurvePoints;
    const size_t n = size_t(CurveToConfigPetPtVNum);
    BezierCurve* curve = m_Curve.Get();
    curve->ClearPoint();
    for (size_t g = 0; g < points.size(); g += n) {
        BezierPoint* p = curve->AddPointAt(points[g], true);
        p->SetHandle1(points[g + 1]);
    }
}

void HeadLookCameraConfigObj::LerpToNewCurve(const std::vector<Vector3>& vCurvePoints, float t) {
    if (!CurveReady() || !Fits(vCurvePoints)) return;
    const size_t n = size_t(CurveToConfigPetPtVNum);
    BezierCurve* curve = m_Curve.Get();
    auto& pts = curve->GetPoints();
    // Points are matched by index, so an array with another point count changes nothing.
    if (pts.size() != vCurvePoints.size() / n) return;
    t = engine::Mathf::Clamp01(t);
    for (size_t i = 0; i < pts.size(); ++i) {
        BezierPoint* p = pts[i].Get();
        if (!p) continue;
        // Starts from the current position, not from a stored origin, so repeated calls close in
        // on the goal: with t = 0.5, a coordinate going from 0 to 8 reaches 4, then 6.
        p->SetLocalPosition(Vector3::Lerp(p->localPosition(), vCurvePoints[i * n], t));
        p->SetHandle1(Vector3::Lerp(p->handle1(), vCurvePoints[i * n + 1], t));
    }
}

bool HeadLookCameraConfigObj::SoundPlaying() const {
    engine::AudioSource* src = m_SoundPlayObj.Get();
    if (!src) return false;
    // Sources go back to the manager's pool: ours only while it still plays our sound.
    AudioManager* audio = Audio();
    const AudioManager::PlayingInfo* info = audio ? audio->GetPlayingInfo(src) : nullptr;
    return info && m_Config && info->Id == m_Config->m_AudioID;
}

void HeadLookCameraConfigObj::PlaySound() {
    // Ids of 0 or less, such as the default -1, mean no sound. A sound that still plays is not
    // started over.
    if (!m_Config || m_Config->m_AudioID <= 0 || SoundPlaying()) return;
    AudioManager* audio = Audio();
    if (!audio) {
        engine::Log::Warning("[HeadLookCameraConfigObj]no sound manager under \"AudioMgr\"; the area sound is not played");
        return;
    }
    m_SoundPlayObj = audio->Play(SoundType::SE, m_Config->m_AudioID, transform()->position(), m_Config->m_MaxDis);
}

void HeadLookCameraConfigObj::StopSound() {
    // Audio() needs no null check here, since SoundPlaying() is true only when the manager was
    // found.
    if (SoundPlaying()) Audio()->Stop(m_SoundPlayObj.Get());
    m_SoundPlayObj = nullptr;
}
