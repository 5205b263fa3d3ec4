#pragma once
// A particle system's settings and play state. Nothing is simulated: a system knows whether it plays, emits, is
// paused, and whether particles would still be alive (while emitting, and for a start lifetime after emission
// stopped).
#include <cstddef>

#include "engine/core/Behaviour.h"

namespace engine {

enum class ParticleSystemStopBehavior : int32_t { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Behaviour {
public:
    struct MainModule {
        bool startSize3D = false;
        float startSize = 1;  // when not three-dimensional
        float startSizeX = 1, startSizeY = 1, startSizeZ = 1;
        float startLifetime = 5;
        float duration = 5;
        bool loop = true;
        bool playOnAwake = true;
        float simulationSpeed = 1;  // 0 holds the system's time
    };
    ParticleSystem();
    ~ParticleSystem() override;

    MainModule& main() { return main_; }
    const MainModule& main() const { return main_; }

    // With children: this system and those of every descendant, inactive ones included.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    bool IsAlive(bool withChildren = true) const;

    // Playing lasts until the last particle is gone; emitting ends at Stop or at a non-looping duration's end.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }
    float time() const { return time_; }
    void SetTime(float v);

    void Advance(float dt);
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    template <class F>
    void ForEach(bool withChildren, F&& f);
    void PlayOne();
    void PauseOne();
    void StopOne(ParticleSystemStopBehavior behavior);
    void ClearOne() { particles_ = false; }
    bool AliveOne() const { return emitting_ || particles_; }

    MainModule main_;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool particles_ = false;  // emitted particles that may still live
    float time_ = 0;
    float sinceEmission_ = 0;  // simulated seconds since emission stopped
    size_t listSlot_ = SIZE_MAX;
};

}  // namespace engine
