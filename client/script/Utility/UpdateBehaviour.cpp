#include "client/script/Utility/UpdateBehaviour.h"

#include "engine/lua/LuaStack.h"

void UpdateBehaviour::Register(engine::lua::LuaFunction function) {
    // A holder owns one count of what it keeps; the replaced one goes back.
    if (action_ && !(action_ == function)) action_.Dispose();
    action_ = std::move(function);
}

void UpdateBehaviour::Unregister() {
    if (action_) action_.Dispose();
    action_ = nullptr;
}

void UpdateBehaviour::Update() {
    if (!action_) return;
    // A copy: the function may unregister itself while it runs.
    engine::lua::LuaFunction fn = action_;
    fn.Call();
}
