#pragma once
// The per-frame looper: a component that raises the script events
// "UpdateBeat" (after every Update callback of the frame), "LateUpdateBeat"
// (after every LateUpdate) and "FixedUpdateBeat" (each fixed step) of the
// built-in library in its Lua state. An error in a handler is logged by the
// library and the other handlers still run.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/lua/LuaFunction.h"

namespace engine::lua {

class LuaState;

class LuaLooper : public Behaviour {
public:
    // The state must have been started (its library loaded).
    void SetState(LuaState* state);
    LuaState* state() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Hook();
    void Unhook();
    void Beat(const LuaFunction& fn, bool withDelta, bool fixed);

    LuaState* state_ = nullptr;
    std::shared_ptr<detail::StateLife> life_;
    LuaFunction update_, late_, fixed_;
    EventHandle hUpdate_ = 0, hLate_ = 0, hFixed_ = 0;
};

}  // namespace engine::lua
