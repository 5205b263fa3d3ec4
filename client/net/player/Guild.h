#pragma once
// The mirror of the player's guild and its script view. Made on first use,
// kept for the process.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Packet {
class GuildValuesSync;
}  // namespace Packet

namespace KrelGame::Network {

class Guild;

class GuildValues {
public:
    explicit GuildValues(Guild* guild) : _guild(guild) {}
    int64_t GetValue(uint32_t key) const;
    void Init() { _values.clear(); }
    void OnValuesSync(const Packet::GuildValuesSync& message);
    void OnValueChange(uint32_t key, int64_t delta, int32_t source);
    // After a base-info sync: Guild.OnValueChange with key 100 and no change or source.
    void OnBaseValueChange();

private:
    Guild* _guild;
    std::unordered_map<uint32_t, int64_t> _values;
};

class GuildVars {
public:
    explicit GuildVars(Guild* guild) : _guild(guild) {}
    int64_t GetVar(uint32_t group, uint32_t id) const;
    void Init() { _vars.clear(); }
    void Clear() { _vars.clear(); }
    void OnSync(uint64_t key, int64_t value) { _vars[key] = value; }

private:
    Guild* _guild;
    std::unordered_map<uint64_t, int64_t> _vars;
};

// What the scripts hold of the guild.
class LuaGuild {
public:
    explicit LuaGuild(Guild* guild) : _guild(guild) {}
    Guild* guild() const { return _guild; }

    uint64_t Id() const;
    const std::string& Name() const;
    const std::string& GetDeclaration() const;
    void SetName(std::string nickname);
    void SetDeclaration(std::string declaration);
    void SetJoinLvlLimit(int32_t join_lvl_limit);
    int32_t GetJionLvlLimit() const;
    int32_t GetIsNeedApprove() const;
    int32_t GetFlag() const;
    int64_t GetVar(uint32_t group, uint32_t id) const;
    int64_t GetValue(uint32_t key) const;
    // Clears the guild's value and var tables.
    void Clear();
    // Native only: the scripts cannot reach these two.
    void SetIsNeedApprove(int32_t value);
    void SetFlag(int32_t value);

private:
    Guild* _guild;
};

class Guild {
public:
    static Guild* Self();

    uint64_t id = 0;
    std::string name;
    int32_t level = 0;  // no message fills it
    std::string declaration;
    int32_t joinlimit = 0;
    int32_t needapprove = 0;
    int32_t flag = 0;

    LuaGuild* GetLua() { return _lua_guild.get(); }
    GuildValues& GetValues() { return *_guild_values; }
    GuildVars& GetVars() { return *_guild_vars; }
    int64_t GetValue(uint32_t key) const { return _guild_values->GetValue(key); }

    // Clears both tables.
    void Init();
    // Guild.OnRelease (nothing in the client calls it).
    void Release();

private:
    Guild();
    std::unique_ptr<LuaGuild> _lua_guild;
    std::unique_ptr<GuildValues> _guild_values;
    std::unique_ptr<GuildVars> _guild_vars;
};

}  // namespace KrelGame::Network
