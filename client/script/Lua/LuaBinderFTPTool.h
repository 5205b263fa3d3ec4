#pragma once
// The developer SFTP tool and its credential type in the binding table.
namespace engine::lua {
class LuaState;
}

void BindFTPTool(engine::lua::LuaState& state);
