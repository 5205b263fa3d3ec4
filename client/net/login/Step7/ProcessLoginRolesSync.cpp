#include "client/net/login/Step7/ProcessLoginRolesSync.h"

#include "client/net/login/Step7/Login.h"
#include "client/startup/Base/StartUpErrorCode.h"

namespace KrelGame::StartUp::Login {

namespace {
const LoginRequestProcess::Rules kRules{
    ProcessLoginRolesSync::kSyncTimeout,
    StartUpErrorCode::LOGIN_ROLES_SYNC_CONNECT_ERROR,
    StartUpErrorCode::LOGIN_ROLES_SYNC_TIMEOUT,
    StartUpErrorCode::LOGIN_ROLES_SYNC_CANCEL,
    StartUpErrorCode::LOGIN_ROLES_SYNC_CLOSED,
    false,  // the host closes it once it has the result
    "登录角色同步服务器连接中...",
    "登录角色同步服务器连接失败",
    "登录角色同步服务器连接成功",
    "登录角色同步服务器同步中...",
    "登录角色同步服务器同步成功",
    "登录角色同步服务器同步失败",
    "登录角色同步服务器同步超时",
    "登录角色同步服务器同步取消",
    "登录角色同步服务器同步断开",
};
}  // namespace

ProcessLoginRolesSync::ProcessLoginRolesSync() : LoginRequestProcess(kRules) {}

engine::Routine ProcessLoginRolesSync::Start(std::vector<std::string> loginUrls, InternalLoginContinue callBack) {
    return Run(std::move(loginUrls), std::move(callBack));
}

engine::Event<bool, int32_t>& ProcessLoginRolesSync::Hook() { return Login::LoginRolesSyncHandler; }
void ProcessLoginRolesSync::SendRequest() { Login::LoginRolesReq(); }
void ProcessLoginRolesSync::OnConnected() { Login::RecordRolesSyncTransport(); }

}  // namespace KrelGame::StartUp::Login
