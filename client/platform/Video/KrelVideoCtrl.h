#pragma once
// The video widget: a video player drawing into a temporary render texture.
#include <functional>
#include <memory>
#include <string>

#include "engine/content/RenderTexture.h"
#include "engine/content/VideoPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class KrelVideoCtrl : public engine::Behaviour {
public:
    engine::Ref<engine::VideoPlayer> videoPlayer;

    // Points the player at the video (the packaged folder when
    // isStreamingAssets, else the download folder), prepares it without
    // playing, and runs onFinish once it is prepared or reports an error.
    void Prepare(const std::string& videoName, bool isStreamingAssets, std::function<void()> onFinish);
    void Pause(bool isPause);
    void Play();
    // Gives the temporary render texture back, if any.
    void ReleaseRT();
    const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return rt_; }

    void Awake() override;
    void OnDestroy() override { ReleaseRT(); }

private:
    std::shared_ptr<engine::RenderTexture> rt_;
    std::function<void()> onFinish_;
    uint64_t preparedHandle_ = 0;
    uint64_t errorHandle_ = 0;
};
