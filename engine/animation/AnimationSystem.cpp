#include "engine/animation/AnimationSystem.h"

#include <bit>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorPlan.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// What the pass reads of a member without touching it: for an animation, where its state values are.
template <class T>
struct Entry {
    T* item = nullptr;
};
template <>
struct Entry<Animation> {
    Animation* item = nullptr;
    uint32_t base = 0;  // its block in the value pool
    uint32_t count = 0;
    // Its playing states (a set bit may be one stopped since); with more states than bits, all are looked at.
    uint64_t playing = 0;
    bool queued = false;  // it may have a queued cross-fade to start
};

template <>
struct Entry<Animator> {
    Animator* item = nullptr;
    const RuntimeAnimatorController* controller = nullptr;  // null: nothing to advance
    const Animator::Plan* plan = nullptr;
    uint32_t layerBase = 0, valueBase = 0, layerCount = 0;
    float speed = 1;
};

// Blocks of per-frame records, one per owner, packed in one vector so a pass walks memory in order.
template <class T, class Owner>
struct BlockPool {
    std::vector<T> records;
    std::vector<Owner*> owners;  // per record; null: a hole, gone at the next packing
    size_t holes = 0;

    size_t Allocate(Owner* owner, const std::vector<T>& block) {
        const size_t base = records.size();
        records.insert(records.end(), block.begin(), block.end());
        owners.insert(owners.end(), block.size(), owner);
        return base;
    }
    void Release(size_t base, size_t count) {
        for (size_t i = base; i < base + count && i < owners.size(); ++i) owners[i] = nullptr;
        holes += count;
    }
    bool WantsPacking() const { return holes > 64 && holes * 4 > records.size(); }
    // Moves the live blocks together, in order; `moved(owner, base)` for each.
    template <class F>
    void Pack(F&& moved) {
        size_t out = 0;
        Owner* last = nullptr;
        for (size_t i = 0; i < records.size(); ++i) {
            Owner* o = owners[i];
            if (!o) continue;
            // An owner has one live block, so its records follow each other.
            if (o != last) moved(o, out);
            last = o;
            records[out] = records[i];
            owners[out++] = o;
        }
        records.resize(out);
        owners.resize(out);
        holes = 0;
    }
};

// Members in the order they joined; leaving leaves a hole, filled up by a compaction outside a pass.
template <class T>
struct Members {
    std::vector<Entry<T>> items;
    size_t holes = 0;
    bool running = false;

