/*
 * Owns one Lua state and binds native classes into it. Registration goes through ClassFor and
 * AddMember, which queue members until BuildMembers makes a class's tables and metatable. A member
 * read first runs the small Lua closure from kIndexMaker; on a miss ObjectIndexSlow walks the base
 * classes and copies what it finds into the class's own table. Native functions run behind a thunk
 * that turns C++ exceptions into Lua errors. Calls into scripts keep one layout, with the
 * traceback handler at base + 1 and results from base + 2, and StackRestore clears it on the way
 * out.
 */
#include "engine/lua/LuaState.h"

#include <cstdio>
#include <cstring>

#include "engine/core/AssetHandle.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaBaseLibrary.h"
#include "engine/lua/LuaNativeModules.h"
#include "engine/lua/LuaRoutines.h"

namespace engine::lua {

namespace {
// Its address is the registry key under which the state finds its LuaState; the content is never
// used.
char kStateKey;

// The metamethods below are reachable by scripts through getmetatable and may
// be called directly with any arguments: each first brings the stack to the
// count it reads.
int Absolute(lua_State* L, int idx) { return (idx < 0 && idx > LUA_REGISTRYINDEX) ? lua_gettop(L) + idx + 1 : idx; }

// The __index of instances: own (and cached inherited) methods first, then
// getters, then the slow walk through the base classes.
const char kIndexMaker[] = R"(
return function(methods, getters, slow)
  return function(self, k)
    local m = methods[k]
    if m ~= nil then return m end
    local g = getters[k]
    if g ~= nil then return g(self) end
    return slow(self, k)
  end
end
)";

// The closures get their ClassData as a light userdata in upvalue 1, set by the pushClosure
// helpers in ClassFor and BuildMembers.
LuaState::ClassData* DataOf(lua_State* L) {
    return static_cast<LuaState::ClassData*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// On true the value is on top; on false the stack is as before. keyIdx must be absolute, because
// the table is pushed before the key is copied; callers pass 2, the key slot of the metamethods.
bool RawGetRef(lua_State* L, int tableRef, int keyIdx) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
    lua_pushvalue(L, keyIdx);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void RawSetRef(lua_State* L, int tableRef, int keyIdx, int valueIdx) {
    // Made absolute before the pushes below move the top, or -1 would name the copied key instead
    // of the value. The value itself stays on the stack for the caller.
    valueIdx = Absolute(L, valueIdx);
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
    lua_pushvalue(L, keyIdx);
    lua_pushvalue(L, valueIdx);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

const char* KeyText(lua_State* L, int idx) {
    // A key that is not a string is shown by its type: obj[{}] reports 'table'. This leaves the
    // key unconverted and also copes with nil.
    return lua_type(L, idx) == LUA_TSTRING ? lua_tostring(L, idx) : luaL_typename(L, idx);
}

int ObjectIndexSlow(lua_State* L) {
    lua_settop(L, 2);
    LuaState::ClassData* cd = DataOf(L);
    LuaState* S = cd->state;
    // Starts at the direct base because the closure has already missed in the class's own tables.
    // The nearest class with the name wins, and within one class a method goes before a getter.
    for (const ClassMeta* b = cd->meta->Base(); b; b = b->Base()) {
        LuaState::ClassData* bd = S->FindClass(b);
        // A base that is not registered in this state is passed over, but the walk goes on to its
        // own bases.
        if (!bd) continue;
        S->Build(*bd);
        if (RawGetRef(L, bd->methods, 2)) {
            // Copies the method into the derived class's table. With B derived from A, the first
            // b.Foo walks up to A; later ones are found in B's table by the closure.
            RawSetRef(L, cd->methods, 2, -1);
            return 1;
        }
        if (RawGetRef(L, bd->getters, 2)) {
            RawSetRef(L, cd->getters, 2, -1);
            lua_pushvalue(L, 1);
            // The getter receives self and leaves one result. An error in it goes straight on to
            // the script.
            lua_call(L, 1, 1);
            return 1;
        }
    }
    // Whether the object is alive matters here only for the wording of the error. Methods of a
    // destroyed object are still found, and GetSelf refuses when one is called with it.
    detail::ObjectBox* box = detail::ToBox(L, 1);
    if (box && !box->Alive()) return luaL_error(L, "attempt to use a destroyed %s", cd->meta->name.c_str());
    return luaL_error(L, "field or property '%s' does not exist in '%s'", KeyText(L, 2), cd->meta->name.c_str());
}

bool FindSetter(lua_State* L, LuaState::ClassData* cd) {
    // On true the setter entry is left on top, and one found in a base is also cached in the
    // class's own table. Expects the key in slot 2.
    if (RawGetRef(L, cd->setters, 2)) return true;
    for (const ClassMeta* b = cd->meta->Base(); b; b = b->Base()) {
        LuaState::ClassData* bd = cd->state->FindClass(b);
        if (bd) cd->state->Build(*bd);
        if (bd && RawGetRef(L, bd->setters, 2)) {
            RawSetRef(L, cd->setters, 2, -1);
            return true;
        }
    }
    return false;
}

bool HasGetter(lua_State* L, LuaState::ClassData* cd) {
    // Serves the error message alone: a property that can be read but not written is reported as
    // read-only, an unknown name as missing.
    for (const ClassMeta* m = cd->meta; m; m = m->Base()) {
        LuaState::ClassData* d = cd->state->FindClass(m);
        if (d) cd->state->Build(*d);
        if (d && RawGetRef(L, d->getters, 2)) {
            lua_pop(L, 1);
            return true;
        }
    }
    return false;
}

int ObjectNewIndex(lua_State* L) {
    lua_settop(L, 3);
    LuaState::ClassData* cd = DataOf(L);
    if (FindSetter(L, cd)) {
        // Setter tables hold the OverloadSet pointer and no function, so the callable is made at
        // this point.
        auto* set = static_cast<detail::OverloadSet*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        cd->state->PushOverloads(*set);
        lua_pushvalue(L, 1);
        // The setter gets self and the new value; the key has done its work in the lookup.
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return 0;
    }
    if (HasGetter(L, cd))
        return luaL_error(L, "property '%s' of '%s' is read-only", KeyText(L, 2), cd->meta->name.c_str());
    return luaL_error(L, "field or property '%s' does not exist in '%s'", KeyText(L, 2), cd->meta->name.c_str());
}

int ObjectGc(lua_State* L) {
    // The magic test makes a repeated call harmless: a script that calls __gc itself finalizes the
    // box once, and the collector's later call finds no box. The Release matches the AddRef in
    // PushBox.
    if (detail::ObjectBox* b = detail::ToBox(L, 1)) {
        if (b->life) b->life->Release();
        b->life = nullptr;
        b->~ObjectBox();
        b->magic = 0;
    }
    return 0;
}

int ObjectEq(lua_State* L) {
    lua_settop(L, 2);
    LuaState::ClassData* cd = DataOf(L);
    detail::ObjectBox* a = detail::ToBox(L, 1);
    detail::ObjectBox* b = detail::ToBox(L, 2);
    if (!a || !b) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // A destroyed object counts as null, so two destroyed ones are equal and a destroyed one never
    // equals a live one.
    if (!a->Alive() || !b->Alive()) {
        lua_pushboolean(L, !a->Alive() && !b->Alive());
        return 1;
    }
    // An equality registered for the class replaces the comparison of addresses.
    if (cd->equals) {
        cd->state->PushOverloads(*cd->equals);
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_call(L, 2, 1);
        return 1;
    }
    // The same object can sit in two boxes under different classes and addresses, so one side is
    // cast to the other's class first. If b at 0x1010 cannot be taken as a's class, a at 0x1000 is
    // cast to b's; when that gives 0x1010, the two are equal.
    void* pb = detail::CastTo(b->ptr, b->cls, *a->cls->type);
    void* pa = pb ? a->ptr : detail::CastTo(a->ptr, a->cls, *b->cls->type);
    lua_pushboolean(L, pb ? pb == a->ptr : (pa && pa == b->ptr));
    return 1;
}

int ObjectToString(lua_State* L) {
    lua_settop(L, 1);
    LuaState::ClassData* cd = DataOf(L);
    detail::ObjectBox* b = detail::ToBox(L, 1);
    if (!b || !b->Alive()) {
        lua_pushstring(L, "null");
        return 1;
    }
    // Without a text function of its own an engine object shows its name and class, such as "Door
    // (Light)", and any other object just its class name.
    if (cd->toString) {
        cd->state->PushOverloads(*cd->toString);
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        return 1;
    }
    if (b->cls->toObject) {
        std::string s = b->cls->toObject(b->ptr)->name() + " (" + b->cls->name + ")";
        lua_pushlstring(L, s.data(), s.size());
    } else {
        lua_pushstring(L, b->cls->name.c_str());
    }
    return 1;
}

int StaticIndex(lua_State* L) {
    lua_settop(L, 2);
    LuaState::ClassData* cd = DataOf(L);
    for (const ClassMeta* m = cd->meta; m; m = m->Base()) {
        LuaState::ClassData* d = cd->state->FindClass(m);
        if (!d) continue;
        // The class's own table was already searched, since Lua calls __index only after a miss
        // there; tables of base classes still have to be looked at.
        if (m != cd->meta && RawGetRef(L, d->classTable, 2)) return 1;
        cd->state->Build(*d);
        if (RawGetRef(L, d->staticGetters, 2)) {
            // Static getters take no self, hence no arguments.
            lua_call(L, 0, 1);
            return 1;
        }
        // Instance methods are reachable as Class.Method(obj, ...).
        if (RawGetRef(L, d->methods, 2)) return 1;
    }
    // An unknown static reads as nil, unlike an unknown instance member, so scripts can test
    // whether a class has a name.
    lua_pushnil(L);
    return 1;
}

int StaticNewIndex(lua_State* L) {
    lua_settop(L, 3);
    // The raw write at the end needs a table in slot 1, and a script calling this metamethod
    // directly could pass anything.
    luaL_checktype(L, 1, LUA_TTABLE);
    LuaState::ClassData* cd = DataOf(L);
    for (const ClassMeta* m = cd->meta; m; m = m->Base()) {
        LuaState::ClassData* d = cd->state->FindClass(m);
        if (!d) continue;
        cd->state->Build(*d);
        if (RawGetRef(L, d->staticSetters, 2)) {
            auto* set = static_cast<detail::OverloadSet*>(lua_touserdata(L, -1));
            lua_pop(L, 1);
            cd->state->PushOverloads(*set);
            lua_pushvalue(L, 3);
            lua_call(L, 1, 0);
            return 0;
        }
        // The nearest class decides: a getter without a setter here makes the property read-only,
        // even if a class further up has a setter.
        if (RawGetRef(L, d->staticGetters, 2))
            return luaL_error(L, "property '%s' of '%s' is read-only", KeyText(L, 2), cd->meta->name.c_str());
    }
    // The name is no property, so it becomes a plain field of the class table. Exactly table, key
    // and value are on the stack here, because the failed lookups left nothing behind.
    lua_rawset(L, 1);
    return 0;
}

int ClassCall(lua_State* L) {
    // A direct call without arguments would leave no slot 1 for lua_replace to fill.
    if (lua_gettop(L) == 0) lua_pushnil(L);
    LuaState::ClassData* cd = DataOf(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cd->classTable);
    // lua_getfield honours StaticIndex, so a class without its own New takes the one of a base
    // class.
    lua_getfield(L, -1, "New");
    if (!lua_isfunction(L, -1)) return luaL_error(L, "'%s' has no constructor", cd->meta->name.c_str());
    // Puts New where the class was: Class, a, b, table, New becomes New, a, b, table, and after
    // the pop New is called with the two arguments.
    lua_replace(L, 1);
    lua_pop(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// package.loaders[2]: scripts through the current reader.
int Searcher(lua_State* L) {
    LuaState* S = LuaState::From(L);
    std::string name = luaL_checkstring(L, 1);
    // Module names use dots and the reader takes slashes: "ui.main" is read as "ui/main".
    for (char& c : name)
        if (c == '.') c = '/';
    // The text is carried out of the handlers and raised below, so no C++ exception is still being
    // handled when lua_error leaves the function.
    std::string error;
    std::optional<std::string> bytes;
    try {
        LuaFileReader* reader = LuaFileReader::Current();
        bytes = reader ? reader->ReadFile(name) : (S ? S->reader().ReadFile(name) : std::nullopt);
    } catch (const LuaException& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown native exception";
    }
    if (!error.empty()) return detail::RaiseError(L, error);
    // Not finding the script is no error for a loader: the returned text is added by require to
    // the message it raises when all loaders have failed.
    if (!bytes) {
        std::string miss = "\n\tno script '" + name + "' in the script loader";
        lua_pushlstring(L, miss.data(), miss.size());
        return 1;
    }
    // The leading @ marks the chunk name as a file, so messages read "ui/main.lua:12:" and not as
    // quoted source.
    std::string chunk = "@" + name + ".lua";
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str()) != 0) return lua_error(L);
    return 1;
}

// __krel_log(level, text): the script library's way into the engine log.
int LogFn(lua_State* L) {
    std::string level = luaL_checkstring(L, 1);
    size_t len = 0;
    const char* s = luaL_optlstring(L, 2, "", &len);
    std::string_view text(s, len);
    // Levels other than these three, "info" among them, are written as information.
    if (level == "warning") Log::Warning(text);
    else if (level == "error") Log::Error(text);
    else if (level == "exception") Log::Write(LogType::Exception, text);
    else Log::Info(text);
    return 0;
}

int IsNull(lua_State* L) {
    bool null = lua_isnoneornil(L, 1);
    // A userdata never equals nil in Lua, even after its object is destroyed, so obj == nil cannot
    // detect that; this function reports it as null.
    if (detail::ObjectBox* b = detail::ToBox(L, 1)) null = !b->Alive();
    lua_pushboolean(L, null);
    return 1;
}

}  // namespace

// ---- detail ----

namespace detail {

int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        // Error values need not be strings: a table with __tostring supplies its own text, and
        // others are described by their type.
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) msg = lua_tostring(L, -1);
        else msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    // Level 1 leaves this handler out of the trace.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

int RaiseError(lua_State* L, std::string& message) {
    // Puts the position of the calling script function in front, as Lua's own error does.
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    // lua_error does not return and may skip destructors, so the heap buffer is freed first; by
    // now Lua has its own copy of the text.
    std::string().swap(message);
    lua_concat(L, 2);
    return lua_error(L);
}

int OverloadSet::Call(lua_State* L) {
    // A single overload is called without asking Matches, so a wrong argument gives the exact "bad
    // argument" message and not the general one below.
    if (fns.size() == 1) [[likely]]
        return fns[0]->Call(L);
    // The first match in the order of the list wins; there is no ranking, so a more general
    // overload placed earlier hides a narrower one.
    for (size_t i = 0, n = fns.size(); i < n; ++i)
        if (fns[i]->Matches(L)) return fns[i]->Call(L);
    std::string types;
    for (int i = 1; i <= lua_gettop(L); ++i) types += (i > 1 ? ", " : "") + TypeNameOf(L, i);
    throw std::runtime_error("no overload of '" + name + "' takes (" + types + ")");
}

std::string CaughtMessage(const OverloadSet& set) {
    // Must be called from inside a catch block: the bare throw raises the current exception again
    // and would end the program without one. ArgError derives from std::runtime_error and
    // therefore has to be caught before std::exception.
    try {
        throw;
    } catch (const ArgError& e) {
        return "bad argument #" + std::to_string(e.index()) + " to '" + set.name + "' (" + e.what() + ")";
    } catch (const LuaException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown native exception";
    }
}

int OverloadThunk(lua_State* L) {
    auto* set = static_cast<OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Declared outside the try so that RaiseError runs after the handler has ended and the
    // exception object is gone.
    std::string msg;
    try {
        return set->Call(L);
    } catch (...) {
        msg = CaughtMessage(*set);
    }
    return RaiseError(L, msg);
}

bool DelegateRegistered(lua_State* L, const std::type_info& sig) {
    LuaState* S = LuaState::From(L);
    return S && S->IsDelegateRegistered(sig);
}

void PushDelegateMeta(lua_State* L, const std::type_info& sig, void (*fill)(lua_State*)) {
    LuaState* S = LuaState::From(L);
    if (!S) throw std::runtime_error("not a binding state");
    S->PushDelegateMetatable(sig, fill);
}

int DelegateGc(lua_State* L) {
    if (DelegateBox* b = ToDelegateBox(L, 1)) {
        b->~DelegateBox();
        // With magic cleared, another call on the same userdata should find nothing left to
        // destroy.
        b->magic = 0;
    }
    return 0;
}

void PushBox(lua_State* L, void* ptr, const ClassMeta* cls, std::shared_ptr<void> owner) {
    if (!ptr || !cls) {
        lua_pushnil(L);
        return;
    }
    engine::detail::ObjectLife* life = nullptr;
    Object* object = nullptr;
    // Only classes with toObject have a life record; objects of other classes get a box with a
    // null life.
    if (cls->toObject) {
        Object* o = cls->toObject(ptr);
        if (o->IsDestroyed()) {
            lua_pushnil(L);
            return;
        }
        life = o->life();
        object = o;
    }
    LuaState* S = LuaState::From(L);
    if (!S) throw std::runtime_error("not a binding state");
    LuaState::ClassData* cd = S->FindClass(cls);
    if (!cd) throw std::invalid_argument("class " + cls->name + " is not registered in this Lua state");
    // Must come before cd->metatable is read below, since that table is made by the build.
    S->Build(*cd);
    lua_rawgeti(L, LUA_REGISTRYINDEX, S->objectCacheRef());
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);
    // The address alone does not prove identity. Memory can be reused by a new object, which the
    // Alive test and the life comparison reveal, and a first member shares its parent's address,
    // which the class test sorts out. A box of a derived class is reused when a base is asked for.
    if (ObjectBox* b = ToBox(L, -1);
        b && b->ptr == ptr && b->Alive() && b->life == life && (b->cls == cls || CastTo(b->ptr, b->cls, *cls->type))) {
        // A box first made from a raw pointer takes over an owner when the object is later pushed
        // through a shared_ptr.
        if (owner && !b->owner) b->owner = std::move(owner);
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* mem = lua_newuserdata(L, sizeof(ObjectBox));
    auto* b = new (mem) ObjectBox();
    b->ptr = ptr;
    b->cls = cls;
    b->life = life;
    // Keeps the life record itself valid so that the box can still ask about it after the object
    // is destroyed; ObjectGc gives the reference back.
    if (life) life->AddRef();
    // A loaded asset stays loaded while the script holds it: the box keeps a
    // counted handle until the script's reference is collected.
    if (!owner && object) owner = AssetOwners::Find(object);
    b->owner = std::move(owner);
    // The metatable carries __gc, so it is attached once the box is filled in.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cd->metatable);
    lua_setmetatable(L, -2);
    // The stack goes from cache, box to cache, box, ptr, box; the write at -4 hits the cache and
    // replaces any stale entry, and removing the cache leaves the box alone on top.
    lua_pushlightuserdata(L, ptr);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

}  // namespace detail

std::shared_ptr<detail::RefCore> LuaRef::MakeCore(lua_State* L, int idx) {
    LuaState* S = LuaState::From(L);
    if (!S) throw std::runtime_error("not a binding state");
    auto core = std::make_shared<detail::RefCore>();
    // Shares the record that Dispose marks as dead, so a reference that outlives the state can
    // notice it.
    core->state = S->life();
    // luaL_ref pops what it stores, so a copy is pushed to keep the caller's slot.
    lua_pushvalue(L, idx);
    core->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return core;
}

// ---- LuaState ----

LuaState* LuaState::From(lua_State* L) {
    // The registry is shared by all coroutines of a state, so this works from any of them. In a
    // Lua state that was not set up by the constructor the result is null.
    lua_pushlightuserdata(L, &kStateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* s = static_cast<LuaState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return s;
}

LuaState::LuaState() {
    L_ = luaL_newstate();
    if (!L_) throw LuaException(std::string("cannot create a Lua state"));
    luaL_openlibs(L_);
    life_ = std::make_shared<detail::StateLife>();
    life_->L = L_;
    // Done before anything is bound, because PushBox and MakeCore find their LuaState through this
    // entry.
    lua_pushlightuserdata(L_, &kStateKey);
    lua_pushlightuserdata(L_, this);
    lua_rawset(L_, LUA_REGISTRYINDEX);

    lua_pushcfunction(L_, detail::Traceback);
    life_->tracebackRef = luaL_ref(L_, LUA_REGISTRYINDEX);

    lua_newtable(L_);  // native object -> its userdata, weak
    lua_newtable(L_);
    // Weak values let a box be collected although the cache names it; a strong table would keep
    // each pushed object's box until the state closes.
    lua_pushstring(L_, "v");
    lua_setfield(L_, -2, "__mode");
    lua_setmetatable(L_, -2);
    objectCacheRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);

    // The size leaves out the terminating zero of the array. Running the chunk returns the maker
    // function, which BuildMembers calls once per class.
    if (luaL_loadbuffer(L_, kIndexMaker, sizeof(kIndexMaker) - 1, "=index") != 0 || lua_pcall(L_, 0, 1, 0) != 0)
        throw LuaException(std::string(lua_tostring(L_, -1)));
    indexMakerRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);

    LuaInt64::Open(L_);
    lua_pushcfunction(L_, IsNull);
    lua_setglobal(L_, "IsNull");
    lua_pushcfunction(L_, LogFn);
    lua_setglobal(L_, "__krel_log");
    InstallLoader();
    lua_settop(L_, 0);
}

LuaState::~LuaState() { Dispose(); }

void LuaState::Dispose() {
    if (!L_) return;
    // Routines are stopped first, while the Lua state can still be used.
    if (routines_) routines_->StopAll();
    routines_.reset();
    // References into the state read null from here on, also those that
    // userdata finalizers drop while the state closes.
    life_->alive = false;
    // L_ is cleared before lua_close, so finalizers that call back into this object meet its
    // "closed" checks and not a state half torn down.
    lua_State* L = L_;
    L_ = nullptr;
    lua_close(L);
    // Cleared after lua_close: closures in the state hold raw pointers to ClassData and
    // OverloadSet, and finalizers may still use them while it closes.
    classes_.clear();
    overloads_.clear();
    memberSlots_.clear();
    memberCount_ = 0;
    memberSets_.clear();
    keySlots_ = {};
    delegateMetas_.clear();
    delegates_.clear();
    started_ = false;
}

LuaFileReader& LuaState::reader() { return LuaFileReader::Current() ? *LuaFileReader::Current() : ownReader_; }

void LuaState::InstallLoader() {
    lua_getglobal(L_, "package");
    // Only our own folders; never the system's script or C module paths.
    lua_pushstring(L_, "");
    lua_setfield(L_, -2, "path");
    lua_pushstring(L_, "");
    lua_setfield(L_, -2, "cpath");
    lua_getfield(L_, -1, "loaders");
    lua_rawgeti(L_, -1, 1);  // preload searcher
    // The new list has two loaders: package.preload, so modules from OpenModule come first, and
    // then Searcher. The standard loaders for Lua files and C libraries are left out.
    lua_newtable(L_);
    lua_pushvalue(L_, -2);
    lua_rawseti(L_, -2, 1);
    lua_pushcfunction(L_, Searcher);
    lua_rawseti(L_, -2, 2);
    // The stack holds package, the old loaders, the preload loader and the new list, so -4 is
    // package.
    lua_setfield(L_, -4, "loaders");
    lua_pop(L_, 3);
}

void LuaState::AddSearchPath(std::string dir) {
    reader().AddSearchPath(dir);
    std::string path;
    // Mirrors the reader's folders in package.path, for example "a/?.lua;b/?.lua". Searcher does
    // not read this text; it asks the reader.
    for (const std::string& d : reader().searchPaths()) path += (path.empty() ? "" : ";") + d + "/?.lua";
    lua_getglobal(L_, "package");
    lua_pushlstring(L_, path.data(), path.size());
    lua_setfield(L_, -2, "path");
    lua_pop(L_, 1);
}

void LuaState::OpenModule(const char* name, lua_CFunction open) {
    int top = lua_gettop(L_);
    detail::StackRestore restore{L_, top};
    // The handler goes to slot top + 1, the index given to lua_pcall below.
    lua_rawgeti(L_, LUA_REGISTRYINDEX, life_->tracebackRef);
    lua_pushcfunction(L_, open);
    lua_pushstring(L_, name);
    if (lua_pcall(L_, 1, 1, top + 1) != 0) throw LuaException(std::string(lua_tostring(L_, -1)));
    // Recording the result as loaded lets require return it without opening the module again.
    if (!lua_isnil(L_, -1)) {
        lua_getfield(L_, LUA_REGISTRYINDEX, "_LOADED");
        lua_pushvalue(L_, -2);
        lua_setfield(L_, -2, name);
        lua_pop(L_, 1);
    }
    // The opener is also entered in package.preload, so require can still open the module when it
    // returned nil or its loaded entry was cleared.
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "preload");
    lua_pushcfunction(L_, open);
    lua_setfield(L_, -2, name);
}

