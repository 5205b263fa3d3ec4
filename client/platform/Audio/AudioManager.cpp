#include "client/platform/Audio/AudioManager.h"

engine::AudioSource* AudioManager::Play(SoundType type, int32_t id) {
    played_.push_back({type, id});
    return nullptr;
}
