/*
 * Restores a dropped game session: reconnects, runs a fresh syn handshake, sends the verify
 * request for the existing login, waits for the answer and reports once. The handshake and the
 * GameVerifiedHandler event both write _status, which the coroutine reads. Failures break out of
 * the do block to one shared end, which withdraws the handler, disconnects unless the verification
 * succeeded, and calls back. Login::LoginSyncData from the first handshake must still exist, or
 * the attempt ends as a network failure.
 */
#include "client/net/login/Step7/ProcessGameReverify.h"

#include <memory>

#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/ProcessLoginSyn.h"
#include "client/net/login/Step7/LoginSubscription.h"
#include "client/net/netproto/Net.h"
#include "client/net/netutil/NetworkHelper.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::CONNECTION_VERIFYING_SEQ;
using Network::Net;
using Network::NetworkHelper;

engine::Routine ProcessGameReverify::Start(OnReloginEnd callBack) {
    std::shared_ptr<LoginCoroutineBase> keep = weak_from_this().lock();
    Net& net = Net::Instance();
    continueCallback = std::move(callBack);
    CoroutineProcessErrorCode outcome = CoroutineProcessErrorCode::ERROR_NONE;
    // A network failure carries the code of the last refusal, else its own.
    auto networkFailure = [&](int32_t code) {
        outcome = CoroutineProcessErrorCode::ERROR_NETWORK;
        if (_errorCode == 0) _errorCode = code;
    };
    HookSubscription<bool, GoBackCode, int32_t> verifySub(
        Login::GameVerifiedHandler, [this](bool ok, GoBackCode code, int32_t err) { OnVerified(ok, code, err); });
    net.DetailedLog = true;
    engine::Log::Info("游戏服务器重新连接中...");
    co_await net.Reconnect();
    do {
        if (!net.Connected()) {
            networkFailure(StartUpErrorCode::GAME_VERIFY_CONNECT_ERROR);
            engine::Log::Info("游戏服务器重新连接失败");
            break;
        }
        engine::Log::Info("游戏服务器重新连接成功");
        if (_canceled) {
            outcome = CoroutineProcessErrorCode::PROCESS_CANCEL;
            break;
        }
        // From here on each way out has to clear both flags again; the cancel exit above comes
        // before they are set.
        net.SetConnectionVerifying(true);
        net.SetInReverifying(true);
        auto syn = std::make_shared<ProcessLoginSyn>();
        co_await syn->Start([this](std::shared_ptr<LoginSynCallbackData> data) {
            if (!data) {
                _status = Status::VERIFIED_FAILED;
                return;
            }
            // The secret stays the first handshake's; only the syn is new.
            if (Login::LoginSyncData) Login::LoginSyncData->loginSyn = data->loginSyn;
            _status = data->Success() ? Status::VERIFIED_SUCCESS : Status::VERIFIED_FAILED;
        });
        if (_status != Status::VERIFIED_SUCCESS || !Login::LoginSyncData) {
            networkFailure(StartUpErrorCode::GAME_VERIFY_CONNECT_ERROR);
            engine::Log::Info("[LoginSynAndAck] 游戏服务器重新连接失败");
            net.SetInReverifying(false);
            net.SetConnectionVerifying(false);
            break;
        }
        // _status still holds the handshake's success. Without this reset the wait loop would take
        // it for the server's answer to the verify request and report success on its first pass.
        _status = Status::NONE;
        engine::Log::Info("游戏服务器重新验证中...");
        net.ResetSeqAndWaitRestore();
        // The marker covers only the sending of the verify request: set just before it, back to
        // NONE just after. The stored client secret becomes the key only once that request has
        // been issued.
        net.SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::LOGIN_ACK);
        Login::GameVerifyReq(false, Login::LoginSyncData.get());
        net.SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::NONE);
        net.SetClietKey(Login::LoginSyncData->clientSecrets);
        net.SetInReverifying(false);
        net.SetConnectionVerifying(false);
        _last_time = NetworkHelper::GetTickCount();

        bool decided = false;
        while (true) {
            if (_status == Status::VERIFIED_SUCCESS) {
                outcome = CoroutineProcessErrorCode::ERROR_NONE;
                engine::Log::Info("游戏服务器重新验证成功");
                decided = true;
                break;
            }
            if (_status == Status::VERIFIED_FAILED) {
                outcome = CoroutineProcessErrorCode::ERROR_PROCESS;
                engine::Log::Info("游戏服务器重新验证失败");
                decided = true;
                break;
            }
            if (NetworkHelper::GetTickCount() > _last_time + kVerifyTimeout) {
                networkFailure(StartUpErrorCode::GAME_VERIFY_TIMEOUT);
                engine::Log::Info("游戏服务器重新验证超时");
                decided = true;
                break;
            }
            // Leaves without an outcome; the tests after the loop turn it into a cancel or a
            // closed connection. Those tests also run after a decision, so a cancel or a lost
            // connection takes precedence over the answer.
            if (!net.Connected() || _canceled) break;
            co_await engine::NextFrame{};
        }
        (void)decided;
        if (_canceled) {
            outcome = CoroutineProcessErrorCode::PROCESS_CANCEL;
            engine::Log::Info("游戏服务器重新验证取消");
        } else if (!net.Connected()) {
            networkFailure(StartUpErrorCode::GAME_VERIFY_CLOSED);
            engine::Log::Info("游戏服务器重新验证断开");
        }
    } while (false);
    net.DetailedLog = false;
    verifySub.Remove();
    if (outcome != CoroutineProcessErrorCode::ERROR_NONE) co_await net.Disconnect();
    // Empty if OnCancel has already reported. Moving the callback out and clearing the member
    // before the call keeps it to a single report.
    if (continueCallback) {
        OnReloginEnd callback = std::move(continueCallback);
        continueCallback = nullptr;
        callback(outcome, _gobackCode, _errorCode);
    }
}

void ProcessGameReverify::OnVerified(bool verified, GoBackCode gobackCode, int32_t errCode) {
    _status = verified ? Status::VERIFIED_SUCCESS : Status::VERIFIED_FAILED;
    _gobackCode = gobackCode;
    _errorCode = errCode;
}

// Reports the cancel at once, without waiting for the coroutine to reach its next check. The
// coroutine then finds continueCallback empty and ends without a second report.
void ProcessGameReverify::OnCancel() {
    if (!continueCallback) return;
    OnReloginEnd callback = std::move(continueCallback);
    continueCallback = nullptr;
    callback(CoroutineProcessErrorCode::PROCESS_CANCEL, _gobackCode, StartUpErrorCode::GAME_VERIFY_CANCEL);
}

}  // namespace KrelGame::StartUp::Login
