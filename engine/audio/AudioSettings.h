#pragma once
// The device's audio output. Headless, the output never changes by itself: a test raises the change as a device
// would when a headset or speaker comes or goes. Main thread only.
#include "engine/core/Event.h"

namespace engine {

class AudioSettings {
public:
    // Raised when the output configuration changed; the flag says whether the output device itself changed.
    static Event<bool>& OnAudioConfigurationChanged();
    // As the device reports a new output (tests, the command line).
    static void RaiseConfigurationChanged(bool deviceWasChanged);
};

}  // namespace engine
