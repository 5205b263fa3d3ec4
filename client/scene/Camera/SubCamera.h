#pragma once
// An overlay camera copied from the main camera: while shown it takes the
// listed layers out of the main camera and draws them itself, on top.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Camera.h"

namespace engine {
class GameObject;
}
class CameraModule;

class SubCamera : public engine::Behaviour {
public:
    // Finds or makes the object of that name and sets its sub camera up.
    static SubCamera* CreateSubCamera(const std::string& sSubCamName, const std::vector<std::string>& kLayerNames);

    void ShowSubCamera(bool bIsShow);
    void SetSubCameraClearFlags(engine::CameraClearFlags kFlag);
    void SetMainCameraPos(engine::Vector3 vPos);
    // Euler angles in degrees.
    void SetMainCameraRot(engine::Vector3 vRot);

    // The camera module's real camera, else the engine's main camera; kept once found.
    engine::Camera* LastMainCamera();
    engine::Camera* Sub_Camera() const { return m_kSubCamera.Get(); }

    CameraModule* m_kCameraModule = nullptr;
    engine::Ref<engine::Camera> m_kLastCamera;
    engine::Ref<engine::Camera> m_kSubCamera;
    engine::Ref<engine::GameObject> m_kSubCameraObj;
    std::vector<std::string> m_kSubLayerNames{"Character", "EffectSkill", "Bubble3DUI", "ShadowCaster"};

private:
    void SetUp(engine::GameObject* obj, const std::string& name, const std::vector<std::string>& layerNames);
    CameraModule* Module();
};
