// A .proto compiler written in plain Lua runs in the state, encodes its
// FileDescriptorSet through `pb` and loads it back: the schema it gives must
// be the one the reference compiler gives at build time.
#include "PbFixture.h"

namespace {

using krel::test::PbFixture;

// Gives each test two pb states as Lua globals: `reference`, loaded from the prebuilt `schemas`,
// and `compiled`, made by the Lua compiler. `compiled` is the current one when SetUp ends.
class PbCompilerTest : public PbFixture {
protected:
    void SetUp() override {
        // The script uses scripts_dir, protos_dir, schemas and descriptor_set without setting
        // them, so the base fixture has to go first.
        PbFixture::SetUp();
        // `pb.state(nil)` hands back the state that holds the reference types and leaves a new one
        // in use, so the compiler can't lean on types already loaded.
        lua->DoString(R"LUA(
            pb = require "pb"
            local function read(path)
              local f = assert(io.open(path, "rb"))
              local s = f:read("*a")
              f:close()
              return s
            end
            compiler = dofile(scripts_dir .. "/proto_compiler.lua")
            sources = {}
            for _, name in ipairs({ "kinds.proto", "flat3.proto", "person.proto" }) do
              sources[#sources + 1] = { name = name, text = read(protos_dir .. "/" .. name) }
            end
            -- The reference schema in one state, the compiled one in another.
            assert(pb.load(schemas))
            reference = pb.state(nil)
            compiled_set = compiler.new(pb, descriptor_set):compile(sources)
            assert(pb.load(compiled_set))
            compiled = pb.state()
        )LUA");
    }
};

TEST_F(PbCompilerTest, SameTypesAndFieldsAsTheReference) {
    // `describe` flattens each type into one string, so a difference in a field's number, type,
    // default, label or oneof shows as unequal text. The check on .kinds.Holder keeps two empty
    // tables from passing as equal. The last two loops look both ways: for types that are wrong or
    // absent, then for types the reference doesn't have.
    lua->DoString(R"LUA(
        local function describe(state)
          pb.state(state)
          local out = {}
          for name, basename, kind in pb.types() do
            if not name:find("^%.google%.protobuf") then
              local fields = {}
              for fname, number, ftype, default, label, oneof, oindex in pb.fields(name) do
                fields[#fields + 1] = table.concat({ fname, number, ftype, tostring(default), label, tostring(oneof), tostring(oindex) }, " ")
              end
              local values = {}
              if kind == "enum" then
                for _, v in ipairs({ 0, 1, 2 }) do values[#values + 1] = tostring(pb.enum(name, v)) end
              end
              out[name] = kind .. " | " .. table.concat(fields, "; ") .. " | " .. table.concat(values, ",")
            end
          end
          return out
        end
        local want, got = describe(reference), describe(compiled)
        check("the reference is described", want[".kinds.Holder"] and want[".kinds.Holder"]:find("counts 1 .kinds.Holder.CountsEntry", 1, true), want[".kinds.Holder"])
        for name, d in pairs(want) do check(name, got[name] == d, tostring(got[name]) .. "  <>  " .. d) end
        for name in pairs(got) do check("extra " .. name, want[name] ~= nil) end
        pb.state(compiled)
    )LUA");
    EXPECT_EQ(Failures(), "");
}

TEST_F(PbCompilerTest, CompiledSchemaEncodesLikeTheReference) {
    // Lua walks a table's keys in no fixed order, so without `encode_order` equal maps could
    // encode to different bytes. The option belongs to a pb state: the first call sets it on
    // `compiled`, which is current at this point, and the one in the loop sets it on `reference`.
    // The default of -5000000000 doesn't fit in 32 bits, so it needs a 64-bit path.
    lua->DoString(R"LUA(
        pb.option("encode_order")
        local values = {
          { "kinds.Holder", { counts = { a = 1 }, nodes = { [2] = { name = "n", children = { {} } } }, note = "x",
                              scalars = { f_sint32 = -3, f_enum = "BLUE", f_bytes = "\0" } } },
          { "kinds.Lists", { packed = { 1, 2 }, plain = { 3 }, colors = { "GREEN" }, flags = { true } } },
          { "p3.Flat", { nums = { 1 }, loose = { 2 }, y = "y", m = { k = 1 }, mood = "HAPPY" } },
          { "bench.Person", { name = "n", id = 1, phones = { { number = "1", type = 2 } }, scores = { s = 3 } } },
        }
        for _, v in ipairs(values) do
          pb.state(reference)
          pb.option("encode_order")
          local a = pb.encode(v[1], v[2])
          pb.state(compiled)
          local b = pb.encode(v[1], v[2])
          check(v[1], a == b, pb.tohex(a) .. " <> " .. pb.tohex(b))
        end
        pb.state(compiled)
        check("defaults", pb.defaults("kinds.WithDefaults").s == "hi" and pb.defaults("kinds.WithDefaults").big == -5000000000)
    )LUA");
    EXPECT_EQ(Failures(), "");
}

TEST_F(PbCompilerTest, SyntaxErrorsAreReported) {
    // A case passes only if the compile fails, and for the expected reason: `B b = 1` parses, but
    // B is declared nowhere. `find` gets `true` to match the text literally. One compiler serves
    // all the cases, so a failed compile must not disturb the next.
    lua->DoString(R"LUA(
        local c = compiler.new(pb, descriptor_set)
        local cases = {
          { "message A { int32 a = ; }", "number expected" },
          { "message A { B b = 1; }", "unknown type 'B'" },
          { "message A { string s = 1 [default = \"x]; }", "unfinished string" },
          { "message A {", "unfinished message" },
          { "frobnicate;", "unexpected 'frobnicate'" },
        }
        for _, case in ipairs(cases) do
          local ok, err = pcall(c.compile, c, { { name = "bad.proto", text = case[1] } })
          check(case[1], not ok and tostring(err):find(case[2], 1, true), err)
        end
    )LUA");
    EXPECT_EQ(Failures(), "");
}

}  // namespace
