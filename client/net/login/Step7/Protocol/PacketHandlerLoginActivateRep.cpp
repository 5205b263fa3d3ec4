/*
 * Turns the server's activation reply into one login callback. OnMessage decodes the body, lets
 * ReplyGate take the reply, then reports success at once or looks the failure code up in a table.
 * A failure is logged, passed to Login with its start-up error code, and its box kind is left in
 * Login::errorCodeVerify.
 */
#include "client/net/login/Step7/Protocol/PacketHandlerLoginActivateRep.h"

#include <memory>
#include <string>
#include <vector>

#include "client/net/login/ReplyGate.h"
#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/Protocol/ReplyCodeRow.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/ProtobufSerializer.h"
#include "client/startup/Base/MessageType.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::ProtobufSerializer;

PacketHandlerLoginActivateRep::PacketHandlerLoginActivateRep() : PacketHandler(Packet::LOGIN_ACTIVATE_REP) {}

void PacketHandlerLoginActivateRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtobufSerializer::Deserialize<Packet::LoginActivateRep>(body);
    if (!rep) return;
    // Runs after decoding, so an undecodable body returns without touching the gate; a reply the
    // gate turns down changes no login state.
    if (!ReplyGate::Take(Packet::LOGIN_ACTIVATE_REP)) return;
    int32_t code = rep->errcode();
    if (code == 0) {
        engine::Log::Info("激活成功");
        Login::OnLoginActivateRep(true, 0);
        return;
    }
    static const ReplyCodeRow kRows[] = {
        {"激活失败，参数错误", StartUpErrorCode::LOGIN_ACTIVATE_FAILED_PARAM_ERROR, MessageType::ActivateErrorParam},
        {"激活失败，激活码已被使用", StartUpErrorCode::LOGIN_ACTIVATE_FAILED_REUSE_ERROR, MessageType::ActivateErrorReuse},
        {"激活失败，激活码不存在", StartUpErrorCode::LOGIN_ACTIVATE_FAILED_NOCODE_ERROR, MessageType::ActivateErrorNoCode},
    };
    static const ReplyCodeRow kOther{"激活失败，未知错误", StartUpErrorCode::LOGIN_ACTIVATE_FAILED_UNKONOWN_ERROR,
                            MessageType::ActivateErrorUnknown};
    // Code 2 picks kRows[1], the reused code, while 4 or -1 is outside the table and gives kOther.
    // Passing &kOther keeps the result non-null.
    const ReplyCodeRow& row = *FindReplyCodeRow(kRows, code, &kOther);
    engine::Log::Info(row.line);
    Login::OnLoginActivateRep(false, row.error);
    Login::errorCodeVerify = row.kind;
}

}  // namespace KrelGame::StartUp::Login
