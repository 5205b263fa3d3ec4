// Mutated encodings through every decoding function of both modules: each
// gives a value or a Lua error, never a crash or a sanitizer report.
#include <google/protobuf/stubs/logging.h>

#include "PbFixture.h"

namespace {

using krel::test::PbFixture;

// SetUp gives the tests their raw material: schemas known to both modules, a `mutate` function and
// a `seeds` list pairing a type name with valid bytes. One test damages the messages and keeps the
// schemas whole; the other damages the schemas and keeps the messages whole.
class PbMutationTest : public PbFixture {
protected:
    // The library logs each bad UTF-8 text it parses; thousands are expected here.
    void TearDown() override {
        // The log handler belongs to the whole process, so it has to go back or later tests would
        // run under the silent one.
        google::protobuf::SetLogHandler(previous);
        PbFixture::TearDown();
    }
    void SetUp() override {
        // SetLogHandler answers the handler it replaces, and a null handler drops the library's
        // messages.
        previous = google::protobuf::SetLogHandler(nullptr);
        PbFixture::SetUp();
        // The fixed random seed makes a failing round repeatable. `mutate` keeps i at 1 or more
        // because math.random(1, 0) would raise; on an empty string the flip and drop operations
        // fall through to the repeat branch, which leaves it empty. A repeat on "abcd" with i = 2
        // and j = 3 gives "abc" .. "bc" .. "d", or "abcbcd".
        lua->DoString(R"LUA(
            pb = require "pb"
            assert(pb.load(schemas))
            dofile(scripts_dir .. "/protobuf.lua")
            pbw = package.loaded["protobuf"]
            pbw.register(schemas)
            math.randomseed(30)
            function mutate(s)
              for _ = 1, math.random(1, 4) do
                local n = #s
                local op = math.random(1, 5)
                local i = math.random(1, math.max(n, 1))
                if op == 1 and n > 0 then      -- flip a byte
                  s = s:sub(1, i - 1) .. string.char(math.random(0, 255)) .. s:sub(i + 1)
                elseif op == 2 then            -- insert a byte
                  s = s:sub(1, i - 1) .. string.char(math.random(0, 255)) .. s:sub(i)
                elseif op == 3 and n > 0 then  -- drop a run
                  s = s:sub(1, i - 1) .. s:sub(i + math.random(1, 4))
                elseif op == 4 then            -- cut the end
                  s = s:sub(1, i)
                else                           -- repeat a run
                  local j = math.min(n, i + math.random(0, 8))
                  s = s:sub(1, j) .. s:sub(i, j) .. s:sub(j + 1)
                end
              end
              return s
            end
            seeds = {
              { "kinds.Holder", pb.encode("kinds.Holder", { counts = { a = 1, b = 2 }, nodes = { [3] = { name = "x", children = { {} } } },
                                 colors = { k = "GREEN" }, note = "n", scalars = { f_int32 = -1, f_double = 1.5 } }) },
              { "kinds.Scalars", pb.encode("kinds.Scalars", { f_double = 1, f_float = 2, f_int64 = -3, f_uint64 = 4, f_int32 = -5,
                                 f_fixed64 = 6, f_fixed32 = 7, f_bool = true, f_string = "s", f_bytes = "b", f_uint32 = 8,
                                 f_enum = "BLUE", f_sfixed32 = -9, f_sfixed64 = -10, f_sint32 = -11, f_sint64 = -12 }) },
              { "kinds.Lists", pb.encode("kinds.Lists", { plain = { 1, 300 }, packed = { 5, -6 }, zig = { -1 }, reals = { 0.5 },
                                 names = { "a" }, colors = { "RED", "BLUE" }, fx = { 1 }, flags = { true } }) },
              { "kinds.Node", pb.encode("kinds.Node", { name = "a", children = { { name = "b", next = { name = "c" } } }, next = { name = "d" } }) },
              { "kinds.Choice", pb.encode("kinds.Choice", { node = { name = "x" }, after = 3 }) },
              { "p3.Flat", pb.encode("p3.Flat", { n = 7, s = "x", b = true, mood = "ANGRY", d = 2.5, nums = { 1, 2 }, inner = { v = 3 },
                                 m = { k = 5 }, y = "yy", raw = "\0", loose = { 4 }, inners = { { v = 1 } } }) },
            }
        )LUA");
    }
    google::protobuf::LogHandler* previous = nullptr;
};

TEST_F(PbMutationTest, BothDecodersSurviveMutatedMessages) {
    // Options are not reset between rounds, so later rounds decode under several at once; round 97
    // sets the second in the list, round 776 the first. `pbw.decode` and `_rmessage_new` run
    // without pcall, so they must answer a false value for bad bytes, as a raised error would end
    // the chunk. The final check guards the test itself: mutations too weak or too strong would
    // leave one count near zero.
    lua->DoString(R"LUA(
        local c = protobuf.c
        local env = c._env_new()
        local gc = c._gc(env)
        c._env_register(env, schemas)
        local options = { "enum_as_value", "int64_as_string", "int64_as_hexstring", "use_default_values",
                          "use_default_metatable", "decode_default_array", "decode_default_message", "enable_hooks" }
        pb.hook("kinds.Node", function(t) t.seen = true end)
        local decoded, refused = 0, 0
        for round = 1, 20000 do
          local seed = seeds[(round % #seeds) + 1]
          local bytes = mutate(seed[2])
          if round % 97 == 0 then pb.option(options[(round / 97) % #options + 1]) end
          local ok = pcall(pb.decode, seed[1], bytes)
          if ok then decoded = decoded + 1 else refused = refused + 1 end
          pcall(pb.unpack, seed[1], bytes)
          local t = pbw.decode(seed[1], bytes)
          if t then pcall(pbw.extract, t) end
          local r = c._rmessage_new(env, seed[1], bytes)
          if r then
            pcall(c._rmessage_size, r, "name")
            c._rmessage_delete(r)
          end
          if seed[1] == "kinds.Scalars" then
            pcall(pbw.unpack, "kinds.Scalars f_int32 f_string f_double f_fixed64 f_fixed32 f_int64", bytes)
          end
        end
        check("both outcomes happen", decoded > 1000 and refused > 1000, decoded .. " decoded, " .. refused .. " refused")
    )LUA");
    EXPECT_EQ(Failures(), "");
}

TEST_F(PbMutationTest, MutatedSchemasLoadOrFail) {
    // Each round swaps in a fresh state, so types from an earlier round cannot hide what this
    // schema lacks. Valid seed bytes are then decoded with whatever types the damaged schema
    // produced, and `main` is put back at the end.
    lua->DoString(R"LUA(
        local c = protobuf.c
        local main = pb.state()
        for round = 1, 1500 do
          local bytes = mutate(schemas)
          pb.state(nil)
          local ok, pos = pb.load(bytes)
          check("load answers ok, pos", type(pos) == "number")
          if ok then
            for name, _, kind in pb.types() do
              if kind ~= "enum" then pcall(pb.decode, name, seeds[(round % #seeds) + 1][2]) end
            end
          end
          if round % 50 == 0 then
            local env = c._env_new()
            local gc = c._gc(env)
            pcall(c._env_register, env, bytes)
            c._last_error(env)
            gc = nil
            collectgarbage()
          end
        end
        pb.state(main)
    )LUA");
    EXPECT_EQ(Failures(), "");
}

}  // namespace
