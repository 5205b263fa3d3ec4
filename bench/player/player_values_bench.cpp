// One player values sync of 10,000 entries, each changing its value with
// source 0, through its handler (decode, table updates, one Player.OnValueChange
// per entry into an empty Lua function, the SDK report), against decoding the
// same body with libprotobuf and making the same 10,000 calls with the same
// four arguments on the Lua C API.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/net/player/Player.h"
#include "client/net/player/PlayerPacketHandlers.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/LuaManager.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"
#include "packet/player.pb.h"
#include "tools/packer/lib/BundlePacker.h"

namespace {

namespace fs = std::filesystem;
using KrelGame::Network::LuaPlayer;
using KrelGame::Network::PacketHandlerPlayerValuesSync;
using KrelGame::Network::Player;

constexpr int kEntries = 10000;

struct Host {
    fs::path dir;
    engine::ScopedLogCapture quiet;
    LuaManager* manager = nullptr;
    // Two bodies whose every entry differs from the other's: each sync changes all 10,000 values.
    std::vector<uint8_t> bodies[2];
    Host() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("krel-bench-player-" + std::to_string(rd()));
        fs::create_directories(dir / "src/lua");
        std::ofstream(dir / "src/lua/Main.lua") << "Player = { OnValueChange = function(p, key, change, source) end }\n"
                                                   "function Main() end\n";
        auto description = krel::packer::PackDescription::Parse(nlohmann::json::parse(R"({"bundles": [], "scripts": {"folder": "lua"}})"));
        krel::packer::BundlePacker packer(description, (dir / "src").string(), (dir / "out").string());
        auto result = packer.Pack();
        engine::Application::SetStreamingAssetsPath(fs::path(result.packagedDir).parent_path().string());
        engine::Application::SetPersistentDataPath((dir / "persistent").string());
        engine::GameObject::Create("GameManager");
        manager = AppFacade::Instance().AddManager<LuaManager>("LuaManager");
        manager->InitStart();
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
    ~Host() {
        manager->Close();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        std::error_code ec;
        fs::remove_all(dir, ec);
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
