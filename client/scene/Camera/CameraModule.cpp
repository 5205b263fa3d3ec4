/*
 * Holds the camera's position, rotation, parent pose and field of view as values and writes them
 * into the brain's live virtual camera in OnLateUpdate. Poses are stored relative to their parent
 * transform, so Pos, Rot and ParentPos convert between world and local space. The position,
 * rotation and scale accessors first run CheckCameraChange, which notices that the brain went live
 * on another camera, resets the one left and captures the new one through OnStart. That order
 * keeps a value meant for one camera from being converted through another's parent.
 */
#include "client/scene/Camera/CameraModule.h"

#include <cmath>
#include <exception>
#include <string>
#include <string_view>

#include "client/platform/Audio/AudioManager.h"
#include "client/scene/Camera/CameraComponents.h"
#include "client/scene/Camera/CameraTransform.h"
#include "client/scene/Camera/ResetCameraTransform.h"
#include "client/scene/Rendering/RendererFeatures/CustomRendererFeature.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Camera.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VcamTypes.h"
#include "engine/vcam/VirtualCamera.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr std::string_view kRigPath = "GameBase/CameraRig";
constexpr std::string_view kCloneSuffix = "(Clone)";

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vector3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(Quaternion q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }

// Scripts can hand over NaN or infinities; such a value would spread through
// every pose after it, so it is refused and the old one kept.
template <class V>
bool Accept(const V& v, std::string_view what) {
    if (Finite(v)) return true;
    engine::Log::Error(std::string("[CameraModule]") + std::string(what) + ": not a finite value, kept the old one");
    return false;
}

}  // namespace

CameraModule* CameraModule::Instance() {
    // The constructor is private, so make_unique could not reach it. _instance is still null while
    // the constructor runs, so code called from there must not call Instance(), or a second module
    // would be built.
    if (!_instance) _instance.reset(new CameraModule());
    return _instance.get();
}

void CameraModule::ResetForTests() {
    if (_instance) {
        // The rig was made persistent and is held only by a Ref, so dropping the module would
        // leave it in the scene.
        if (engine::GameObject* rig = _instance->_rig.Get()) engine::Object::DestroyImmediate(rig);
    }
    _instance.reset();
}

CameraModule::~CameraModule() = default;

CameraModule::CameraModule() {
    // Types and the asset reader are set up first, because the rig below is loaded and copied with
    // these components on it.
    RegisterCameraComponents();
    engine::RegisterVcamTypes();
    engine::Prototype::InstallAssetReader();
    engine::GameObject* rig = nullptr;
    if (auto* prefab = engine::Resources::Load<engine::GameObject>(kRigPath)) {
        try {
            rig = engine::Instantiate(prefab);
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        }
    }
    // A missing prefab and a failed copy both end here. The module still exists, but without a
    // brain or virtual camera CheckCameraChange returns false and OnLateUpdate does nothing.
    if (!rig) {
        engine::Log::Error("[CameraModule]:缺少项目基础资源 CameraRig");
        return;
    }
    std::string name = rig->name();
    // A copy named "CameraRig(Clone)" goes back to "CameraRig".
    if (name.size() >= kCloneSuffix.size() && name.ends_with(kCloneSuffix))
        name.erase(name.size() - kCloneSuffix.size());
    rig->SetName(name);
    engine::DontDestroyOnLoad(rig);
    _rig = rig;
    FindComponents(rig);
}

// The first brain found wins and a search without one clears _brain. For the two tagged cameras
// the last match wins, and without a match the earlier reference stays.
void CameraModule::FindComponents(engine::GameObject* moduleGo) {
    if (!moduleGo) return;
    auto brains = moduleGo->GetComponentsInChildren<engine::CameraBrain>(true);
    _brain = brains.empty() ? nullptr : brains.front();
    for (engine::Camera* cam : moduleGo->GetComponentsInChildren<engine::Camera>(true)) {
        if (cam->gameObject()->CompareTag("MainCamera")) _realCamera = cam;
        if (cam->gameObject()->CompareTag("GuiCamera")) _uiCamera = cam;
    }
}

Transform* CameraModule::GetVCamTransform() const {
    engine::VirtualCamera* vcam = _virtualCamera.Get();
    return vcam ? CameraTransformOf(vcam->gameObject()) : nullptr;
}

// Returns the object of the pose transform, which is the parent of the virtual camera's own object
// when that one is named "RealCamera".
engine::GameObject* CameraModule::GetVirtualCameraObject() const {
    Transform* t = GetVCamTransform();
    return t ? t->gameObject() : nullptr;
}

ResetCameraTransform* CameraModule::GetResetCameraTransform() const {
    Transform* t = GetVCamTransform();
    return t ? t->GetComponent<ResetCameraTransform>() : nullptr;
}