void LuaState::OpenNativeModules() {
    OpenModule("pb", luaopen_pb);
    OpenModule("lpeg", luaopen_lpeg);
    OpenModule("bit", luaopen_bit);
    OpenModule("socket.core", luaopen_socket_core);
    OpenModule("protobuf.c", luaopen_protobuf_c);
    OpenModule("cjson", luaopen_cjson);
    OpenModule("cjson.safe", luaopen_cjson_safe);
    // Empties the whole stack, so no caller may have values of its own on it.
    lua_settop(L_, 0);
}

void LuaState::Start() {
    if (started_) return;
    if (!L_) throw LuaException(std::string("the Lua state is closed"));
    int base = lua_gettop(L_);
    detail::StackRestore restore{L_, base};
    lua_rawgeti(L_, LUA_REGISTRYINDEX, life_->tracebackRef);
    // The bytecode made at build time; the source when this LuaJIT refuses it.
    const std::string_view bytecode = BaseLibraryBytecode();
    if (luaL_loadbuffer(L_, bytecode.data(), bytecode.size(), "=krel") != 0) {
        // Removes the error message, so that the function loaded from source takes the slot
        // directly above the handler, where PCallCollect expects it.
        lua_pop(L_, 1);
        const std::string_view source = BaseLibrarySource();
        if (luaL_loadbuffer(L_, source.data(), source.size(), "=krel") != 0)
            throw LuaException(std::string(lua_tostring(L_, -1)));
    }
    PCallCollect(base, 0);
    // Set after the library ran without error, so a failed start can be tried again.
    started_ = true;
}

