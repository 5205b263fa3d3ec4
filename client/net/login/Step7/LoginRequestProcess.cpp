/*
 * Opens a connection, sends the one request a derived class supplies, then polls once a frame
 * until an answer, a time-out, a loss or a cancel settles the outcome, and hands it to the
 * callback. The event handlers only set flags and codes, which the coroutine reads on a later
 * frame. The texts, codes and time-out come from the Rules the derived class passes.
 */
#include "client/net/login/Step7/LoginRequestProcess.h"

#include "client/net/login/Step7/LoginSubscription.h"
#include "client/net/netproto/Net.h"
#include "client/net/netutil/NetworkHelper.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::Net;
using Network::NetworkHelper;

engine::Routine LoginRequestProcess::Run(std::vector<std::string> urls, InternalLoginContinue callBack) {
    // The owner may drop us from inside the report; the frame keeps us alive.
    std::shared_ptr<LoginCoroutineBase> keep = weak_from_this().lock();
    Net& net = Net::Instance();
    CoroutineProcessErrorCode outcome = CoroutineProcessErrorCode::ERROR_NONE;
    engine::Log::Info(rules_.connecting);
    co_await net.Open(urls);
    if (!net.Connected()) {
        outcome = CoroutineProcessErrorCode::ERROR_NETWORK;
        errorCode = rules_.connectError;
        engine::Log::Info(rules_.connectFailed);
        if (callBack) callBack(outcome, errorCode);
        co_return;
    }
    engine::Log::Info(rules_.connected);
    OnConnected();
    // Both subscriptions come before SendRequest, so an answer or a loss raised while sending is
    // not missed.
    LossSubscription lossSub([this] { OnDisconnect(); });
    HookSubscription<bool, int32_t> answerSub(Hook(), [this](bool ok, int32_t code) { OnAnswer(ok, code); });
    engine::Log::Info(rules_.requesting);
    SendRequest();
    // The time-out counts from the sent request, so the time spent connecting is not part of it.
    _last_time = NetworkHelper::GetTickCount();

    if (!_closed && !_canceled) {
        while (true) {
            co_await engine::NextFrame{};
            if (_status == 1) {
                outcome = CoroutineProcessErrorCode::ERROR_NONE;
                engine::Log::Info(rules_.success);
                break;
            }
            if (_status == 2) {
                outcome = CoroutineProcessErrorCode::ERROR_PROCESS;
                engine::Log::Info(rules_.failure);
                break;
            }
            if (NetworkHelper::GetTickCount() > _last_time + rules_.timeout) {
                outcome = CoroutineProcessErrorCode::ERROR_NETWORK;
                errorCode = rules_.timeoutCode;
                engine::Log::Info(rules_.timedOut);
                break;
            }
            if (_closed || _canceled) break;
        }
    }
    // Decided after the loop, so a cancel overrides a loss, and either one overrides an answer or
    // time-out taken in the loop.
    if (_canceled) {
        // A closed verification has no line of its own, but never reports success.
        outcome = CoroutineProcessErrorCode::PROCESS_CANCEL;
        errorCode = rules_.cancelCode;
        if (rules_.cancelled) engine::Log::Info(rules_.cancelled);
    } else if (_closed) {
        outcome = CoroutineProcessErrorCode::ERROR_NETWORK;
        errorCode = rules_.closedCode;
        engine::Log::Info(rules_.lost);
    }
    lossSub.Remove();
    answerSub.Remove();
    if (rules_.closeBeforeReport) co_await net.CloseAsync();
    if (callBack) callBack(outcome, errorCode);
}

}  // namespace KrelGame::StartUp::Login
