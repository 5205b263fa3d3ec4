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

protected:
    // In insertion order, as the routines were started.
    std::vector<std::pair<std::string, std::shared_ptr<LoginCoroutineBase>>> coroutineDict;
};

}  // namespace KrelGame::StartUp::Login
