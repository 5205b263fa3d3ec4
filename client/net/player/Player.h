#pragma once
// The mirror of the logged-in player: its base record and value tables, and
// the script view the Lua side holds. Made on first use, kept for the process.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace KrelGame::Network {

class Player;
class Guild;
class LuaGuild;

// What the scripts hold of the player.
class LuaPlayer {
public:
    explicit LuaPlayer(Player* player);
    Player* player() const { return _player; }
    LuaGuild* luaGuild() const { return _lua_guild; }

private:
    Player* _player;
    LuaGuild* _lua_guild;  // of Guild::Self, taken when the view is made
};

class Player {
public:
    static Player* Self();

    uint64_t Id = 0;
    uint32_t Role = 0;
    std::string NickName;
    std::string AutoGraph;
    uint64_t GuildId = 0;
    uint64_t CreateTime = 0;
    uint64_t Accid = 0;

    LuaPlayer* GetLua() { return _lua_player.get(); }
    // An absent key reads as 0.
    int64_t GetValue(uint32_t key) const;
    void SetValue(uint32_t key, int64_t value) { _player_values[key] = value; }
    // Clears the value and var tables (the base fields stay).
    void Init();

private:
    Player();
    std::unique_ptr<LuaPlayer> _lua_player;
    std::unordered_map<uint32_t, int64_t> _player_values;
    std::unordered_map<uint64_t, int64_t> _player_vars;
};

}  // namespace KrelGame::Network
