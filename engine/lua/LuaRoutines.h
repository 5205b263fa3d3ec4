#pragma once
// Script routines: a Lua coroutine driven by an engine routine on a host
// behaviour. Inside one, the built-in library's waits yield a request:
//   WaitForSeconds(t)    scaled seconds
//   WaitForFixedUpdate() the next fixed step
//   WaitForEndOfFrame()  the end of this frame
//   WaitForRoutine(co)   until another routine has ended
//   Yield()              the next frame
// An error inside a routine is logged as an exception with its Lua traceback
// and ends that routine only. Routines end with their host (engine rules).
#include <memory>
#include <unordered_map>

#include <lua.hpp>

#include "engine/core/Routine.h"
#include "engine/lua/LuaRef.h"

namespace engine {
class Behaviour;
}

namespace engine::lua {

class LuaState;

class LuaRoutines {
public:
    LuaRoutines(LuaState& state, Behaviour* host);
    ~LuaRoutines();

    // Starts the coroutine at `threadIdx` of L with `nargs` arguments above
    // it; answers the routine's id (0 when it could not start).
    int Start(lua_State* L, int threadIdx, int nargs);
    void Stop(int id);
    bool IsRunning(int id) const;
    void StopAll();
    size_t Count() const;

    struct Entry {
        int threadRef = LUA_NOREF;
        RoutineHandle handle;
    };
    struct Table {
        std::shared_ptr<detail::StateLife> life;
        std::unordered_map<int, Entry> entries;
        int nextId = 1;
    };

private:
    static Routine Drive(std::shared_ptr<Table> table, Behaviour* host, int id, lua_State* co, int nargs);

    std::shared_ptr<Table> table_;
    Behaviour* host_;
};

}  // namespace engine::lua
