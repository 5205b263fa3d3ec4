#pragma once
// A mixer whose units weight the child cameras of the mixing camera on its
// object; the weights are made again from zero every frame.
#include <vector>

#include "client/scene/Camera/Mixer.h"
#include "engine/core/Ref.h"
#include "engine/vcam/MixingCamera.h"

class CamblendMixer : public Mixer {
public:
    void Awake() override;
    void Update() override { DoUpdate(); }

    void DoUpdate() override;
    void Mix(MixUnit* mixUnit, float interpFactor) override;
    const std::vector<MixUnit*>* GetMixerUnits() override;

    engine::Ref<engine::MixingCamera> mixingCamera;
    std::vector<MixUnit*> _mixerUnits;

private:
    void ZeroWeights();
};
