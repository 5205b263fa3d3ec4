#pragma once
// The camera game module, the single owner of the game's camera. Controllers,
// timers and scripts only write its values; its late hook writes them into
// the live virtual camera (and that camera's parent) once per frame.
#include <cstdint>
#include <functional>
#include <memory>

#include "client/scene/Camera/AdjustCameraFovCtrl.h"
#include "client/scene/Camera/GravityCameraCtrl.h"
#include "client/script/GameModule/GameModule.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class CameraBrain;
class GameObject;
class Transform;
class VirtualCamera;
}  // namespace engine

class AudioManager;
class ResetCameraTransform;

class CameraModule : public GameModule {
public:
    // Made on first use (with its rig); lives for the run.
    static CameraModule* Instance();
    static CameraModule* Generate() { return Instance(); }
    // The module when it has been made, without making it.
    static CameraModule* Existing() { return _instance.get(); }
    // Drops the module and its rig (tests).
    static void ResetForTests();

    ~CameraModule() override;

    engine::Camera* UICamera() const { return _uiCamera.Get(); }
    engine::Camera* GetCamera() const { return _realCamera.Get(); }
    engine::CameraBrain* GetBrain() const { return _brain.Get(); }
    engine::VirtualCamera* GetVirtualCamera() const { return _virtualCamera.Get(); }
    engine::Transform* GetVCamTransform() const;
    engine::GameObject* GetVirtualCameraObject() const;
    ResetCameraTransform* GetResetCameraTransform() const;
    float GetVirtualCameraFOV() const;
    float SetVirtualCameraFOV(float fov);

    // World values, converted through the camera parent as it is now.
    engine::Vector3 Pos();
    void SetPos(engine::Vector3 v);
    engine::Quaternion Rot();
    void SetRot(engine::Quaternion q);
    engine::Vector3 ParentPos();
    void SetParentPos(engine::Vector3 v);
    engine::Quaternion ParentRot();
    void SetParentRot(engine::Quaternion q);
    engine::Vector3 ParentScale();
    void SetParentScale(engine::Vector3 v);
    engine::Vector3 ParentPosOffset() const { return m_kParentPosOffset; }
    void SetParentPosOffset(engine::Vector3 v);
    engine::Quaternion RotOffset() const { return m_kRotOffset; }
    float Fov() const { return m_fFov; }
    void SetFov(float v);
    float FovOffset() const { return m_fFovOffset; }
    void SetFovOffset(float v);

    void SaveFov();
    float LoadFov() const { return m_fFovOld; }

    // Re-reads every value from the driven camera.
    void OnStart() override;
    // Applies the values now.
    void OnLateUpdate() override;

    void ActiveCamera(bool bActive);
    void ShowBlackCamera(bool bIsShow);
    void PostProcessSwitch() {}

    void StartCameraAnim(int32_t iInstanceID, std::function<void()> kStopCallBack);
    void StopCameraAnim(int32_t iInstanceID);

    // True when the brain's live virtual camera is not the one driven; the
    // new one is then driven and captured.
    bool CheckCameraChange();
    void FindComponents(engine::GameObject* moduleGo);

    engine::GameObject* Rig() const { return _rig.Get(); }

    bool Enable = true;
    GravityCameraCtrl m_kGCamCtrl;
    AdjustCameraFovCtrl m_kAdjustCamFovCtrl;
    int32_t m_iCameraAnimID = 0;
    std::function<void()> m_kCameraAnimStopCallBack;
    bool IsPostProcessOn = false;
    int32_t m_iMaskCache = 0;
    engine::Vector3 m_kParentPos{0, 0, 0};
    engine::Quaternion m_kParentRot = engine::Quaternion::identity;
    engine::Vector3 m_kPos{0, 0, 0};
    engine::Vector3 m_kParentPosOffset{0, 0, 0};
    engine::Quaternion m_kRot = engine::Quaternion::identity;
    engine::Quaternion m_kRotOffset = engine::Quaternion::identity;
    float m_fFov = 0;
    float m_fFovOffset = 0;
    float m_fFovOld = 0;

private:
    CameraModule();
    static inline std::unique_ptr<CameraModule> _instance;

    AudioManager* Audio();

    engine::Ref<engine::Camera> _realCamera;
    engine::Ref<engine::Camera> _uiCamera;
    engine::Ref<engine::CameraBrain> _brain;
    engine::Ref<engine::VirtualCamera> _virtualCamera;
    engine::Ref<engine::GameObject> _rig;
    // The sound manager as last looked up, and the registry state it is from.
    engine::Ref<AudioManager> audio_;
    uint64_t audioVersion_ = ~uint64_t(0);
};
