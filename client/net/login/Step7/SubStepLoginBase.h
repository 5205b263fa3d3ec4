#pragma once
// Base of the login's sub-steps: the screen callbacks, the last routine
// outcome and the routines the sub-step started and has not removed yet.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/net/login/Step7/LoginCallBacks.h"
#include "client/net/login/Step7/LoginCoroutineBase.h"
#include "client/startup/Base/StartUpSubStep.h"
#include "engine/core/Routine.h"

namespace KrelGame::StartUp::Login {

class SubStepLoginBase : public StartUpSubStep {
public:
    ShowUICallBack ShowWaitingUI;
    ShowUICallBack ShowUserNamePasswordUI;
    ShowUICallBack ShowGameLoginUI;
    ShowUICallBack ShowActivationCodeUI;

    CoroutineProcessErrorCode processErrorCode = CoroutineProcessErrorCode::ERROR_NONE;
    int32_t errorCode = 0;

    void StartCoroutine(const std::string& key, std::shared_ptr<LoginCoroutineBase> routineItem, engine::Routine routine);
    void RemoveCoroutine(const std::string& key);
    void StopCoroutine(const std::string& key, bool disableLog);
    void StopAllCoroutine();
    bool HasCoroutine(const std::string& key) const;

    virtual void InternalContinue(CoroutineProcessErrorCode code, int32_t errCode);
    // A routine's report into InternalContinue; it does nothing once the sub-step is gone.
    InternalLoginContinue ContinueReport();

protected:
    // In End, not paused and no forced stop begun: the frame in which a waiting sub-step acts.
    bool EndedUnpaused() const { return state == SubStepState::End && !IsPause() && !forceStopStart; }
    // Not paused and no forced stop begun.
    bool Running() const { return !IsPause() && !forceStopStart; }
    // In End and not paused, the frame in which a routine's outcome is taken: hides the spinner, then, unless a
    // forced stop began, removes the routine and answers true.
    bool TakeRoutineEnd(const char* routine);

    // In insertion order, as the routines were started.
    std::vector<std::pair<std::string, std::shared_ptr<LoginCoroutineBase>>> coroutineDict;
};

}  // namespace KrelGame::StartUp::Login
