/*
 * Keeps the native copy of guild data that syncs fill and scripts read. Packet handlers write the
 * base fields and the two tables; a value change then goes to the Guild script hook, while var
 * changes are stored without one. The script view holds no data of its own and forwards to the one
 * Guild instance, so native code and scripts see the same state.
 */
#include "client/net/player/Guild.h"

#include "client/net/player/MirrorHooks.h"
#include "packet/player.pb.h"

namespace KrelGame::Network {

using engine::lua::LuaValue;

using Mirror::CallHook;

// Looks up with find, not [], so reading an unknown key adds no entry.
int64_t GuildValues::GetValue(uint32_t key) const {
    auto it = _values.find(key);
    return it == _values.end() ? 0 : it->second;
}

void GuildValues::OnValuesSync(const Packet::GuildValuesSync& message) {
    // With 500 stored, 300 from source 2 is stored and announced as -200; from source -1 it is
    // only stored.
    Mirror::SyncValues(_values, message, [this](uint32_t key, int64_t delta, int32_t source) { OnValueChange(key, delta, source); });
}

void GuildValues::OnValueChange(uint32_t key, int64_t delta, int32_t source) {
    // The guild's change crosses as a 64-bit integer, the player's as a double.
    CallHook("Guild", "OnValueChange", _guild->GetLua(), {LuaValue(double(key)), LuaValue(delta), LuaValue(double(source))});
}

void GuildValues::OnBaseValueChange() {
    CallHook("Guild", "OnValueChange", _guild->GetLua(), {LuaValue(100.0), LuaValue(), LuaValue()});
}

int64_t GuildVars::GetVar(uint32_t group, uint32_t id) const {
    // Group and id share one 64-bit key: group 2, id 5 reads 0x200000005. Synced keys are stored
    // as they arrive, so they must use this packing.
    auto it = _vars.find(Mirror::VarKey(group, id));
    return it == _vars.end() ? 0 : it->second;
}

uint64_t LuaGuild::Id() const { return _guild->id; }
const std::string& LuaGuild::Name() const { return _guild->name; }
const std::string& LuaGuild::GetDeclaration() const { return _guild->declaration; }
void LuaGuild::SetName(std::string nickname) { _guild->name = std::move(nickname); }
void LuaGuild::SetDeclaration(std::string declaration) { _guild->declaration = std::move(declaration); }
void LuaGuild::SetJoinLvlLimit(int32_t join_lvl_limit) { _guild->joinlimit = join_lvl_limit; }
int32_t LuaGuild::GetJionLvlLimit() const { return _guild->joinlimit; }
int32_t LuaGuild::GetIsNeedApprove() const { return _guild->needapprove; }
int32_t LuaGuild::GetFlag() const { return _guild->flag; }
int64_t LuaGuild::GetVar(uint32_t group, uint32_t id) const { return _guild->GetVars().GetVar(group, id); }
int64_t LuaGuild::GetValue(uint32_t key) const { return _guild->GetValues().GetValue(key); }
void LuaGuild::Clear() { _guild->Init(); }
void LuaGuild::SetIsNeedApprove(int32_t value) { _guild->needapprove = value; }
void LuaGuild::SetFlag(int32_t value) { _guild->flag = value; }

Guild* Guild::Self() {
    static Guild* self = new Guild();  // lives for the process, as the scripts' views of it do
    return self;
}

Guild::Guild() {
    _lua_guild = std::make_unique<LuaGuild>(this);
    _guild_values = std::make_unique<GuildValues>(this);
    _guild_vars = std::make_unique<GuildVars>(this);
    // Init dereferences both tables, so it must come after they are made.
    Init();
}

void Guild::Init() {
    _guild_values->Init();
    _guild_vars->Init();
}

void Guild::Release() { CallHook("Guild", "OnRelease", GetLua()); }

}  // namespace KrelGame::Network