std::vector<LuaValue> LuaState::DoStringResults(std::string_view chunk, std::string_view chunkName) {
    if (!L_) throw LuaException(std::string("the Lua state is closed"));
    int base = lua_gettop(L_);
    detail::StackRestore restore{L_, base};
    lua_rawgeti(L_, LUA_REGISTRYINDEX, life_->tracebackRef);
    std::string name(chunkName);
    if (luaL_loadbuffer(L_, chunk.data(), chunk.size(), name.c_str()) != 0)
        throw LuaException(std::string(lua_tostring(L_, -1)));
    // The optional always holds a value here: PCallCollect either returns a list or throws.
    return *PCallCollect(base, 0);
}

void LuaState::DoString(std::string_view chunk, std::string_view chunkName) { DoStringResults(chunk, chunkName); }

std::vector<LuaValue> LuaState::DoFile(std::string_view fileName) {
    if (!L_) throw LuaException(std::string("the Lua state is closed"));
    std::string name(fileName);
    std::optional<std::string> bytes;
    try {
        bytes = reader().ReadFile(name);
    } catch (const LuaException&) {
        throw;
    } catch (const std::exception& e) {
        // Other standard exceptions of a reader are repacked, so callers see a LuaException for
        // them as well.
        throw LuaException(std::string(e.what()));
    }
    if (!bytes) throw LuaException("cannot open " + name);
    return DoStringResults(*bytes, "@" + name);
}

