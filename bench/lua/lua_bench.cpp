// Calls across the Lua boundary: a bound instance method against a raw
// lua_CFunction doing the same work, and a call by dotted name against the
// same call written on the Lua C API.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/lua/LuaState.h"

using namespace engine::lua;

namespace {

struct Calc {
    double bias = 0.5;
    [[gnu::noinline]] double Add(double a, double b) { return a + b + bias; }
};

constexpr int kCalls = 1000;

const char kLoop[] = R"(
local o, f, n = ...
local s = 0
if f then
  for i = 1, n do s = s + f(o, i, 2) end
else
  for i = 1, n do s = s + o:Add(i, 2) end
end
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
        double s = f.loop.Invoke<double>(f.calc, nullptr, kCalls);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_BoundMethodBaseline(benchmark::State& state) {
    Fixture f;
    lua_State* L = f.lua.L();
    lua_pushcfunction(L, RawAdd);
    LuaFunction raw = LuaFunction::FromStack(L, -1);
    lua_pop(L, 1);
    for (auto _ : state) {
        double s = f.loop.Invoke<double>(f.calc, raw, kCalls);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

// What a client call by name does: join the name, pass the arguments as an
// array, call, read the results back.
void BM_CallByNameClient(benchmark::State& state) {
    Fixture f;
    std::string module = "A", func = "B";
    double x = 1;
    for (auto _ : state) {
        std::string name = module + "." + func;
        const LuaValue args[] = {LuaValue(x), LuaValue(2.0)};
        auto r = f.lua.CallFunction(name, args);
        double v = (r && !r->empty()) ? (*r)[0].ToNumber() : 0;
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
                if (lua_pcall(L, 2, LUA_MULTRET, top + 1) == 0 && lua_gettop(L) > top + 1) v = lua_tonumber(L, top + 2);
            }
        }
        lua_settop(L, top);
        benchmark::DoNotOptimize(v);
        x += 1;
    }
}

}  // namespace

BENCHMARK(BM_BoundMethodClient)->Name("lua_bound_method/client");
BENCHMARK(BM_BoundMethodBaseline)->Name("lua_bound_method/baseline");
BENCHMARK(BM_CallByNameClient)->Name("lua_call_by_name/client");
BENCHMARK(BM_CallByNameBaseline)->Name("lua_call_by_name/baseline");

BENCHMARK_MAIN();
