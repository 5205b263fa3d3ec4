#pragma once
// The sound manager (a framework manager under "AudioMgr"). Until the sound table and its clips are loaded here it
// plays nothing; every request is kept in order so that callers (button sounds, scripts) can be checked.
#include <cstdint>
#include <vector>

#include "client/script/Framework/Core/Manager.h"
#include "engine/math/Vector3.h"

namespace engine {
class AudioSource;
}

// Shared with the scripts.
enum class SoundType : int32_t { BGM = 0, SE = 1, Skill = 2, System = 3, Voice = 4 };

class AudioManager : public Manager {
public:
    struct PlayRequest {
        SoundType type;
        int32_t id;
        bool operator==(const PlayRequest&) const = default;
    };

    // Plays the sound of table id `id` as `type`; the playing source, or null when nothing plays.
    engine::AudioSource* Play(SoundType type, int32_t id);

    // Every request in order since the manager was made (or last cleared).
    const std::vector<PlayRequest>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }

    // The camera module's listener position, given every late frame (in the
    // camera parent's frame, as the module stores it).
    void SetAudioListenerPosCameraModule(engine::Vector3 pos) { cameraListenerPos_ = pos; }
    engine::Vector3 CameraListenerPos() const { return cameraListenerPos_; }

private:
    std::vector<PlayRequest> played_;
    engine::Vector3 cameraListenerPos_{0, 0, 0};
};
