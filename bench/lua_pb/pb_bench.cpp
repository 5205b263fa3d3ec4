// The protobuf modules on one person record (7 fields, 3 nested repeated
// entries, a 3-entry map), encoded from and decoded to a Lua table, against
// the floor any Lua codec stands on: a C function that walks the same table
// with the raw Lua C API and copies its values into a preallocated buffer
// (and one that builds the same table from such a buffer).
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/support/InterleavedMain.h"
#include "engine/lua/LuaState.h"

using namespace engine::lua;

namespace {

constexpr int kRecords = 200;

const char kSetup[] = R"LUA(
person = {
  name = "Alice Example", id = 12345, email = "alice@example.com",
  phones = { { number = "555-0100", type = 1 }, { number = "555-0101", type = 2 }, { number = "555-0102", type = 3 } },
  scores = { math = 90, art = 75, music = 88 },
  height = 1.68, active = true,
}
-- The same record as the second module's wrapper takes it: the map as entries.
person_entries = {}
for k, v in pairs(person) do person_entries[k] = v end
person_entries.scores = { { key = "math", value = 90 }, { key = "art", value = 75 }, { key = "music", value = 88 } }
pb = require "pb"
assert(pb.load(schema))
dofile(wrapper)
pbw = package.loaded["protobuf"]
pbw.register(schema)
bytes = pb.encode("bench.Person", person)
function loop(f, n, ...)
  for _ = 1, n do f(...) end
end
)LUA";

// ---- the floor ----

// A preallocated record buffer: strings copied with their lengths, numbers as doubles.
struct Floor {
    char buf[4096];
    size_t n = 0;
    void Str(lua_State* L, int idx) {
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        std::memcpy(buf + n, &len, sizeof len);
        std::memcpy(buf + n + sizeof len, s, len);
        n += sizeof len + len;
    }
    void Num(double d) {
        std::memcpy(buf + n, &d, sizeof d);
        n += sizeof d;
    }
} g_floor;

void FloorField(lua_State* L, int t, const char* name, bool str) {
    lua_getfield(L, t, name);
    if (str) g_floor.Str(L, -1);
    else g_floor.Num(lua_type(L, -1) == LUA_TBOOLEAN ? lua_toboolean(L, -1) : lua_tonumber(L, -1));
    lua_pop(L, 1);
}

