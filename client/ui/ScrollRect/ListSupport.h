#pragma once
// What the recycling lists share: calling a script's callback with its self
// table, the screen-wide press, the nearest child and the snapping step.
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaTable.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace ListSupport {

// Calls `fn` when it is live, with `self` first when that is live. A failing
// script is logged; the list goes on.
template <class... A>
void CallLua(const engine::lua::LuaFunction& fn, const engine::lua::LuaTable& self, const A&... args) {
    if (!fn.IsAlive()) return;
    try {
        lua_State* L = fn.GetLuaState();
        const int base = fn.BeginPCall();
        int n = 0;
        if (self.IsAlive()) {
            self.Push(L);
            ++n;
        }
        (engine::lua::Push(L, args), ...);
        n += int(sizeof...(A));
        fn.PCall(base, n);
        fn.EndPCall(base);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

// As CallLua, but the self slot is always passed (nil without a table).
template <class... A>
void CallLuaWithSelfSlot(const engine::lua::LuaFunction& fn, const engine::lua::LuaTable& self, const A&... args) {
    if (!fn.IsAlive()) return;
    try {
        lua_State* L = fn.GetLuaState();
        const int base = fn.BeginPCall();
        if (self.IsAlive()) self.Push(L);
        else lua_pushnil(L);
        (engine::lua::Push(L, args), ...);
        fn.PCall(base, 1 + int(sizeof...(A)));
        fn.EndPCall(base);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

// Releases a held reference and forgets it.
template <class R>
void Release(R& ref) {
    if (ref.IsAlive()) ref.Dispose();
    ref = nullptr;
}

// Cell sizes, gaps and per-line counts from scripts and templates: a number
// that is not finite (or a count below 1) is refused with an error line, and
// the caller keeps its old value.
bool AcceptSize(float v, const char* what, const engine::Object* list);
bool AcceptSize(engine::Vector2 v, const char* what, const engine::Object* list);
bool AcceptPerLine(int v, const engine::Object* list);

// A press anywhere on the screen: the primary mouse button, or exactly one touch.
bool IsPressHeld();

// The child of `content` whose world position is nearest to `anchor` (the
// earlier sibling on ties), as its sibling index, -1 without children;
// `offset` becomes anchor minus its position (zero without children).
int NearestChild(const engine::Transform* content, engine::Vector3 anchor, engine::Vector3& offset);

enum class SnapAxes { Horizontal = 0, Vertical = 1, Grid = 2 };

// One critically damped step of `position` toward position + the masked
// offset, smooth time dt, from rest; `speed` gets the step's final speed.
engine::Vector3 SnapStep(engine::Vector3 position, engine::Vector3 offset, SnapAxes axes, float dt, float& speed);

}  // namespace ListSupport
