#pragma once
// A pooled, optionally throttled holder of one Lua function: the click and
// toggle wrappers of the panel binding. Main thread only.
#include <span>

#include "client/script/Lua/CDUnit.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaValue.h"
#include "engine/pool/ObjectPool.h"

class DelayLuaFun : public CDUnit {
public:
    DelayLuaFun() = default;
    ~DelayLuaFun() override;

    static DelayLuaFun* Get();
    static DelayLuaFun* _Create();
    static void _Clear(DelayLuaFun* func);
    // The shared pool (made on first use).
    static engine::ObjectPool<DelayLuaFun*>& Pool();

    bool CanInvoke() const;
    // Calls Func when allowed; a Lua error leaves as LuaException, with the
    // time not recorded.
    void Invoke(std::span<const engine::lua::LuaValue> args);
    bool CanInvokeToggle() const;
    // The answer of the check made before the call.
    bool InvokeToggle(std::span<const engine::lua::LuaValue> args);

    float LastTriggerTime() const { return _prevTime; }
    // Back to the pool, which drops the function.
    void Release();

    engine::lua::LuaFunction Func;
    bool EnableDelay = true;
    float LastToggleTime = 0;
};