std::vector<LuaValue> LuaState::Require(std::string_view moduleName) {
    auto r = Call("require", std::string(moduleName));
    // An empty optional, when the call did not take place, gives the same empty list as a module
    // without results.
    return r ? *r : std::vector<LuaValue>{};
}

int64_t LuaState::MemoryBytes() const {
    if (!L_) return 0;
    // Lua reports whole kilobytes and the remaining bytes apart: 3 and 100 make 3172.
    return int64_t(lua_gc(L_, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L_, LUA_GCCOUNTB, 0);
}

void LuaState::Collect() {
    if (L_) lua_gc(L_, LUA_GCCOLLECT, 0);
}

int LuaState::SweepObjectCache() {
    if (!L_) return 0;
    int top = lua_gettop(L_);
    detail::StackRestore restore{L_, top};
    lua_rawgeti(L_, LUA_REGISTRYINDEX, objectCacheRef_);
    int swept = 0;
    lua_pushnil(L_);
    while (lua_next(L_, -2) != 0) {
        const detail::ObjectBox* b = detail::ToBox(L_, -1);
        lua_pop(L_, 1);
        // Boxes without a life record cannot be seen to be destroyed and stay. Removing an entry
        // does not touch the box, which scripts may still hold.
        if (b && b->life && !b->Alive()) {
            // Clearing a field that exists is allowed while traversing.
            lua_pushvalue(L_, -1);
            // The stack is cache, key, key, nil; the write takes the upper pair and leaves the
            // first key for the next lua_next.
            lua_pushnil(L_);
            lua_rawset(L_, -4);
            ++swept;
        }
    }
    return swept;
}

bool LuaState::PushPath(std::string_view dotted) const {
    if (!L_ || dotted.empty()) return false;
    int top = lua_gettop(L_);
    // Index of the value the next name is looked up in. It starts as the pseudo-index of the
    // globals and is a real stack slot after the first part.
    int holder = LUA_GLOBALSINDEX;
    size_t start = 0;
    while (true) {
        size_t dot = dotted.find('.', start);
        std::string_view part = dotted.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        lua_pushlstring(L_, part.data(), part.size());
        // Plain tables are read raw; __index (tables, functions) only on a miss.
        if (holder == LUA_GLOBALSINDEX || lua_istable(L_, holder)) {
            lua_pushvalue(L_, -1);
            lua_rawget(L_, holder);
            // Keeps the raw result if something was found or there is no metatable to ask;
            // lua_getmetatable pushes nothing in that case. Otherwise the nil and the metatable
            // are popped and the key is on top again for the protected read.
            if (!lua_isnil(L_, -1) || !lua_getmetatable(L_, holder)) {
                lua_remove(L_, -2);
            } else {
                lua_pop(L_, 2);
                try {
                    detail::GetFieldProtected(L_, holder);
                } catch (...) {
                    lua_settop(L_, top);
                    throw;
                }
            }
        } else if (lua_type(L_, holder) == LUA_TUSERDATA) {
            try {
                detail::GetFieldProtected(L_, holder);
            } catch (...) {
                lua_settop(L_, top);
                throw;
            }
        } else {
            // A number, a string or a nil in the middle of the path has no fields here: "a.b" with
            // no a ends at this point with the stack restored.
            lua_settop(L_, top);
            return false;
        }
        // Drops the previous holder, so that one value of the path remains on the stack; the
        // globals were never pushed.
        if (holder != LUA_GLOBALSINDEX) lua_remove(L_, holder);
        holder = lua_gettop(L_);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (lua_isnil(L_, -1)) {
        lua_settop(L_, top);
        return false;
    }
    return true;
}

void LuaState::PushPathParent(std::string_view dotted, bool create) {
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (true) {
        size_t dot = dotted.find('.', start);
        // The last part is not looked up: for "a.b.c" the table a.b stays on top, and without a
        // dot it is the globals table.
        if (dot == std::string_view::npos) return;
        std::string_view part = dotted.substr(start, dot - start);
        lua_pushlstring(L_, part.data(), part.size());
        lua_rawget(L_, -2);
        // With create set, a value that is not a table is overwritten by a new one. Without it the
        // function throws and leaves the parent on the stack for the caller to clear.
        if (!lua_istable(L_, -1)) {
            lua_pop(L_, 1);
            if (!create) throw LuaException("no table '" + std::string(part) + "'");
            lua_newtable(L_);
            lua_pushlstring(L_, part.data(), part.size());
            lua_pushvalue(L_, -2);
            lua_rawset(L_, -4);
        }
        lua_remove(L_, -2);
        start = dot + 1;
    }
}

LuaFunction LuaState::GetFunction(std::string_view dotted) const {
    if (!L_) return {};
    detail::StackRestore restore{L_, lua_gettop(L_)};
    // A path that is missing and one that holds another kind of value both give an empty function;
    // an error raised by an __index on the way does leave as an exception.
    if (!PushPath(dotted) || !lua_isfunction(L_, -1)) return {};
    return LuaFunction::FromStack(L_, -1);
}

LuaTable LuaState::GetTable(std::string_view dotted) const {
    if (!L_) return {};
    detail::StackRestore restore{L_, lua_gettop(L_)};
    if (!PushPath(dotted) || !lua_istable(L_, -1)) return {};
    return LuaTable::FromStack(L_, -1);
}

LuaValue LuaState::GetValue(std::string_view dotted) const {
    if (!L_) return {};
    detail::StackRestore restore{L_, lua_gettop(L_)};
    if (!PushPath(dotted)) return {};
    return detail::ToLuaValue(L_, -1);
}

void LuaState::SetValue(std::string_view dotted, const LuaValue& value) { Set(dotted, value); }

std::optional<std::vector<LuaValue>> LuaState::PCallCollect(int base, int nargs) {
    // Expects the handler at base + 1, the function above it and then nargs arguments.
    if (lua_pcall(L_, nargs, LUA_MULTRET, base + 1) != 0) {
        size_t len = 0;
        const char* s = lua_tolstring(L_, -1, &len);
        throw LuaException(s ? std::string(s, len) : std::string("(error object is not a string)"));
    }
    // The handler is not counted: with base 0 and a top of 3 there are two results, in slots 2 and
    // 3.
    int n = lua_gettop(L_) - base - 1;
    std::vector<LuaValue> out;
    out.reserve(size_t(n));
    for (int k = 0; k < n; ++k) out.push_back(detail::ToLuaValue(L_, base + 2 + k));
    return out;
}

const int* LuaState::KeyRefsOf(std::string_view dotted, int& parts) const {
    // FNV-1a, inline: names are short, and std::hash costs more than the
    // lookups it saves here.
    uint32_t h = 2166136261u;
    for (unsigned char c : dotted) h = (h ^ c) * 16777619u;
    // Each name has one possible slot, so two names that land on the same one push each other out;
    // that costs a refill and never gives a wrong answer, since the name is compared below.
    KeySlot& slot = keySlots_[h % kKeySlots];
    if (slot.parts == 0 || slot.name != dotted) {
        // One part more than there are dots: "a.b.c" has three. Names with more than kKeyParts
        // parts are not cached, and null sends PushPathRaw to its slower walk.
        int n = 1;
        for (char c : dotted) n += c == '.';
        if (n > kKeyParts) return nullptr;
        // Refilled in place: the slot's registry references are reused.
        size_t start = 0;
        for (int i = 0; i < n; ++i) {
            size_t dot = dotted.find('.', start);
            std::string_view part = dotted.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
            lua_pushlstring(L_, part.data(), part.size());
            // The first filling creates a registry reference; later ones overwrite its content, so
            // changing names do not make the registry grow. Holding the parts as Lua strings saves
            // creating them on each call.
            if (slot.refs[i] == LUA_NOREF) slot.refs[i] = luaL_ref(L_, LUA_REGISTRYINDEX);
            else lua_rawseti(L_, LUA_REGISTRYINDEX, slot.refs[i]);
            start = dot + 1;
        }
        slot.name.assign(dotted);
        slot.parts = n;
    }
    parts = slot.parts;
    // Points into the slot, so it is valid only until another name refills it; PushPathRaw uses it
    // up at once.
    return slot.refs;
}

// Returns the type with the value on top, or LUA_TNONE with nothing pushed. Nil counts as
// LUA_TNONE too, which tells BeginCallByName to try again with metatables.
int LuaState::PushPathRaw(std::string_view dotted) const {
    if (dotted.empty()) return LUA_TNONE;
    int parts = 0;
    if (const int* refs = KeyRefsOf(dotted, parts)) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, refs[0]);
        lua_rawget(L_, LUA_GLOBALSINDEX);
        int type = lua_type(L_, -1);
        for (int i = 1; i < parts; ++i) {
            if (type != LUA_TTABLE) {
                lua_pop(L_, 1);
                return LUA_TNONE;
            }
            lua_rawgeti(L_, LUA_REGISTRYINDEX, refs[i]);
            lua_rawget(L_, -2);
            // Moves the value into its parent's slot, so the walk never holds more than one value
            // between steps.
            lua_replace(L_, -2);
            type = lua_type(L_, -1);
        }
        if (type == LUA_TNIL) {
            lua_pop(L_, 1);
            return LUA_TNONE;
        }
        return type;
    }
    // The same walk for names that are not cached, creating a Lua string for each part as it goes.
    const char* p = dotted.data();
    const char* end = p + dotted.size();
    if (p == end) return LUA_TNONE;
    const char* s = p;
    while (s < end && *s != '.') ++s;
    lua_pushlstring(L_, p, size_t(s - p));
    lua_rawget(L_, LUA_GLOBALSINDEX);
    int type = lua_type(L_, -1);
    while (s < end) {
        if (type != LUA_TTABLE) {
            lua_pop(L_, 1);
            return LUA_TNONE;
        }
        // Steps over the dot: in "a.b" s stands on the dot after the first part, and the next part
        // starts at b.
        const char* part = ++s;
        while (s < end && *s != '.') ++s;
        lua_pushlstring(L_, part, size_t(s - part));
        lua_rawget(L_, -2);
        lua_replace(L_, -2);
        type = lua_type(L_, -1);
    }
    if (type == LUA_TNIL) {
        lua_pop(L_, 1);
        return LUA_TNONE;
    }
    return type;
}

