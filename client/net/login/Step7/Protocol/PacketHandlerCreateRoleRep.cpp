#include "client/net/login/Step7/Protocol/PacketHandlerCreateRoleRep.h"

#include <memory>
#include <string>
#include <vector>

#include "client/net/login/RoleController.h"
#include "client/net/login/ReplyGate.h"
#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/Protocol/ReplyCodeRow.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/ProtobufSerializer.h"
#include "client/startup/Base/MessageType.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Log.h"

using KrelGame::Network::ProtobufSerializer;
using KrelGame::StartUp::MessageType;
using KrelGame::StartUp::Login::FindReplyCodeRow;
using KrelGame::StartUp::Login::ReplyCodeRow;
using KrelGame::StartUp::StartUpErrorCode;
using KrelGame::StartUp::StartUpModule;
namespace Login = KrelGame::StartUp::Login;

PacketHandlerCreateRoleRep::PacketHandlerCreateRoleRep() : PacketHandler(Packet::CREATEROLE_REP) {}

void PacketHandlerCreateRoleRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtobufSerializer::Deserialize<Packet::CreateRoleRep>(body);
    if (!rep) return;
    if (!Login::ReplyGate::Take(Packet::CREATEROLE_REP)) return;
    int32_t code = rep->errcode();
    if (code == 0) {
        engine::Log::Info("创建角色成功");
        Login::RoleController::Instance().OnCreateRoleResponse(*rep);
        return;
    }
    static const ReplyCodeRow kRows[] = {
        {"创建角色失败，名称重复", StartUpErrorCode::CREATE_ROLE_FAILED_NAME_DUPLICATE, MessageType::CreateRoleErrorNameDuplicate},
        {"创建角色失败，名称不合法", StartUpErrorCode::CREATE_ROLE_FAILED_NAME_ILLEGAL, MessageType::CreateRoleErrorNameIllegal},
        {"创建角色失败，服务器爆满", StartUpErrorCode::CREATE_ROLE_FAILED_SERVER_FULL, MessageType::CreateRoleErrorServerFull},
        {"创建角色失败，未知错误", StartUpErrorCode::CREATE_ROLE_FAILED_UNKNOWN_ERROR, MessageType::CreateRoleErrorUnknown},
    };
    const ReplyCodeRow* row = FindReplyCodeRow(kRows, code);
    if (!row) return;
    if (auto box = StartUpModule::messageOkCallBack) box(row->kind, row->error, nullptr);
    engine::Log::Info(row->line);
}
