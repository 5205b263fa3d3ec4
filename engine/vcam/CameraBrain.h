#pragma once
// The brain on a camera: it reports the live virtual camera and, in its
// step, copies that camera's pose and lens to its own camera. The frame loop
// runs every enabled brain's step after all late callbacks and before
// rendering, so a late write into a virtual camera is drawn that frame.
// Switches between virtual cameras cut.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/vcam/VirtualCamera.h"

namespace engine {

class Camera;

// How the brain goes from one live camera to the next; content may add blends later.
enum class CameraBlendStyle { Cut = 0 };

class CameraBrain : public Behaviour {
public:
    CameraBrain();
    ~CameraBrain() override;

    CameraBlendStyle defaultBlend() const { return defaultBlend_; }
    void SetDefaultBlend(CameraBlendStyle v) { defaultBlend_ = v; }

    // The live virtual camera, worked out now (null when none).
    VirtualCamera* ActiveVirtualCamera() const;
    bool IsLive(const VirtualCamera* vcam) const { return vcam && ActiveVirtualCamera() == vcam; }
    // Makes `vcam` live whatever the priorities say, until cleared (null).
    void ForceLive(VirtualCamera* vcam) { forced_ = vcam; }
    // The camera it drives: the one on its own object.
    Camera* outputCamera() const;

    // Copies the live state to the camera; nothing without a live camera.
    void Step();

    void OnEnable() override;
    void OnDisable() override;

private:
    CameraBlendStyle defaultBlend_ = CameraBlendStyle::Cut;
    Ref<VirtualCamera> forced_;
};

}  // namespace engine
