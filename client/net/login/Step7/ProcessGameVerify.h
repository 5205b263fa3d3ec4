#pragma once
// The game login's handshake over the zone's game servers: tried in a
// random order until one accepts, refuses for good or the list runs out.
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/login/Step7/LoginCallBacks.h"
#include "client/net/login/Step7/LoginCoroutineBase.h"
#include "engine/core/Routine.h"

namespace KrelGame::StartUp::Login {

class ProcessGameVerify : public LoginCoroutineBase {
public:
    enum class Status : int32_t { NONE = 0, VERIFIED_SUCCESS = 1, VERIFIED_FAILED = 2 };
    static constexpr uint64_t kVerifyTimeout = 10000;

    engine::Routine Start(std::vector<std::string> gameServerUrls, InternalLoginContinue callBack);
    engine::Routine Verify(std::string host, int32_t port);
    void OnVerified(bool verified, GoBackCode gobackCode, int32_t errCode);
    void OnDisconnect() { _closed = true; }

    uint64_t _last_time = 0;
    CoroutineProcessErrorCode coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_NONE;
    int32_t errorCode = 0;
    bool _closed = false;
    Status _status = Status::NONE;

private:
    // Set when an answer refused the handshake; network failures keep its code.
    bool refused_ = false;
};

}  // namespace KrelGame::StartUp::Login
