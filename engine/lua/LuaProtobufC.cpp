#include "engine/lua/LuaNativeModules.h"

namespace engine::lua {
int luaopen_protobuf_c(lua_State* L) {
    lua_newtable(L);
    return 1;
}
}  // namespace engine::lua
