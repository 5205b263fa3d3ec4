#include "client/net/login/Step7/Protocol/PacketHandlerEnterRoleRep.h"

#include <memory>
#include <string>
#include <vector>

#include "client/net/login/ReplyGate.h"
#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/SubStepLoginWait.h"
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

PacketHandlerEnterRoleRep::PacketHandlerEnterRoleRep() : PacketHandler(Packet::ENTERROLE_REP) {}

void PacketHandlerEnterRoleRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtobufSerializer::Deserialize<Packet::EnterRoleRep>(body);
    if (!rep) return;
    // Unasked, it is taken only in the wait after the handshake, where entering warns and goes on.
    if (!Login::ReplyGate::Awaited(Packet::ENTERROLE_REP)) {
        Login::Login* login = Login::Login::Inst();
        auto* current = login ? login->CurrentSubStep() : nullptr;
        if (!current || !dynamic_cast<Login::SubStepLoginWait*>(current)) {
            Login::ReplyGate::Take(Packet::ENTERROLE_REP);
            return;
        }
    } else {
        Login::ReplyGate::Take(Packet::ENTERROLE_REP);
    }
    int32_t code = 0;
    switch (rep->errcode()) {
        case 0:
            engine::Log::Info("进入游戏成功");
            Login::Login::OnEnterGame(true);
            return;
        case 1: engine::Log::Info("进入游戏失败，参数错误"); code = StartUpErrorCode::ENTER_GAME_FAILED_PARAM_ERROR; break;
        case 3: engine::Log::Info("进入游戏失败，未知错误"); code = StartUpErrorCode::ENTER_GAME_FAILED_UNKNOWN_ERROR; break;
        default: break;
    }
    if (auto box = StartUpModule::messageOkCallBack) box(MessageType::SDKLoginError, code, [] { StartUpModule::Logout(); });
}
