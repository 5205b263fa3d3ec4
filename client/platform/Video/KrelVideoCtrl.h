#pragma once
// The video widget: a video player drawing into a temporary render texture of
// the widget's size, shown on a raw image, with timed subtitles from the table
// "vo/SubContent".
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/RenderTexture.h"
#include "engine/content/VideoPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

namespace KrelGame::Utilities {
class ConfigRow;
}

class KrelVideoCtrl : public engine::Behaviour {
public:
    // Cues in parallel lists: start and end frame (30 per second) and text id.
    struct SubTitleConfig {
        std::vector<float> subStart;
        std::vector<float> subEnd;
        std::vector<int32_t> subContent;
    };

    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::RawImage> videoRawImage;
    engine::Ref<engine::Label> subTitle;
    std::string movieRTPath = "TimelineMovieRT";
    std::shared_ptr<engine::RenderTexture> renderTexture;
    int32_t subTitleId = 0;
    std::shared_ptr<const SubTitleConfig> titleConfig;
    int32_t subTitleIndex = 0;
    std::string subTitleConfigName = "SubContent";
    // Every parsed row, shared by all widgets until Clear.
    static inline std::map<int32_t, std::shared_ptr<const SubTitleConfig>> subTitleDict;

    void Prepare(const std::string& videoName, std::function<void()> onFinish) {
        Prepare(videoName, false, std::move(onFinish));
    }
    // Points the player at the video (the packaged bundle folder when
    // isStreamingAssets, else the downloaded bundle), prepares it without
    // playing, and runs onFinish once it is prepared or reports an error.
    void Prepare(const std::string& videoName, bool isStreamingAssets, std::function<void()> onFinish);
    void Play();
    void Pause(bool isPause);
    // Gives the temporary render texture back, if any.
    void ReleaseRT();
    // Starts the subtitles of a row (0: none). Throws when the table is
    // missing, empty or has a malformed row.
    void Init(int32_t id);
    void UpdateSubTittle(int64_t frame);
    // Gives the texture back and destroys the widget's object.
    void Release();
    static void Clear();
    engine::VideoPlayer* GetVideoPlayer() const { return videoPlayer.Get(); }
    engine::RawImage* GetRawImage() const { return videoRawImage.Get(); }
    static std::string GetVideoClipURL(const std::string& videoName, const std::string& rootDir,
                                       bool forceLoadFromStreamingAssets);

    // "hh:mm:ss:ff" as a frame at 30 per second; another number of parts logs
    // and gives 0. Throws std::invalid_argument for a part that is no number.
    static float TimeTextToFrame(const std::string& text);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetupRT();
    void LoadSubTitleConfig();
    static std::shared_ptr<const SubTitleConfig> ParseRow(const KrelGame::Utilities::ConfigRow& row);
    void HookPlayer();
    void UnhookPlayer();
    void Answer(const std::string* error);
    void OnAudioConfigurationChanged();

    std::vector<std::function<void()>> pendingFinish_;
    engine::Ref<engine::VideoPlayer> hookedPlayer_;
    engine::EventHandle preparedHandle_ = 0;
    engine::EventHandle errorHandle_ = 0;
    engine::EventHandle audioHandle_ = 0;
};

void RegisterKrelVideoCtrl();
