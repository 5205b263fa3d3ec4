// Calls across the Lua boundary: a bound instance method against a raw
// lua_CFunction doing the same work, and a call by dotted name against the
// same call written on the Lua C API. The repetitions run interleaved, so that both sides of a pair share the
// machine's busy and quiet moments.
#include <benchmark/benchmark.h>

#include <new>
#include <string>
#include <vector>

#include "bench/support/InterleavedMain.h"
#include "engine/lua/LuaState.h"

using namespace engine::lua;

namespace {

struct Calc {
    double bias = 0.5;
    [[gnu::noinline]] double Add(double a, double b) { return a + b + bias; }
};

constexpr int kCalls = 1000;

// Both sides call o:Add on a userdata: each call resolves the method by name
// through the object's metatable, as scripts call methods. (Calling the raw
// function from a local would leave that lookup out of the baseline only.)
const char kLoop[] = R"(
local o, n = ...
local s = 0
for i = 1, n do s = s + o:Add(i, 2) end
return s
)";

// The baseline: unpack the object (the same userdata check the binding
// makes), read two numbers, call, push the result.
int RawAdd(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA || lua_objlen(L, 1) != sizeof(detail::ObjectBox))
        return luaL_argerror(L, 1, "Calc expected");
    auto* box = static_cast<detail::ObjectBox*>(lua_touserdata(L, 1));
    if (box->magic != detail::kObjectBoxMagic || !box->ptr) return luaL_argerror(L, 1, "Calc expected");
    double a = luaL_checknumber(L, 2), b = luaL_checknumber(L, 3);
    lua_pushnumber(L, static_cast<Calc*>(box->ptr)->Add(a, b));
    return 1;
}

// The baseline's object: the same box layout, under a hand-written metatable
// whose __index table holds RawAdd.
int RawGc(lua_State* L) {
    static_cast<detail::ObjectBox*>(lua_touserdata(L, 1))->~ObjectBox();
    return 0;
}
LuaFunction MakeRawObject(lua_State* L, Calc* calc) {
    auto* box = new (lua_newuserdata(L, sizeof(detail::ObjectBox))) detail::ObjectBox();
    box->ptr = calc;
    lua_createtable(L, 0, 2);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, RawGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    // A reference to any Lua value; it pushes back as that value.
    LuaFunction ref = LuaFunction::FromStack(L, -1);
    lua_pop(L, 1);
    return ref;
}

struct Fixture {
    LuaState lua;
    std::shared_ptr<Calc> calc = std::make_shared<Calc>();
    LuaFunction loop;
    Fixture() {
        lua.Start();
        lua.Global().Class<Calc>("Calc").Method("Add", &Calc::Add);
        lua.Global().Function("Nop", [] {});
        auto r = lua.DoStringResults(std::string("return function(...) ") + kLoop + " end");
        loop = r[0].ToFunction();
        lua.DoString("A = { B = function(x, y) return x + y end }");
    }
};

void BM_BoundMethodClient(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        double s = f.loop.Invoke<double>(f.calc, kCalls);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_BoundMethodBaseline(benchmark::State& state) {
    Fixture f;
    LuaFunction raw = MakeRawObject(f.lua.L(), f.calc.get());
    for (auto _ : state) {
        double s = f.loop.Invoke<double>(raw, kCalls);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

// What a client call by name does: join the name, pass the arguments as an
// array, call, read every result back into the short result list that the
// client's Lua manager uses (CallFunction's std::vector adds one allocation
// per call on top of this).
void BM_CallByNameClient(benchmark::State& state) {
    Fixture f;
    std::string module = "A", func = "B";
    double x = 1;
    for (auto _ : state) {
        std::string name = module + "." + func;
        const LuaValue args[] = {LuaValue(x), LuaValue(2.0)};
        LuaResults r;
        bool found = f.lua.CallFunctionInto(name, args, r);
        double v = (found && !r.empty()) ? r[0].ToNumber() : 0;
        benchmark::DoNotOptimize(v);
        x += 1;
    }
}

void BM_CallByNameBaseline(benchmark::State& state) {
    Fixture f;
    lua_State* L = f.lua.L();
    lua_pushcfunction(L, [](lua_State* L) -> int {
        luaL_traceback(L, L, lua_tostring(L, 1), 1);
        return 1;
    });
    int handler = luaL_ref(L, LUA_REGISTRYINDEX);
    double x = 1;
    for (auto _ : state) {
        int top = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_getglobal(L, "A");
        double v = 0;
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "B");
            lua_remove(L, -2);
            if (lua_isfunction(L, -1)) {
                lua_pushnumber(L, x);
                lua_pushnumber(L, 2.0);
                // Every result is read back, as the client converts all of them.
                if (lua_pcall(L, 2, LUA_MULTRET, top + 1) == 0) {
                    for (int k = top + 2; k <= lua_gettop(L); ++k)
                        if (lua_type(L, k) == LUA_TNUMBER) {
                            double d = lua_tonumber(L, k);
                            if (k == top + 2) v = d;
                        }
                }
            }
        }
        lua_settop(L, top);
        benchmark::DoNotOptimize(v);
        x += 1;
    }
}

}  // namespace

// Nine repetitions per side for both pairs: a median of three moved with a single busy stretch of the machine.
BENCHMARK(BM_BoundMethodClient)->Name("lua_bound_method/client")->Repetitions(9);
BENCHMARK(BM_BoundMethodBaseline)->Name("lua_bound_method/baseline")->Repetitions(9);
BENCHMARK(BM_CallByNameClient)->Name("lua_call_by_name/client")->Repetitions(9);
BENCHMARK(BM_CallByNameBaseline)->Name("lua_call_by_name/baseline")->Repetitions(9);

KREL_BENCHMARK_INTERLEAVED_MAIN()
