#pragma once
// Re-verification after a drop: reconnects to the same game server, repeats
// the handshake with the first handshake's secret and restores the numbering.
#include <cstdint>

#include "client/net/login/Step7/LoginCallBacks.h"
#include "client/net/login/Step7/LoginCoroutineBase.h"
#include "engine/core/Routine.h"

namespace KrelGame::StartUp::Login {

class ProcessGameReverify : public LoginCoroutineBase {
public:
    enum class Status : int32_t { NONE = 0, VERIFIED_SUCCESS = 1, VERIFIED_FAILED = 2 };
    static constexpr uint64_t kVerifyTimeout = 5000;

    engine::Routine Start(OnReloginEnd callBack);
    void OnVerified(bool verified, GoBackCode gobackCode, int32_t errCode);
    // Reports the close at once; the routine's own report is then skipped.
    void OnCancel() override;

    uint64_t _last_time = 0;
    Status _status = Status::NONE;
    GoBackCode _gobackCode = Packet::LoginAckRep_GoBackCode_GOBACK_STAY;
    int32_t _errorCode = 0;
    OnReloginEnd continueCallback;
};

}  // namespace KrelGame::StartUp::Login
