#include "client/platform/Video/KrelVideoCtrl.h"

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

void KrelVideoCtrl::Awake() {
    if (!videoPlayer) {
        engine::VideoPlayer* player = gameObject()->GetComponent<engine::VideoPlayer>();
        videoPlayer = player ? player : gameObject()->AddComponent<engine::VideoPlayer>();
    }
}

void KrelVideoCtrl::Prepare(const std::string& videoName, bool isStreamingAssets, std::function<void()> onFinish) {
    if (!videoPlayer) Awake();
    engine::VideoPlayer* player = videoPlayer.Get();
    const std::string folder = isStreamingAssets ? engine::Application::streamingAssetsPath() + "/"
                                                 : KrelGame::AssetBundleModule::AssetBundleDefine::DataPath();
    player->source = engine::VideoPlayer::Source::Url;
    player->url = folder + videoName;
    player->playOnAwake = false;
    player->waitForFirstFrame = true;
    player->prepareCompleted.Remove(preparedHandle_);
    player->errorReceived.Remove(errorHandle_);
    onFinish_ = std::move(onFinish);
    // One answer per Prepare, whichever comes.
    engine::Ref<KrelVideoCtrl> self(this);
    auto finish = [self] {
        if (!self) return;
        auto callback = std::move(self->onFinish_);
        self->onFinish_ = nullptr;
        if (callback) callback();
    };
    preparedHandle_ = player->prepareCompleted.Add([finish](engine::VideoPlayer*) { finish(); });
    errorHandle_ = player->errorReceived.Add([finish](engine::VideoPlayer*, const std::string&) { finish(); });
    player->Prepare();
    if (!rt_) rt_ = engine::RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height());
    player->targetTexture = rt_;
}

void KrelVideoCtrl::Pause(bool isPause) {
    if (!videoPlayer) return;
    if (isPause) videoPlayer->Pause();
    else videoPlayer->Play();
}

void KrelVideoCtrl::Play() {
    if (videoPlayer) videoPlayer->Play();
}

void KrelVideoCtrl::ReleaseRT() {
    if (!rt_) return;
    if (videoPlayer && videoPlayer->targetTexture == rt_) videoPlayer->targetTexture.reset();
    engine::RenderTexture::ReleaseTemporary(rt_);
    rt_.reset();
}