    bool Has(T* t, size_t slot) const { return slot < items.size() && items[slot].item == t; }
    void Add(T* t, size_t& slot) {
        if (Has(t, slot)) return;
        slot = items.size();
        items.push_back({t});
    }
    void Remove(T* t, size_t& slot) {
        if (Has(t, slot)) {
            items[slot] = {};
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
            if (T* t = items[i].item) f(t, i);
        running = false;
        if (holes > 16 && holes * 2 > items.size()) Compact();
    }
    void Compact() {
        size_t out = 0;
        for (const Entry<T>& e : items) {
            if (!e.item) continue;
            AnimationSystem::SlotOf(e.item) = out;
            items[out++] = e;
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
    BlockPool<detail::StateValues, Animation> states;
    BlockPool<Animator::Value, Animator> animatorValues;
    BlockPool<Animator::Layer, Animator> animatorLayers;
};

System& S() {
    // Never destroyed: components that outlive static destruction still give their blocks back.
    static System& s = *new System;
    return s;
}

// Outside the passes, which read blocks by place.
void Pack(System& s) {
    std::vector<Animation*> animations;
    std::vector<Animator*> animators;
    if (s.states.WantsPacking()) {
        s.states.Pack([&](Animation* a, size_t base) {
            AnimationSystem::BaseOf(a) = base;
            animations.push_back(a);
        });
    }
    if (s.animatorValues.WantsPacking()) {
        s.animatorValues.Pack([&](Animator* a, size_t base) {
            AnimationSystem::ValueBaseOf(a) = base;
            animators.push_back(a);
        });
    }
    if (s.animatorLayers.WantsPacking()) {
        s.animatorLayers.Pack([&](Animator* a, size_t base) {
            AnimationSystem::LayerBaseOf(a) = base;
            animators.push_back(a);
        });
    }
    for (Animation* a : animations) AnimationSystem::Refresh(a);
    for (Animator* a : animators) AnimationSystem::Refresh(a);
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

// The facts of the last two clips met: states of a few shared clips are the common case. Only valid while
// nothing is called out (a callback may change or destroy a clip).
struct ClipMemo {
    const AnimationClip* clips[2] = {nullptr, nullptr};
    detail::StateValues::ClipFacts facts[2];
    int next = 0;
    const detail::StateValues::ClipFacts& Get(const AnimationClip* c) {
        if (c == clips[0] && c) return facts[0];
        if (c == clips[1] && c) return facts[1];
        const int slot = next;
        next ^= 1;
        clips[slot] = c;
        facts[slot] = detail::StateValues::ClipFacts::Of(c);
        return facts[slot];
    }
    void Clear() { clips[0] = clips[1] = nullptr; }
};

template <class T>
void Step(T* t, float dt) {
    if (!t->isActiveAndEnabled()) return;
    FrameLoop::Guarded(t, [&] { t->Advance(dt); });
}

}  // namespace

void AnimationSystem::Advance(float dt) {
    System& s = S();
    if (std::isfinite(dt)) {
        // Members are exactly the enabled components in active objects (they join and leave in OnEnable and
        // OnDisable), so plain states advance from the entries alone; a member is touched only when a state
        // needs more (events, an end with a turn, no clip) or a queued cross-fade may start.
        ClipMemo memo;
        s.animations.Run([&](Animation* a, size_t i) {
            Entry<Animation>& e = s.animations.items[i];
            detail::StateValues* values = s.states.records.data() + e.base;
            const size_t count = e.count;
            size_t k = 0;
            if (count <= 64) {
                uint64_t left = e.playing, stopped = 0;
                for (; left; left &= left - 1) {
                    k = size_t(std::countr_zero(left));
                    detail::StateValues& v = values[k];
                    if (!v.enabled()) continue;
                    if (!v.AdvancePlain(dt, memo.Get(v.clip))) break;
                    if (!v.enabled()) stopped |= uint64_t(1) << k;
                }
                e.playing &= ~stopped;
                if (!left) k = count;
            } else {
                for (; k < count; ++k) {
                    detail::StateValues& v = values[k];
                    if (v.enabled() && !v.AdvancePlain(dt, memo.Get(v.clip))) break;
                }
            }
            // Nothing was called out before: states played from here on begin with the next pass.
            if ((k < count || e.queued) && a->isActiveAndEnabled()) {
                FrameLoop::Guarded(a, [&] { a->AdvanceFrom(k, dt, Animation::BeginPass()); });
                memo.Clear();
            }
        });
        // Blocks given back since are packed away while no pass reads them.
        if (s.states.WantsPacking()) Pack(s);
        const RuntimeAnimatorController* alive = nullptr;  // the last controller seen alive (nothing called since)
        s.animators.Run([&](Animator* a, size_t i) {
            const Entry<Animator>& e = s.animators.items[i];
            if (!e.controller) return;
            if (e.controller != alive) {
                alive = nullptr;
                if (!e.controller->IsDestroyed()) alive = e.controller;
            }
            const Animator::Hot hot{e.controller, e.plan, s.animatorLayers.records.data() + e.layerBase,
                                    s.animatorValues.records.data() + e.valueBase, e.speed, e.layerCount};
            // A controller destroyed since is the component's own advance to notice.
            if (alive != e.controller || !detail::StepAnimator<false>(hot, *e.plan, dt, nullptr)) {
                Step(a, dt);
                alive = nullptr;
            }
        });
    }
    s.particles.Run([dt](ParticleSystem* p, size_t) { Step(p, dt); });
}

void AnimationSystem::Add(Animation* a, size_t& slot) {
    Hook();
    S().animations.Add(a, slot);
    Refresh(a);
}
void AnimationSystem::Remove(Animation* a, size_t& slot) { S().animations.Remove(a, slot); }
void AnimationSystem::Refresh(Animation* a) {
    System& s = S();
    auto& m = s.animations;
    const size_t slot = a->listSlot_;
    if (!m.Has(a, slot)) return;
    Entry<Animation>& e = m.items[slot];
    e.base = uint32_t(a->base_);
    e.count = uint32_t(a->states_.size());
    e.playing = 0;
    if (e.count <= 64)
        for (uint32_t k = 0; k < e.count; ++k)
            if (s.states.records[e.base + k].enabled()) e.playing |= uint64_t(1) << k;
    e.queued = !a->queue_.empty();
}
detail::StateValues& AnimationSystem::ValuesAt(size_t i) { return S().states.records[i]; }

size_t AnimationSystem::AllocateValues(Animation* owner, const std::vector<detail::StateValues>& values) {
    System& s = S();
    if (!s.animations.running) Pack(s);
    return s.states.Allocate(owner, values);
}

void AnimationSystem::ReleaseValues(size_t base, size_t count) { S().states.Release(base, count); }

Animator::Value* AnimationSystem::Values(size_t base) { return S().animatorValues.records.data() + base; }
Animator::Layer* AnimationSystem::Layers(size_t base) { return S().animatorLayers.records.data() + base; }

void AnimationSystem::AllocateAnimatorBlocks(Animator* owner, const std::vector<Animator::Value>& values,
                                             const std::vector<Animator::Layer>& layers) {
    System& s = S();
    if (!s.animations.running) Pack(s);
    owner->valueBase_ = s.animatorValues.Allocate(owner, values);
    owner->valueCount_ = values.size();
    owner->layerBase_ = s.animatorLayers.Allocate(owner, layers);
    owner->layerCount_ = layers.size();
}

void AnimationSystem::ReleaseAnimatorBlocks(Animator* owner) {
    System& s = S();
    s.animatorValues.Release(owner->valueBase_, owner->valueCount_);
    s.animatorLayers.Release(owner->layerBase_, owner->layerCount_);
    owner->valueCount_ = owner->layerCount_ = 0;
}

void AnimationSystem::Add(Animator* a, size_t& slot) {
    Hook();
    S().animators.Add(a, slot);
    Refresh(a);
}
void AnimationSystem::Remove(Animator* a, size_t& slot) { S().animators.Remove(a, slot); }
void AnimationSystem::Refresh(Animator* a) {
    auto& m = S().animators;
    if (!m.Has(a, a->listSlot_)) return;
    Entry<Animator>& e = m.items[a->listSlot_];
    e.controller = a->bound_;
    e.plan = a->plan_.get();
    e.layerBase = uint32_t(a->layerBase_);
    e.valueBase = uint32_t(a->valueBase_);
    e.layerCount = uint32_t(a->layerCount_);
    e.speed = a->speed_;
}
void AnimationSystem::Add(ParticleSystem* p, size_t& slot) {
    Hook();
    S().particles.Add(p, slot);
}
void AnimationSystem::Remove(ParticleSystem* p, size_t& slot) { S().particles.Remove(p, slot); }

size_t& AnimationSystem::SlotOf(Animation* a) { return a->listSlot_; }
size_t& AnimationSystem::BaseOf(Animation* a) { return a->base_; }
size_t& AnimationSystem::ValueBaseOf(Animator* a) { return a->valueBase_; }
size_t& AnimationSystem::LayerBaseOf(Animator* a) { return a->layerBase_; }
size_t& AnimationSystem::SlotOf(Animator* a) { return a->listSlot_; }
size_t& AnimationSystem::SlotOf(ParticleSystem* p) { return p->listSlot_; }

}  // namespace engine
