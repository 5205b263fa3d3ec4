#pragma once
// The mirror of the logged-in player: its base record, its value and var
// tables, and the script view the Lua side holds. Made on first use, kept for
// the process (a logout keeps it too).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

namespace Packet {
class PlayerValuesSync;
class PlayerVarsSync;
}  // namespace Packet

namespace KrelGame::Network {

class Player;
class LuaGuild;

// Key (32 bits) to value; the native side itself reads keys 1 (balance), 5 (level) and 17 (VIP level).
class PlayerValues {
public:
    explicit PlayerValues(Player* player) : _player(player) {}
    // 0 when absent.
    int64_t GetValue(uint32_t key) const;
    void Init() { _values.clear(); }
    // Each entry in order; a change with a source of 0 or more is announced.
    void OnValuesSync(const Packet::PlayerValuesSync& message);
    void OnValueChange(uint32_t key, int64_t delta, int32_t source);

private:
    Player* _player;
    std::unordered_map<uint32_t, int64_t> _values;
};

// Group (high 32 bits) and id (low 32 bits) to value.
class PlayerVars {
public:
    explicit PlayerVars(Player* player) : _player(player) {}
    int64_t GetVar(uint32_t group, uint32_t id) const;
    void Init() { _vars.clear(); }
    void Clear() { _vars.clear(); }
    void OnSync(const Packet::PlayerVarsSync& message);

private:
    Player* _player;
    std::unordered_map<uint64_t, int64_t> _vars;
};

// What the scripts hold of the player.
class LuaPlayer {
public:
    explicit LuaPlayer(Player* player);
    Player* player() const { return _player; }
    LuaGuild* luaGuild() const { return _lua_guild; }

    uint64_t Id() const;
    uint32_t Role() const;
    const std::string& NickName() const;
    uint64_t GuildId() const;
    const std::string& AutoGraph() const;
    uint64_t CreateTime() const;
    void SetRole(uint32_t role);
    void SetNickName(std::string nickname);
    // 0 also clears the guild's tables (its base fields stay).
    void SetGuildId(uint64_t guildid);
    void SetAutoGraph(std::string autograph);
    int64_t GetVar(uint32_t group, uint32_t id) const;
    int64_t GetValue(uint32_t key) const;
    // The guild's view while the player has a guild, else null.
    LuaGuild* GetMyGuild() const;
    // Sends the payload to the server, kept for retransmission until acknowledged.
    void CallServerScript(std::span<const uint8_t> bytes) const;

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
    PlayerValues& GetValues() { return *_player_values; }
    PlayerVars& GetVars() { return *_player_vars; }
    int64_t GetValue(uint32_t key) const { return _player_values->GetValue(key); }

    // Clears the value and var tables (the base fields stay).
    void Init();
    // The scripts' hooks: Player.OnLogin, Player.OnLogout, Player.OnRelease.
    void OnLogin(bool hasRole);
    void OnLogout();
    void Release();
    // A server payload for Rpc.OnCallScript, as a Lua string of those bytes.
    void OnRemoteScriptCall(std::span<const uint8_t> bytes);

private:
    Player();
    std::unique_ptr<LuaPlayer> _lua_player;
    std::unique_ptr<PlayerValues> _player_values;
    std::unique_ptr<PlayerVars> _player_vars;
};

}  // namespace KrelGame::Network
