#pragma once
// The resource-update panel: background picture (or video), progress bar
// with percentage, an animated state line, the download line and the
// reset-cache button. Only the start-up interface manager drives it.
//
// The bar runs a three-mode tween on real time: creeping towards a target
// it never reaches, a linear rush to a target with the next one queued, or a
// plain linear run.
#include <cstdint>
#include <map>
#include <string>

#include "client/platform/Video/KrelVideoCtrl.h"
#include "client/startup/UI/UIResUpdateStateEnum.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/Widgets.h"

namespace KrelGame::StartUp {

class UIResUpdateCtrl : public engine::Behaviour {
public:
    enum class StepType : int32_t { InfiniteStep = 0, FastStep = 1, NormalStep = 2 };

    static constexpr const char* kTemplatePath = "UIPrefab/UI_ResUpdate_Panel";
    static constexpr const char* kDescribePath = "Node_Progress/Frame/Msg/Text";
    static constexpr const char* kProgressPath = "Node_Progress/Frame/Text_Progress";
    static constexpr const char* kSpeedPath = "Node_Progress/Frame/Msg/Speed";
    static constexpr const char* kResetCachePath = "Node_ResetCache/Button_ResetCache/Text_ResetCache";
    static constexpr const char* kReviewAniPath = "Node_Progress/Frame/Node_ReviewAni";
    static constexpr const char* kLoadingBGPath = "Node_Loading/Image_BG";

    engine::Ref<engine::GameObject> nodeProcessBar;
    engine::Ref<engine::Button> buttonResetCache;
    engine::Ref<engine::RichLabel> textLoadingDescribe;
    engine::Ref<engine::GameObject> textLoadingDescribe_go;
    engine::Ref<engine::RichLabel> textLoadingSpeed;
    engine::Ref<engine::GameObject> textLoadingSpeed_go;
    engine::Ref<engine::RichLabel> textLoadingProgress;
    engine::Ref<engine::GameObject> textLoadingProgress_go;
    engine::Ref<engine::RichLabel> textResetCache;
    engine::Ref<engine::GameObject> textResetCache_go;
    engine::Ref<engine::GameObject> nodeReviewAni_go;
    engine::Ref<engine::Image> loadingImageBG;
    engine::Ref<engine::Slider> sliderProcessBar;
    float TextAnimSpeed = 0.5f;
    engine::Ref<engine::GameObject> loadImgNode;
    engine::Ref<engine::GameObject> vidoeImgNode;
    engine::Ref<engine::GameObject> videoNode;
    engine::Ref<KrelVideoCtrl> videoCtrl;
    std::string videoName;
    static inline bool isPlayVideo = false;
    UIResUpdateStateEnum uiState = UIResUpdateStateEnum::None;
    int64_t hasDownSize = 0;
    float curPercent = 0.0f;
    float minProcessValue = 0.1f;
    float InfiniteModeHalfLife = 10.0f;
    float myTweenFrom = 0.0f;
    float myTweenTarget = 0.0f;
    float myTweenNextTarget = 0.0f;
    float myTweenDuaration = 0.0f;
    float lastRealtimeSinceStartup = 0.0f;
    bool isTween = false;
    StepType stepType = StepType::InfiniteStep;
    std::map<engine::RichLabel*, std::string> mOriginalMap;
    float mTime = 0.0f;
    int32_t mTimes = 0;
    // The percentage text of the last value formatted: frames in which the
    // value stands still (time held while real I/O is out) skip the formatter.
    float lastPercentValue = 0.0f;
    std::string lastPercentText;

    void ChangeState(UIResUpdateStateEnum state);
    UIResUpdateStateEnum GetState() const { return uiState; }
    void SetProcessBarValue(float value);
    float GetProcessBarValue(bool isCal);
    void StartProcessBarTween(float from, float to, float duaration, bool isInfiniteMode, float infiniteModeHalfLife);
    void SetInfo(float downloadSpeed, int64_t nowSize, int64_t totalSize);
    void SetReviewMode(bool isReview);
    void SetButtonRestCacheIsShow(bool isActive);
    void SetProcessBarShow(bool value);
    void HideAllObj();
    void OnClickButtonResetCache();
    static void SetShowMode(bool isVideo) { isPlayVideo = isVideo; }
    void PlayVideo();
    void PauseVideo(bool isPause);
    void SetVideoVolume(uint16_t trackIndex, float volume);
    void ShowVideo(bool isShow);
    void ShowVideoImage(bool isShow);
    void ShowLoadImage(bool isShow);
    void MessageBoxOpenOrClose(bool isOpen);
    void BindMessageBoxEvent(bool) {}

    // The per-frame work: dots of the state line, then the percentage.
    void UpdateProcessBarValue();

    void Awake() override;
    void Start() override;
    void Update() override { UpdateProcessBarValue(); }
    void OnDestroy() override;

    // Makes the component known to templates (once).
    static void RegisterComponent();

private:
    void setText(engine::RichLabel* label, const std::string& value, bool isAnim, bool restartDots = true);
    void animFootText(engine::RichLabel* label, int32_t count, float interval);
    void SetBar(float value);
    float BarValue() const;
    static void SetShown(const engine::Ref<engine::GameObject>& go, bool shown);
    // Bundle text `index` formatted with one argument; shown unformatted
    // (after an error line) when its format does not fit.
    static std::string FormatBundle(int32_t index, const std::string& arg);
};

}  // namespace KrelGame::StartUp
