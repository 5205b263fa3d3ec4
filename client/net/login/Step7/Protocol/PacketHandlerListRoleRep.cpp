#include "client/net/login/Step7/Protocol/PacketHandlerListRoleRep.h"

#include <memory>
#include <string>
#include <vector>

#include "client/net/login/RoleController.h"
#include "client/net/login/Step7/SubStepSelectZone.h"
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

void PacketHandlerListRoleRep::ShowRefusal(int32_t code) {
    auto box = StartUpModule::messageOkCallBack;
    if (!box) return;
    box(MessageType::Unknown, code, [] {
        if (auto* step = Login::Login::Inst()) step->GoStep<Login::SubStepSelectZone>();
    });
}

PacketHandlerListRoleRep::PacketHandlerListRoleRep() : PacketHandler(Packet::LISTROLE_REP) {}

void PacketHandlerListRoleRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtobufSerializer::Deserialize<Packet::ListRoleRep>(body);
    if (!rep) return;
    if (!Login::ReplyGate::Take(Packet::LISTROLE_REP)) return;
    switch (rep->errcode()) {
        case 0: {
            engine::Log::Info("列举角色成功");
            std::vector<Packet::ListRoleRep_RoleInfo> roles(rep->rolelist().begin(), rep->rolelist().end());
            Login::RoleController::Instance().OnListRoleResponse(std::move(roles));
            return;
        }
        case 1:
            engine::Log::Info("列举角色失败，参数错误");
            ShowRefusal(StartUpErrorCode::LIST_ROLE_FAILED_PARAM_ERROR);
            return;
        case 2:
            engine::Log::Info("列举角色失败，未知错误");
            ShowRefusal(StartUpErrorCode::LIST_ROLE_FAILED_UNKNOWN_ERROR);
            return;
        default: return;
    }
}
