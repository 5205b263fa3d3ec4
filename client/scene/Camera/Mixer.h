#pragma once
// Weights units by how close a trigger object is to their collider volumes:
// full weight inside, falling off over each unit's blend distance along a
// curve. Global units take their plain weight (or what the local ones leave).
// Knows nothing of cameras: a derived mixer says what a weight drives.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
class MixUnit;

class Mixer : public engine::Behaviour {
public:
    virtual void DoUpdate();
    // Gives one unit its weight.
    virtual void Mix(MixUnit* mixUnit, float interpFactor) {}
    // Null when the mixer has no units.
    virtual const std::vector<MixUnit*>* GetMixerUnits() { return nullptr; }

    engine::Ref<engine::Transform> Trigger;
    engine::AnimationCurve animationCurve;
    bool OneMinusGlobalWeight = false;
    std::vector<engine::Collider*> temp_colliders;

private:
    std::vector<MixUnit*> globals_;  // reused between frames
};
