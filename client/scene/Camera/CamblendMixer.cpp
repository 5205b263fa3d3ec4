/*
 * Clears the mixing camera's weights before the base mixer's update, so a camera that no Mix call
 * reaches stays at 0.
 */
#include "client/scene/Camera/CamblendMixer.h"

#include "client/scene/Camera/CamblendMixerUnit.h"
#include "engine/core/GameObject.h"

void CamblendMixer::ZeroWeights() {
    if (engine::MixingCamera* cam = mixingCamera.Get())
        for (int i = 0; i < engine::MixingCamera::kMaxChildren; ++i) cam->SetWeight(i, 0);
}

void CamblendMixer::Awake() {
    mixingCamera = GetComponent<engine::MixingCamera>();
    ZeroWeights();
}

void CamblendMixer::DoUpdate() {
    ZeroWeights();
    Mixer::DoUpdate();
}

const std::vector<MixUnit*>* CamblendMixer::GetMixerUnits() {
    const auto found = gameObject()->GetComponentsInChildren<CamblendMixerUnit>(false);
    // Stores the units in the reverse of the order found. The returned pointer is to this member,
    // which the next call refills.
    _mixerUnits.assign(found.rbegin(), found.rend());
    return &_mixerUnits;
}

void CamblendMixer::Mix(MixUnit* mixUnit, float interpFactor) {
    auto* unit = dynamic_cast<CamblendMixerUnit*>(mixUnit);
    engine::MixingCamera* cam = mixingCamera.Get();
    if (!unit || !cam) return;
    cam->SetWeight(unit->virtualCamera.Get(), interpFactor);
}
