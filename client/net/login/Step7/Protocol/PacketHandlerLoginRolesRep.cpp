/*
 * Hands the account's role list to Login, or one sync error if the server refused. The reply is
 * decoded and taken from ReplyGate before either report. Unlike replies with a code table, every
 * nonzero code here ends in the same error.
 */
#include "client/net/login/Step7/Protocol/PacketHandlerLoginRolesRep.h"

#include <memory>
#include <string>
#include <vector>

#include "client/net/login/ReplyGate.h"
#include "client/net/login/Step7/Login.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/ProtobufSerializer.h"
#include "client/startup/Base/MessageType.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::ProtobufSerializer;

PacketHandlerLoginRolesRep::PacketHandlerLoginRolesRep() : PacketHandler(Packet::LOGINROLES_REP) {}

void PacketHandlerLoginRolesRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtobufSerializer::Deserialize<Packet::LoginRolesRep>(body);
    if (!rep) return;
    if (!ReplyGate::Take(Packet::LOGINROLES_REP)) return;
    if (rep->errcode() == 0) {
        engine::Log::Info("登录角色列表同步成功");
        // Copied into a local vector that is passed by address, so the pointer is good only during
        // the OnLoginRolesRep call; a receiver that wants the roles later must copy them. An
        // account without roles gives an empty vector, not null.
        std::vector<Packet::LoginRolesRep_Role> roles(rep->roles().begin(), rep->roles().end());
        Login::OnLoginRolesRep(true, &roles, 0);
        return;
    }
    engine::Log::Info("登录角色列表同步失败，未知错误");
    Login::OnLoginRolesRep(false, nullptr, StartUpErrorCode::LOGIN_ROLES_SYNC_ERROR);
}

}  // namespace KrelGame::StartUp::Login
