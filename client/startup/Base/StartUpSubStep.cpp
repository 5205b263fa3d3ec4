/*
 * Carries a sub-step through its states, reports its end or a jump to the owning step, and guards
 * the actions it hands to the host. Reporting an end can start the next sub-step before the call
 * returns, so the state and pause flag are set first.
 */
#include "client/startup/Base/StartUpSubStep.h"

#include <stdexcept>

#include "client/startup/Base/StartUpModule.h"
#include "client/startup/Base/StartUpTypeName.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

std::string StartUpSubStep::ToString() const { return name.empty() ? TypeShortName(Type()) : name; }

void StartUpSubStep::Start() {
    state = SubStepState::Start;
    // The same object can be started again by a jump or a restarted step, so traces of an earlier
    // stop are cleared.
    forceStopStart = false;
    forceStopEnd = false;
    _isPause = false;
    engine::Log::Info("StartUpSubStep:" + ToString() + ",Start");
}

void StartUpSubStep::Continue() {
    if (state != SubStepState::Wait) throw std::logic_error(kContinueError);
    state = SubStepState::End;
}

engine::Routine StartUpSubStep::Stop() {
    OnStopStart();
    co_await engine::WaitUntil{[this] { return state == SubStepState::End; }};
    OnStopEnd();
}

void StartUpSubStep::OnStopStart() {
    forceStopStart = true;
    state = SubStepState::End;
}

void StartUpSubStep::OnStopEnd() { forceStopEnd = true; }

void StartUpSubStep::RunSubStepEnd() {
    // A copy: the step may rebind us while it advances.
    auto callback = onSubStepEnd;
    if (callback) callback();
}

void StartUpSubStep::Finish() {
    state = SubStepState::End;
    RunSubStepEnd();
}

void StartUpSubStep::FinishAndPause() {
    _isPause = true;
    state = SubStepState::End;
    RunSubStepEnd();
}

void StartUpSubStep::FinishDirectly() { RunSubStepEnd(); }

void StartUpSubStep::Go(std::type_index subStepType) {
    // Paused before the jump, because the target starts inside the callback; the state is left as
    // it was.
    _isPause = true;
    auto callback = go;
    if (callback) callback(subStepType);
}

std::function<void()> StartUpSubStep::HostAction(std::function<void()> action) {
    std::weak_ptr<StartUpSubStep> weak = weak_from_this();
    return [weak, generation = _generation, action = std::move(action)] {
        std::shared_ptr<StartUpSubStep> self = weak.lock();
        // The generation catches what the retired flag cannot: an action made at generation 0
        // stays dead after Retire raises it to 1, even once Revive has cleared the flag.
        if (!self || self->_retired || self->_generation != generation || !action) return;
        action();
    };
}

void StartUpSubStep::ShowMessageOk(MessageType msg, int32_t msgCode, std::function<void()> ok) {
    auto box = StartUpModule::messageOkCallBack;
    if (box) box(msg, msgCode, HostAction(std::move(ok)));
}

void StartUpSubStep::ShowMessageOkCancel(MessageType msg, int32_t msgCode, std::function<void()> ok,
                                         std::function<void()> cancel) {
    auto box = StartUpModule::messageOkCancelCallBack;
    if (box) box(msg, msgCode, HostAction(std::move(ok)), HostAction(std::move(cancel)));
}

void StartUpSubStep::Retire() {
    // Counts only the first of repeated retirements, as when a step already retired is later
    // destroyed.
    if (!_retired) ++_generation;
    _retired = true;
    onSubStepEnd = nullptr;
    go = nullptr;
}

}  // namespace KrelGame::StartUp
