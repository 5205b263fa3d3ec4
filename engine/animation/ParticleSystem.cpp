/*
 * Keeps a particle system's play state in four flags and two clocks, with no particles behind
 * them. The public calls go through ForEach to the per-system methods, which change the flags, and
 * Advance moves the clocks by scaled frame time until emission and then the last particle's
 * lifetime run out. Enabling puts the system on the animation system's list; disabling or
 * destruction takes it off.
 */
#include "engine/animation/ParticleSystem.h"

#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Finite.h"
#include "engine/core/GameObject.h"

namespace engine {

ParticleSystem::ParticleSystem() { RegisterAnimationTypes(); }
ParticleSystem::~ParticleSystem() { AnimationSystem::Remove(this, listSlot_); }

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::OnEnable() {
    AnimationSystem::Add(this, listSlot_);
    if (main_.playOnAwake) {
        // Played on enable from the start, as a fresh system.
        StopOne(ParticleSystemStopBehavior::StopEmittingAndClear);
        // PlayOne returns early on a system that is paused or still emitting, so only the stop
        // before it makes time start at 0 again.
        PlayOne();
    }
}

void ParticleSystem::OnDisable() { AnimationSystem::Remove(this, listSlot_); }

void ParticleSystem::PlayOne() {
    // Resuming keeps time, emission and particles: a system paused at 2 s goes on from 2 s.
    if (paused_) {
        paused_ = false;
        playing_ = true;
        return;
    }
    if (emitting_) return;
    if (!playing_) time_ = 0;
    playing_ = true;
    emitting_ = true;
    particles_ = true;
    sinceEmission_ = 0;
}

void ParticleSystem::PauseOne() {
    if (!playing_) return;
    paused_ = true;
    playing_ = false;
}

void ParticleSystem::StopOne(ParticleSystemStopBehavior behavior) {
    emitting_ = false;
    paused_ = false;
    sinceEmission_ = 0;
    time_ = 0;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_ = false;
    // With particles left over the system counts as playing until Advance has run out their
    // lifetime.
    playing_ = particles_;
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.PlayOne(); });
}
void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.PauseOne(); });
}
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& p) { p.StopOne(behavior); });
}
void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        p.ClearOne();
        // An emitting system plays on after a clear; one that only waited for its last particles
        // ends here.
        if (!p.emitting_ && !p.paused_) p.playing_ = false;
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (!withChildren) return AliveOne();
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (p->AliveOne()) return true;
    return false;
}

void ParticleSystem::SetTime(float v) {
    if (detail::AcceptNumber(v, "ParticleSystem.time", this)) time_ = std::max(0.0f, v);
}

void ParticleSystem::Advance(float dt) {
    if (paused_ || !(playing_ || particles_)) return;
    const float speed = main_.simulationSpeed;
    const float d = dt * speed;
    if (!std::isfinite(d) || d <= 0) return;  // speed 0 (or garbage) holds the system
    if (emitting_) {
        time_ += d;
        if (time_ >= main_.duration) {
            if (main_.loop && main_.duration > 0) {
                // The overshoot carries into the next round: at duration 5, a time of 5.5 becomes
                // 0.5.
                time_ = std::fmod(time_, main_.duration);
            } else {
                // The last particles were emitted at the end of the duration.
                sinceEmission_ = time_ - std::max(0.0f, main_.duration);
                // Lifetime counts from the exact end, not from the frame: at duration 5, reaching
                // 5.25 gives sinceEmission_ 0.25 and time 5.
                time_ = std::max(0.0f, main_.duration);
                emitting_ = false;
            }
        }
        // When emission ended in this very step, the expiry test below still runs, so one long
        // step can end both.
        if (emitting_) return;
    } else {
        sinceEmission_ += d;
    }
    if (particles_ && sinceEmission_ >= main_.startLifetime) particles_ = false;
    if (!particles_ && !emitting_) playing_ = false;
}

}  // namespace engine
