#pragma once
// One unit of work in a start-up step. Derived sub-steps do the work; the
// base keeps the state, the pause flag and the forced-stop flags.
//
// Conventions every sub-step follows: OnUpdate does nothing while paused or
// while a forced stop has begun; a sub-step waiting for the host sets Wait
// in Start and, once Continue set End, finishes from its next OnUpdate; a
// failing sub-step pauses itself and reports through the host's message box,
// whose OK un-pauses it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "client/startup/Base/MessageType.h"
#include "client/startup/Base/SubStepState.h"
#include "engine/core/Routine.h"

namespace KrelGame::StartUp {

class StartUpSubStep : public std::enable_shared_from_this<StartUpSubStep> {
public:
    using OnSubStepEnd = std::function<void()>;
    using GotoSubStep = std::function<void(std::type_index subStepType)>;

    StartUpSubStep() = default;
    explicit StartUpSubStep(std::string name) : name(std::move(name)) {}
    virtual ~StartUpSubStep() = default;
    StartUpSubStep(const StartUpSubStep&) = delete;
    StartUpSubStep& operator=(const StartUpSubStep&) = delete;

    std::string name;
    bool autoSkip = false;
    OnSubStepEnd onSubStepEnd;
    GotoSubStep go;
    SubStepState state = SubStepState::None;
    bool forceStopStart = false;
    bool forceStopEnd = false;

    // `name`, or the class's short name when it is empty.
    virtual std::string ToString() const;
    // Overrides call the base first.
    virtual void Start();
    virtual void OnUpdate() {}
    // Throws std::logic_error unless the state is Wait; then sets End.
    virtual void Continue();
    // The forced stop: OnStopStart, then once per frame until End, then
    // OnStopEnd. Ends without a frame when End is set at once.
    virtual engine::Routine Stop();
    virtual void OnStopStart();
    virtual void OnStopEnd();
    virtual void ForceStop() {}
    virtual void OnDestroy() {}

    void Finish();
    void FinishAndPause();
    void FinishDirectly();
    void Go(std::type_index subStepType);
    template <class T>
    void Go() {
        Go(std::type_index(typeid(T)));
    }
    void Pause() { _isPause = true; }
    void UnPause() { _isPause = false; }
    bool IsPause() const { return _isPause; }

    // An action handed to the host (a message box's OK or cancel) holds only
    // a weak handle: once the sub-step is retired (its step stopped, ended or
    // gone) or freed, the action does nothing. A sub-step not owned by a
    // shared pointer gets actions that never run.
    std::function<void()> HostAction(std::function<void()> action);
    // The host's message boxes, with the actions made by HostAction. Nothing
    // is shown when the host registered no box.
    void ShowMessageOk(MessageType msg, int32_t msgCode, std::function<void()> ok);
    void ShowMessageOkCancel(MessageType msg, int32_t msgCode, std::function<void()> ok,
                             std::function<void()> cancel);
    // Called by the step that owns it when it leaves for good; it also drops
    // the step's callbacks so that nothing reaches the step afterwards.
    void Retire();
    bool IsRetired() const { return _retired; }
    // A restarted step brings its retired sub-steps back; what they handed
    // out before stays dead.
    void Revive() { _retired = false; }

    // The exact runtime class, the key of every lookup by class.
    std::type_index Type() const { return std::type_index(typeid(*this)); }

    static constexpr const char* kContinueError = "[Login.Step7]流程错误，调用Continue的时候状态不是wait";

private:
    void RunSubStepEnd();
    bool _isPause = false;
    bool _retired = false;
    uint64_t _generation = 0;  // bumped at each retirement
};

}  // namespace KrelGame::StartUp
