#pragma once
// Advances the enabled legacy animations, then the animators, then the particle systems, once a frame on scaled
// time: after the every-frame callbacks, tweens and routines, before the late callbacks. Components join while
// enabled; per-frame work is proportional to them, not to every object.
#include <cstddef>
#include <vector>

namespace engine {

class Animation;
class Animator;
class ParticleSystem;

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

    // Where each member sits in its list (kept up to date by compaction).
    static size_t& SlotOf(Animation* a);
    static size_t& SlotOf(Animator* a);
    static size_t& SlotOf(ParticleSystem* p);
};

}  // namespace engine
