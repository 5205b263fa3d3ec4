#pragma once
// Frames the battle: follows one target node with its own or a default
// framing, smoothing position and rotation, and writes the result into the
// camera module late in every frame while enabled.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}
class CameraModule;
class CamCfg;

// One framing, set in the editor.
struct offset_cfg {
    engine::Vector3 vectorOffset{0, 0, 0};
    engine::Vector3 rotationOffset{0, 0, 0};
    float vectorSmooth = 0;
    float rotationSmooth = 0;
};

class BattleCamera : public engine::Behaviour {
public:
    void CameraLook(engine::Transform* target, bool bIsEvolution, bool bImmediate);
    void ImmediateCamera();
    void LateUpdate() override;

    offset_cfg ZindletDefaultOffset_;
    offset_cfg ZindletEvolutionOffset_;
    engine::Vector3 PlayerTargetOffset{0, 0, 0};
    float cameraPositionSmoothing = 0.6f;
    float cameraRotationSmoothing = 8;
    engine::Ref<engine::Transform> _target;
    engine::Vector3 camera_cfg{0, 0, 0};
    engine::Vector3 cameraVelocity{0, 0, 0};
    engine::Vector3 _rotOffset{0, 0, 0};
    engine::Vector3 _posOffset{0, 0, 0};
    CameraModule* m_kCameraModule = nullptr;

private:
    struct Framing {
        engine::Vector3 look;      // the look point
        engine::Vector3 offset;    // from the camera to the look point
        engine::Vector3 position;  // where the camera wants to be
    };
    Framing Frame(const engine::Transform* target) const;
    void UseRecord(const offset_cfg& cfg);
    CameraModule* Module();
};
