#include "client/net/player/Player.h"

#include "client/net/player/Guild.h"

namespace KrelGame::Network {

LuaPlayer::LuaPlayer(Player* player) : _player(player), _lua_guild(Guild::Self()->GetLua()) {}

Player* Player::Self() {
    static Player* self = new Player();  // lives for the process, as the scripts' views do
    return self;
}

Player::Player() : _lua_player(std::make_unique<LuaPlayer>(this)) { Init(); }

int64_t Player::GetValue(uint32_t key) const {
    auto it = _player_values.find(key);
    return it == _player_values.end() ? 0 : it->second;
}

void Player::Init() {
    _player_values.clear();
    _player_vars.clear();
}

}  // namespace KrelGame::Network