namespace {
template <class Out>
void CollectResults(lua_State* L, int first, int n, Out& out) {
    // Works with any container that has reserve and emplace_back, which lets CallFunction and
    // CallFunctionInto share it.
    out.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
        // Numbers are most results: built in place, without a temporary value.
        if (lua_type(L, first + k) == LUA_TNUMBER) out.emplace_back(double(lua_tonumber(L, first + k)));
        else out.emplace_back(detail::ToLuaValue(L, first + k));
    }
}
}  // namespace

bool LuaState::BeginCallByName(std::string_view dotted, std::span<const LuaValue> args) {
    // On true the stack holds handler, function and arguments, ready for PCallByName. On false the
    // handler and perhaps a value remain, so callers must have a StackRestore armed beforehand.
    lua_rawgeti(L_, LUA_REGISTRYINDEX, life_->tracebackRef);
    // Raw reads of plain tables first; metatables only when that misses.
    int type = PushPathRaw(dotted);
    if (type == LUA_TNONE) {
        if (!PushPath(dotted)) return false;
        type = lua_type(L_, -1);
    }
    // Only real functions are accepted; a table with __call counts as not found.
    if (type != LUA_TFUNCTION) return false;
    if (!lua_checkstack(L_, int(args.size()) + 4)) throw LuaException(std::string("stack overflow"));
    for (const LuaValue& a : args) {
        if (const double* d = a.GetIf<double>()) lua_pushnumber(L_, *d);
        else detail::PushLuaValue(L_, a);
    }
    return true;
}

