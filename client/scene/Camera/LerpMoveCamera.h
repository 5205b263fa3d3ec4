#pragma once
// Glides the camera to a given pose with an easing that speeds up near the
// end and reports the arrival; also reports finished pans to the scripts.
#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}
class CameraModule;
class GYPanRecognizer;

class LerpMoveCamera : public engine::Behaviour {
public:
    LerpMoveCamera();

    void MoveTo(engine::Transform* target);
    void MoveTo(engine::Vector3 pos, engine::Quaternion rot);
    void SetTarget(engine::Transform* target);
    void StopMove();
    void EnableCameraModule(bool enable);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    float m_fSpeed = 0.01f;
    float m_fFinishEpsilon = 0.005f;
    float m_fSpeedUpEpsilon = 0.1f;
    std::function<void()> OnMoveFinished;
    std::function<void(engine::Vector3)> OnPanFinished;
    std::shared_ptr<GYPanRecognizer> m_PanRecognizer;
    CameraModule* m_CamModule = nullptr;
    bool m_bDoFocus = false;
    engine::Vector3 m_kTargetPos{0, 0, 0};
    engine::Quaternion m_kTargetRot{0, 0, 0, 0};
    float m_fRealSpeed = 0;

private:
    void OnPanComplete(GYPanRecognizer& pan);
};
