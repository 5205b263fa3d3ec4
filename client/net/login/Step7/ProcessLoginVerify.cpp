#include "client/net/login/Step7/ProcessLoginVerify.h"

#include "client/net/login/Step7/Login.h"
#include "client/startup/Base/StartUpErrorCode.h"

namespace KrelGame::StartUp::Login {

namespace {
const LoginRequestProcess::Rules kRules{
    ProcessLoginVerify::kVerifyTimeout,
    StartUpErrorCode::LOGIN_VERIFY_CONNECT_ERROR,
    StartUpErrorCode::LOGIN_VERIFY_TIMEOUT,
    StartUpErrorCode::LOGIN_VERIFY_CANCEL,
    StartUpErrorCode::LOGIN_VERIFY_CLOSED,
    true,
    "登录服务器连接中...",
    "登录服务器连接失败",
    "登录服务器连接成功",
    "登录服务器验证中...",
    "登录服务器验证成功",
    "登录服务器验证失败",
    "登录服务器验证超时",
    nullptr,
    "登录服务器验证断开",
};
}  // namespace

ProcessLoginVerify::ProcessLoginVerify() : LoginRequestProcess(kRules) {}

engine::Routine ProcessLoginVerify::Start(std::vector<std::string> loginUrls, InternalLoginContinue callBack) {
    return Run(std::move(loginUrls), std::move(callBack));
}

engine::Event<bool, int32_t>& ProcessLoginVerify::Hook() { return Login::LoginVerifiedHandler; }
void ProcessLoginVerify::SendRequest() { Login::LoginVerifyReq(); }

}  // namespace KrelGame::StartUp::Login
