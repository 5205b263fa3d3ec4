#include "client/net/login/Step7/Protocol/PacketHandlerLoginAckRep.h"

#include <memory>
#include <string>
#include <vector>

#include "client/net/login/LoginRecord.h"
#include <google/protobuf/descriptor.h>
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

namespace {
// The value's name, or its number when the schema has none.
std::string EnumName(const google::protobuf::EnumDescriptor* type, int32_t value) {
    const google::protobuf::EnumValueDescriptor* v = type->FindValueByNumber(value);
    return v ? v->name() : std::to_string(value);
}
}  // namespace

PacketHandlerLoginAckRep::PacketHandlerLoginAckRep() : PacketHandler(Packet::LOGIN_ACK_REP) {}

void PacketHandlerLoginAckRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtobufSerializer::Deserialize<Packet::LoginAckRep>(body);
    if (!rep) return;
    int32_t code = rep->errcode();
    engine::Log::Info("登录响应，错误码：" + EnumName(Packet::LoginAckRep_ErrorCode_descriptor(), code) +
                      ",返回码：" + EnumName(Packet::LoginAckRep_GoBackCode_descriptor(), rep->gobackcode()));
    if (code == 0) {
        Login::OnGameVerifyRep(true, rep->gobackcode(), 0);
        LoginRecord::AddRecord(Login::Zone());
        return;
    }
    static const ReplyCodeRow kRows[] = {
        {"登陆失败，验证错误", StartUpErrorCode::GAME_VERIFY_FAILED_VERIFY_ERROR, MessageType::VerifyErrorGameVerify},
        {"登陆失败，超过负载", StartUpErrorCode::GAME_VERIFY_FAILED_OVERLOAD_ERROR, MessageType::VerifyErrorGameOverload},
        {"登陆失败，序列号错误", StartUpErrorCode::GAME_VERIFY_FAILED_SEQ_ERROR, MessageType::VerifyErrorGameVerify},
        {"登陆失败，未知错误", StartUpErrorCode::GAME_VERIFY_FAILED_UNKNOWN_ERROR, MessageType::VerifyErrorGameVerify},
    };
    const ReplyCodeRow* row = FindReplyCodeRow(kRows, code);
    if (!row) return;  // unknown codes: the handshake runs into its time-out
    engine::Log::Info(row->line);
    Login::OnGameVerifyRep(false, rep->gobackcode(), row->error);
    Login::errorCodeVerify = row->kind;
}

}  // namespace KrelGame::StartUp::Login
