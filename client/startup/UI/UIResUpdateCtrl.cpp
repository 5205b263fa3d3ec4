/*
 * Drives the loading panel: its state line, progress bar, speed text and background video.
 * ChangeState hides the bar and texts and then shows what the state needs, while progress arrives
 * as direct values through SetProcessBarValue or as a timed run through StartProcessBarTween. A
 * run has no timer of its own: it moves when UpdateProcessBarValue calls GetProcessBarValue(true),
 * which derives the position from real time. curPercent keeps direct values from going backwards
 * until ChangeState or Start resets it. Animated state lines are kept whole in mOriginalMap, and
 * animFootText cuts the visible part from there.
 */
#include "client/startup/UI/UIResUpdateCtrl.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "client/startup/Client/DebugConfig.h"
#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "client/startup/StartUpController.h"
#include "client/startup/language/LanguageModule.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace KrelGame::StartUp {

namespace {

std::string BundleText(int32_t index) { return Language::LanguageModule::Instance().GetBundleString(index); }

const char* StepName(UIResUpdateCtrl::StepType type) {
    switch (type) {
        case UIResUpdateCtrl::StepType::InfiniteStep: return "InfiniteStep";
        case UIResUpdateCtrl::StepType::FastStep: return "FastStep";
        case UIResUpdateCtrl::StepType::NormalStep: return "NormalStep";
    }
    return "InfiniteStep";
}

// Byte offsets of the UTF-8 characters of `text`, and its length at the end.
std::vector<size_t> CharStarts(const std::string& text) {
    std::vector<size_t> starts;
    // Bytes of the form 10xxxxxx continue a character and are skipped. Two three-byte characters
    // followed by "..." give 0, 3, 6, 7, 8 and then the end, 9.
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// Finds a child by path and returns the node itself or a component on it. A missing root, node or
// component logs the path and gives an empty Ref, so callers test the result before use.
template <class T>
engine::Ref<T> FindChild(engine::GameObject* root, const char* path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    T* found = nullptr;
    if (t) {
        if constexpr (std::is_same_v<T, engine::GameObject>) found = t->gameObject();
        else found = t->gameObject()->template GetComponent<T>();
    }
    if (!found) engine::Log::Error(std::string("[UIResUpdateCtrl]找不到节点:") + path);
    return engine::Ref<T>(found);
}

}  // namespace

void UIResUpdateCtrl::RegisterComponent() {
    // Repeated calls stop here, so the fields are registered once. The names are plain strings, so
    // renaming a member does not rename its registered field.
    if (engine::ComponentRegistry::Instance().Find("UIResUpdateCtrl")) return;
    engine::RegisterComponentFields<UIResUpdateCtrl>("UIResUpdateCtrl", [](auto& field, auto& c) {
        field("nodeProcessBar", c.nodeProcessBar);
        field("buttonResetCache", c.buttonResetCache);
        field("sliderProcessBar", c.sliderProcessBar);
        field("TextAnimSpeed", c.TextAnimSpeed);
        field("loadImgNode", c.loadImgNode);
        field("vidoeImgNode", c.vidoeImgNode);
        field("videoNode", c.videoNode);
        field("videoCtrl", c.videoCtrl);
        field("videoName", c.videoName);
        field("minProcessValue", c.minProcessValue);
        field("InfiniteModeHalfLife", c.InfiniteModeHalfLife);
    });
    RegisterKrelVideoCtrl();
}

void UIResUpdateCtrl::Awake() {
    engine::GameObject* root = gameObject();
    textLoadingDescribe = FindChild<engine::RichLabel>(root, kDescribePath);
    textLoadingDescribe_go = FindChild<engine::GameObject>(root, kDescribePath);
    textLoadingProgress = FindChild<engine::RichLabel>(root, kProgressPath);
    textLoadingProgress_go = FindChild<engine::GameObject>(root, kProgressPath);
    textLoadingSpeed = FindChild<engine::RichLabel>(root, kSpeedPath);
    textLoadingSpeed_go = FindChild<engine::GameObject>(root, kSpeedPath);
    textResetCache = FindChild<engine::RichLabel>(root, kResetCachePath);
    textResetCache_go = FindChild<engine::GameObject>(root, kResetCachePath);
    nodeReviewAni_go = FindChild<engine::GameObject>(root, kReviewAniPath);
    loadingImageBG = FindChild<engine::Image>(root, kLoadingBGPath);
    SetShown(nodeReviewAni_go, false);
    // With video, the still picture stands in until the clip is prepared. PlayVideo comes last
    // because its callback shows the video and hides the picture; the calls above would undo that
    // if they ran after it.
    if (isPlayVideo) {
        ShowVideoImage(true);
        ShowLoadImage(false);
        ShowVideo(false);
        PlayVideo();
    } else {
        ShowVideo(false);
        ShowVideoImage(false);
        ShowLoadImage(true);
    }
}

void UIResUpdateCtrl::Start() {
    hasDownSize = 0;
    curPercent = 0;
    if (textResetCache) textResetCache->SetText(BundleText(8));
    if (buttonResetCache) {
        // Earlier listeners are removed first, so one click resets the cache once.
        buttonResetCache->onClick().RemoveAllListeners();
        buttonResetCache->onClick().AddListener([this] { OnClickButtonResetCache(); });
    }
}

void UIResUpdateCtrl::OnDestroy() {
    if (videoCtrl) videoCtrl->ReleaseRT();
    // From here on SetVideoVolume leaves the player alone.
    isPlayVideo = false;
}

void UIResUpdateCtrl::SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

void UIResUpdateCtrl::ChangeState(UIResUpdateStateEnum state) {
    hasDownSize = 0;
    // Clearing the floor lets the new state's progress begin below the point where the last one
    // ended. The bar itself is not moved here.
    curPercent = 0;
    HideAllObj();
    auto showBarAndLine = [this] {
        SetProcessBarShow(true);
        SetShown(textLoadingDescribe_go, true);
    };
    switch (state) {
        case UIResUpdateStateEnum::ConnectServer:
            showBarAndLine();
            setText(textLoadingDescribe.Get(), BundleText(3), true);
            break;
        case UIResUpdateStateEnum::FirstRunUnzip:
        case UIResUpdateStateEnum::VerifyFiles:
        case UIResUpdateStateEnum::ForceUpdate:
        case UIResUpdateStateEnum::CloseServer:
        case UIResUpdateStateEnum::LoadResource:
        case UIResUpdateStateEnum::DownloadSliently:
            showBarAndLine();
            setText(textLoadingDescribe.Get(), BundleText(15), true);
            break;
        case UIResUpdateStateEnum::ResTryUpdate:
            // No text is set, so the line shown before stays, along with its mOriginalMap entry
            // and any dot animation.
            showBarAndLine();
            break;
        case UIResUpdateStateEnum::ResUpdating:
            showBarAndLine();
            SetShown(textLoadingSpeed_go, true);
            SetShown(textLoadingProgress_go, true);
            setText(textLoadingDescribe.Get(), BundleText(11), true);
            break;
        case UIResUpdateStateEnum::ConnectServerSucces:
            showBarAndLine();
            setText(textLoadingDescribe.Get(), BundleText(31), false);
            break;
        case UIResUpdateStateEnum::LoadResourceSucces:
            showBarAndLine();
            setText(textLoadingDescribe.Get(), BundleText(32), false);
            break;
        case UIResUpdateStateEnum::Decompression:
            showBarAndLine();
            setText(textLoadingDescribe.Get(), BundleText(33), true);
            break;
        default: break;
    }
    uiState = state;
}

void UIResUpdateCtrl::setText(engine::RichLabel* label, const std::string& value, bool isAnim, bool restartDots) {
    if (!label) return;
    label->SetText(value);
    // Storing the whole text lets animFootText trim this label later. Removing the entry keeps an
    // older animated line from overwriting a fixed text.
    if (isAnim) mOriginalMap[label] = value;
    else mOriginalMap.erase(label);
    // The percentage is written every frame; restarting the counter there
    // would keep the dots of the state line from ever growing.
    if (restartDots) mTimes = 0;
}

void UIResUpdateCtrl::animFootText(engine::RichLabel* label, int32_t count, float interval) {
    if (!label) return;
    const float now = engine::Time::realtimeSinceStartup();
    // One clock limits the animation to one step per interval. The next slot is booked before the
    // lookup, so a label without stored text uses up a slot too.
    if (mTime > now) return;
    mTime = now + interval;
    auto it = mOriginalMap.find(label);
    if (it == mOriginalMap.end()) return;
    const std::string& full = it->second;
    const std::vector<size_t> starts = CharStarts(full);
    const size_t chars = starts.size() - 1;
    if (chars < size_t(count)) return;
    const size_t cut = chars - size_t(count);
    // With count 3 the visible tail runs through 0, 1, 2 and 3 characters and starts over. For
    // "连接..." there are 5 characters and cut is 2, so the first two always stay and the dots grow
    // one per step. Counting in characters keeps a cut from splitting a multi-byte one.
    const size_t shown = size_t(mTimes % (count + 1));
    label->SetText(full.substr(0, starts[cut]) + full.substr(starts[cut], starts[cut + shown] - starts[cut]));
    ++mTimes;
}

void UIResUpdateCtrl::UpdateProcessBarValue() {
    animFootText(textLoadingDescribe.Get(), 3, TextAnimSpeed);
    // Passing true advances a running tween before the value is read. The result is the bar's own
    // value, so the percentage includes the minProcessValue floor; 0.5 is shown as 50.00%.
    const float value = GetProcessBarValue(true) * 100.0f;
    // Bitwise equality: -0 and NaN format apart from their look-alikes.
    if (lastPercentText.empty() || std::memcmp(&value, &lastPercentValue, sizeof value) != 0) {
        lastPercentText = engine::Format("{0:0.00}%", value);
        lastPercentValue = value;
    }
    setText(textLoadingProgress.Get(), lastPercentText, false, false);
}

void UIResUpdateCtrl::SetBar(float value) {
    if (sliderProcessBar) sliderProcessBar->SetValue(value);
}

float UIResUpdateCtrl::BarValue() const { return sliderProcessBar ? sliderProcessBar->value() : 0.0f; }

void UIResUpdateCtrl::SetProcessBarValue(float value) {
    // Lower values are dropped, equal ones pass. curPercent keeps the raw value while the bar is
    // raised to the minimum: with minProcessValue 0.05, a value of 0.02 shows 0.05 but leaves the
    // floor at 0.02.
    if (value < curPercent) return;
    curPercent = value;
    // The tween has to be off before UpdateProcessBarValue runs, or its calculation would
    // overwrite the bar value set here.
    isTween = false;
    SetBar(std::max(minProcessValue, value));
    UpdateProcessBarValue();
}

void UIResUpdateCtrl::StartProcessBarTween(float from, float to, float duaration, bool isInfiniteMode,
                                           float infiniteModeHalfLife) {
    InfiniteModeHalfLife = infiniteModeHalfLife;
    // An idle bar starts a new run. SetProcessBarValue clears isTween, so the flag is set after
    // it. The arguments from, duaration and isInfiniteMode matter only in this branch; the
    // half-life is taken over on every call.
    if (!isTween) {
        stepType = isInfiniteMode ? StepType::InfiniteStep : StepType::NormalStep;
        myTweenFrom = from;
        SetProcessBarValue(from);
        myTweenTarget = to;
        myTweenDuaration = duaration;
        lastRealtimeSinceStartup = engine::Time::realtimeSinceStartup();
        isTween = true;
        return;
    }
    // A call during a run queues targets instead of jumping. Say an infinite run heads for 0.3: a
    // call with 0.5 turns it into a fast step to 0.3 with 0.5 waiting, and a further call with 0.8
    // makes the fast step head for 0.5 with 0.8 waiting. A normal run just swaps its target.
    switch (stepType) {
        case StepType::InfiniteStep:
            engine::Log::Info(engine::Format("[Loading]StartProcessBarTween,{0}->{1}", StepName(StepType::InfiniteStep),
                                             StepName(StepType::FastStep)));
            stepType = StepType::FastStep;
            myTweenNextTarget = to;
            break;
        case StepType::FastStep:
            myTweenTarget = myTweenNextTarget;
            myTweenNextTarget = to;
            break;
        case StepType::NormalStep: myTweenTarget = to; break;
    }
    // The new leg starts from what the bar shows now, with its clock at zero, so the bar does not
    // jump.
    myTweenFrom = BarValue();
    lastRealtimeSinceStartup = engine::Time::realtimeSinceStartup();
}

float UIResUpdateCtrl::GetProcessBarValue(bool isCal) {
    if (isCal && isTween) {
        const float now = engine::Time::realtimeSinceStartup();
        const float t = now - lastRealtimeSinceStartup;
        float v;
        if (stepType == StepType::InfiniteStep) {
            // Covers half the distance after one half-life and three quarters after three, nearing
            // the target ever more slowly. From 0.2 to 0.6 with a half-life of 2, the value is 0.4
            // at t = 2 and 0.5 at t = 6.
            v = myTweenFrom + (myTweenTarget - myTweenFrom) * (1.0f - 1.0f / (t / InfiniteModeHalfLife + 1.0f));
        } else if (myTweenDuaration <= 0.0f) {
            // A run without a duration has nothing to animate.
            v = myTweenTarget;
        } else {
            v = myTweenFrom + (myTweenTarget - myTweenFrom) * t / myTweenDuaration;
        }
        // Overshoot is cut to the target. A target at or below the start ends the leg on its first
        // calculation.
        if (v >= myTweenTarget) {
            v = myTweenTarget;
            if (stepType == StepType::FastStep) {
                // The finished fast step hands over to an infinite run towards the waiting target.
                // The clock restarts so that the new curve begins at zero elapsed time.
                myTweenFrom = myTweenTarget;
                myTweenTarget = myTweenNextTarget;
                engine::Log::Info(engine::Format("[Loading]StartProcessBarTween,{0}->{1}", StepName(StepType::FastStep),
                                                 StepName(StepType::InfiniteStep)));
                stepType = StepType::InfiniteStep;
                lastRealtimeSinceStartup = now;
            } else {
                isTween = false;
            }
        }
        SetBar(std::max(minProcessValue, v));
    }
    return BarValue();
}

std::string UIResUpdateCtrl::FormatBundle(int32_t index, const std::string& arg) {
    const std::string text = BundleText(index);
    // The format comes from the language bundle, so a mismatch is logged and the raw text shown
    // instead of letting the exception reach the caller.
    try {
        return engine::Format(text, arg);
    } catch (const std::exception& e) {
        engine::Log::Error("[UIResUpdateCtrl]Bundle String " + std::to_string(index) + " 格式错误:" + e.what());
        return text;
    }
}

void UIResUpdateCtrl::SetInfo(float downloadSpeed, int64_t nowSize, int64_t totalSize) {
    hasDownSize = nowSize;
    const std::string sizes = engine::Format("{0:0.00}M/{1:0.00}M", static_cast<float>(nowSize) / 1048576.0f,
                                             static_cast<float>(totalSize) / 1048576.0f);
    // Passing false for isAnim ends the dot animation of the state line, which now carries the
    // sizes: 1572864 of 3145728 bytes reads 1.50M/3.00M.
    setText(textLoadingDescribe.Get(), FormatBundle(12, sizes), false);
    std::string speed;
    // Units change at exactly 1024 and 1048576 bytes per second, so 1023 stays in B/s and 1536
    // becomes 1.5 in KB/s.
    if (downloadSpeed < 1024.0f) speed = engine::Format("{0:F}B/s", downloadSpeed);
    else if (downloadSpeed < 1048576.0f) speed = engine::Format("{0:F}KB/s", downloadSpeed / 1024.0f);
    else speed = engine::Format("{0:F}MB/s", downloadSpeed / 1048576.0f);
    if (textLoadingSpeed) textLoadingSpeed->SetText(speed);
}

void UIResUpdateCtrl::SetReviewMode(bool isReview) {
    SetShown(nodeReviewAni_go, isReview);
    // Hides the slider's own object, not nodeProcessBar, which ChangeState switches separately.
    // The state line is left as it is.
    if (sliderProcessBar) sliderProcessBar->gameObject()->SetActive(!isReview);
    SetShown(textLoadingSpeed_go, !isReview);
    SetShown(textLoadingProgress_go, !isReview);
}

void UIResUpdateCtrl::SetButtonRestCacheIsShow(bool isActive) {
    // A request to show the button counts only if DebugConfig allows it as well; hiding works in
    // either case.
    if (buttonResetCache) buttonResetCache->gameObject()->SetActive(isActive && DebugConfig::ShowClearCacheBtn());
}

void UIResUpdateCtrl::SetProcessBarShow(bool value) {
    SetShown(nodeProcessBar, value);
    SetShown(textLoadingProgress_go, value);
}

void UIResUpdateCtrl::HideAllObj() {
    SetShown(nodeProcessBar, false);
    SetShown(textLoadingProgress_go, false);
    SetShown(textLoadingDescribe_go, false);
    SetShown(textLoadingSpeed_go, false);
}

void UIResUpdateCtrl::OnClickButtonResetCache() {
    if (auto* host = StartUpController::Instance()) host->ResetCache();
}

void UIResUpdateCtrl::PlayVideo() {
    if (videoName.empty() || !videoCtrl) return;
    try {
        // The callback may run after the panel is gone, so it holds a Ref and tests it rather than
        // using this directly.
        engine::Ref<UIResUpdateCtrl> self(this);
        videoCtrl->Prepare(videoName, true, [self] {
            if (!self) return;
            self->ShowVideo(true);
            self->ShowVideoImage(false);
            if (self->videoCtrl) self->videoCtrl->Play();
            engine::Log::Info("资源更新加载界面，播放视频OK");
        });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("播放视频异常:") + e.what());
    }
}

