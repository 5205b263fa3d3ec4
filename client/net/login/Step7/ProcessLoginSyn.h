#pragma once
// The SYN half of the game-server handshake and the key exchange: the
// server's syn and RSA key in, a fresh client secret encrypted under it out.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/net/login/Step7/CoroutineProcessErrorCode.h"
#include "client/net/login/Step7/LoginCoroutineBase.h"
#include "client/net/login/Step7/LoginSynCallbackData.h"
#include "engine/core/Routine.h"

namespace KrelGame::StartUp::Login {

class ProcessLoginSyn : public LoginCoroutineBase {
public:
    enum class Status : int32_t { NONE = 0, VERIFIED_SUCCESS = 1, VERIFIED_FAILED = 2 };
    static constexpr uint64_t kVerifyTimeout = 10000;
    // The custom letters in front of the secret's alphabet.
    static constexpr const char* kSecretLetters = "kReLgAmQwZ";
    static constexpr int32_t kSecretLength = 12;

    using Callback = std::function<void(std::shared_ptr<LoginSynCallbackData>)>;

    engine::Routine Start(Callback callback);
    void OnLoginSyn(int32_t syn, uint64_t taskId, const std::string& pubKey);
    void OnDisconnect() { _closed = true; }

    uint64_t _last_time = 0;
    CoroutineProcessErrorCode coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_NONE;
    std::shared_ptr<LoginSynCallbackData> loginSynCallbackData;
    bool _closed = false;
    Status _loginSynStatus = Status::NONE;
};

}  // namespace KrelGame::StartUp::Login
