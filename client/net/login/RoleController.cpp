/*
 * Sends the role requests and carries the login on from their replies. A role list leads straight
 * to an enter request when it holds a role; an empty one leads to the host's enter-game callback
 * or back to zone selection. A created role is entered at once. Each request is noted in ReplyGate
 * before it is sent, so the reply finds itself awaited however soon it comes.
 */
#include "client/net/login/RoleController.h"

#include "client/net/login/ReplyGate.h"

#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/SubStepSelectZone.h"
#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::Net;

RoleController& RoleController::Instance() {
    // The private constructor is out of reach for std::make_unique, hence the plain new.
    if (!_instance) _instance.reset(new RoleController());
    return *_instance;
}

void RoleController::ResetForTests() {
    // The callbacks and the role list go with the instance, and references taken from Instance()
    // earlier dangle.
    _instance.reset();
    ReplyGate::Clear();
}

void RoleController::ListRole() {
    engine::Log::Info("列举角色列表...");
    ReplyGate::Expect(Packet::LISTROLE_REP);
    Net::Instance().Send(Packet::LISTROLE_REQ, Packet::ListRoleReq{}, true);
}

void RoleController::OnListRoleResponse(std::vector<Packet::ListRoleRep_RoleInfo> rolelist) {
    // Stored even when empty, so RoleList() tells an empty answer from no answer yet.
    _rolelist = std::move(rolelist);
    if (!_rolelist->empty()) {
        // The first role in the server's order is entered without asking the player.
        SelectRoleToEnterGame(_rolelist->front().id());
        return;
    }
    // With no role, the host is told to enter without one, unless the zone's state is BURST; then
    // the player gets a message whose OK returns to zone selection.
    if (Login::IsSelectServerCanCreateRole()) {
        Login::OnEnterGame(false);
        return;
    }
    if (auto box = StartUpModule::messageOkCallBack) {
        box(MessageType::VerifyErrorGameOverload, StartUpErrorCode::LIST_ROLE_FAILED_SERVER_OVERLOAD, [] {
            if (Login* step = Login::Inst()) step->GoStep<SubStepSelectZone>();
        });
    }
}

void RoleController::SelectRoleToEnterGame(uint64_t roleid) {
    // Set when the request goes out, so roleId() names the role asked for, not one the server has
    // confirmed.
    _roleId = roleid;
    engine::Log::Info("登陆角色" + std::to_string(roleid) + "...");
    Packet::EnterRoleReq req;
    req.set_roleid(roleid);
    ReplyGate::Expect(Packet::ENTERROLE_REP);
    Net::Instance().Send(Packet::ENTERROLE_REQ, req, true);
}

void RoleController::CreateRole(const std::string& nickname, int32_t role) {
    engine::Log::Info("创建角色" + nickname + "...");
    Packet::CreateRoleReq req;
    req.set_nickname(nickname);
    req.set_role(role);
    _nickname = nickname;
    // Runs after the fields are filled and before sending, so the host can add to the request or
    // override it; _nickname keeps the name passed in.
    if (_fillCreateRoleReqCallBack) _fillCreateRoleReqCallBack(req);
    ReplyGate::Expect(Packet::CREATEROLE_REP);
    Net::Instance().Send(Packet::CREATEROLE_REQ, req, true);
}

void RoleController::OnCreateRoleResponse(const Packet::CreateRoleRep& packet) {
    engine::Log::Info("创建角色" + std::to_string(packet.roleid()) + "...");
    // The enter request goes out before the host's callback runs, so roleId() already gives the
    // new role there.
    SelectRoleToEnterGame(packet.roleid());
    if (_onCreateRoleResponseCallBack) _onCreateRoleResponseCallBack(packet);
}

void RoleController::RemoveRole(uint64_t roleid) {
    engine::Log::Info("删除角色" + std::to_string(roleid) + "...");
    Packet::RemoveRoleReq req;
    req.set_roleid(roleid);
    ReplyGate::Expect(Packet::REMOVEROLE_REP);
    Net::Instance().Send(Packet::REMOVEROLE_REQ, req, true);
}

void RoleController::OnRemoveRoleResponse(uint64_t roleid) {
    // No list was ever received, so there is nothing to bring up to date.
    if (!_rolelist) return;
    for (auto it = _rolelist->begin(); it != _rolelist->end(); ++it) {
        if (it->id() == roleid) {
            // The erase invalidates the iterator, so the loop must end here. An unknown id leaves
            // the list as it was.
            _rolelist->erase(it);
            return;
        }
    }
}

}  // namespace KrelGame::StartUp::Login
