#pragma once
namespace engine::lua {
class LuaState;
}

// PackageCustomSystem.PackageCustomCfgMgr for the scripts.
void BindPackageCustom(engine::lua::LuaState& state);