float CameraModule::GetVirtualCameraFOV() const {
    engine::VirtualCamera* vcam = _virtualCamera.Get();
    return vcam ? vcam->fieldOfView() : 0.0f;
}

// Writes straight to the lens and leaves m_fFov alone, so while Enable is set the next
// OnLateUpdate replaces it. Use SetFov for a lasting value. Without a camera the requested value
// is still returned.
float CameraModule::SetVirtualCameraFOV(float fov) {
    if (!Accept(fov, "SetVirtualCameraFOV")) return GetVirtualCameraFOV();
    if (engine::VirtualCamera* vcam = _virtualCamera.Get()) vcam->SetFieldOfView(fov);
    return fov;
}

// With an unrotated, unscaled parent at (10, 0, 0), a stored (1, 2, 0) reads as (11, 2, 0).
// Without a parent, local and world are the same.
Vector3 CameraModule::Pos() {
    CheckCameraChange();
    Transform* t = GetVCamTransform();
    Transform* p = t ? t->parent() : nullptr;
    return p ? p->TransformPoint(m_kPos) : m_kPos;
}

void CameraModule::SetPos(Vector3 v) {
    // Must come before the conversion: a camera change found later would overwrite m_kPos with the
    // captured pose.
    CheckCameraChange();
    if (!Accept(v, "Pos")) return;
    Transform* t = GetVCamTransform();
    Transform* p = t ? t->parent() : nullptr;
    m_kPos = p ? p->InverseTransformPoint(v) : v;
}

Quaternion CameraModule::Rot() {
    CheckCameraChange();
    Transform* t = GetVCamTransform();
    Transform* p = t ? t->parent() : nullptr;
    return p ? p->rotation() * m_kRot : m_kRot;
}

void CameraModule::SetRot(Quaternion q) {
    CheckCameraChange();
    if (!Accept(q, "Rot")) return;
    Transform* t = GetVCamTransform();
    Transform* p = t ? t->parent() : nullptr;
    // Solves parent * local = q for local, the reverse of Rot().
    m_kRot = p ? Quaternion::Inverse(p->rotation()) * q : q;
}

// The parent's position is itself local to the grandparent, hence the second step up.
// m_kParentPosOffset is not included.
Vector3 CameraModule::ParentPos() {
    CheckCameraChange();
    Transform* t = GetVCamTransform();
    Transform* p = t ? t->parent() : nullptr;
    if (!p) return Vector3{0, 0, 0};
    Transform* g = p->parent();
    return g ? g->TransformPoint(m_kParentPos) : m_kParentPos;
}

void CameraModule::SetParentPos(Vector3 v) {
    CheckCameraChange();
    if (!Accept(v, "ParentPos")) return;
    Transform* t = GetVCamTransform();
    Transform* p = t ? t->parent() : nullptr;
    if (!p) return;
    Transform* g = p->parent();
    m_kParentPos = g ? g->InverseTransformPoint(v) : v;
}

Quaternion CameraModule::ParentRot() {
    CheckCameraChange();
    Transform* t = GetVCamTransform();
    return t && t->parent() ? m_kParentRot : Quaternion::identity;
}

void CameraModule::SetParentRot(Quaternion q) {
    CheckCameraChange();
    if (!Accept(q, "ParentRot")) return;
    m_kParentRot = q;
}

Vector3 CameraModule::ParentScale() {
    CheckCameraChange();
    Transform* t = GetVCamTransform();
    Transform* p = t ? t->parent() : nullptr;
    return p ? p->localScale() : Vector3{0, 0, 0};
}

// Scale has no stored copy: it goes to the transform at once, whatever Enable says.
void CameraModule::SetParentScale(Vector3 v) {
    CheckCameraChange();
    if (!Accept(v, "ParentScale")) return;
    Transform* t = GetVCamTransform();
    if (Transform* p = t ? t->parent() : nullptr) p->SetLocalScale(v);
}

// Added to the parent position in OnLateUpdate and kept until OnStart zeroes it on a camera
// change.
void CameraModule::SetParentPosOffset(Vector3 v) {
    if (Accept(v, "ParentPosOffset")) m_kParentPosOffset = v;
}

void CameraModule::SetFov(float v) {
    if (Accept(v, "Fov")) m_fFov = v;
}

void CameraModule::SetFovOffset(float v) {
    if (Accept(v, "FovOffset")) m_fFovOffset = v;
}

// Takes the lens value as last applied, offset included. LoadFov only hands the number back;
// applying it is up to the caller.
void CameraModule::SaveFov() {
    CheckCameraChange();
    m_fFovOld = GetVirtualCameraFOV();
}

