/*
 * Gives scripts the animator, animation and particle classes in the "KrelEngine" module.
 * BindAnimation first builds one shared metatable in the Lua registry, then registers the classes.
 * When a script asks an animator for its current state, the answer passes through StateInfoTable,
 * which copies it into a new Lua table and attaches that metatable. This is how StateInfoIsName
 * becomes callable on the result.
 */
#include "client/script/Lua/LuaBinderAnimation.h"

#include <cstring>
#include <string>

#include <lua.hpp>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaTable.h"

namespace {

using engine::lua::LuaModule;
using engine::lua::LuaState;
using engine::lua::LuaTable;

constexpr const char* kStateInfoMeta = "KrelEngine.AnimatorStateInfo";

// info:IsName(name): plain C, nothing can throw through the Lua frames.
int StateInfoIsName(lua_State* L) {
    // The info table must be argument 1, so scripts call this with a colon, as in
    // info:IsName("Run").
    lua_getfield(L, 1, "name");
    size_t n = 0, m = 0;
    const char* have = lua_tolstring(L, -1, &n);
    // The type test comes first because lua_tolstring also turns numbers into strings. IsName(5)
    // is therefore false even for a state named "5".
    const char* want = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &m) : nullptr;
    // A state without a name matches nothing, not even "". Lengths are compared before the bytes,
    // so memcmp stays inside both strings: "Run" against "RunFast" stops at 3 against 7.
    lua_pushboolean(L, have && want && n > 0 && n == m && std::memcmp(have, want, n) == 0);
    return 1;
}

// A state's info reads as a table of values with IsName as its method.
LuaTable StateInfoTable(LuaState& state, const engine::AnimatorStateInfo& info) {
    // The values are copied once, so a script that follows normalizedTime has to ask the animator
    // again for a fresh table.
    lua_State* L = state.L();
    LuaTable t = LuaTable::Create(L);
    t.Set("name", info.name);
    t.Set("normalizedTime", double(info.normalizedTime));
    t.Set("length", double(info.length));
    t.Set("loop", info.loop);
    // The table goes on the stack only to receive its metatable. lua_setmetatable takes the
    // metatable off, and the final pop removes the table, leaving the stack as it was.
    t.Push(L);
    luaL_getmetatable(L, kStateInfoMeta);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    return t;
}

}  // namespace

void BindAnimation(LuaState& state) {
    lua_State* L = state.L();
    // For a name already registered, luaL_newmetatable returns 0 but still pushes the existing
    // table. A second call thus skips the filling, and the pop below is right in both cases.
    if (luaL_newmetatable(L, kStateInfoMeta)) {
        lua_newtable(L);
        lua_pushcfunction(L, StateInfoIsName);
        lua_setfield(L, -2, "IsName");
        lua_setfield(L, -2, "__index");
    }
    lua_pop(L, 1);

    using engine::Animation;
    using engine::Animator;
    using engine::ParticleSystem;
    LuaModule m = state.Module("KrelEngine");
    m.Class<Animator, engine::Behaviour>("Animator")
        .Property("speed", [](Animator* a) { return a->speed(); }, [](Animator* a, float v) { a->SetSpeed(v); })
        .Method("Play", [](Animator* a, const std::string& s) { a->Play(s); })
        .Method("Play", [](Animator* a, const std::string& s, int32_t layer) { a->Play(s, layer); })
        .Method("Play", [](Animator* a, const std::string& s, int32_t layer, float t) { a->Play(s, layer, t); })
        .Method("GetBool", [](Animator* a, const std::string& n) { return a->GetBool(n); })
        .Method("SetBool", [](Animator* a, const std::string& n, bool v) { a->SetBool(n, v); })
        .Method("GetCurrentAnimatorStateInfo", [st = &state](Animator* a, int32_t layer) {
            // The lambda holds a pointer to the state, not a copy, so the LuaState must outlive
            // this method.
            return StateInfoTable(*st, a->GetCurrentAnimatorStateInfo(layer));
        });
    // Here Play hands its result back to the script, while the Animator's Play returns nothing.
    m.Class<Animation, engine::Behaviour>("Animation")
        .Method("Play", [](Animation* a) { return a->Play(); })
        .Method("Play", [](Animation* a, const std::string& n) { return a->Play(n); })
        .Method("Stop", [](Animation* a) { a->Stop(); })
        .Method("Stop", [](Animation* a, const std::string& n) { a->Stop(n); })
        .Method("IsPlaying", [](Animation* a, const std::string& n) { return a->IsPlaying(n); })
        .Method("Rewind", [](Animation* a) { a->Rewind(); })
        .Method("Rewind", [](Animation* a, const std::string& n) { a->Rewind(n); })
        .Method("CrossFade", [](Animation* a, const std::string& n) { a->CrossFade(n); })
        .Method("CrossFade", [](Animation* a, const std::string& n, float fade) { a->CrossFade(n, fade); });
    // A component for the scripts: playing, not enabling.
    m.Class<ParticleSystem, engine::Component>("ParticleSystem")
        .Property("isPlaying", [](ParticleSystem* p) { return p->isPlaying(); })
        .Method("Play", [](ParticleSystem* p) { p->Play(); })
        .Method("Play", [](ParticleSystem* p, bool withChildren) { p->Play(withChildren); })
        .Method("Stop", [](ParticleSystem* p) { p->Stop(); })
        .Method("Stop", [](ParticleSystem* p, bool withChildren) { p->Stop(withChildren); });
}
