/*
 * Holds the client's copy of the player and carries script calls both ways between Lua and the
 * server. Syncs write the tables and tell the scripts, and announced value changes also reach the
 * SDK manager; the script view reads and writes the same single Player. Building the Player also
 * builds the Guild if needed, since the view takes the guild's view in its constructor. Login and
 * logout only notify the scripts and clear nothing here.
 */
#include "client/net/player/Player.h"

#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/net/player/Guild.h"
#include "client/net/player/MirrorHooks.h"
#include "client/platform/SDK/SDKManager.h"
#include "packet/player.pb.h"
#include "packet/rpc.pb.h"

namespace KrelGame::Network {

using engine::lua::LuaValue;

using Mirror::CallHook;
using Mirror::VarKey;

int64_t PlayerValues::GetValue(uint32_t key) const {
    auto it = _values.find(key);
    return it == _values.end() ? 0 : it->second;
}

void PlayerValues::OnValuesSync(const Packet::PlayerValuesSync& message) {
    // A sync may change thousands of values: the hook's calls share their setup.
    Mirror::HookCalls hook("Player", "OnValueChange", _player->GetLua());
    // Each value is stored before its calls run, so a hook that reads the key back sees the new
    // value, while later entries of the same sync are not stored yet. With 100 stored, 130 from
    // source 1 announces 30. Without a bound script class the hook does nothing, but the SDK
    // manager is still told.
    Mirror::SyncValues(_values, message, [&](uint32_t key, int64_t delta, int32_t source) {
        hook(double(key), double(delta), double(source));
        SDKManager::Instance()->OnValueChanged(key, delta, source);
    });
}

void PlayerValues::OnValueChange(uint32_t key, int64_t delta, int32_t source) {
    CallHook("Player", "OnValueChange", _player->GetLua(),
             {LuaValue(double(key)), LuaValue(double(delta)), LuaValue(double(source))});
    SDKManager::Instance()->OnValueChanged(key, delta, source);
}

int64_t PlayerVars::GetVar(uint32_t group, uint32_t id) const {
    auto it = _vars.find(VarKey(group, id));
    return it == _vars.end() ? 0 : it->second;
}

void PlayerVars::OnSync(const Packet::PlayerVarsSync& message) {
    for (const auto& v : message.vars()) _vars[v.key()] = v.value();
    // Called once, after all entries are stored and without arguments, so the scripts have to look
    // up the vars they need.
    Tovrel::Util::CallMethod("Player", "OnPlayerVarsSync", {});
}

// Runs inside the first Player::Self call, while its static is still being initialised, so Guild's
// constructor must not call Player::Self.
LuaPlayer::LuaPlayer(Player* player) : _player(player), _lua_guild(Guild::Self()->GetLua()) {}

uint64_t LuaPlayer::Id() const { return _player->Id; }
uint32_t LuaPlayer::Role() const { return _player->Role; }
const std::string& LuaPlayer::NickName() const { return _player->NickName; }
uint64_t LuaPlayer::GuildId() const { return _player->GuildId; }
const std::string& LuaPlayer::AutoGraph() const { return _player->AutoGraph; }
uint64_t LuaPlayer::CreateTime() const { return _player->CreateTime; }
void LuaPlayer::SetRole(uint32_t role) { _player->Role = role; }
void LuaPlayer::SetNickName(std::string nickname) { _player->NickName = std::move(nickname); }
void LuaPlayer::SetAutoGraph(std::string autograph) { _player->AutoGraph = std::move(autograph); }

void LuaPlayer::SetGuildId(uint64_t guildid) {
    _player->GuildId = guildid;
    if (guildid == 0) Guild::Self()->Init();
}

int64_t LuaPlayer::GetVar(uint32_t group, uint32_t id) const { return _player->GetVars().GetVar(group, id); }
int64_t LuaPlayer::GetValue(uint32_t key) const { return _player->GetValues().GetValue(key); }
LuaGuild* LuaPlayer::GetMyGuild() const { return _player->GuildId != 0 ? _lua_guild : nullptr; }

void LuaPlayer::CallServerScript(std::span<const uint8_t> bytes) const {
    Packet::ScriptCallNtf call;
    // set_buff copies the bytes, so the span need only stay valid during this call.
    call.set_buff(bytes.data(), bytes.size());
    Net::Instance().Send(Packet::SCRIPTCALL_NTF, call, true);
}

Player* Player::Self() {
    static Player* self = new Player();  // lives for the process, as the scripts' views of it do
    return self;
}

Player::Player() {
    _lua_player = std::make_unique<LuaPlayer>(this);
    _player_values = std::make_unique<PlayerValues>(this);
    _player_vars = std::make_unique<PlayerVars>(this);
    Init();
}

void Player::Init() {
    _player_values->Init();
    _player_vars->Init();
}

void Player::OnLogin(bool hasRole) { CallHook("Player", "OnLogin", GetLua(), {LuaValue(hasRole)}); }
void Player::OnLogout() { CallHook("Player", "OnLogout", GetLua()); }
void Player::Release() { CallHook("Player", "OnRelease", GetLua()); }

void Player::OnRemoteScriptCall(std::span<const uint8_t> bytes) {
    // The length is passed explicitly, so zero bytes inside the payload are kept in the string.
    Tovrel::Util::CallMethod("Rpc", "OnCallScript",
                             {LuaValue(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()))});
}

}  // namespace KrelGame::Network
