/*
 * Owns the one configuration-changed event, built on first use, and raises it for its subscribers.
 */
#include "engine/audio/AudioSettings.h"

namespace engine {

Event<bool>& AudioSettings::OnAudioConfigurationChanged() {
    static Event<bool> changed;
    return changed;
}

void AudioSettings::RaiseConfigurationChanged(bool deviceWasChanged) {
    OnAudioConfigurationChanged().Raise(deviceWasChanged);
}

}  // namespace engine
