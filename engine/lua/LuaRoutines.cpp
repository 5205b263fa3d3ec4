/*
 * Runs Lua coroutines as engine routines and offers start, stop and running to scripts through a
 * global table. Start anchors the thread in the registry, enters it in the shared table and hands
 * Drive to the host. Drive resumes the thread, turns each yielded request into an engine wait and
 * resumes again. A Finisher in Drive's frame removes entry and anchor when the frame goes, so
 * having an entry is what counts as running.
 */
#include "engine/lua/LuaRoutines.h"

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/LuaState.h"

namespace engine::lua {

namespace {

LuaRoutines* RoutinesOf(lua_State* L) {
    LuaState* S = LuaState::From(L);
    return S ? S->routines() : nullptr;
}

int StartFn(lua_State* L) {
    LuaRoutines* r = RoutinesOf(L);
    if (!r) return luaL_error(L, "script routines are not available in this state");
    luaL_checktype(L, 1, LUA_TTHREAD);
    // Everything above the thread is an argument: start(co, a, b) has a top of 3 and passes 2.
    lua_pushinteger(L, r->Start(L, 1, lua_gettop(L) - 1));
    return 1;
}
int StopFn(lua_State* L) {
    if (LuaRoutines* r = RoutinesOf(L)) r->Stop(int(luaL_checkinteger(L, 1)));
    return 0;
}
int RunningFn(lua_State* L) {
    LuaRoutines* r = RoutinesOf(L);
    lua_pushboolean(L, r && r->IsRunning(int(luaL_checkinteger(L, 1))));
    return 1;
}

// As a local of Drive, it is destroyed on a normal return and also when a suspended frame is
// destroyed.
struct Finisher {
    std::shared_ptr<LuaRoutines::Table> table;
    int id;
    ~Finisher() {
        auto it = table->entries.find(id);
        if (it == table->entries.end()) return;
        if (table->life->alive) luaL_unref(table->life->L, LUA_REGISTRYINDEX, it->second.threadRef);
        table->entries.erase(it);
    }
};

}  // namespace

LuaRoutines::LuaRoutines(LuaState& state, Behaviour* host) : table_(std::make_shared<Table>()), host_(host) {
    table_->life = state.life();
    lua_State* L = state.L();
    lua_newtable(L);
    lua_pushcfunction(L, StartFn);
    lua_setfield(L, -2, "start");
    lua_pushcfunction(L, StopFn);
    lua_setfield(L, -2, "stop");
    lua_pushcfunction(L, RunningFn);
    lua_setfield(L, -2, "running");
    lua_setglobal(L, "__krel_routines");
}

LuaRoutines::~LuaRoutines() { StopAll(); }

int LuaRoutines::Start(lua_State* L, int threadIdx, int nargs) {
    lua_State* co = lua_tothread(L, threadIdx);
    if (!co || !host_ || co == L) return 0;
    if (lua_status(co) != 0 || lua_gettop(co) == 0) return 0;  // not a fresh coroutine
    int id = table_->nextId++;
    lua_pushvalue(L, threadIdx);
    Entry e;
    e.threadRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // Entered before StartCoroutine, since a routine that ends in its first run has its Finisher
    // look for the entry there.
    table_->entries.emplace(id, std::move(e));
    lua_xmove(L, co, nargs);
    RoutineHandle h = host_->StartCoroutine(Drive(table_, host_, id, co, nargs));
    // Looked up afresh: the first run may have erased this entry, or started other routines and
    // rehashed the map.
    auto it = table_->entries.find(id);
    if (it == table_->entries.end()) return id;  // ended in its first run
    if (!h) {
        // The host could not run it (inactive or destroyed).
        if (table_->life->alive) luaL_unref(L, LUA_REGISTRYINDEX, it->second.threadRef);
        table_->entries.erase(it);
        return 0;
    }
    it->second.handle = h;
    return id;
}

void LuaRoutines::Stop(int id) {
    auto it = table_->entries.find(id);
    if (it == table_->entries.end()) return;
    RoutineHandle h = it->second.handle;
    h.Stop();
}

bool LuaRoutines::IsRunning(int id) const { return table_->entries.count(id) != 0; }

size_t LuaRoutines::Count() const { return table_->entries.size(); }

void LuaRoutines::StopAll() {
    // Handles are gathered first because stopping a routine can erase its entry, which would break
    // a loop over the map.
    std::vector<RoutineHandle> handles;
    for (auto& [id, e] : table_->entries) handles.push_back(e.handle);
    for (auto& h : handles) h.Stop();
}

// Static and given the table by value, so that a frame outliving the LuaRoutines object still
// reaches a valid table.
Routine LuaRoutines::Drive(std::shared_ptr<Table> table, Behaviour* host, int id, lua_State* co, int nargs) {
    Finisher finisher{table, id};
    auto life = table->life;
    // Tested again after each wait, as the state may have closed in the meantime and taken co with
    // it.
    while (life->alive) {
        int status = lua_resume(co, nargs);
        nargs = 0;
        if (status == 0) co_return;
        if (status != LUA_YIELD) {
            const char* msg = lua_tostring(co, -1);
            std::string text = msg ? msg : "(error object is not a string)";
            lua_State* L = life->L;
            luaL_traceback(L, co, text.c_str(), 0);
            std::string full = lua_tostring(L, -1);
            lua_pop(L, 1);
            Log::Exception(LuaException(full), host);
            co_return;
        }
        // A request is a kind and a value, such as "seconds" and 1.5. The kind is copied because
        // lua_settop below takes the string off the stack.
        std::string kind = lua_type(co, 1) == LUA_TSTRING ? lua_tostring(co, 1) : "";
        double value = lua_tonumber(co, 2);
        lua_settop(co, 0);
        if (kind == "seconds") {
            co_await WaitForSeconds{float(value)};
        } else if (kind == "fixed") {
            co_await WaitForFixedUpdate{};
        } else if (kind == "endofframe") {
            co_await WaitForEndOfFrame{};
        } else if (kind == "routine") {
            int other = int(value);
            Table* t = table.get();  // the frame keeps the table
            // An id that is unknown or has already ended has no entry, so the condition holds from
            // the start.
            WaitUntil wait{[t, other] { return t->entries.count(other) == 0; }};
            co_await wait;
        } else {
            co_await NextFrame{};
        }
    }
}

}  // namespace engine::lua
