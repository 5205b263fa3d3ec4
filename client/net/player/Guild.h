#pragma once
// The mirror of the player's guild and its script view. Made on first use,
// kept for the process.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace KrelGame::Network {

class Guild;

class LuaGuild {
public:
    explicit LuaGuild(Guild* guild) : _guild(guild) {}
    Guild* guild() const { return _guild; }

private:
    Guild* _guild;
};

class Guild {
public:
    static Guild* Self();

    uint64_t id = 0;
    std::string name;
    int32_t level = 0;
    std::string declaration;
    int32_t joinlimit = 0;
    int32_t needapprove = 0;
    int32_t flag = 0;

    LuaGuild* GetLua() { return _lua_guild.get(); }
    int64_t GetValue(uint32_t key) const;
    void SetValue(uint32_t key, int64_t value) { _guild_values[key] = value; }
    void Init();

private:
    Guild();
    std::unique_ptr<LuaGuild> _lua_guild;
    std::unordered_map<uint32_t, int64_t> _guild_values;
    std::unordered_map<uint64_t, int64_t> _guild_vars;
};

}  // namespace KrelGame::Network
