#include "client/net/login/Step7/ProcessLoginActivate.h"

#include "client/net/login/Step7/Login.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"

namespace KrelGame::StartUp::Login {

namespace {
const LoginRequestProcess::Rules kRules{
    ProcessLoginActivate::kActivateTimeout,
    StartUpErrorCode::LOGIN_ACTIVATE_CONNECT_ERROR,
    StartUpErrorCode::LOGIN_ACTIVATE_TIMEOUT,
    StartUpErrorCode::LOGIN_ACTIVATE_CANCEL,
    StartUpErrorCode::LOGIN_ACTIVATE_CLOSED,
    true,
    "登录服务器连接中...",
    "登录服务器连接失败",
    "登录服务器连接成功",
    "登录服务器激活中...",
    "登录服务器激活成功",
    "登录服务器激活失败",
    "登录服务器激活超时",
    "登录服务器激活取消",
    "登录服务器激活断开",
};
}  // namespace

ProcessLoginActivate::ProcessLoginActivate() : LoginRequestProcess(kRules) {}

engine::Routine ProcessLoginActivate::Start(InternalLoginContinue callBack) {
    return Run(VersionLocationAndUpdate::GetLoginUrls(Login::Zone()), std::move(callBack));
}

engine::Event<bool, int32_t>& ProcessLoginActivate::Hook() { return Login::LoginActivatedHandler; }
void ProcessLoginActivate::SendRequest() { Login::LoginActivateReq(); }

}  // namespace KrelGame::StartUp::Login
