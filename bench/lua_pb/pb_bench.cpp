// The protobuf modules on one person record (7 fields, 3 nested repeated
// entries, a 3-entry map), encoded from and decoded to a Lua table, against
// the floor any Lua codec stands on: a C function that walks the same table
// with the raw Lua C API and copies its values into a preallocated buffer
// (and one that builds the same table from such a buffer). The wrapper floor
// runs the second module's wrapper over a stand-in whose functions do nothing
// but answer plausible values: the share of that wrapper's own Lua, which no
// module under it removes.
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

// ---- the wrapper floor: a protobuf.c that does nothing ----

int g_handle;  // every handle the stand-in hands out

int NoOp(lua_State*) { return 0; }
int Handle(lua_State* L) {
    lua_pushlightuserdata(L, &g_handle);
    return 1;
}
int GcObject(lua_State* L) {
    lua_newuserdata(L, 1);
    return 1;
}
int NoError(lua_State* L) {
    lua_pushliteral(L, "");
    return 1;
}

// The field codes of the measured schema, as the real module answers them.
struct Code {
    const char* type;
    const char* field;
    int code;
    const char* sub;
};
const Code kCodes[] = {
    {"bench.Person", "name", 5, nullptr},   {"bench.Person", "id", 1, nullptr},
    {"bench.Person", "email", 5, nullptr},  {"bench.Person", "phones", 128 + 6, "bench.PhoneNumber"},
    {"bench.Person", "scores", 128 + 6, "bench.Person.ScoresEntry"},
    {"bench.Person", "height", 2, nullptr}, {"bench.Person", "active", 3, nullptr},
    {"bench.PhoneNumber", "number", 5, nullptr}, {"bench.PhoneNumber", "type", 1, nullptr},
    {"bench.Person.ScoresEntry", "key", 5, nullptr}, {"bench.Person.ScoresEntry", "value", 1, nullptr},
};

