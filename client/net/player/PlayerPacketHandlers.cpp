/*
 * Turns incoming sync packets into updates of the player and guild mirrors, and hands script
 * payloads to the player. Each handler gives its packet id to the base class, decodes the body
 * into the matching message type, and leaves the mirror alone if that fails. Table syncs merge:
 * keys the message does not name keep their values. The base-info handlers fill the fields first
 * and only then notify others, who may read the mirror.
 */
#include "client/net/player/PlayerPacketHandlers.h"

#include <string>

#include "client/net/netproto/Packet.h"
#include "client/net/netproto/ProtobufSerializer.h"
#include "client/net/player/Guild.h"
#include "client/net/player/Player.h"
#include "client/startup/StartUpController.h"
#include "engine/core/Log.h"
#include "packet/player.pb.h"
#include "packet/rpc.pb.h"

namespace KrelGame::Network {

namespace {
// A body that does not decode is dropped with an error line; the mirror stays as it was.
template <class M>
std::unique_ptr<M> Decode(std::span<const uint8_t> body, const char* what) {
    // Null means the error is already logged, so callers just return.
    auto message = ProtobufSerializer::Deserialize<M>(body);
    if (!message) engine::Log::Error(std::string("[Player]") + what + " does not decode; dropped");
    return message;
}
}  // namespace

PacketHandlerScriptCallNtf::PacketHandlerScriptCallNtf() : PacketHandler(Packet::SCRIPTCALL_NTF) {}
void PacketHandlerScriptCallNtf::OnMessage(std::span<const uint8_t> body) {
    auto m = Decode<Packet::ScriptCallNtf>(body, "ScriptCallNtf");
    if (!m) return;
    const std::string& buff = m->buff();
    // The span points into the decoded message, so m must live until the call returns; the script
    // side gets its own copy as a string.
    Player::Self()->OnRemoteScriptCall(std::span(reinterpret_cast<const uint8_t*>(buff.data()), buff.size()));
}

PacketHandlerPlayerBaseInfoSync::PacketHandlerPlayerBaseInfoSync() : PacketHandler(Packet::PLAYER_BASEINFO_SYNC) {}
void PacketHandlerPlayerBaseInfoSync::OnMessage(std::span<const uint8_t> body) {
    auto m = Decode<Packet::PlayerBaseInfoSync>(body, "PlayerBaseInfoSync");
    if (!m) return;
    Player* p = Player::Self();
    // GuildId and Accid are not touched here, so they keep their earlier values.
    p->Id = m->id();
    p->Role = m->role();
    p->NickName = m->nickname();
    p->AutoGraph = m->autograph();
    p->CreateTime = m->createtime();
    engine::Log::Info("【玩家】基础信息同步，角色ID = " + std::to_string(p->Id) + ", 职业 = " + std::to_string(p->Role) +
                      ", 昵称 = " + p->NickName + ", 创建时间 = " + std::to_string(p->CreateTime));
    // Runs after the copy, so whatever the controller starts finds the new fields in the mirror.
    // The message it receives is destroyed when this handler returns.
    if (auto* controller = KrelGame::StartUp::StartUpController::instance()) controller->OnPlayerLogin(*m);
    else engine::Log::Warning("[Player]no start-up controller: the base info stays in the mirror only");
}

PacketHandlerPlayerValuesSync::PacketHandlerPlayerValuesSync() : PacketHandler(Packet::PLAYER_VALUES_SYNC) {}
void PacketHandlerPlayerValuesSync::OnMessage(std::span<const uint8_t> body) {
    if (auto m = Decode<Packet::PlayerValuesSync>(body, "PlayerValuesSync")) Player::Self()->GetValues().OnValuesSync(*m);
}

PacketHandlerPlayerVarsSync::PacketHandlerPlayerVarsSync() : PacketHandler(Packet::PLAYER_VARS_SYNC) {}
void PacketHandlerPlayerVarsSync::OnMessage(std::span<const uint8_t> body) {
    if (auto m = Decode<Packet::PlayerVarsSync>(body, "PlayerVarsSync")) Player::Self()->GetVars().OnSync(*m);
}

PacketHandlerGuildBaseInfoSync::PacketHandlerGuildBaseInfoSync() : PacketHandler(Packet::GUILD_BASEINFO_SYNC) {}
void PacketHandlerGuildBaseInfoSync::OnMessage(std::span<const uint8_t> body) {
    auto m = Decode<Packet::GuildBaseInfoSync>(body, "GuildBaseInfoSync");
    if (!m) return;
    Guild* g = Guild::Self();
    g->id = m->id();
    g->name = m->name();
    g->declaration = m->declaration();
    g->joinlimit = m->joinlimit();
    g->needapprove = m->needapprove();
    g->flag = m->flag();
    // Called after the fields are set, so a script reading the guild view from this hook sees the
    // new ones. It runs for each decoded packet, even when nothing changed.
    g->GetValues().OnBaseValueChange();
    engine::Log::Info("【公会】基础信息同步，公会ID = " + std::to_string(g->id) + "，等级 = " + std::to_string(g->level) +
                      ", 昵称 = " + g->name + "，旗帜 = " + std::to_string(g->flag));
}

PacketHandlerGuildValuesSync::PacketHandlerGuildValuesSync() : PacketHandler(Packet::GUILD_VALUES_SYNC) {}
void PacketHandlerGuildValuesSync::OnMessage(std::span<const uint8_t> body) {
    if (auto m = Decode<Packet::GuildValuesSync>(body, "GuildValuesSync")) Guild::Self()->GetValues().OnValuesSync(*m);
}

PacketHandlerGuildVarsSync::PacketHandlerGuildVarsSync() : PacketHandler(Packet::GUILD_VARS_SYNC) {}
void PacketHandlerGuildVarsSync::OnMessage(std::span<const uint8_t> body) {
    auto m = Decode<Packet::GuildVarsSync>(body, "GuildVarsSync");
    if (!m) return;
    // Unlike the player's vars, these are stored without a script call. If a key appears twice,
    // the last value stays.
    for (const auto& v : m->vars()) Guild::Self()->GetVars().OnSync(v.key(), v.value());
}

}  // namespace KrelGame::Network
