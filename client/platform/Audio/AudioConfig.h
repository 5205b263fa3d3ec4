#pragma once
// One row of the sound table "client/AudioConfig".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace KrelGame::Utilities {
class ConfigRow;
}

class AudioConfig {
public:
    // One clip a row may play.
    struct ClipUnit {
        std::string ClipPath;
        int32_t PlayTimes = 0;  // 0 or less loops
        float Volume = 0;       // 0..1 (the table gives percent)
    };
    // How a row ducks the music: to VolumeRate for CtrlTime seconds.
    struct VolumeCtrl {
        float VolumeRate = 0.5f;
        float CtrlTime = 0;
    };

    int32_t Id = 0;
    int32_t Priority = 0;
    int32_t ConfigType = 0;  // 1: a sound effect whose clips are cached at initialisation
    float FadeinTime = 0;    // seconds
    float FadeoutTime = 0;   // seconds
    VolumeCtrl BgmCtrl;
    std::vector<ClipUnit> m_Clips;

    // One of the units, uniformly at random; null for an empty list.
    const ClipUnit* GetPlayInfo() const;

    // The row as a config, or the reason it cannot be one (a bad "content", a column the table does not have, a
    // clip unit without a path, a number that is not one).
    static std::optional<AudioConfig> FromRow(const KrelGame::Utilities::ConfigRow& row, std::string& error);
};