void LuaState::PCallByName(int base, int nargs) {
    // Leaves the results on the stack, unlike PCallCollect, so that the caller can choose the
    // container.
    if (lua_pcall(L_, nargs, LUA_MULTRET, base + 1) != 0) {
        size_t len = 0;
        const char* s = lua_tolstring(L_, -1, &len);
        throw LuaException(s ? std::string(s, len) : std::string("(error object is not a string)"));
    }
}

std::optional<std::vector<LuaValue>> LuaState::CallFunction(std::string_view dotted, std::span<const LuaValue> args) {
    if (!L_) return std::nullopt;
    int base = lua_gettop(L_);
    detail::StackRestore restore{L_, base};
    // An empty optional means there was no function to call; a function that ran and returned
    // nothing gives an empty list.
    if (!BeginCallByName(dotted, args)) return std::nullopt;
    PCallByName(base, int(args.size()));
    std::vector<LuaValue> out;
    CollectResults(L_, base + 2, lua_gettop(L_) - base - 1, out);
    return out;
}

bool LuaState::CallFunctionInto(std::string_view dotted, std::span<const LuaValue> args, LuaResults& out) {
    // Cleared before anything can fail, so results of an earlier call are never left behind on
    // false or on an exception.
    out.clear();
    if (!L_) return false;
    int base = lua_gettop(L_);
    detail::StackRestore restore{L_, base};
    if (!BeginCallByName(dotted, args)) return false;
    PCallByName(base, int(args.size()));
    CollectResults(L_, base + 2, lua_gettop(L_) - base - 1, out);
    return true;
}

