/*
 * Ends the session when the server says so: the reason is logged and mapped to a start-up error
 * code, automatic relogin is stopped, and StartUpModule is told. It is a notice and not an answer
 * to a request, so no ReplyGate is asked.
 */
#include "client/net/login/Step7/Protocol/PacketHandlerLogoutNtf.h"

#include <memory>
#include <string>
#include <vector>

#include "client/net/login/Step7/Login.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/ProtobufSerializer.h"
#include "client/startup/Base/MessageType.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::ProtobufSerializer;

PacketHandlerLogoutNtf::PacketHandlerLogoutNtf() : PacketHandler(Packet::LOGOUT_NTF) {}

void PacketHandlerLogoutNtf::OnMessage(std::span<const uint8_t> body) {
    auto ntf = ProtobufSerializer::Deserialize<Packet::LogoutNtf>(body);
    if (!ntf) return;
    int32_t reason = ntf->reason();
    // Stays 0 for reason 0 and for reasons outside 1 to 4. Reason 2 gives LOGOUT_REASON_REPLACE;
    // reason 9 logs nothing and goes on as (9, 0), so the raw reason still tells it from a normal
    // exit.
    int32_t code = 0;
    switch (reason) {
        case 0: engine::Log::Info("退出游戏成功"); break;
        case 1: engine::Log::Info("您已被踢出游戏，请重新登陆"); code = StartUpErrorCode::LOGOUT_REASON_KICKOUT; break;
        case 2: engine::Log::Info("该账号已在其它地方登陆，请重新登陆"); code = StartUpErrorCode::LOGOUT_REASON_REPLACE; break;
        case 3: engine::Log::Info("服务器关闭"); code = StartUpErrorCode::LOGOUT_REASON_SERVER_CLOSE; break;
        case 4: engine::Log::Info("退出游戏，未知原因"); code = StartUpErrorCode::LOGOUT_REASON_UNKNOWN; break;
        default: break;
    }
    // The drop that follows is not re-verified.
    Login::StopAutoRelogin();
    StartUpModule::OnLogout(reason, code);
}

}  // namespace KrelGame::StartUp::Login
