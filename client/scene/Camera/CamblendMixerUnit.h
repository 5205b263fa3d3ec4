/*
 * Plain storage behind the MixUnit accessors; the one derived answer is IsValid, which holds while
 * virtualCamera still yields a camera.
 */
#pragma once
// A mixer unit bound to one child virtual camera of a mixing camera.
#include "client/scene/Camera/MixUnit.h"
#include "engine/core/Ref.h"
#include "engine/vcam/VirtualCamera.h"

class CamblendMixerUnit : public MixUnit {
public:
    bool IsGlobal() const override { return isGlobal; }
    void SetIsGlobal(bool v) override { isGlobal = v; }
    float BlendDistance() const override { return blendDistance; }
    void SetBlendDistance(float v) override { blendDistance = v; }
    float Weight() const override { return weight; }
    void SetWeight(float v) override { weight = v; }
    bool IsValid() const override { return virtualCamera.Get() != nullptr; }

    // The fields are public because the component registration binds them by name, without going
    // through the setters.
    engine::Ref<engine::VirtualCamera> virtualCamera;
    bool isGlobal = true;
    float blendDistance = 0;
    float weight = 1;
};