LuaModule LuaState::Global() {
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    LuaTable t = LuaTable::FromStack(L_, -1);
    lua_pop(L_, 1);
    return LuaModule(*this, t, "");
}

LuaModule LuaState::Module(std::string_view dottedPath) {
    LuaModule m = Global();
    size_t start = 0;
    // An empty path is the globals; otherwise "a.b" is opened as a and then b inside it, each
    // created if absent.
    while (start <= dottedPath.size() && !dottedPath.empty()) {
        size_t dot = dottedPath.find('.', start);
        m = m.Module(dottedPath.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return m;
}

LuaModule LuaModule::Module(std::string_view name) {
    lua_State* L = state_->L();
    table_.Push(L);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    // A missing table is created, and a value of another kind under that name is replaced. The
    // read is raw, so metatables have no say.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlstring(L, name.data(), name.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    LuaTable t = LuaTable::FromStack(L, -1);
    lua_pop(L, 2);
    return LuaModule(*state_, t, path_.empty() ? std::string(name) : path_ + "." + std::string(name));
}

LuaState::ClassData* LuaState::FindClass(const ClassMeta* meta) {
    auto it = classes_.find(meta);
    return it == classes_.end() ? nullptr : it->second.get();
}

LuaState::ClassData& LuaState::ClassFor(const ClassMeta* meta) {
    // Asking again for a class returns the same data, so registration can come in several steps.
    if (ClassData* d = FindClass(meta)) return *d;
    // Allocated on its own because closures keep its address as an upvalue; it must not move when
    // classes_ grows.
    auto data = std::make_unique<ClassData>();
    ClassData* cd = data.get();
    cd->meta = meta;
    cd->state = this;

    // The class table: statics, constructor, nested types. Its metatable is
    // made at its size: about a hundred and fifty classes register at start-up.
    lua_newtable(L_);
    lua_createtable(L_, 0, 3);
    auto pushClosure = [this, cd](lua_CFunction f) {
        lua_pushlightuserdata(L_, cd);
        lua_pushcclosure(L_, f, 1);
    };
    pushClosure(StaticIndex);
    lua_setfield(L_, -2, "__index");
    pushClosure(StaticNewIndex);
    lua_setfield(L_, -2, "__newindex");
    pushClosure(ClassCall);
    lua_setfield(L_, -2, "__call");
    lua_setmetatable(L_, -2);
    cd->classTable = luaL_ref(L_, LUA_REGISTRYINDEX);

    classes_.emplace(meta, std::move(data));
    return *cd;
}

void LuaState::BuildMembers(ClassData& cd) {
    // From here on AddMember writes straight into the tables instead of queueing.
    cd.built = true;
    size_t counts[6] = {};
    // Counts the queued entries per kind, so that the tables below are created at their final size
    // and need not grow.
    for (const auto& [table, set] : cd.pending) ++counts[size_t(table)];
    auto newRef = [this, &counts](MemberTable t) {
        lua_createtable(L_, 0, int(counts[size_t(t)]));
        return luaL_ref(L_, LUA_REGISTRYINDEX);
    };
    cd.methods = newRef(MemberTable::Methods);
    cd.getters = newRef(MemberTable::Getters);
    cd.setters = newRef(MemberTable::Setters);
    cd.staticGetters = newRef(MemberTable::StaticGetters);
    cd.staticSetters = newRef(MemberTable::StaticSetters);

    auto pushClosure = [this, &cd](lua_CFunction f) {
        lua_pushlightuserdata(L_, &cd);
        lua_pushcclosure(L_, f, 1);
    };
    // The instance metatable; metamethods registered for the class go over these.
    lua_createtable(L_, 0, 6 + int(counts[size_t(MemberTable::Metatable)]));
    lua_pushstring(L_, cd.meta->name.c_str());
    lua_setfield(L_, -2, "__name");
    lua_pushcfunction(L_, ObjectGc);
    lua_setfield(L_, -2, "__gc");
    pushClosure(ObjectEq);
    lua_setfield(L_, -2, "__eq");
    pushClosure(ObjectToString);
    lua_setfield(L_, -2, "__tostring");
    pushClosure(ObjectNewIndex);
    lua_setfield(L_, -2, "__newindex");
    // Calls the maker with methods, getters and the slow path, and gets the __index closure back.
    // The closure holds the tables themselves, so members added or cached later are found without
    // a new one.
    lua_rawgeti(L_, LUA_REGISTRYINDEX, indexMakerRef_);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, cd.methods);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, cd.getters);
    pushClosure(ObjectIndexSlow);
    if (lua_pcall(L_, 3, 1, 0) != 0) {
        std::string why = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "?";
        // Removes the error message and the unfinished metatable; the text was copied before, as
        // its memory belongs to Lua.
        lua_pop(L_, 2);
        throw LuaException(why);
    }
    lua_setfield(L_, -2, "__index");
    cd.metatable = luaL_ref(L_, LUA_REGISTRYINDEX);

    std::vector<std::pair<MemberTable, detail::OverloadSet*>> pending;
    // Leaves cd.pending empty, since the queue has no use once the class is built.
    pending.swap(cd.pending);
    for (const auto& [table, set] : pending) WriteMember(cd, table, *set);
}

