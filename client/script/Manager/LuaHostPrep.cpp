#include "client/script/Manager/LuaHostPrep.h"

#include "client/script/Lua/LuaBinder.h"
#include "engine/core/Time.h"

namespace {
LuaHostPrep* g_current = nullptr;
}  // namespace

LuaHostPrep::LuaHostPrep() { g_current = this; }

LuaHostPrep::~LuaHostPrep() {
    if (g_current == this) g_current = nullptr;
}

LuaHostPrep* LuaHostPrep::Current() { return g_current; }

std::unique_ptr<engine::lua::LuaState> LuaHostPrep::NewState() {
    auto state = std::make_unique<engine::lua::LuaState>();
    state->OpenNativeModules();
    lua_settop(state->L(), 0);
    return state;
}

bool LuaHostPrep::Done() const { return taken_ || next_ > LuaBinder::PieceCount(); }

bool LuaHostPrep::Step() {
    if (Done()) return false;
    try {
        if (next_ == 0) {
            state_ = NewState();
            // Binding only adds reachable tables and closures: the collector
            // waits until the whole table is made, as in LuaBinder::Bind.
            lua_gc(state_->L(), LUA_GCSTOP, 0);
        } else {
            const double start = engine::Time::realtimeSinceStartupAsDouble();
            LuaBinder::BindPiece(*state_, next_ - 1);
            bindSeconds_ += engine::Time::realtimeSinceStartupAsDouble() - start;
            if (next_ == LuaBinder::PieceCount()) lua_gc(state_->L(), LUA_GCRESTART, -1);
        }
    } catch (...) {
        // Nothing to offer: InitStart makes its own state and meets the failure there.
        state_.reset();
        taken_ = true;
        return false;
    }
    ++next_;
    return !Done();
}

std::unique_ptr<engine::lua::LuaState> LuaHostPrep::Take(double& bindSeconds) {
    if (taken_) return nullptr;
    while (Step()) {
    }
    taken_ = true;
    bindSeconds = bindSeconds_;
    return std::move(state_);
}
