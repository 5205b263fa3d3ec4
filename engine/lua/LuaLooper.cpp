/*
 * Drives a Lua state's frame events from the native frame loop: SetState looks up three library
 * functions, Hook subscribes to the loop and Beat calls them with the frame's times. The
 * subscriptions are added and removed together, and life_ is checked before a call into the state.
 */
#include "engine/lua/LuaLooper.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaState.h"

namespace engine::lua {

void LuaLooper::SetState(LuaState* state) {
    Unhook();
    state_ = state;
    life_ = state ? state->life() : nullptr;
    update_ = state ? state->GetFunction("__krel_beat.Update") : LuaFunction();
    late_ = state ? state->GetFunction("__krel_beat.LateUpdate") : LuaFunction();
    fixed_ = state ? state->GetFunction("__krel_beat.FixedUpdate") : LuaFunction();
    if (state && !update_.IsAlive()) Log::Error("LuaLooper: the state's script library is not loaded", this);
    // A disabled component stays unhooked here; OnEnable subscribes it later.
    if (isActiveAndEnabled()) Hook();
}

LuaState* LuaLooper::state() const { return life_ && life_->alive ? state_ : nullptr; }

void LuaLooper::OnEnable() { Hook(); }
void LuaLooper::OnDisable() { Unhook(); }
void LuaLooper::OnDestroy() {
    Unhook();
    update_ = late_ = fixed_ = nullptr;
}

void LuaLooper::Hook() {
    // hUpdate_ stands for all three handles, with 0 meaning not hooked, so a repeated call does
    // not subscribe twice.
    if (hUpdate_ || !state_) return;
    FrameLoop& loop = FrameLoop::Instance();
    hUpdate_ = loop.onUpdate.Add([this] { Beat(update_, true, false); });
    hLate_ = loop.onLateUpdate.Add([this] { Beat(late_, false, false); });
    hFixed_ = loop.onFixedUpdate.Add([this] { Beat(fixed_, true, true); });
}

void LuaLooper::Unhook() {
    if (!hUpdate_) return;
    FrameLoop& loop = FrameLoop::Instance();
    loop.onUpdate.Remove(hUpdate_);
    loop.onLateUpdate.Remove(hLate_);
    loop.onFixedUpdate.Remove(hFixed_);
    hUpdate_ = hLate_ = hFixed_ = 0;
}

void LuaLooper::Beat(const LuaFunction& fn, bool withDelta, bool fixed) {
    if (!life_ || !life_->alive || !fn.IsAlive()) return;
    try {
        if (!withDelta) fn.Invoke<void>();
        else if (fixed) fn.Invoke<void>(Time::fixedDeltaTime());
        else fn.Invoke<void>(Time::deltaTime(), Time::unscaledDeltaTime());
    } catch (const std::exception& e) {
        // LuaException is a std::exception, so a script error ends here in the log and does not
        // unwind into the frame loop.
        Log::Exception(e, this);
    }
}

}  // namespace engine::lua