int FloorEncode(lua_State* L) {
    g_floor.n = 0;
    FloorField(L, 1, "name", true);
    FloorField(L, 1, "id", false);
    FloorField(L, 1, "email", true);
    lua_getfield(L, 1, "phones");
    for (int i = 1;; ++i) {
        lua_rawgeti(L, -1, i);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        int p = lua_gettop(L);
        FloorField(L, p, "number", true);
        FloorField(L, p, "type", false);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_getfield(L, 1, "scores");
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        g_floor.Str(L, -2);
        g_floor.Num(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    FloorField(L, 1, "height", false);
    FloorField(L, 1, "active", false);
    benchmark::DoNotOptimize(g_floor.buf);
    return 0;
}

// Builds the record's table from the floor buffer that FloorEncode left.
struct Reader {
    const char* p = g_floor.buf;
    void Str(lua_State* L) {
        size_t len;
        std::memcpy(&len, p, sizeof len);
        lua_pushlstring(L, p + sizeof len, len);
        p += sizeof len + len;
    }
    double Num() {
        double d;
        std::memcpy(&d, p, sizeof d);
        p += sizeof d;
        return d;
    }
};

int FloorDecode(lua_State* L) {
    Reader r;
    lua_createtable(L, 0, 7);
    r.Str(L);
    lua_setfield(L, -2, "name");
    lua_pushnumber(L, r.Num());
    lua_setfield(L, -2, "id");
    r.Str(L);
    lua_setfield(L, -2, "email");
    lua_createtable(L, 3, 0);
    for (int i = 1; i <= 3; ++i) {
        lua_createtable(L, 0, 2);
        r.Str(L);
        lua_setfield(L, -2, "number");
        lua_pushnumber(L, r.Num());
        lua_setfield(L, -2, "type");
        lua_rawseti(L, -2, i);
    }
    lua_setfield(L, -2, "phones");
    lua_createtable(L, 0, 3);
    for (int i = 0; i < 3; ++i) {
        r.Str(L);
        lua_pushnumber(L, r.Num());
        lua_rawset(L, -3);
    }
    lua_setfield(L, -2, "scores");
    lua_pushnumber(L, r.Num());
    lua_setfield(L, -2, "height");
    lua_pushboolean(L, r.Num() != 0);
    lua_setfield(L, -2, "active");
    return 1;
}

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Fixture {
    LuaState lua;
    Fixture() {
        lua.Start();
        lua.OpenNativeModules();
        lua.Set("schema", ReadFile(KREL_PB_BENCH_SET));
        lua.Set("wrapper", std::string(KREL_PB_WRAPPER));
        lua.DoString(kSetup);
        lua_State* L = lua.L();
        lua_pushcfunction(L, FloorEncode);
        lua_setglobal(L, "floor_encode");
        lua_pushcfunction(L, FloorDecode);
        lua_setglobal(L, "floor_decode");
        lua.DoString("floor_encode(person)");
    }
    void Run(benchmark::State& state, const char* chunk) {
        auto f = lua.DoStringResults(std::string("return function() ") + chunk + " end")[0].ToFunction();
        for (auto _ : state) f.Call();
        state.SetItemsProcessed(state.iterations() * kRecords);
    }
};

#define N "200"

void BM_PbEncodeClient(benchmark::State& s) { Fixture().Run(s, "loop(pb.encode, " N ", 'bench.Person', person)"); }
void BM_PbEncodeBaseline(benchmark::State& s) { Fixture().Run(s, "loop(floor_encode, " N ", person)"); }
void BM_PbDecodeClient(benchmark::State& s) { Fixture().Run(s, "loop(pb.decode, " N ", 'bench.Person', bytes)"); }
void BM_PbDecodeBaseline(benchmark::State& s) { Fixture().Run(s, "loop(floor_decode, " N ")"); }
void BM_PbcEncodeClient(benchmark::State& s) { Fixture().Run(s, "loop(pbw.encode, " N ", 'bench.Person', person_entries)"); }
// The wrapper's tables expand their sub-messages when read: all of them are.
void BM_PbcDecodeClient(benchmark::State& s) {
    Fixture().Run(s, "loop(function() pbw.extract(pbw.decode('bench.Person', bytes)) end, " N ")");
}

}  // namespace

// Nine repetitions of each side, interleaved: on a shared machine three
// moved the ratio by more than half from one run to the next.
constexpr int kReps = 9;
BENCHMARK(BM_PbEncodeClient)->Name("pb_encode_person/client")->Repetitions(kReps)->MinTime(0.25);
BENCHMARK(BM_PbEncodeBaseline)->Name("pb_encode_person/baseline")->Repetitions(kReps)->MinTime(0.25);
BENCHMARK(BM_PbDecodeClient)->Name("pb_decode_person/client")->Repetitions(kReps)->MinTime(0.25);
BENCHMARK(BM_PbDecodeBaseline)->Name("pb_decode_person/baseline")->Repetitions(kReps)->MinTime(0.25);
BENCHMARK(BM_PbcEncodeClient)->Name("pbc_encode_person/client")->Repetitions(kReps)->MinTime(0.25);
BENCHMARK(BM_PbEncodeBaseline)->Name("pbc_encode_person/baseline")->Repetitions(kReps)->MinTime(0.25);
BENCHMARK(BM_PbcDecodeClient)->Name("pbc_decode_person/client")->Repetitions(kReps)->MinTime(0.25);
BENCHMARK(BM_PbDecodeBaseline)->Name("pbc_decode_person/baseline")->Repetitions(kReps)->MinTime(0.25);

// Repetitions interleaved: both sides of a pair share the machine's busy moments.
KREL_BENCHMARK_INTERLEAVED_MAIN();
