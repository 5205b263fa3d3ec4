#include "client/actor/TimeLine/QuorlCmtTimeLineCtrl.h"

#include <cstdint>
#include <exception>
#include <stdexcept>

#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/platform/Audio/AudioManager.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Utility/LuaHelper.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"

namespace KrelGame {

namespace {
std::string What(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

// The header line, the exception and the script stack (the only stack a timeline run has).
void LogFailure(const std::string& header, std::exception_ptr e) {
    engine::Log::Error(header);
    engine::Log::Error(What(e));
    Tovrel::LuaHelper::LuaTraceback();
}
}  // namespace

QuorlCmtTimeLineCtrl::~QuorlCmtTimeLineCtrl() = default;

const std::string& QuorlCmtTimeLineCtrl::LogName() {
    static const std::string none;
    return m_strName ? *m_strName : none;
}

void QuorlCmtTimeLineCtrl::Initialize(engine::GameObject* kOwner, engine::GameObject* kTarget, PlayTimeLineMode eMode,
                                      bool bPlayFromLoopStart, CameraAnimMode eCameraAnimMode) {
    if (!m_strName) m_strName = gameObject()->name();
    Resource::PoolCtrl::Initialize(false);
    ++run_;
    OwnerActor = kOwner;
    TargetActor = kTarget;
    m_iCurrentFrame = 0;
    // Each command starts on its own: one that throws must not leave the others holding the previous run's actors
    // and pooled objects.
    for (size_t i = 0; i < TimeLines.size(); ++i) {
        QuorlCmtBase* command = TimeLines[i].Get();
        if (!command) continue;
        try {
            command->Init(this);
        } catch (...) {
            LogFailure("[QuorlCmtTimeLineCtrl.Initialize]" + LogName() + " error", std::current_exception());
        }
    }
    m_bIsPlaying = true;
    m_bIsPause = false;
    PlayMode = eMode;
    IsLoopActive = true;
    // A second start without a stop keeps one subscription each.
    Unsubscribe();
    const engine::Ref<QuorlCmtTimeLineCtrl> self(this);
    if (IsCanPause)
        pauseHandle_ = QuorlBattleEngine::OnPause.Add([self](bool pause) {
            if (QuorlCmtTimeLineCtrl* t = self.Get()) t->OnPause(pause);
        });
    stopHandle_ = QuorlBattleEngine::OnStop.Add([self] {
        if (QuorlCmtTimeLineCtrl* t = self.Get()) t->Stop();
    });
    if (bPlayFromLoopStart && IsLoop) m_iCurrentFrame = LoopStart;
    CameraMode = eCameraAnimMode;
    if (eCameraAnimMode == CameraAnimMode::RANDOM && engine::Random::Range(1, 100) >= 21) CameraMode = CameraAnimMode::SKIP;
    if (eMode != PlayTimeLineMode::DUNGEON_MODE) UpdateFrame();
    if (bPlayFromLoopStart) Show(false);
    if (CtrlBgmVolume) FadeMusic(0.5f);
}

void QuorlCmtTimeLineCtrl::UpdateFrame() {
    if (!m_bInitialized || m_bIsPause || !m_bIsPlaying) return;
    // A command or callback may stop this run, or stop it and start a new one on this instance: the rest of the
    // frame then belongs to nobody.
    const uint64_t run = run_;
    try {
        // Both passes re-read the list: a command may change it. While the stop pass calls nothing, the play
        // pass would see what it saw: it then starts at the first command due, or is skipped.
        const int32_t frame = m_iCurrentFrame;
        bool calledOut = false;
        size_t firstDue = SIZE_MAX;
        for (size_t i = 0; i < TimeLines.size(); ++i) {
            QuorlCmtBase* command = TimeLines[i].Get();
            if (!command) continue;
            const int32_t end = EndFrameOf(*command);
            if (end == frame) {
                command->Stop(false);
                if (run_ != run || !m_bIsPlaying) return;
                calledOut = true;
            } else if (!calledOut && firstDue == SIZE_MAX && !command->IsPlaying() && frame < end &&
                       StartFrameOf(*command) <= frame) {
                firstDue = i;
            }
        }
        if (calledOut) firstDue = 0;
        for (size_t i = firstDue; i < TimeLines.size(); ++i) {
            QuorlCmtBase* command = TimeLines[i].Get();
            if (!command || command->IsPlaying()) continue;
            if (StartFrameOf(*command) <= m_iCurrentFrame && m_iCurrentFrame < EndFrameOf(*command)) {
                command->Play();
                if (run_ != run || !m_bIsPlaying) return;
            }
        }
        if (m_iCurrentFrame >= Length) {
            Stop(false);
            if (run_ != run) return;
        }
        if (IsLoop && IsLoopActive && m_iCurrentFrame >= LoopEnd) {
            m_iCurrentFrame = LoopStart;
            if (RoundCallFunc) {
                // The callback may replace itself.
                std::function<void()> round = RoundCallFunc;
                round();
                if (run_ != run) return;
            }
        } else {
            ++m_iCurrentFrame;
        }
    } catch (...) {
        // The frame runs again at the next tick.
        engine::Log::Error("[QuorlCmtTimeLineCtrl]" + LogName() + " error");
        engine::Log::Exception(std::current_exception(), this);
        return;
    }
    if (m_iCurrentFrame > Length) m_iCurrentFrame = Length;
}

void QuorlCmtTimeLineCtrl::Unsubscribe() {
    if (pauseHandle_) QuorlBattleEngine::OnPause.Remove(pauseHandle_);
    if (stopHandle_) QuorlBattleEngine::OnStop.Remove(stopHandle_);
    pauseHandle_ = 0;
    stopHandle_ = 0;
}

void QuorlCmtTimeLineCtrl::Stop(bool bForceStop) {
    if (m_bInitialized) Unsubscribe();
    if (!m_bIsPlaying) return;
    IsLoopActive = false;
    // Each running command stops on its own: one that throws must not leave the later ones holding effects, the
    // camera or a slowed time scale.
    for (size_t i = 0; i < TimeLines.size(); ++i) {
        QuorlCmtBase* command = TimeLines[i].Get();
        if (!command || !command->IsPlaying()) continue;
        try {
            command->Stop(bForceStop);
        } catch (...) {
            LogFailure("[TimelineCtrl] Stop Error:" + LogName(), std::current_exception());
        }
    }
    m_bIsPlaying = false;
    try {
        Resource::PoolCtrl::Release();
    } catch (...) {
        LogFailure("[TimelineCtrl] Stop at Release Error:" + LogName(), std::current_exception());
    }
    // Before the callback: a run the callback chains on fades the music down again and keeps it so.
    if (CtrlBgmVolume) FadeMusic(1.0f);
    // Taken out before it runs: a callback that starts this template again may get this very instance back and
    // store its own completion here.
    std::function<void()> complete = std::move(CompleteCallFunc);
    CompleteCallFunc = nullptr;
    if (complete) {
        try {
            complete();
        } catch (...) {
            LogFailure("[TimelineCtrl] Stop at CompleteCallFunc Error:" + LogName(), std::current_exception());
        }
    }
}

void QuorlCmtTimeLineCtrl::FadeMusic(float rate) {
    if (AudioManager* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr))
        audio->FadeBGMTo(rate, true, nullptr);
}

void QuorlCmtTimeLineCtrl::Show(bool bIsShow) {
    for (size_t i = 0; i < TimeLines.size(); ++i) {
        QuorlCmtBase* command = TimeLines[i].Get();
        if (command && command->IsPlaying()) command->Show(bIsShow);
    }
}

void QuorlCmtTimeLineCtrl::OnPause(bool bIsPause) {
    for (size_t i = 0; i < TimeLines.size(); ++i) {
        QuorlCmtBase* command = TimeLines[i].Get();
        if (command && command->IsPlaying()) command->OnPause(bIsPause);
    }
    m_bIsPause = bIsPause;
}

void QuorlCmtTimeLineCtrl::Preload() {
    Resource::PoolCtrl::Preload();
    PreloadSync();
}

void QuorlCmtTimeLineCtrl::PreloadSync() {
    for (size_t i = 0; i < TimeLines.size(); ++i)
        if (QuorlCmtBase* command = TimeLines[i].Get()) command->PreloadSync();
}

std::vector<std::string> QuorlCmtTimeLineCtrl::GetTimelineSubPrefabList() {
    std::vector<std::string> names;
    for (size_t i = 0; i < TimeLines.size(); ++i) {
        QuorlCmtBase* command = TimeLines[i].Get();
        if (!command) continue;
        if (std::optional<std::string> name = command->GetPrefabName()) names.push_back(std::move(*name));
    }
    return names;
}

void QuorlCmtTimeLineCtrl::RefreshTimeLines() {
    TimeLines.clear();
    for (QuorlCmtBase* command : gameObject()->GetComponentsInChildren<QuorlCmtBase>()) TimeLines.emplace_back(command);
}

void QuorlCmtTimeLineCtrl::PlayMenu() {
    gameObject()->SetActive(true);
    Initialize(OwnerActor.Get(), TargetActor.Get(), PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
}

void QuorlCmtTimeLineCtrl::OnEnable() {
    if (!updateAction) {
        const engine::Ref<QuorlCmtTimeLineCtrl> self(this);
        updateAction = std::make_shared<const std::function<void()>>([self] {
            if (QuorlCmtTimeLineCtrl* t = self.Get()) t->UpdateFrame();
        });
    }
    Tovrel::GameManager* gm = Tovrel::LuaHelper::GetGameManager();
    if (!gm) return;
    std::shared_ptr<GameModule> module;
    try {
        module = gm->FindGameModule("TimelineModule");
    } catch (const std::out_of_range&) {
        return;
    }
    if (auto* timelines = dynamic_cast<TimelineModule*>(module.get())) {
        timelines->RegisterUpdate(updateAction);
        registeredModule_ = module;
    }
}

void QuorlCmtTimeLineCtrl::OnDisable() {
    std::shared_ptr<GameModule> module = registeredModule_.lock();
    registeredModule_.reset();
    if (auto* timelines = dynamic_cast<TimelineModule*>(module.get())) timelines->UnRegisterUpdate(updateAction);
}

void QuorlCmtTimeLineCtrl::OnDestroy() {
    if (m_bInitialized) {
        engine::Log::Error("[TimelineCtrl] Destroy " + gameObject()->name() + " bypass Release!!!");
        Tovrel::LuaHelper::LuaTraceback();
    }
    // A destroyed timeline leaves the battle events too.
    Unsubscribe();
}

}  // namespace KrelGame
