#pragma once
// A cut-scene timeline: the root of a pooled timeline template. Once started it plays its commands on a clock of
// 30 frames per second of scaled game time (stepped by the timeline module), loops if asked, follows the battle
// stage's pause and stop events, and at its last frame gives itself back to its pool and calls its completion.
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/actor/TimeLine/QuorlCmtBase.h"
#include "client/actor/TimeLine/TimelineModule.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace KrelGame {

// Shared with the scripts.
enum class CameraAnimMode : int32_t { PLAY = 0, RANDOM = 1, SKIP = 2 };
enum class PlayTimeLineMode : int32_t { DEFAULT_MODE = 0, DUNGEON_MODE = 1 };

class QuorlCmtTimeLineCtrl : public Resource::PoolCtrl {
public:
    using Resource::PoolCtrl::Initialize;
    using Resource::PoolCtrl::Release;

    static inline float FRAME_RATE = 30;
    static inline float DEFAULT_FRAME_RATE = 30;

    // The timeline frame of a time in seconds: the single-precision product with the frame rate, halves to even.
    static int32_t FrameOf(float seconds) {
        const float product = seconds * FRAME_RATE;
        if (!(product > -2147483648.0f)) return INT32_MIN;  // NaN too: such a window never opens
        if (product >= 2147483647.0f) return INT32_MAX;
        return int32_t(std::nearbyint(product));
    }

    // A command's start and end frames at the current frame rate.
    static int32_t StartFrameOf(QuorlCmtBase& c) { return Memo(c.Start, c.startMemo_); }
    static int32_t EndFrameOf(QuorlCmtBase& c) { return Memo(c.End, c.endMemo_); }

    ~QuorlCmtTimeLineCtrl() override;

    void Initialize(engine::GameObject* kOwner, engine::GameObject* kTarget, PlayTimeLineMode eMode,
                    bool bPlayFromLoopStart, CameraAnimMode eCameraAnimMode);
    void UpdateFrame();
    void Stop() { Stop(false); }
    void Stop(bool bForceStop);
    void StopLoop() { IsLoopActive = false; }
    bool IsStopLoop() const { return !IsLoopActive; }
    bool IsPlaying() const { return m_bIsPlaying; }
    bool IsPause() const { return m_bIsPause; }
    int32_t GetCurrentFrame() const { return m_iCurrentFrame; }
    void Show(bool bIsShow);
    void OnPause(bool bIsPause);
    float PersistTime() const { return float(Length) / DEFAULT_FRAME_RATE; }
    void Preload() override;
    void PreloadSync();
    std::vector<std::string> GetTimelineSubPrefabList();
    void RefreshTimeLines();
    void PlayMenu();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    int32_t Length = 30;
    bool IsCanPause = true;
    bool IsLoop = false;
    bool IsLoopActive = true;
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;
    int32_t m_iCurrentFrame = 0;
    bool CtrlBgmVolume = false;
    engine::Ref<engine::GameObject> OwnerActor;
    engine::Ref<engine::GameObject> TargetActor;
    std::vector<engine::Ref<QuorlCmtBase>> TimeLines;
    double TimeStartedPlaying = 0;
    int32_t m_iEditorCurFrame = 0;
    bool m_bIsEditorInit = false;
    bool m_bIsPlaying = false;
    bool m_bIsPause = false;
    CameraAnimMode CameraMode = CameraAnimMode::PLAY;
    PlayTimeLineMode PlayMode = PlayTimeLineMode::DEFAULT_MODE;
    std::function<void()> CompleteCallFunc;
    std::function<void()> RoundCallFunc;
    std::optional<std::string> m_strName;
    TimelineModule::Action updateAction;

private:
    static int32_t Memo(float seconds, QuorlCmtBase::FrameMemo& memo) {
        // NaN never matches, so such a time is converted every time (and never opens a window).
        if (seconds != memo.seconds || memo.rate != FRAME_RATE) {
            memo.seconds = seconds;
            memo.rate = FRAME_RATE;
            memo.frame = FrameOf(seconds);
        }
        return memo.frame;
    }
    const std::string& LogName();
    void Unsubscribe();
    void FadeMusic(float rate);

    // Where the frame action went, so that disabling takes it from that module.
    std::weak_ptr<GameModule> registeredModule_;
    uint64_t run_ = 0;
    engine::EventHandle pauseHandle_ = 0;
    engine::EventHandle stopHandle_ = 0;
};

}  // namespace KrelGame
