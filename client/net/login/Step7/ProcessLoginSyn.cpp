#include "client/net/login/Step7/ProcessLoginSyn.h"

#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/LoginKeyExchange.h"
#include "client/net/login/Step7/LoginSubscription.h"
#include "client/net/netproto/Net.h"
#include "client/net/netutil/NetworkHelper.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::CONNECTION_VERIFYING_SEQ;
using Network::Net;
using Network::NetworkHelper;

engine::Routine ProcessLoginSyn::Start(Callback callback) {
    std::shared_ptr<LoginCoroutineBase> keep = weak_from_this().lock();
    Net& net = Net::Instance();
    loginSynCallbackData = nullptr;
    _closed = false;
    engine::Log::Info("[LoginSyn] 开始发送连接协议");
    LossSubscription lossSub([this] { OnDisconnect(); });
    HookSubscription<int32_t, uint64_t, std::string> synSub(
        Login::LoginSynHandler, [this](int32_t syn, uint64_t taskId, std::string key) { OnLoginSyn(syn, taskId, key); });
    net.SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::LOGIN_SYN);
    Login::LoginSynReq();
    net.SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::NONE);
    _last_time = NetworkHelper::GetTickCount();

    if (!_closed && !_canceled) {
        while (true) {
            co_await engine::NextFrame{};
            if (_loginSynStatus == Status::VERIFIED_SUCCESS) {
                coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_NONE;
                engine::Log::Info("[LoginSyn] 成功");
                break;
            }
            if (_loginSynStatus == Status::VERIFIED_FAILED) {
                coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_PROCESS;
                engine::Log::Info("[LoginSyn] 失败");
                break;
            }
            if (NetworkHelper::GetTickCount() > _last_time + kVerifyTimeout) {
                coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_NETWORK;
                engine::Log::Info("[LoginSyn]验证超时");
                break;
            }
            if (_closed || _canceled) break;
        }
    }
    if (_canceled) {
        coroutineProcessErrorCode = CoroutineProcessErrorCode::PROCESS_CANCEL;
        engine::Log::Info("[LoginSyn]验证取消");
    } else if (_closed) {
        coroutineProcessErrorCode = CoroutineProcessErrorCode::ERROR_NETWORK;
        engine::Log::Info("[LoginSyn]验证断开");
    }
    lossSub.Remove();
    synSub.Remove();
    if (callback) callback(loginSynCallbackData);
}

void ProcessLoginSyn::OnLoginSyn(int32_t syn, uint64_t, const std::string& pubKey) {
    auto data = std::make_shared<LoginSynCallbackData>();
    loginSynCallbackData = data;
    data->publicKey = pubKey;
    data->loginSyn = syn;
    try {
        std::string xml = LoginKeyExchange::KeyToXml(pubKey);
        std::optional<std::string> secret =
            StartUpUtility::GetRandomString(kSecretLetters, kSecretLength, true, true, true, true);
        data->clientSecrets = secret.value_or("");
        data->encrptSecrets = LoginKeyExchange::EncryptWithXmlKey(xml, data->clientSecrets);
    } catch (const std::exception& e) {
        // The reply is dropped: the exchange runs into its time-out.
        engine::Log::Error(std::string("[LoginSyn] ") + e.what());
        return;
    }
    _loginSynStatus = data->Success() ? Status::VERIFIED_SUCCESS : Status::VERIFIED_FAILED;
}

}  // namespace KrelGame::StartUp::Login
