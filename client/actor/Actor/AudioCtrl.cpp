/*
 * Files a model's clips under voice numbers by matching their names, then looks them up and hands
 * them to the sound manager. InitAudio has to run first, because both the map and the manager
 * reference are filled there. A missing clip or manager makes Play return null.
 */
#include "client/actor/Actor/AudioCtrl.h"

#include "client/platform/Audio/AudioManager.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace KrelGame {

namespace {
constexpr std::array<const char*, kVoiceTypeCount> kVoiceNames = {
    "None",   "Idle1",  "Idle2",  "Die",    "EvoFront", "EvoAfter", "Skill1", "Skill2",
    "Skill3", "Skill4", "Skill5", "Skill6", "Skill7",   "Skill8",   "Skill9", "Skill10",
};

void EraseAll(std::string& s, std::string_view part) {
    if (part.empty()) return;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
}
}  // namespace

// Indexed by VoiceType. All lower case, because InitAudio compares them with lowered clip names.
const std::array<const char*, kVoiceTypeCount> AudioCtrl::VoiceSubfix = {
    "",          "_idle_01",   "_idle_02",   "_die",       "_evo_front", "_evo_after", "_skill_01", "_skill_02",
    "_skill_03", "_skill_04",  "_skill_05",  "_skill_06",  "_skill_07",  "_skill_08",  "_skill_09", "_skill_10",
};

std::string VoiceTypeName(int32_t voice) {
    return voice >= 0 && voice < kVoiceTypeCount ? kVoiceNames[size_t(voice)] : std::to_string(voice);
}

void AudioCtrl::InitAudio() {
    // If the manager is not found, a reference from an earlier call is kept.
    if (AudioManager* mgr = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr)) _audioMgr = mgr;
    _nameDict.clear();
    std::string actor;
    bool derived = false;
    for (const auto& clip : Clips) {
        if (!clip) continue;
        const std::string name = engine::AsciiLower(clip->name());
        // The first clip present settles the model's name: "VO_Hero_Skill_01" is lowered and
        // stripped to "hero". Later clips must carry the same name to be filed.
        if (!derived) {
            actor = name;
            // The 3 is the length of AudioPrefix, so the two change together.
            if (actor.rfind(AudioPrefix, 0) == 0) actor.erase(0, 3);
            for (int32_t i = 1; i < kVoiceTypeCount; ++i) EraseAll(actor, VoiceSubfix[size_t(i)]);
            derived = true;
        }
        // Starts at 1 because None has an empty suffix.
        for (int32_t i = 1; i < kVoiceTypeCount; ++i) {
            if (name != AudioPrefix + actor + VoiceSubfix[size_t(i)]) continue;
            _nameDict.emplace(i, clip);  // a second clip for a voice is ignored
            break;
        }
    }
}

// Asking for None is not an error and gives null without a warning; quiet silences the warning for
// other voices.
engine::AudioClip* AudioCtrl::GetClip(int32_t voice, bool quiet) {
    if (voice == int32_t(VoiceType::None)) return nullptr;
    auto it = _nameDict.find(voice);
    if (it != _nameDict.end() && it->second) return it->second.Get();
    if (!quiet) engine::Log::Warning("找不到声音内容：" + VoiceTypeName(voice));
    return nullptr;
}

engine::AudioSource* AudioCtrl::Play(int32_t voice) { return Play(voice, engine::Vector3::zero, false, nullptr, false); }

engine::AudioSource* AudioCtrl::Play(int32_t voice, engine::Vector3 position, bool loop,
                                     const AudioConfig::VolumeCtrl* ctrl, bool quiet) {
    engine::AudioClip* clip = GetClip(voice, quiet);
    if (!clip) return nullptr;
    AudioManager* mgr = _audioMgr.Get();
    return mgr ? mgr->Play(SoundType::Skill, clip, position, loop, ctrl) : nullptr;
}

}  // namespace KrelGame
