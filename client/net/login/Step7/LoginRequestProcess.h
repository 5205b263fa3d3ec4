#pragma once
// The shape shared by the three login-server routines: connect, send one
// request, wait for its answer with a time-out, report once.
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/login/Step7/LoginCallBacks.h"
#include "client/net/login/Step7/LoginCoroutineBase.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace KrelGame::StartUp::Login {

class LoginRequestProcess : public LoginCoroutineBase {
public:
    struct Rules {
        uint64_t timeout;
        int32_t connectError;
        int32_t timeoutCode;
        int32_t cancelCode;  // 0: a close is not reported as such
        int32_t closedCode;
        bool closeBeforeReport;
        const char* connecting;
        const char* connectFailed;
        const char* connected;
        const char* requesting;
        const char* success;
        const char* failure;
        const char* timedOut;
        const char* cancelled;
        const char* lost;
    };

    uint64_t _last_time = 0;
    bool _closed = false;
    int32_t _status = 0;  // 0 none, 1 success, 2 failure
    int32_t errorCode = 0;

    // The answer hook's callback.
    void OnAnswer(bool success, int32_t errCode) {
        _status = success ? 1 : 2;
        errorCode = errCode;
    }
    void OnDisconnect() { _closed = true; }

protected:
    explicit LoginRequestProcess(const Rules& rules) : rules_(rules) {}
    engine::Routine Run(std::vector<std::string> urls, InternalLoginContinue callBack);
    virtual engine::Event<bool, int32_t>& Hook() = 0;
    virtual void SendRequest() = 0;
    virtual void OnConnected() {}

private:
    const Rules& rules_;
};

}  // namespace KrelGame::StartUp::Login
