#pragma once
// Entry functions of the native Lua modules the scripts use. cjson, lpeg and
// socket.core come from Debian's static archives (C names); `bit` is the
// runtime's own; pb and protobuf.c are ours.
#include <lua.hpp>

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
}

namespace engine::lua {
// Protocol buffers over libprotobuf's descriptor pool and dynamic messages.
int luaopen_pb(lua_State* L);
int luaopen_protobuf_c(lua_State* L);
}  // namespace engine::lua
