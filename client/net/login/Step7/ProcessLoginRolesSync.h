#pragma once
// The sync of the zones in which the account has roles; leaves the connection open.
#include <string>
#include <vector>

#include "client/net/login/Step7/LoginRequestProcess.h"

namespace KrelGame::StartUp::Login {

class ProcessLoginRolesSync : public LoginRequestProcess {
public:
    enum class Status : int32_t { NONE = 0, SYNC_SUCCESS = 1, SYNC_FAILED = 2 };
    static constexpr uint64_t kSyncTimeout = 20000;

    ProcessLoginRolesSync();
    engine::Routine Start(std::vector<std::string> loginUrls, InternalLoginContinue callBack);
    Status GetStatus() const { return static_cast<Status>(_status); }

protected:
    engine::Event<bool, int32_t>& Hook() override;
    void SendRequest() override;
    void OnConnected() override;
};

}  // namespace KrelGame::StartUp::Login
