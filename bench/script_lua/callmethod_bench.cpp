// Util.CallMethod("A", "B", x, y) on a trivial Lua function, against the same
// call written on the Lua C API with the same per-call name resolution.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/support/ScriptHost.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Utility/Util.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// A started client host whose Main.lua defines A.B.
struct Host {
    // The order of the members matters: the log capture must exist before the script host starts,
    // and manager is read from script, so it has to come after it.
    engine::ScopedLogCapture quiet;
    krel::bench::ScriptHost script{"lua", "A = { B = function(x, y) return x + y end }\nfunction Main() end\n"};
    LuaManager* manager = script.manager;
};

// The host is started on the first call and shared by both benchmarks. Each of them calls this
// before its timed loop, so start-up is not measured.
Host& TheHost() {
    static Host host;
    return host;
}

void BM_CallMethodClient(benchmark::State& state) {
    Host& host = TheHost();
    (void)host;
    double x = 1;
    for (auto _ : state) {
        auto r = Tovrel::Util::CallMethod("A", "B", {x, 2.0});
        // A call that gives no result counts as 0. Since x grows by one each time, the sums run 3,
        // 4, 5 and so on, and no iteration repeats the last one's arguments.
        double v = r ? (*r)[0].ToNumber() : 0;
        benchmark::DoNotOptimize(v);
        x += 1;
    }
}

void BM_CallMethodBaseline(benchmark::State& state) {
    Host& host = TheHost();
    lua_State* L = host.manager->Lua()->L();
    // The error handler replaces the message with a traceback. luaL_ref takes it off the stack and
    // keeps it in the registry, so the loop can push it by number instead of making it again.
    lua_pushcfunction(L, [](lua_State* L) -> int {
        luaL_traceback(L, L, lua_tostring(L, 1), 1);
        return 1;
    });
    int handler = luaL_ref(L, LUA_REGISTRYINDEX);
    std::string module = "A", func = "B";
    double x = 1;
    for (auto _ : state) {
        int top = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_getfield(L, LUA_GLOBALSINDEX, module.c_str());
        double v = 0;
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, func.c_str());
            // With the table removed, the function sits at top + 2, directly above the handler at
            // top + 1. lua_pcall puts its results where the function was, which is why reading
            // starts at top + 2.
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
        // Every path ends here, so the handler, the results, an error message or a value that was
        // no table or function are all dropped. Without it the stack would grow with each
        // iteration.
        lua_settop(L, top);
        benchmark::DoNotOptimize(v);
        x += 1;
    }
    luaL_unref(L, LUA_REGISTRYINDEX, handler);
}

}  // namespace

BENCHMARK(BM_CallMethodClient)->Name("lua_callmethod/client");
BENCHMARK(BM_CallMethodBaseline)->Name("lua_callmethod/baseline");

BENCHMARK_MAIN();
