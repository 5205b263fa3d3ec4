/*
 * Reports the account login's outcome to Login, with the token on success and an error code on
 * failure. OnMessage decodes the body, asks ReplyGate to take the reply, then branches on the
 * error code. Failures go through a table whose order must match the server's codes, and the
 * chosen row also sets Login::errorCodeVerify.
 */
#include "client/net/login/Step7/Protocol/PacketHandlerLoginRep.h"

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

PacketHandlerLoginRep::PacketHandlerLoginRep() : PacketHandler(Packet::LOGIN_REP) {}

void PacketHandlerLoginRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtobufSerializer::Deserialize<Packet::LoginRep>(body);
    if (!rep) return;
    if (!ReplyGate::Take(Packet::LOGIN_REP)) return;
    int32_t code = rep->errcode();
    if (code == 0) {
        // Stays null when a successful reply has no token, so OnLoginVerifyRep can be called with
        // true and a null token.
        std::shared_ptr<Packet::Token> token;
        if (rep->has_token()) {
            // Copied out of the reply, because the decoded message is gone when OnMessage returns
            // and the token is handed on.
            token = std::make_shared<Packet::Token>(rep->token());
            engine::Log::Info("登陆成功，accid = " + std::to_string(token->accid()) +
                              ", expiretime = " + std::to_string(token->expirytime()));
        }
        Login::OnLoginVerifyRep(true, 0, std::move(token));
        return;
    }
    static const ReplyCodeRow kRows[] = {
        {"登陆失败，参数错误", StartUpErrorCode::LOGIN_VERIFY_FAILED_PARAM_ERROR, MessageType::VerifyErrorLoginParam},
        {"登陆失败，密码错误", StartUpErrorCode::LOGIN_VERIFY_FAILED_PASSWORD_ERROR, MessageType::VerifyErrorLoginPassword},
        {"登陆失败，等待激活", StartUpErrorCode::LOGIN_VERIFY_FAILED_ACTIVATE_ERROR, MessageType::VerifyErrorLoginActivate},
        {"登陆失败，账号首创", StartUpErrorCode::LOGIN_VERIFY_FAILED_FIRSTCREATE_ERROR, MessageType::VerifyErrorLoginFirstCreate},
        {"登陆失败，数量限制", StartUpErrorCode::LOGIN_VERIFY_FAILED_NUMLIMIT_ERROR, MessageType::VerifyErrorGameOverload},
    };
    static const ReplyCodeRow kOther{"登陆失败，未知错误", StartUpErrorCode::LOGIN_VERIFY_FAILED_UNKNOWED_ERROR, MessageType::Unknown};
    // Code 3 gives kRows[2], waiting for activation; code 6 is past the five rows and gives
    // kOther, so the dereference has a row in both cases.
    const ReplyCodeRow& row = *FindReplyCodeRow(kRows, code, &kOther);
    engine::Log::Info(row.line);
    Login::OnLoginVerifyRep(false, row.error, nullptr);
    Login::errorCodeVerify = row.kind;
}

}  // namespace KrelGame::StartUp::Login
