#pragma once
// Advances the enabled legacy animations, then the animators, then the particle systems, once a frame on scaled
// time: after the every-frame callbacks, tweens and routines, before the late callbacks. Components join while
// enabled; per-frame work is proportional to them, not to every object.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/animation/Animator.h"

namespace engine {

class Animation;
class ParticleSystem;

namespace detail {
struct StateValues;
}

class AnimationSystem {
public:
    // One frame for every enabled component in an active object (the frame loop's hook calls it).
    static void Advance(float dt);

    static void Add(Animation* a, size_t& slot);
    static void Remove(Animation* a, size_t& slot);
    static void Add(Animator* a, size_t& slot);
    static void Remove(Animator* a, size_t& slot);
    static void Add(ParticleSystem* p, size_t& slot);
    static void Remove(ParticleSystem* p, size_t& slot);

    // A member's state values moved or its queue may have work: the pass's copy of where they are follows.
    static void Refresh(Animation* a);
    static void Refresh(Animator* a);

    // The legacy states' per-frame values of every animation, in one contiguous pool of blocks, one block per
    // animation (its states in order). A block moves when its animation's states change or the pool is packed.
    static detail::StateValues& ValuesAt(size_t i);
    static size_t AllocateValues(Animation* owner, const std::vector<detail::StateValues>& values);
    static void ReleaseValues(size_t base, size_t count);
    // An animator's parameter values and layers, likewise one block each.
    static Animator::Value* Values(size_t base);
    static Animator::Layer* Layers(size_t base);
    static void AllocateAnimatorBlocks(Animator* owner, const std::vector<Animator::Value>& values,
                                       const std::vector<Animator::Layer>& layers);
    static void ReleaseAnimatorBlocks(Animator* owner);

    // Where each member sits in its list (kept up to date by compaction).
    static size_t& SlotOf(Animation* a);
    static size_t& SlotOf(Animator* a);
    static size_t& SlotOf(ParticleSystem* p);
    static size_t& BaseOf(Animation* a);
    static size_t& ValueBaseOf(Animator* a);
    static size_t& LayerBaseOf(Animator* a);
};

}  // namespace engine
