#pragma once
// The account verification at a login server.
#include <string>
#include <vector>

#include "client/net/login/Step7/LoginRequestProcess.h"

namespace KrelGame::StartUp::Login {

class ProcessLoginVerify : public LoginRequestProcess {
public:
    enum class Status : int32_t { NONE = 0, VERIFIED_SUCCESS = 1, VERIFIED_FAILED = 2 };
    static constexpr uint64_t kVerifyTimeout = 20000;

    ProcessLoginVerify();
    engine::Routine Start(std::vector<std::string> loginUrls, InternalLoginContinue callBack);
    Status GetStatus() const { return static_cast<Status>(_status); }

protected:
    engine::Event<bool, int32_t>& Hook() override;
    void SendRequest() override;
};

}  // namespace KrelGame::StartUp::Login