int EnvType(lua_State* L) {
    const char* type = lua_tostring(L, 2);
    if (lua_isnoneornil(L, 3)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    const char* field = lua_tostring(L, 3);
    for (const Code& c : kCodes) {
        if (std::strcmp(c.type, type) != 0 || std::strcmp(c.field, field) != 0) continue;
        lua_pushinteger(L, c.code);
        if (!c.sub) return 1;
        lua_pushstring(L, c.sub);
        return 2;
    }
    lua_pushinteger(L, 0);
    return 1;
}

std::string g_personBytes;  // what the real writer gives for the record

int BufferString(lua_State* L) {
    lua_pushlstring(L, g_personBytes.data(), g_personBytes.size());
    return 1;
}

// Fills the target as the real event decoder would for the measured record:
// each value set, each sub-message handed to the callback with some bytes.
void Sub(lua_State* L, const char* type) {
    lua_pushvalue(L, 2);
    lua_pushstring(L, type);
    lua_pushvalue(L, 5);
    lua_call(L, 2, 1);
}

int Decode(lua_State* L) {
    const char* type = lua_tostring(L, 4);
    lua_settop(L, 5);
    if (std::strcmp(type, "bench.Person") == 0) {
        lua_pushliteral(L, "Alice Example");
        lua_setfield(L, 3, "name");
        lua_pushnumber(L, 12345);
        lua_setfield(L, 3, "id");
        lua_pushliteral(L, "alice@example.com");
        lua_setfield(L, 3, "email");
        for (const char* list : {"phones", "scores"}) {
            lua_createtable(L, 4, 0);
            for (int i = 1; i <= 3; ++i) {
                Sub(L, list[0] == 'p' ? "bench.PhoneNumber" : "bench.Person.ScoresEntry");
                lua_rawseti(L, -2, i);
            }
            lua_setfield(L, 3, list);
        }
        lua_pushnumber(L, 1.68);
        lua_setfield(L, 3, "height");
        lua_pushboolean(L, 1);
        lua_setfield(L, 3, "active");
    } else if (std::strcmp(type, "bench.PhoneNumber") == 0) {
        lua_pushliteral(L, "555-0100");
        lua_setfield(L, 3, "number");
        lua_pushnumber(L, 1);
        lua_setfield(L, 3, "type");
    } else {
        lua_pushliteral(L, "math");
        lua_setfield(L, 3, "key");
        lua_pushnumber(L, 90);
        lua_setfield(L, 3, "value");
    }
    lua_pushboolean(L, 1);
    return 1;
}

const luaL_Reg kStandIn[] = {
    {"_env_new", Handle}, {"_env_register", NoOp}, {"_env_type", EnvType}, {"_env_enum_id", NoOp},
    {"_last_error", NoError}, {"_gc", GcObject}, {"_add_rmessage", NoOp}, {"_add_pattern", NoOp},
    {"_wmessage_new", Handle}, {"_wmessage_delete", NoOp}, {"_wmessage_message", Handle},
    {"_wmessage_integer", NoOp}, {"_wmessage_real", NoOp}, {"_wmessage_string", NoOp}, {"_wmessage_int32", NoOp},
    {"_wmessage_int64", NoOp}, {"_wmessage_int52", NoOp}, {"_wmessage_uint52", NoOp}, {"_wmessage_buffer", NoOp},
    {"_wmessage_buffer_string", BufferString}, {"_rmessage_new", Handle}, {"_rmessage_delete", NoOp},
    {"_decode", Decode}, {nullptr, nullptr},
};

const char kFloorSetup[] = R"LUA(
person_entries = {
  name = "Alice Example", id = 12345, email = "alice@example.com",
  phones = { { number = "555-0100", type = 1 }, { number = "555-0101", type = 2 }, { number = "555-0102", type = 3 } },
  scores = { { key = "math", value = 90 }, { key = "art", value = 75 }, { key = "music", value = 88 } },
  height = 1.68, active = true,
}
-- The floor's own form of the record, the map as a table.
person = { name = "Alice Example", id = 12345, email = "alice@example.com", phones = person_entries.phones,
           scores = { math = 90, art = 75, music = 88 }, height = 1.68, active = true }
dofile(wrapper)
pbw = package.loaded["protobuf"]
bytes = pbw.encode("bench.Person", person_entries)
function loop(f, n, ...)
  for _ = 1, n do f(...) end
end
)LUA";

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Fixture {
    LuaState lua;
    // `standIn`: the wrapper over the module that does nothing, no real modules.
    explicit Fixture(bool standIn = false) {
        lua.Start();
        lua.Set("wrapper", std::string(KREL_PB_WRAPPER));
        lua_State* L = lua.L();
        if (standIn) {
            if (g_personBytes.empty()) Fixture real;
            luaL_register(L, "protobuf.c", kStandIn);
            lua_pop(L, 1);
            lua.DoString(kFloorSetup);
        } else {
            lua.OpenNativeModules();
            lua.Set("schema", ReadFile(KREL_PB_BENCH_SET));
            lua.DoString(kSetup);
            if (g_personBytes.empty()) g_personBytes = lua.DoStringResults("return pbw.encode('bench.Person', person_entries)")[0].ToString();
        }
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
// The same wrapper calls over the stand-in module.
void BM_FloorEncodeClient(benchmark::State& s) {
    Fixture(true).Run(s, "loop(pbw.encode, " N ", 'bench.Person', person_entries)");
}
void BM_FloorDecodeClient(benchmark::State& s) {
    Fixture(true).Run(s, "loop(function() pbw.extract(pbw.decode('bench.Person', bytes)) end, " N ")");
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
BENCHMARK(BM_FloorEncodeClient)->Name("pbc_wrapper_floor_person_encode/client")->Repetitions(kReps)->MinTime(0.25);
BENCHMARK(BM_PbEncodeBaseline)->Name("pbc_wrapper_floor_person_encode/baseline")->Repetitions(kReps)->MinTime(0.25);
BENCHMARK(BM_FloorDecodeClient)->Name("pbc_wrapper_floor_person_decode/client")->Repetitions(kReps)->MinTime(0.25);
BENCHMARK(BM_PbDecodeBaseline)->Name("pbc_wrapper_floor_person_decode/baseline")->Repetitions(kReps)->MinTime(0.25);

// Repetitions interleaved: both sides of a pair share the machine's busy moments.
KREL_BENCHMARK_INTERLEAVED_MAIN();
