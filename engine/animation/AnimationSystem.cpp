#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Members in the order they joined; leaving leaves a hole, filled up by a compaction outside a pass.
template <class T>
struct Members {
    std::vector<T*> items;
    size_t holes = 0;
    bool running = false;

    void Add(T* t, size_t& slot) {
        if (slot < items.size() && items[slot] == t) return;
        slot = items.size();
        items.push_back(t);
    }
    void Remove(T* t, size_t& slot) {
        if (slot < items.size() && items[slot] == t) {
            items[slot] = nullptr;
            ++holes;
        }
        slot = SIZE_MAX;
    }
    template <class F>
    void Run(F&& f) {
        // Members that join during the pass begin with the next frame.
        running = true;
        const size_t n = items.size();
        for (size_t i = 0; i < n; ++i)
            if (T* t = items[i]) f(t);
        running = false;
        if (holes > 16 && holes * 2 > items.size()) Compact();
    }
    void Compact() {
        size_t out = 0;
        for (T* t : items) {
            if (!t) continue;
            AnimationSystem::SlotOf(t) = out;
            items[out++] = t;
        }
        items.resize(out);
        holes = 0;
    }
    void Clear() {
        items.clear();
        holes = 0;
    }
};

struct System {
    Members<Animation> animations;
    Members<Animator> animators;
    Members<ParticleSystem> particles;
    uint64_t generation = UINT64_MAX;
};

System& S() {
    static System s;
    return s;
}

// Hooked lazily, and again after a reset (which clears hooks and objects).
void Hook() {
    System& s = S();
    FrameLoop& loop = FrameLoop::Instance();
    if (s.generation == loop.resetGeneration()) return;
    s.generation = loop.resetGeneration();
    s.animations.Clear();
    s.animators.Clear();
    s.particles.Clear();
    loop.onAnimate.Add([] { AnimationSystem::Advance(Time::deltaTime()); });
}

template <class T>
void Step(T* t, float dt) {
    if (!t->isActiveAndEnabled()) return;
    FrameLoop::Guarded(t, [&] { t->Advance(dt); });
}

}  // namespace

void AnimationSystem::Advance(float dt) {
    System& s = S();
    s.animations.Run([dt](Animation* a) { Step(a, dt); });
    s.animators.Run([dt](Animator* a) { Step(a, dt); });
    s.particles.Run([dt](ParticleSystem* p) { Step(p, dt); });
}

void AnimationSystem::Add(Animation* a, size_t& slot) {
    Hook();
    S().animations.Add(a, slot);
}
void AnimationSystem::Remove(Animation* a, size_t& slot) { S().animations.Remove(a, slot); }
void AnimationSystem::Add(Animator* a, size_t& slot) {
    Hook();
    S().animators.Add(a, slot);
}
void AnimationSystem::Remove(Animator* a, size_t& slot) { S().animators.Remove(a, slot); }
void AnimationSystem::Add(ParticleSystem* p, size_t& slot) {
    Hook();
    S().particles.Add(p, slot);
}
void AnimationSystem::Remove(ParticleSystem* p, size_t& slot) { S().particles.Remove(p, slot); }

size_t& AnimationSystem::SlotOf(Animation* a) { return a->listSlot_; }
size_t& AnimationSystem::SlotOf(Animator* a) { return a->listSlot_; }
size_t& AnimationSystem::SlotOf(ParticleSystem* p) { return p->listSlot_; }

}  // namespace engine
