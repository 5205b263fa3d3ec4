/*
 * Finishes a role removal: the reply is decoded, taken from ReplyGate, and on success the role id
 * goes to RoleController. Failures end in this handler with a log line at most, so RoleController
 * hears of successful removals only.
 */
#include "client/net/login/Step7/Protocol/PacketHandlerRemoveRoleRep.h"

#include <memory>
#include <string>
#include <vector>

#include "client/net/login/RoleController.h"
#include "client/net/login/ReplyGate.h"
#include "client/net/login/Step7/Login.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/ProtobufSerializer.h"
#include "client/startup/Base/MessageType.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Log.h"

using KrelGame::Network::ProtobufSerializer;
using KrelGame::StartUp::MessageType;
using KrelGame::StartUp::StartUpErrorCode;
using KrelGame::StartUp::StartUpModule;
namespace Login = KrelGame::StartUp::Login;

PacketHandlerRemoveRoleRep::PacketHandlerRemoveRoleRep() : PacketHandler(Packet::REMOVEROLE_REP) {}

void PacketHandlerRemoveRoleRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtobufSerializer::Deserialize<Packet::RemoveRoleRep>(body);
    if (!rep) return;
    if (!Login::ReplyGate::Take(Packet::REMOVEROLE_REP)) return;
    switch (rep->errcode()) {
        case 0:
            engine::Log::Info("删除角色成功");
            // The id comes from the reply itself, so the handler need not remember which role was
            // asked for.
            Login::RoleController::Instance().OnRemoveRoleResponse(rep->roleid());
            return;
        case 1: engine::Log::Info("删除角色失败，参数错误"); return;
        case 2: engine::Log::Info("删除角色失败，未知错误"); return;
        // Codes other than 0, 1 and 2 return without a log line, though the gate has already taken
        // the reply.
        default: return;
    }
}
