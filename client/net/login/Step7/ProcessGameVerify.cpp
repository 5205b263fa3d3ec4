#include "client/net/login/Step7/ProcessGameVerify.h"

#include <charconv>
#include <memory>
#include <random>

#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/ProcessLoginSyn.h"
#include "client/net/login/Step7/LoginSubscription.h"
#include "client/net/netproto/Net.h"
#include "client/net/netutil/NetworkHelper.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::CONNECTION_VERIFYING_SEQ;
using Network::Net;
using Network::NetworkHelper;

namespace {

std::mt19937& Rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

// host and port of "host:port"; none for an entry that is not of that form.
bool SplitAddress(const std::string& entry, std::string& host, int32_t& port) {
    size_t colon = entry.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const char* first = entry.data() + colon + 1;
    const char* last = entry.data() + entry.size();
    int value = 0;
    auto parsed = std::from_chars(first, last, value);
    if (first == last || parsed.ec != std::errc() || parsed.ptr != last || value <= 0 || value > 65535) return false;
    host = entry.substr(0, colon);
    port = value;
    return true;
}

}  // namespace

engine::Routine ProcessGameVerify::Start(std::vector<std::string> gameServerUrls, InternalLoginContinue callBack) {
    std::shared_ptr<LoginCoroutineBase> keep = weak_from_this().lock();
    std::vector<std::string> urls = std::move(gameServerUrls);
    for (size_t i = 0; i + 1 < urls.size(); ++i) {
        std::uniform_int_distribution<size_t> pick(i, urls.size() - 1);
        std::swap(urls[i], urls[pick(Rng())]);
    }
    // Nothing to try is a failed connection, never a verified login.
    coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_NETWORK;
    errorCode = StartUpErrorCode::GAME_VERIFY_CONNECT_ERROR;
    for (const std::string& entry : urls) {
        std::string host;
        int32_t port = 0;
        _last_time = 0;
        coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_NONE;
        _closed = false;
        _status = Status::NONE;
        if (!SplitAddress(entry, host, port)) {
            engine::Log::Error("服务器地址格式错误: " + entry);
            coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_NETWORK;
            if (!refused_) errorCode = StartUpErrorCode::GAME_VERIFY_CONNECT_ERROR;
            continue;
        }
        co_await Verify(host, port);
        if (coroutineProcessErrorCode == CoroutineProcessErrorCode::ERROR_NONE ||
            coroutineProcessErrorCode == CoroutineProcessErrorCode::PROCESS_CANCEL)
            break;
        if (coroutineProcessErrorCode == CoroutineProcessErrorCode::ERROR_PROCESS &&
            Login::errorCodeVerify != MessageType::VerifyErrorGameOverload)
            break;
    }
    if (callBack) callBack(coroutineProcessErrorCode, errorCode);
}

engine::Routine ProcessGameVerify::Verify(std::string host, int32_t port) {
    Net& net = Net::Instance();
    std::string where = host + ":" + std::to_string(port);
    // A network failure carries the code of the last refusal, else its own.
    auto networkFailure = [this](int32_t code) {
        coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_NETWORK;
        if (!refused_) errorCode = code;
    };
    engine::Log::Info("游戏服务器[" + where + "]连接中...");
    co_await net.Open(host, port);
    if (!net.Connected()) {
        networkFailure(StartUpErrorCode::GAME_VERIFY_CONNECT_ERROR);
        engine::Log::Info("游戏服务器[" + where + "]连接失败");
        co_return;
    }
    engine::Log::Info("游戏服务器[" + where + "]连接成功");
    net.SetConnectionVerifying(true);
    auto syn = std::make_shared<ProcessLoginSyn>();
    co_await syn->Start([this](std::shared_ptr<LoginSynCallbackData> data) {
        Login::LoginSyncData = data;
        _status = data && data->Success() ? Status::VERIFIED_SUCCESS : Status::VERIFIED_FAILED;
    });
    if (_status != Status::VERIFIED_SUCCESS) {
        networkFailure(StartUpErrorCode::GAME_VERIFY_CONNECT_ERROR);
        engine::Log::Info("[LoginSynAndAck] 游戏服务器[" + where + "]连接失败");
        net.SetConnectionVerifying(false);
        co_return;
    }
    _status = Status::NONE;
    LossSubscription lossSub([this] { OnDisconnect(); });
    HookSubscription<bool, GoBackCode, int32_t> verifySub(
        Login::GameVerifiedHandler, [this](bool ok, GoBackCode code, int32_t err) { OnVerified(ok, code, err); });
    engine::Log::Info("游戏服务器验证中...");
    net.SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::LOGIN_ACK);
    Login::GameVerifyReq(true, Login::LoginSyncData.get());
    net.SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::NONE);
    net.SetClietKey(Login::LoginSyncData->clientSecrets);
    net.SetConnectionVerifying(false);
    _last_time = NetworkHelper::GetTickCount();

    if (!_closed && !_canceled) {
        while (true) {
            co_await engine::NextFrame{};
            if (_status == Status::VERIFIED_SUCCESS) {
                coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_NONE;
                engine::Log::Info("游戏服务器验证成功");
                break;
            }
            if (_status == Status::VERIFIED_FAILED) {
                coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_PROCESS;
                refused_ = true;
                engine::Log::Info("游戏服务器验证失败");
                break;
            }
            if (NetworkHelper::GetTickCount() > _last_time + kVerifyTimeout) {
                networkFailure(StartUpErrorCode::GAME_VERIFY_TIMEOUT);
                engine::Log::Info("游戏服务器验证超时");
                break;
            }
            if (_closed || _canceled) break;
        }
    }
    if (_canceled) {
        coroutineProcessErrorCode = CoroutineProcessErrorCode::PROCESS_CANCEL;
        engine::Log::Info("游戏服务器验证取消");
    } else if (_closed) {
        networkFailure(StartUpErrorCode::GAME_VERIFY_CLOSED);
        engine::Log::Info("游戏服务器验证断开");
    }
    lossSub.Remove();
    verifySub.Remove();
}

void ProcessGameVerify::OnVerified(bool verified, GoBackCode, int32_t errCode) {
    _status = verified ? Status::VERIFIED_SUCCESS : Status::VERIFIED_FAILED;
    errorCode = errCode;
}

}  // namespace KrelGame::StartUp::Login
