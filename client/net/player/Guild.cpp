#include "client/net/player/Guild.h"

namespace KrelGame::Network {

Guild* Guild::Self() {
    static Guild* self = new Guild();  // lives for the process, as the scripts' views do
    return self;
}

Guild::Guild() : _lua_guild(std::make_unique<LuaGuild>(this)) { Init(); }

int64_t Guild::GetValue(uint32_t key) const {
    auto it = _guild_values.find(key);
    return it == _guild_values.end() ? 0 : it->second;
}

void Guild::Init() {
    _guild_values.clear();
    _guild_vars.clear();
}

}  // namespace KrelGame::Network