// Captured values become the new base, so the offsets are cleared; otherwise one left from the
// previous camera would be added to this one. Save pairs with the Reset in CheckCameraChange.
void CameraModule::OnStart() {
    Transform* t = GetVCamTransform();
    if (!t) return;
    if (auto* reset = t->GetComponent<ResetCameraTransform>()) reset->Save();
    m_fFov = GetVirtualCameraFOV();
    m_kPos = t->localPosition();
    m_kRot = t->localRotation();
    if (Transform* p = t->parent()) {
        m_kParentPos = p->localPosition();
        m_kParentRot = p->localRotation();
    }
    m_kParentPosOffset = Vector3{0, 0, 0};
    m_fFovOffset = 0;
    m_kRotOffset = Quaternion::identity;
}

bool CameraModule::CheckCameraChange() {
    engine::CameraBrain* brain = _brain.Get();
    if (!brain) return false;
    engine::VirtualCamera* live = brain->ActiveVirtualCamera();
    if (live == _virtualCamera.Get()) return false;
    // Runs before _virtualCamera changes, since the lookup goes through it and would otherwise
    // find the new camera's component.
    if (ResetCameraTransform* left = GetResetCameraTransform()) left->Reset();
    _virtualCamera = live;
    if (live) {
        m_kGCamCtrl.OnCameraChange(live);
        m_kAdjustCamFovCtrl.OnCameraChange(live);
    }
    // With no live camera OnStart returns early and the old values stay.
    OnStart();
    return true;
}

AudioManager* CameraModule::Audio() {
    const uint64_t version = Facade::RegistryVersion();
    // The lookup is repeated only when the registry version moves, so a null result is also kept
    // until then.
    if (version != audioVersion_) {
        audioVersion_ = version;
        audio_ = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr);
    }
    return audio_.Get();
}

void CameraModule::OnLateUpdate() {
    // After a change the values were just read from the new camera, so there is nothing to write
    // back this frame.
    if (CheckCameraChange()) return;
    engine::VirtualCamera* vcam = _virtualCamera.Get();
    Transform* t = vcam ? CameraTransformOf(vcam->gameObject()) : nullptr;
    if (!t) return;
    if (Transform* p = t->parent()) {
        p->SetLocalPosition(m_kParentPos + m_kParentPosOffset);
        p->SetLocalRotation(m_kParentRot);
    }
    // Runs before the Enable test, so the tilt baseline and the parent pose keep updating while
    // something else drives the camera itself.
    m_kGCamCtrl.OnLateUpdate();
    if (!Enable) return;
    t->SetLocalPosition(m_kPos);
    // Each factor turns in the axes left by the one before it: base rotation, then offset, then
    // device tilt.
    t->SetLocalRotation(m_kRot * m_kRotOffset * m_kGCamCtrl.GetGravityRotate());
    vcam->SetFieldOfView(m_fFov + m_fFovOffset);
    if (AudioManager* audio = Audio()) audio->SetAudioListenerPosCameraModule(m_kPos);
}

// Hides the camera by zeroing its culling mask. A cache of 0 means nothing is stored: mask 55 is
// cached and set to 0, a second hide returns early instead of caching 0, and showing puts 55 back
// and clears the cache.
void CameraModule::ActiveCamera(bool bActive) {
    engine::Camera* cam = _realCamera.Get();
    if (!cam) return;
    if (bActive) {
        if (m_iMaskCache == 0) return;
        cam->SetCullingMask(m_iMaskCache);
        m_iMaskCache = 0;
        cam->SetRenderPostProcessing(true);
        return;
    }
    if (cam->cullingMask() == 0) return;
    if (m_iMaskCache != 0) engine::Log::Error("[ActiveCamera]MaskCache not zero");
    m_iMaskCache = cam->cullingMask();
    cam->SetCullingMask(0);
    cam->SetRenderPostProcessing(false);
}

void CameraModule::ShowBlackCamera(bool bIsShow) { CustomRendererFeature::EnableDarkBackground = bIsShow; }

void CameraModule::StartCameraAnim(int32_t iInstanceID, std::function<void()> kStopCallBack) {
    if (m_iCameraAnimID != 0 && m_kCameraAnimStopCallBack) {
        // Taken first: the stop action may start another animation.
        auto stop = std::move(m_kCameraAnimStopCallBack);
        // A moved-from std::function has no specified content, so it is emptied explicitly.
        m_kCameraAnimStopCallBack = nullptr;
        stop();
    }
    m_iCameraAnimID = iInstanceID;
    m_kCameraAnimStopCallBack = std::move(kStopCallBack);
}

void CameraModule::StopCameraAnim(int32_t iInstanceID) {
    // A late stop for a replaced animation is ignored: after starting 7 and then 9, stopping 7
    // does nothing.
    if (iInstanceID != m_iCameraAnimID) return;
    auto stop = std::move(m_kCameraAnimStopCallBack);
    // State is cleared before the callback runs, so an animation started from inside it is not
    // wiped afterwards.
    m_iCameraAnimID = 0;
    m_kCameraAnimStopCallBack = nullptr;
    if (stop) stop();
}
