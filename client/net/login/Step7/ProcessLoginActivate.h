#pragma once
// The activation of an account that waits for its code.
#include <string>
#include <vector>

#include "client/net/login/Step7/LoginRequestProcess.h"

namespace KrelGame::StartUp::Login {

class ProcessLoginActivate : public LoginRequestProcess {
public:
    enum class Status : int32_t { NONE = 0, ACTIVATED_SUCCESS = 1, ACTIVATED_FAILED = 2 };
    static constexpr uint64_t kActivateTimeout = 5000;

    ProcessLoginActivate();
    engine::Routine Start(InternalLoginContinue callBack);
    Status GetStatus() const { return static_cast<Status>(_status); }

protected:
    engine::Event<bool, int32_t>& Hook() override;
    void SendRequest() override;
};

}  // namespace KrelGame::StartUp::Login
