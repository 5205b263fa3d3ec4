#pragma once
// The result of one game-server handshake: the server's syn number and key,
// the client secret and its encrypted form.
#include <cstdint>
#include <string>

namespace KrelGame::StartUp::Login {

class LoginSynCallbackData {
public:
    int32_t loginSyn = -1;
    std::string publicKey;
    std::string clientSecrets;
    std::string encrptSecrets;

    bool Success() const { return !publicKey.empty() && !encrptSecrets.empty() && loginSyn >= 0; }
};

}  // namespace KrelGame::StartUp::Login