void UIResUpdateCtrl::PauseVideo(bool isPause) {
    if (!videoCtrl) return;
    try {
        videoCtrl->Pause(isPause);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("暂停视频异常:") + e.what());
    }
}

void UIResUpdateCtrl::SetVideoVolume(uint16_t trackIndex, float volume) {
    // The player is reached through videoCtrl, so the tests go from the outside in; a missing link
    // makes the call a no-op.
    if (isPlayVideo && videoCtrl && videoCtrl->videoPlayer) videoCtrl->videoPlayer->SetDirectAudioVolume(trackIndex, volume);
}

void UIResUpdateCtrl::ShowVideo(bool isShow) {
    if (!videoNode) return;
    // Hiding moves the node far off the screen instead of deactivating it, so it stays active
    // while the clip is being prepared.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(videoNode->transform()))
        rect->SetAnchoredPosition(isShow ? engine::Vector2(0, 0) : engine::Vector2(10000, 10000));
}

void UIResUpdateCtrl::ShowVideoImage(bool isShow) { SetShown(vidoeImgNode, isShow); }

void UIResUpdateCtrl::ShowLoadImage(bool isShow) {
    SetShown(loadImgNode, isShow);
    // The background is handed to the package settings only when the node exists and is being
    // shown, so hiding does not set the picture again.
    if (isShow && loadImgNode) PackageCustomSystem::PackageCustomCfgMgr::GetInst()->SetLoginBGImage(loadingImageBG.Get());
}

void UIResUpdateCtrl::MessageBoxOpenOrClose(bool isOpen) {
    engine::Log::Info(engine::Format("打开或者关闭UI_MessageBox_Local弹窗:isOpen={0}", isOpen));
    // Opening a box pauses the video and closing it passes false, which lifts the pause.
    PauseVideo(isOpen);
}

}  // namespace KrelGame::StartUp