void LuaState::AddMember(ClassData& cd, MemberTable table, detail::OverloadSet& set) {
    // Adding a second overload to a built class writes the entry again, and PushOverloads can then
    // switch from the function made for a single overload to the general thunk.
    if (cd.built) {
        WriteMember(cd, table, set);
        return;
    }
    // Overloads of one name come one after another: one entry for them all.
    if (!cd.pending.empty() && cd.pending.back().first == table && cd.pending.back().second == &set) return;
    cd.pending.emplace_back(table, &set);
}

void LuaState::WriteMember(ClassData& cd, MemberTable table, detail::OverloadSet& set) {
    int ref = LUA_NOREF;
    // Setters are stored as bare pointers to their set, because FindSetter and StaticNewIndex read
    // them that way and make the function themselves; the other tables hold callable closures.
    bool raw = false;
    switch (table) {
    case MemberTable::Methods: ref = cd.methods; break;
    case MemberTable::Getters: ref = cd.getters; break;
    case MemberTable::Setters: ref = cd.setters; raw = true; break;
    case MemberTable::StaticGetters: ref = cd.staticGetters; break;
    case MemberTable::StaticSetters: ref = cd.staticSetters; raw = true; break;
    case MemberTable::Metatable: ref = cd.metatable; break;
    }
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref);
    lua_pushlstring(L_, set.name.data(), set.name.size());
    if (raw) lua_pushlightuserdata(L_, &set);
    else PushOverloads(set);
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
}

detail::OverloadSet& LuaState::Overloads(const std::string& fullName) {
    auto& slot = overloads_[fullName];
    if (!slot) {
        slot = std::make_unique<detail::OverloadSet>();
        // Cuts the name after the last dot or colon: "Game.Player:Move" gives "Move", which is
        // what messages show and what the member is stored under.
        size_t cut = fullName.size();
        while (cut > 0 && fullName[cut - 1] != '.' && fullName[cut - 1] != ':') --cut;
        slot->name = fullName.substr(cut);
    }
    return *slot;
}

detail::OverloadSet& LuaState::Overloads(const void* owner, std::string_view name) {
    const size_t hash = std::hash<std::string_view>()(name) ^ (std::hash<const void*>()(owner) * 0x9E3779B97F4A7C15ull);
    if (memberSlots_.empty()) memberSlots_.resize(4096);  // room for the binder's members at half load
    // The size is 4096 and then doubles, so it stays a power of two and the mask replaces a
    // division.
    size_t mask = memberSlots_.size() - 1;
    // Looks from the hashed place onward until the member or an empty slot turns up. Entries are
    // never removed singly, so an empty slot proves the member is absent, and the half-full limit
    // guarantees that one exists.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        MemberSlot& slot = memberSlots_[i];
        if (!slot.set) break;
        if (slot.hash == hash && slot.owner == owner && slot.set->name == name) return *slot.set;
    }
    detail::OverloadSet& set = NewOverloads(name);
    // Doubles once more than half would be in use: of 4096 slots 2048 can be filled, and the next
    // member gives 4098 > 4096 and grows the table to 8192.
    if ((memberCount_ + 1) * 2 > memberSlots_.size()) {
        std::vector<MemberSlot> old(memberSlots_.size() * 2);
        old.swap(memberSlots_);
        mask = memberSlots_.size() - 1;
        for (const MemberSlot& s : old) {
            if (!s.set) continue;
            // The stored hash places the entry anew without reading its name.
            size_t j = s.hash & mask;
            while (memberSlots_[j].set) j = (j + 1) & mask;
            memberSlots_[j] = s;
        }
    }
    // Searched afresh, because after growing the mask and the free places are different.
    size_t j = hash & mask;
    while (memberSlots_[j].set) j = (j + 1) & mask;
    memberSlots_[j] = MemberSlot{owner, hash, &set};
    ++memberCount_;
    return set;
}

detail::OverloadSet& LuaState::NewOverloads(std::string_view name) {
    // References handed out here are kept in member slots and as light userdata in Lua, so
    // memberSets_ has to be a container whose elements stay in place as it grows.
    detail::OverloadSet& set = memberSets_.emplace_back();
    set.name = std::string(name);
    return set;
}

void LuaState::PushOverloads(detail::OverloadSet& set) {
    lua_pushlightuserdata(L_, &set);
    // The choice is made when the closure is created: one overload with a function of its own gets
    // that function, anything else goes through OverloadThunk. Both find the set in upvalue 1.
    lua_pushcclosure(L_, set.fns.size() == 1 && set.fns.front()->alone ? set.fns.front()->alone : detail::OverloadThunk, 1);
}

bool LuaState::IsDelegateRegistered(const std::type_info& sig) const { return delegates_.count(std::type_index(sig)) != 0; }

void LuaState::MarkDelegateRegistered(const std::type_info& sig) { delegates_[std::type_index(sig)] = true; }

void LuaState::PushDelegateMetatable(const std::type_info& sig, void (*fill)(lua_State*)) {
    auto it = delegateMetas_.find(std::type_index(sig));
    if (it == delegateMetas_.end()) {
        lua_newtable(L_);
        // fill finds the new table on top and must leave it there, because luaL_ref pops that
        // value and stores it. It runs once for each signature.
        fill(L_);
        int ref = luaL_ref(L_, LUA_REGISTRYINDEX);
        it = delegateMetas_.emplace(std::type_index(sig), ref).first;
    }
    lua_rawgeti(L_, LUA_REGISTRYINDEX, it->second);
}

void LuaState::RegisterRoutines(Behaviour* host) {
    // Routines of the previous host are stopped before their manager is replaced.
    if (routines_) routines_->StopAll();
    routines_ = std::make_unique<LuaRoutines>(*this, host);
}

}  // namespace engine::lua
