#pragma once
// Script bindings of the runtime atlas, the inline text images and the object-template helper.
#include "engine/lua/LuaState.h"

void BindRuntimeAtlas(engine::lua::LuaState& state);
