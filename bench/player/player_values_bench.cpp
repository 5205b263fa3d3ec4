// One player values sync of 10,000 entries, each changing its value with
// source 0, through its handler (decode, table updates, one Player.OnValueChange
// per entry into an empty Lua function, the SDK report), against decoding the
// same body with libprotobuf and making the same 10,000 calls with the same
// four arguments on the Lua C API.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/ScriptHost.h"
#include "client/net/player/Player.h"
#include "client/net/player/PlayerPacketHandlers.h"
#include "client/script/Manager/LuaManager.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"
#include "packet/player.pb.h"

namespace {

using KrelGame::Network::LuaPlayer;
using KrelGame::Network::PacketHandlerPlayerValuesSync;
using KrelGame::Network::Player;

constexpr int kEntries = 10000;

struct Host {
    engine::ScopedLogCapture quiet;
    krel::bench::ScriptHost script{"player", "Player = { OnValueChange = function(p, key, change, source) end }\n"
                                             "function Main() end\n"};
    LuaManager* manager = script.manager;
    // Two bodies whose every entry differs from the other's: each sync changes all 10,000 values.
    std::vector<uint8_t> bodies[2];
    Host() {
        for (int b = 0; b < 2; ++b) {
            Packet::PlayerValuesSync sync;
            sync.set_source(0);
            for (int i = 0; i < kEntries; ++i) {
                auto* v = sync.add_values();
                v->set_key(uint32_t(100 + i));  // clear of the keys the SDK layer reads
                v->set_value(int64_t(i) * 3 + b + 1);
            }
            std::string s = sync.SerializeAsString();
            bodies[b].assign(s.begin(), s.end());
        }
    }
};

Host& TheHost() {
    static Host host;
    return host;
}

void BM_ValuesSyncClient(benchmark::State& state) {
    Host& host = TheHost();
    PacketHandlerPlayerValuesSync handler;
    int flip = 0;
    for (auto _ : state) {
        handler.OnMessage(host.bodies[flip]);
        flip ^= 1;
    }
    benchmark::DoNotOptimize(Player::Self()->GetValue(100));
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_ValuesSyncBaseline(benchmark::State& state) {
    Host& host = TheHost();
    lua_State* L = host.manager->Lua()->L();
    lua_pushcfunction(L, [](lua_State* L) -> int {
        luaL_traceback(L, L, lua_tostring(L, 1), 1);
        return 1;
    });
    const int handler = luaL_ref(L, LUA_REGISTRYINDEX);
    engine::lua::detail::PushObject(L, Player::Self()->GetLua());
    const int view = luaL_ref(L, LUA_REGISTRYINDEX);
    int flip = 0;
    double last = 0;
    for (auto _ : state) {
        Packet::PlayerValuesSync sync;
        sync.ParseFromArray(host.bodies[flip].data(), int(host.bodies[flip].size()));
        for (const auto& v : sync.values()) {
            const double change = double(v.value() - last);
            last = double(v.value());
            int top = lua_gettop(L);
            lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
            lua_getfield(L, LUA_GLOBALSINDEX, "Player");
            lua_getfield(L, -1, "OnValueChange");
            lua_remove(L, -2);
            lua_rawgeti(L, LUA_REGISTRYINDEX, view);
            lua_pushnumber(L, double(v.key()));
            lua_pushnumber(L, change);
            lua_pushnumber(L, double(sync.source()));
            lua_pcall(L, 4, LUA_MULTRET, top + 1);
            lua_settop(L, top);
        }
        flip ^= 1;
    }
    luaL_unref(L, LUA_REGISTRYINDEX, view);
    luaL_unref(L, LUA_REGISTRYINDEX, handler);
    state.SetItemsProcessed(state.iterations() * kEntries);
}

}  // namespace

BENCHMARK(BM_ValuesSyncClient)->Name("player_values_sync_10k/client")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValuesSyncBaseline)->Name("player_values_sync_10k/baseline")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
