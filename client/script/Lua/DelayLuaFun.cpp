/*
 * Wraps a Lua function so that repeated events can be throttled, and recycles the wrappers through
 * one pool. Get hands out a wrapper, the caller sets Func and the timing, and Release empties it
 * again. Clicks and toggles keep separate last-call times.
 */
#include "client/script/Lua/DelayLuaFun.h"

#include "client/script/Manager/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

DelayLuaFun::~DelayLuaFun() {
    if (Func.IsAlive()) Func.Dispose();
}

engine::ObjectPool<DelayLuaFun*>& DelayLuaFun::Pool() {
    static engine::ObjectPool<DelayLuaFun*> pool(
        [] { return _Create(); }, {}, [](DelayLuaFun*& f) { _Clear(f); }, [](DelayLuaFun*& f) { delete f; }, true, 10,
        10000);
    return pool;
}

DelayLuaFun* DelayLuaFun::Get() { return Pool().Get(); }

DelayLuaFun* DelayLuaFun::_Create() {
    auto* f = new DelayLuaFun();
    f->EnableDelay = true;
    f->Interval = 1.0f;
    return f;
}

void DelayLuaFun::_Clear(DelayLuaFun* func) {
    if (!func) return;
    // Drops the Lua function while the wrapper waits in the pool.
    if (func->Func.IsAlive()) func->Func.Dispose();
    func->Func = nullptr;
    func->EnableDelay = true;
}

void DelayLuaFun::Release() { Pool().Release(this); }

bool DelayLuaFun::CanInvoke() const {
    if (Tovrel::GameManager::OnReseting()) {
        engine::Log::Warning("Current is logout invoking,forbid invoke click event");
        return false;
    }
    if (!EnableDelay) return true;
    return engine::Time::time() - _prevTime >= Interval;
}

void DelayLuaFun::Invoke(std::span<const engine::lua::LuaValue> args) {
    if (!CanInvoke()) return;
    if (Func.IsAlive()) Func.CallWith(args);
    // Recorded even when Func is not alive, so an empty call also starts the interval.
    _prevTime = engine::Time::time();
}

bool DelayLuaFun::CanInvokeToggle() const {
    if (Tovrel::GameManager::OnReseting()) {
        engine::Log::Warning("Current is logout invoking,forbid invoke click toggle event");
        return false;
    }
    if (!EnableDelay) return true;
    // Strictly greater, unlike CanInvoke: with Interval 1 and a last call at 5.0, time 6.0 passes
    // a click but not a toggle.
    return engine::Time::time() - LastToggleTime > Interval;
}

bool DelayLuaFun::InvokeToggle(std::span<const engine::lua::LuaValue> args) {
    bool can = CanInvokeToggle();
    if (can) {
        if (Func.IsAlive()) Func.CallWith(args);
        LastToggleTime = engine::Time::time();
    }
    return can;
}
