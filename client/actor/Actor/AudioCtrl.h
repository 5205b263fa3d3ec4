/*
 * Once Clips is filled, InitAudio sorts the clips by voice, and from then on GetClip and Play find
 * them by VoiceType number; before that no voice is found.
 */
#pragma once
// A model's voice clips filed by voice type from their names, played as skill sounds by the sound manager.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/platform/Audio/AudioConfig.h"
#include "engine/content/AudioClip.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

class AudioManager;

namespace engine {
class AudioSource;
}

namespace KrelGame {

// The numbers index both the voice names and VoiceSubfix, so a new voice needs an entry in each
// and a higher kVoiceTypeCount.
enum class VoiceType : int32_t {
    None = 0,
    Idle1,
    Idle2,
    Die,
    EvoFront,
    EvoAfter,
    Skill1,
    Skill2,
    Skill3,
    Skill4,
    Skill5,
    Skill6,
    Skill7,
    Skill8,
    Skill9,
    Skill10,
};
inline constexpr int32_t kVoiceTypeCount = 16;
std::string VoiceTypeName(int32_t voice);

class AudioCtrl : public engine::Behaviour {
public:
    static const std::array<const char*, kVoiceTypeCount> VoiceSubfix;
    static constexpr const char* AudioPrefix = "vo_";

    void InitAudio();
    engine::AudioSource* Play(int32_t voice);
    engine::AudioSource* Play(int32_t voice, engine::Vector3 position, bool loop, const AudioConfig::VolumeCtrl* ctrl,
                              bool quiet);
    engine::AudioClip* GetClip(int32_t voice, bool quiet);

    // Changes made here after InitAudio take effect when it runs again.
    std::vector<engine::AssetHandle<engine::AudioClip>> Clips;

private:
    // Keyed by VoiceType number from 1 to 15; None is not filed.
    std::map<int32_t, engine::AssetHandle<engine::AudioClip>> _nameDict;
    engine::Ref<AudioManager> _audioMgr;
};

}  // namespace KrelGame
