/*
 * Turns distances into weights and hands them to the virtual Mix in two passes. The first pass
 * weighs the local units and adds up their factors; global units met on the way wait in globals_,
 * because their share may depend on the finished sum.
 */
#include "client/scene/Camera/Mixer.h"

#include <algorithm>
#include <limits>

#include "client/scene/Camera/MixUnit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"

void Mixer::DoUpdate() {
    const engine::Transform* trigger = Trigger.Get();
    const engine::Vector3 t = trigger ? trigger->position() : engine::Vector3{0, 0, 0};
    const std::vector<MixUnit*>* units = GetMixerUnits();
    if (!units) return;
    globals_.clear();
    float sum = 0;
    // By index and re-checked: a Mix may change the list.
    for (size_t i = 0; i < units->size(); ++i) {
        MixUnit* unit = (*units)[i];
        if (!unit || !unit->IsValid()) continue;
        if (unit->IsGlobal()) {
            globals_.push_back(unit);
            continue;
        }
        if (!trigger) continue;
        temp_colliders = unit->GetComponents<engine::Collider>();
        if (temp_colliders.empty()) continue;
        // Stays infinite when each collider is disabled, so a unit with a finite blend distance is
        // skipped below.
        float d = std::numeric_limits<float>::infinity();
        for (const engine::Collider* c : temp_colliders) {
            if (!c->enabled()) continue;
            d = std::min(d, (c->ClosestPoint(t) - t).magnitude());
        }
        temp_colliders.clear();
        const float blend = unit->BlendDistance();
        if (d > blend) continue;
        float f = 1;
        // With a straight curve from 0 to 1, a unit 2 away with a blend distance of 8 gets 1 -
        // 0.25 = 0.75, before its own weight.
        if (d > 0 && blend > 0) f = 1 - animationCurve.Evaluate(d / blend);
        f *= engine::Mathf::Clamp01(unit->Weight());
        Mix(unit, f);
        sum += f;
    }
    for (MixUnit* unit : globals_) Mix(unit, OneMinusGlobalWeight ? (1 - sum) * unit->Weight() : unit->Weight());
    globals_.clear();
}
