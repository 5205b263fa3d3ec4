#pragma once
// The start-up and language classes in the binding table: the client
// environment, the built-in configuration, the text facade, the deployment
// records the scripts read and the language module.
namespace engine::lua {
class LuaState;
}

void BindStartUpAndLanguage(engine::lua::LuaState& state);

// The start-up host (global `StartUpController`) and `StartUpFinished`.
void BindStartUpController(engine::lua::LuaState& state);
