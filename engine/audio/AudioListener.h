#pragma once
// The listener: where sounds are heard from. Its global volume scales every source.
#include "engine/core/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    AudioListener();
    // The global listener volume, 0..1 (1 at start and after a loop reset).
    static float volume();
    static void SetVolume(float v);
    // The enabled listeners in active objects (tests, and code that switches the others off).
    static int32_t activeCount();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool counted_ = false;
};

}  // namespace engine
