// The `pb` module function by function: each test runs a table of cases in
// Lua and reports the ones that failed.
#include <unistd.h>

#include <google/protobuf/stubs/logging.h>

#include "PbFixture.h"

namespace {

using engine::lua::LuaException;
using krel::test::PbFixture;
namespace gp = google::protobuf;

// The tests here share one pattern: SetUp makes `pb` a global with the schemas loaded, and each
// test passes a Lua chunk to Cases. In the chunk, `check` notes a failed condition under a name,
// and `raises` gives the error of a call, or nil when there was none. Options, hooks and types
// stay in the `pb` state from one check to the next, so the order of the checks within a chunk
// matters.
class PbTest : public PbFixture {
protected:
    void SetUp() override {
        PbFixture::SetUp();
        // `pb` is deliberately not a local, which would end with this chunk while the tests run in
        // chunks of their own. The assert stops a failed load here, before it can show up as many
        // unrelated failures.
        lua->DoString("pb = require 'pb'; assert(pb.load(schemas))");
    }
    // Runs a chunk whose `check` calls gather failures, so that one run shows them together: the
    // comparison prints the gathered text when it is not empty. A Lua error outside `raises` or
    // `pcall` still ends the chunk at that point, and the checks below it do not run.
    void Cases(const std::string& chunk) {
        lua->DoString(chunk);
        EXPECT_EQ(Failures(), "");
    }
};

// Covers the two answers of a load, a success flag and a 1-based position. On success the position
// is one past the last byte, which is 1 for the empty set and #schemas + 1 for the whole one. A
// file that cannot be opened gives nil, a message that starts with the path, and the error number
// 2 instead.
TEST_F(PbTest, LoadAndLoadFile) {
    // The process id in the name keeps test processes that run side by side from writing to the
    // same file.
    std::string path = testing::TempDir() + "/pb_schemas_" + std::to_string(getpid()) + ".pb";
    {
        // The stream lives in its own scope so that it is flushed and closed before Lua opens the
        // path. Binary mode keeps the serialised bytes unchanged on platforms that translate line
        // ends.
        std::ofstream out(path, std::ios::binary);
        out << schemas;
    }
    lua->Set("path", path);
    // In the broken tail, byte 10 is the tag of field 1, a file record, and byte 5 announces five
    // bytes, but just the four bytes `\10\3ab` follow. The record cannot be read whole, so the
    // position stays at its first byte, #schemas + 1. The last check runs after all the refused
    // loads and shows that they left the earlier types intact.
    Cases(R"LUA(
        local ok, pos = pb.load(schemas)
        check("reload succeeds and reports the end", ok == true and pos == #schemas + 1, pos)
        ok, pos = pb.load("")
        check("empty set", ok == true and pos == 1)
        ok, pos = pb.load("\255garbage")
        check("bad bytes", ok == false and type(pos) == "number", pos)
        -- A broken second file reports where it starts; nothing of it is merged.
        local broken = schemas .. "\10\5\10\3ab"
        ok, pos = pb.load(broken)
        check("broken file", ok == false and pos == #schemas + 1, pos)
        check("load raises on a non-string", raises(pb.load, {}) ~= nil)
        ok, pos = pb.loadfile(path)
        check("loadfile", ok == true and pos == #schemas + 1)
        local r1, r2, r3 = pb.loadfile("/nonexistent/x.pb")
        check("loadfile of a missing file", r1 == nil and r2:find("/nonexistent/x.pb: ", 1, true) == 1 and r3 == 2, r2)
        -- Referenced but undefined types exist as empty placeholders.
        check("types still usable", pb.decode("kinds.Node", pb.encode("kinds.Node", { name = "n" })).name == "n")
    )LUA");
    std::remove(path.c_str());
}

TEST_F(PbTest, LenientMerging) {
    // Files in separate calls, in any order; a type used before its file comes.
    gp::FileDescriptorSet uses, defines;
    // Outer refers to two types that its own set lacks, by full names with a leading dot. The
    // second set supplies Inner but not Kind, so the test sees one placeholder that is filled in
    // later and one that stays a placeholder.
    auto* a = uses.add_file();
    a->set_name("a.proto");
    a->set_package("m");
    a->add_dependency("b.proto");
    auto* outer = a->add_message_type();
    outer->set_name("Outer");
    auto* f = outer->add_field();
    f->set_name("inner");
    f->set_number(1);
    f->set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
    f->set_type(gp::FieldDescriptorProto::TYPE_MESSAGE);
    f->set_type_name(".m.Inner");
    auto* e = outer->add_field();
    e->set_name("kind");
    e->set_number(2);
    e->set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
    e->set_type(gp::FieldDescriptorProto::TYPE_ENUM);
    e->set_type_name(".m.Kind");
    auto* b = defines.add_file();
    b->set_name("b.proto");
    b->set_package("m");
    auto* inner = b->add_message_type();
    inner->set_name("Inner");
    auto* v = inner->add_field();
    v->set_name("v");
    v->set_number(1);
    v->set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
    v->set_type(gp::FieldDescriptorProto::TYPE_INT32);
    lua->Set("uses", uses.SerializeAsString());
    lua->Set("defines", defines.SerializeAsString());
    // While Inner is a placeholder it has no fields, so `v` is dropped and the message is `\10\0`:
    // tag 10 (field 1, length-delimited) and length 0. Once the definition is loaded the same
    // table gives `\10\2\8\5`, where the two inner bytes are tag 8 (field 1, varint) and the value
    // 5. Comparing the re-encoded set with `defines` byte for byte needs encode_order, because Lua
    // does not fix the order in which it walks a table.
    Cases(R"LUA(
        check("a file with a missing import loads", pb.load(uses))
        local n, base, kind = pb.type("m.Inner")
        check("placeholder type", n == ".m.Inner" and kind == "message")
        check("placeholder encodes empty", pb.encode("m.Outer", { inner = { v = 5 } }) == "\10\0")
        check("placeholder enum takes numbers", pb.encode("m.Outer", { kind = 3 }) == "\16\3")
        check("placeholder enum refuses names", raises(pb.encode, "m.Outer", { kind = "A" }) ~= nil)
        check("the definition arrives later", pb.load(defines))
        check("now it has fields", pb.encode("m.Outer", { inner = { v = 5 } }) == "\10\2\8\5")
        check("loading the same file again", pb.load(defines) and pb.load(uses))
        check("still whole", pb.decode("m.Outer", "\10\2\8\5").inner.v == 5)
        check("descriptor types are ordinary types", pb.load(descriptor_set))
        local set = pb.decode(".google.protobuf.FileDescriptorSet", defines)
        check("decode a descriptor set", set.file[1].name == "b.proto" and set.file[1].message_type[1].field[1].name == "v")
        pb.option("encode_order")
        check("encode it back", pb.encode(".google.protobuf.FileDescriptorSet", set) == defines)
        pb.option("no_encode_order")
    )LUA");
}

// Each byte-exact case sets at most one field that gets written, so the expected string does not
// depend on table order; the one check with several fields turns on encode_order first. Error
// texts are searched with find's plain flag, since they contain characters that a Lua pattern
// would treat specially.
TEST_F(PbTest, EncodeRulesAndErrors) {
    // A tag is the field number times 8 plus the wire type, so f_int32, field 5, starts with 40
    // and f_enum, field 14, with 112. The value -2.7 becomes -2, and a negative int32 is
    // sign-extended to 64 bits, hence ten varint bytes from 254 to 1. In the ordered case f_sint64
    // is field 18: its tag 144 needs two bytes, `\144\1`, and zigzag turns the value 1 into 2.
    Cases(R"LUA(
        local cases = {
          { "unknown keys are ignored", "kinds.Node", { name = "a", nope = 1, [1] = 2 }, "\10\1a" },
          { "proto2 writes what is present", "kinds.Scalars", { f_int32 = 0 }, "\40\0" },
          { "proto3 skips zeros", "p3.Flat", { n = 0, s = "", b = false, d = 0, mood = 0 }, "" },
          { "proto3 writes empty messages", "p3.Flat", { inner = {} }, "\66\0" },
          { "empty packed list omitted in proto3", "p3.Flat", { nums = {} }, "" },
          { "empty packed list kept in proto2", "kinds.Lists", { packed = {} }, "\18\0" },
          { "empty unpacked list writes nothing", "kinds.Lists", { plain = {} }, "" },
          { "enum from a hash text", "kinds.Scalars", { f_enum = "#2" }, "\112\2" },
          { "enum from a hex text", "kinds.Scalars", { f_enum = "0x1" }, "\112\1" },
          { "repeated stops at the first nil", "kinds.Lists", { plain = { 1, 2, nil, 4 } }, "\8\1\8\2" },
          { "bool by truthiness", "kinds.Scalars", { f_bool = 0 }, "\64\1" },
          { "numbers truncate toward zero", "kinds.Scalars", { f_int32 = -2.7 }, "\40\254\255\255\255\255\255\255\255\255\1" },
          { "numeric string for a double", "kinds.Scalars", { f_double = "0.5" }, "\9\0\0\0\0\0\0\224\63" },
          { "numeric string for an enum", "kinds.Scalars", { f_enum = "2" }, "\112\2" },
          { "int32 cut to 32 bits", "kinds.Scalars", { f_uint32 = 4294967296 + 3 }, "\104\3" },
          { "boxed integer", "kinds.Scalars", { f_int64 = int64.new("9007199254740993") }, "\24\129\128\128\128\128\128\128\16" },
        }
        for _, c in ipairs(cases) do
          local ok, got = pcall(pb.encode, c[2], c[3])
          check(c[1], ok and got == c[4], ok and pb.tohex(got) or got)
        end
        local errors = {
          { "unknown type", "kinds.Nope", {}, "type 'kinds.Nope' does not exists" },
          { "an enum is no message", "kinds.Color", {}, "does not exists" },
          { "not a table", "kinds.Node", 5, "table expected" },
          { "integer from a word", "kinds.Scalars", { f_int32 = "x" }, "number/'#number' expected for field 'f_int32', got string" },
          { "integer from a table", "kinds.Scalars", { f_int32 = {} }, "number/'#number' expected for field 'f_int32', got table" },
          { "enum from a table", "kinds.Scalars", { f_enum = {} }, "number/'#number' expected for field 'f_enum', got table" },
          { "NaN has no integer", "kinds.Scalars", { f_int64 = 0/0 }, "integer overflow" },
          { "huge number", "kinds.Scalars", { f_int64 = 2^65 }, "integer overflow" },
          { "number for a string", "kinds.Scalars", { f_string = 5 }, "string expected for field 'f_string', got number" },
          { "word for a double", "kinds.Scalars", { f_double = "x" }, "number expected for field 'f_double', got string" },
          { "unknown enum name", "kinds.Scalars", { f_enum = "PINK" }, "can not encode unknown enum 'PINK' at field 'f_enum'" },
          { "message field not a table", "kinds.Node", { next = "x" }, "table expected at field 'next'" },
          { "repeated field not a table", "kinds.Lists", { plain = 1 }, "table expected at field 'plain'" },
          { "map field not a table", "kinds.Holder", { counts = 1 }, "table expected at field 'counts'" },
          { "bad map value", "kinds.Holder", { counts = { a = "x" } }, "number/'#number' expected for field 'value'" },
          { "bad list element", "kinds.Lists", { names = { 1 } }, "string expected for field 'names'" },
        }
        for _, c in ipairs(errors) do
          local err = raises(pb.encode, c[2], c[3])
          check(c[1], err and err:find(c[4], 1, true), err)
        end
        check("buffer argument", raises(pb.encode, "kinds.Node", {}, {}):find("pb.Buffer expected", 1, true))
        -- A self-referencing table is refused, not followed forever.
        local loop = { name = "x" }
        loop.next = loop
        check("cyclic table", raises(pb.encode, "kinds.Node", loop):find("too deep", 1, true))
        -- encode_order writes in field-number order whatever the table's order.
        pb.option("encode_order")
        local ordered = pb.encode("kinds.Scalars", { f_sint64 = 1, f_double = 1, f_int32 = 1 })
        pb.option("no_encode_order")
        check("encode_order", ordered == "\9\0\0\0\0\0\0\240\63\40\1\144\1\2", pb.tohex(ordered))
        pb.option("encode_default_values")
        check("encode_default_values", pb.encode("p3.Inner", { v = 0 }) == "\8\0")
        pb.option("no_encode_default_values")
        check("no_encode_default_values", pb.encode("p3.Inner", { v = 0 }) == "")
    )LUA");
}

// The options are switched in sequence on one state, and each block relies on what the blocks
// before it left on. The decode_default_array and decode_default_message checks run while
// no_default_values is still in force, which is why the filled `next` has a nil name. A check
// moved elsewhere needs its options set again.
TEST_F(PbTest, DecodeDefaultsAndOptions) {
    // `\48\1` sets field 6, `plain`, and leaves the fields with declared defaults absent. With
    // use_default_metatable those defaults are reached through __index instead of being copied, so
    // rawget tells the two apart. A uint64 decoded as a number is read as signed:
    // 18446744073709551615 becomes -1 and 2^63 becomes -2^63. Encoding those numbers restores the
    // same 64 bits, so the round trip still holds.
    Cases(R"LUA(
        local function same(name, got, want) check(name, deepeq(got, want)) end
        local p3 = pb.encode("p3.Flat", { n = 1 })
        same("auto: proto3 zero values", pb.decode("p3.Flat", p3),
             { n = 1, s = "", b = false, mood = "CALM", d = 0, nums = {}, words = {}, m = {}, raw = "", loose = {}, inners = {} })
        same("auto: proto2 only what is present", pb.decode("kinds.WithDefaults", "\48\1"), { plain = 1 })
        pb.option("use_default_values")
        same("use: proto2 declared defaults", pb.decode("kinds.WithDefaults", "\48\1"),
             { n = 42, s = "hi", c = "BLUE", d = 1.5, b = true, big = -5000000000, plain = 1 })
        pb.option("enum_as_value")
        same("enum_as_value zero", pb.decode("p3.Flat").mood, 0)
        same("enum_as_value default", pb.decode("kinds.WithDefaults").c, 2)
        pb.option("enum_as_name")
        pb.option("no_default_values")
        same("no: proto3 only what is present", pb.decode("p3.Flat", p3), { n = 1 })
        same("absent data is an empty message", pb.decode("p3.Flat"), {})
        pb.option("decode_default_array")
        same("decode_default_array in proto2", pb.decode("kinds.Lists"),
             { plain = {}, packed = {}, zig = {}, reals = {}, names = {}, colors = {}, fx = {}, flags = {} })
        pb.option("no_decode_default_array")
        pb.option("decode_default_message")
        local t = pb.decode("kinds.Node")
        check("decode_default_message", type(t.next) == "table" and t.next.name == nil)
        check("not followed into a recursion", t.next.next == nil)
        t = pb.decode("kinds.Holder")
        check("nested message filled", type(t.scalars) == "table")
        pb.option("no_decode_default_message")
        check("no_decode_default_message", pb.decode("kinds.Node").next == nil)
        pb.option("use_default_metatable")
        t = pb.decode("kinds.WithDefaults", "\48\1")
        check("metatable: not copied", rawget(t, "n") == nil and t.n == 42 and t.s == "hi" and t.plain == 1)
        check("metatable is the defaults table", getmetatable(t) == pb.defaults("kinds.WithDefaults"))
        t = pb.decode("p3.Flat", p3)
        check("metatable: proto3 lists still filled", rawget(t, "nums") ~= nil and rawget(t, "s") == nil and t.s == "")
        pb.option("auto_default_values")
        -- int64 modes: small values stay numbers.
        local big = pb.encode("kinds.Scalars", { f_int64 = "#-5000000000", f_uint64 = 7, f_sint64 = "#0x7FFFFFFFFFFFFFFF" })
        pb.option("int64_as_string")
        t = pb.decode("kinds.Scalars", big)
        check("int64_as_string", t.f_int64 == "#-5000000000" and t.f_uint64 == 7 and t.f_sint64 == "#9223372036854775807")
        pb.option("int64_as_hexstring")
        t = pb.decode("kinds.Scalars", big)
        check("int64_as_hexstring", t.f_int64 == "#-0x12A05F200" and t.f_sint64 == "#0x7FFFFFFFFFFFFFFF", t.f_int64)
        pb.option("int64_as_number")
        check("int64_as_number", pb.decode("kinds.Scalars", big).f_int64 == -5000000000)
        t = pb.decode("kinds.Scalars", pb.encode("kinds.Scalars", { f_uint64 = "#18446744073709551615", f_fixed64 = "#9223372036854775808" }))
        check("uint64 above 2^63 goes through signed", t.f_uint64 == -1 and t.f_fixed64 == -2^63, t.f_uint64)
        check("and encodes back", deepeq(pb.decode("kinds.Scalars", pb.encode("kinds.Scalars", t)), t))
        check("unknown option", raises(pb.option, "fast_mode"):find("invalid option 'fast_mode'", 1, true))
        -- Decoding into a given table fills it and answers it.
        local into = { keep = true }
        local back = pb.decode("kinds.Node", "\10\1a", into)
        check("decode into a table", back == into and into.keep and into.name == "a")
        check("decode into a non-table", raises(pb.decode, "kinds.Node", "", 5) ~= nil)
        check("decode of a non-string", raises(pb.decode, "kinds.Node", {}) ~= nil)
    )LUA");
}

// An explicit nil differs from a missing second argument: `defaults(type)` reads the table and
// builds it if needed, while `defaults(type, nil)` drops it. Either form that changes the table
// answers the one it replaces.
TEST_F(PbTest, DefaultTablesAndContainerMetatables) {
    // The checks compare tables by identity. `d` is built on first use and answered again by the
    // second query; `mine` replaces it and is then dropped, so the next query has to build a new
    // table. The names `*array` and `*map` stand for the metatables given to decoded lists and
    // maps, and unlike message types they start with nothing to build, so their first answer is
    // nil.
    Cases(R"LUA(
        local d = pb.defaults("kinds.WithDefaults")
        check("declared defaults", d.n == 42 and d.s == "hi" and d.c == "BLUE" and d.b == true and d.plain == nil)
        check("__index is itself", d.__index == d)
        check("built once", pb.defaults("kinds.WithDefaults") == d)
        local p3 = pb.defaults("p3.Flat")
        check("proto3 zero values", p3.n == 0 and p3.s == "" and p3.mood == "CALM" and p3.x == nil and p3.nums == nil)
        local mine = { n = 1 }
        check("replace answers the previous", pb.defaults("kinds.WithDefaults", mine) == d)
        check("replaced", pb.defaults("kinds.WithDefaults", nil) == mine)
        check("dropped and rebuilt", pb.defaults("kinds.WithDefaults") ~= mine)
        check("unknown type", raises(pb.defaults, "kinds.Nope"):find("type not found", 1, true))
        local arr, map = {}, {}
        check("*array starts empty", pb.defaults("*array", arr) == nil)
        check("*map starts empty", pb.defaults("*map", map) == nil)
        local t = pb.decode("kinds.Holder", pb.encode("kinds.Holder", { counts = { a = 1 } }))
        local l = pb.decode("kinds.Lists", pb.encode("kinds.Lists", { plain = { 1 } }))
        check("decoded maps get *map", getmetatable(t.counts) == map)
        check("decoded lists get *array", getmetatable(l.plain) == arr)
        check("*array query", pb.defaults("*array") == arr)
        pb.defaults("*array", nil)
        check("*array dropped", getmetatable(pb.decode("kinds.Lists", "\8\1").plain) == nil)
    )LUA");
}

// A hook that returns nothing leaves the value as the hook left it, while a returned value takes
// its place. Decode hooks and encode hooks have separate switches, and both are checked first with
// the switch off, where a registered hook must have no effect.
TEST_F(PbTest, Hooks) {
    // The inner message is finished before the outer one, so `seen` holds "b" before "a". The hook
    // that clears kinds.Color changes the schema in the middle of a decode, which must end in an
    // error; the load after it brings the type back for the later checks. The Node encode hook
    // returns a copy, so the caller's table stays unchanged. In the packed colors, "light" becomes
    // GREEN and "RED" passes through, giving tag 50, length 2 and the values 1 and 0.
    Cases(R"LUA(
        local seen = {}
        check("no hook yet", pb.hook("kinds.Node", function(t) seen[#seen + 1] = t.name; t.hooked = true end) == nil)
        local bytes = pb.encode("kinds.Node", { name = "a", next = { name = "b" } })
        check("hooks are off by default", pb.decode("kinds.Node", bytes).hooked == nil and #seen == 0)
        pb.option("enable_hooks")
        local t = pb.decode("kinds.Node", bytes)
        check("decode hook on every table", t.hooked and t.next.hooked and seen[1] == "b" and seen[2] == "a")
        pb.hook("kinds.Color", function(v) return "color:" .. v end)
        check("enum hook replaces", pb.decode("kinds.Scalars", "\112\2").f_enum == "color:BLUE")
        check("query", type(pb.hook("kinds.Color")) == "function")
        check("replace answers the previous", type(pb.hook("kinds.Color", nil)) == "function" and pb.hook("kinds.Color") == nil)
        pb.hook("kinds.Node", function() error("boom") end)
        check("a hook's error is the decode's", raises(pb.decode, "kinds.Node", bytes):find("boom", 1, true))
        pb.hook("kinds.Node", function() pb.clear("kinds.Color") end)
        check("schema changed inside a hook", raises(pb.decode, "kinds.Node", bytes):find("schema changed", 1, true))
        pb.load(schemas)
        pb.hook("kinds.Node", nil)
        pb.option("disable_hooks")
        pb.encode_hook("kinds.Node", function(t)
          local c = {}
          for k, v in pairs(t) do c[k] = v end
          c.name = t.name .. "!"
          return c
        end)
        check("encode hooks are off by default", pb.decode("kinds.Node", pb.encode("kinds.Node", { name = "x" })).name == "x")
        pb.option("enable_enchooks")
        check("encode hook replaces", pb.decode("kinds.Node", pb.encode("kinds.Node", { name = "x", next = { name = "y" } })).next.name == "y!")
        pb.encode_hook("kinds.Color", function(v) if v == "light" then return "GREEN" end end)
        check("enum encode hook", pb.encode("kinds.Lists", { colors = { "light", "RED" } }) == "\50\2\1\0")
        check("bad hook", raises(pb.hook, "kinds.Node", 5) ~= nil)
        check("hook on an unknown type", raises(pb.hook, "kinds.Nope", nil):find("type not found", 1, true))
        check("encode hook on an unknown type", raises(pb.encode_hook, "kinds.Nope"):find("type not found", 1, true))
        pb.option("disable_enchooks")
    )LUA");
}

// The queries come before the clears because each clear removes something they depend on. Removal
// goes from one field, by name or by number, to one type and then to everything, with a reload in
// between to show that loading the same schemas fills the gaps again.
TEST_F(PbTest, SchemaQueriesAndClear) {
    // pb.field answers name, number, type, default, label and, for a oneof member, the oneof's
    // name and index. The answers are gathered in a table with a hole at position 4 when there is
    // no default. Clearing kinds.Color also affects messages that use it: encoding skips f_enum,
    // so just `\40\1` from f_int32 is left, and decoding `\112\2` gives no f_enum.
    Cases(R"LUA(
        local n, b, k = pb.type("kinds.Holder.CountsEntry")
        check("map entry type", n == ".kinds.Holder.CountsEntry" and b == "CountsEntry" and k == "map")
        check("enum type", select(3, pb.type(".kinds.Color")) == "enum")
        check("unknown type", pb.type("kinds.Nope") == nil)
        local names = {}
        for name, basename, kind in pb.types() do names[name] = kind end
        check("types()", names[".kinds.Node"] == "message" and names[".p3.Mood"] == "enum" and names[".kinds.Holder.NodesEntry"] == "map")
        local fields = {
          { "kinds.Scalars", "f_sint64", { "f_sint64", 18, "sint64", nil, "optional" } },
          { "kinds.Scalars", 14, { "f_enum", 14, ".kinds.Color", nil, "optional" } },
          { "kinds.Lists", "packed", { "packed", 2, "int32", nil, "packed" } },
          { "kinds.Lists", "plain", { "plain", 1, "int32", nil, "repeated" } },
          { "p3.Flat", "nums", { "nums", 6, "int32", nil, "packed" } },
          { "p3.Flat", "loose", { "loose", 13, "int32", nil, "repeated" } },
          { "kinds.WithDefaults", "s", { "s", 2, "string", "hi", "optional" } },
          { "kinds.WithDefaults", "c", { "c", 3, ".kinds.Color", "BLUE", "optional" } },
          { "kinds.Required", "id", { "id", 1, "int32", nil, "optional" } },
          { "kinds.Choice", "text", { "text", 2, "string", nil, "optional", "pick", 0 } },
          { "kinds.Holder", "counts", { "counts", 1, ".kinds.Holder.CountsEntry", nil, "repeated" } },
          { "kinds.Holder", "note", { "note", 100, "string", nil, "optional" } },
        }
        for _, c in ipairs(fields) do
          local got = { pb.field(c[1], c[2]) }
          check("field " .. c[1] .. " " .. tostring(c[2]), deepeq(got, c[3]), table.concat(got, ","))
        end
        check("no such field", pb.field("kinds.Node", "nope") == nil and pb.field("kinds.Node", 99) == nil)
        local order = {}
        for name, number in pb.fields("kinds.Choice") do order[#order + 1] = name .. number end
        check("fields() in number order", table.concat(order, " ") == "num1 text2 node3 after4")
        check("enum both ways", pb.enum("kinds.Color", "BLUE") == 2 and pb.enum(".kinds.Color", 1) == "GREEN")
        -- An enum's values stand as its fields.
        local values = {}
        for name, number in pb.fields("kinds.Color") do values[#values + 1] = name .. "=" .. number end
        check("fields() of an enum", table.concat(values, " ") == "RED=0 GREEN=1 BLUE=2", table.concat(values, " "))
        check("field() of an enum by name", deepeq({ pb.field("kinds.Color", "BLUE") }, { "BLUE", 2 }))
        check("field() of an enum by number", deepeq({ pb.field(".kinds.Color", 1) }, { "GREEN", 1 }))
        check("field() of an enum misses", pb.field("kinds.Color", "PINK") == nil and pb.field("kinds.Color", 7) == nil)
        check("enum misses", pb.enum("kinds.Color", "PINK") == nil and pb.enum("kinds.Color", 7) == nil and pb.enum("kinds.Nope", 1) == nil)
        check("typefmt both ways", pb.typefmt("sint64") == "J" and pb.typefmt("J") == "sint64" and select(2, pb.typefmt("double")) == 1)
        -- clear(type, field), clear(type), clear()
        pb.clear("kinds.Node", "next")
        check("a cleared field is gone", pb.field("kinds.Node", "next") == nil)
        check("and skipped on encode", pb.encode("kinds.Node", { name = "a", next = {} }) == "\10\1a")
        check("and on decode", pb.decode("kinds.Node", "\26\0").next == nil)
        pb.clear("kinds.Node", 2)
        check("by number", pb.field("kinds.Node", "children") == nil)
        pb.clear("kinds.Color")
        check("a cleared type is gone", pb.type("kinds.Color") == nil and pb.enum("kinds.Color", 1) == nil)
        check("its fields are skipped", pb.encode("kinds.Scalars", { f_enum = "BLUE", f_int32 = 1 }) == "\40\1")
        check("decoded to nil", pb.decode("kinds.Scalars", "\112\2").f_enum == nil)
        check("reload brings it back", pb.load(schemas) and pb.enum("kinds.Color", 1) == "GREEN" and pb.field("kinds.Node", "next") ~= nil)
        pb.clear()
        check("clear() drops everything", pb.type("kinds.Node") == nil and raises(pb.encode, "kinds.Node", {}) ~= nil)
        local any = false
        for _ in pb.types() do any = true end
        check("no types left", not any)
    )LUA");
}

// pack and unpack are positional, one value per field in field-number order. Trailing nils vanish
// from a table's length, so the number of results is counted with select("#"). The type name is
// argument 1, so an unsuitable value for the first field is reported as argument 2.
TEST_F(PbTest, PackUnpackAndStates) {
    // An absent repeated field unpacks as the default of one element: in p3.Flat, position 6
    // (`nums`) gives 0 and position 7 (`words`) gives "". In the states part, pb.state() just
    // reads the current state, while pb.state(nil) swaps in a fresh one and answers the old.
    // Options travel with their state: `second` has enum_as_value and decodes `\112\2` to 2, while
    // `first` still gives "BLUE". Methods such as first:decode work on their own state and leave
    // the current one alone.
    Cases(R"LUA(
        local bytes = pb.pack("kinds.Node", "a", { { name = "c" } }, nil)
        check("pack by field order", deepeq(pb.decode("kinds.Node", bytes), { name = "a", children = { { name = "c" } } }))
        local name, children, nxt = pb.unpack("kinds.Node", bytes)
        check("unpack", name == "a" and children[1].name == "c" and nxt == nil)
        check("unpack counts every field", select("#", pb.unpack("kinds.Node", "")) == 3)
        check("pack of an unknown type", raises(pb.pack, "kinds.Nope") ~= nil)
        check("a bad first value is argument #2", raises(pb.pack, "kinds.Node", {}):find("bad argument #2 to 'pack' (string expected for field 'name', got table)", 1, true))
        check("a bad second value is argument #3", raises(pb.pack, "kinds.Node", "a", 5):find("bad argument #3 to 'pack' (table expected at field 'children'", 1, true))
        -- An absent repeated field unpacks as one element's default, as an absent singular field would.
        local v = { pb.unpack("p3.Flat", "") }
        check("proto3 element defaults", v[6] == 0 and v[7] == "" and v[13] == 0 and v[14] == nil and v[1] == 0)
        check("a map stays a table", type(v[9]) == "table")
        v = { pb.unpack("p3.Flat", pb.encode("p3.Flat", { nums = { 4, 5 } })) }
        check("a present list is the list", type(v[6]) == "table" and v[6][2] == 5 and v[13] == 0)
        pb.option("decode_default_message")
        v = { pb.unpack("p3.Flat", "") }
        check("default message elements", type(v[14]) == "table" and v[14].v == 0)
        pb.option("no_decode_default_message")
        check("proto2 has no element defaults", select("#", pb.unpack("kinds.Lists", "")) == 8 and pb.unpack("kinds.Lists", "") == nil)
        -- States: one per Lua state, swapped whole.
        local first = pb.state()
        check("state userdata", type(first) == "userdata")
        check("state(nil) answers the current", pb.state(nil) == first)
        check("a fresh state has no types", pb.type("kinds.Node") == nil)
        pb.option("enum_as_value")
        local second = pb.state()
        check("state(s) answers the previous", pb.state(first) == second)
        check("the old state is whole", pb.type("kinds.Node") ~= nil and pb.decode("kinds.Scalars", "\112\2").f_enum == "BLUE")
        check("options are per state", pb.state(second) == first and pb.load(schemas) and pb.decode("kinds.Scalars", "\112\2").f_enum == 2)
        pb.state(first)
        check("state of a wrong value", raises(pb.state, {}) ~= nil)
        -- A state's methods work on that state, whichever is current.
        pb.state(second)
        check("methods on a state", first:type("kinds.Node") == ".kinds.Node" and second:type("kinds.Node") == ".kinds.Node")
        pb.state(nil)
        check("the current state is fresh", pb.type("kinds.Node") == nil)
        local bytes = first:encode("kinds.Node", { name = "m" })
        check("encode and decode on that state", first:decode("kinds.Node", bytes).name == "m")
        local n = 0
        for name in first:types() do n = n + 1 end
        check("iterators on that state", n > 5)
        local names = {}
        for name in first:fields("kinds.Node") do names[#names + 1] = name end
        check("fields on that state", table.concat(names, " ") == "name children next")
        check("options of that state", first:decode("kinds.Scalars", "\112\2").f_enum == "BLUE" and second:decode("kinds.Scalars", "\112\2").f_enum == 2)
        local fresh = pb.state()
        check("setdefault makes it current", first:setdefault() == fresh and pb.state() == first and pb.type("kinds.Node") ~= nil)
        check("a method on something else", raises(first.type, {}, "kinds.Node") ~= nil)
        check("every function is a method", type(first.load) == "function" and type(first.hook) == "function" and type(first.tohex) == "function")
    )LUA");
}

// A descriptor set from its text form.
std::string SetOf(const std::string& text) {
    gp::FileDescriptorSet set;
    // This has to be EXPECT, since ASSERT can be used just in functions that return void. A text
    // that does not parse fails the test with the text shown, and the function still returns a
    // string.
    EXPECT_TRUE(gp::TextFormat::ParseFromString(text, &set)) << text;
    return set.SerializeAsString();
}

// Loads a message and its extension one after the other, then both again, on one state. After each
// step the same table is encoded and the same bytes decoded, so a load that dropped what an
// earlier one added would show up at that step.
TEST_F(PbTest, ExtensionsStayWhateverTheLoadOrder) {
    // The `end` of an extension range is exclusive, so 536870912 admits numbers up to 536870911,
    // the highest field number protobuf allows.
    lua->Set("base", SetOf(R"(file { name: "base.proto" package: "x" message_type { name: "Base"
        field { name: "id" number: 1 label: LABEL_OPTIONAL type: TYPE_INT32 }
        extension_range { start: 100 end: 536870912 } } })"));
    lua->Set("ext", SetOf(R"(file { name: "ext.proto" package: "x" dependency: "base.proto"
        extension { name: "ext" number: 100 label: LABEL_OPTIONAL type: TYPE_STRING extendee: ".x.Base" } })"));
    // The extension is field 100 with wire type 2, so its tag is 100 * 8 + 2 = 802, written as the
    // varint `\162\6` (34 + 128, then 6). In the first step x.Base knows no `id`: encoding leaves
    // it out, and decoding `both` skips it as an unknown field. The steps must run in this order,
    // since each expects what the earlier ones loaded.
    Cases(R"LUA(
        pb.option("encode_order")
        local both = "\8\1\162\6\1x"
        -- The extension first: its extendee is a placeholder that knows only it.
        local steps = {
          { "ext", ext, "\162\6\1x", { ext = "x" } },
          { "base after ext", base, both, { id = 1, ext = "x" } },
          { "base again", base, both, { id = 1, ext = "x" } },
          { "ext again", ext, both, { id = 1, ext = "x" } },
        }
        for _, step in ipairs(steps) do
          check(step[1] .. ": loads", pb.load(step[2]))
          local bytes = pb.encode("x.Base", { id = 1, ext = "x" })
          check(step[1] .. ": encodes", bytes == step[3], pb.tohex(bytes))
          check(step[1] .. ": decodes", deepeq(pb.decode("x.Base", both), step[4]))
        end
        pb.option("no_encode_order")
        local order = {}
        for name, number in pb.fields("x.Base") do order[#order + 1] = name .. number end
        check("fields in number order", table.concat(order, " ") == "id1 ext100", table.concat(order, " "))
    )LUA");
}

// Covers descriptor sets that are readable as bytes but hold a definition the module cannot use. A
// field without a name makes load answer false and a position, whereas a field without a type
// makes it raise. In both cases none of the set's types may appear.
TEST_F(PbTest, LoadAnswersForBrokenSets) {
    // Serialised sets can be joined with `..` because `file` is a repeated field: the joined bytes
    // are a valid set with the files in order.
    std::string good = SetOf(R"(file { name: "good.proto" package: "g" message_type { name: "G"
        field { name: "v" number: 1 label: LABEL_OPTIONAL type: TYPE_INT32 } } })");
    lua->Set("good", good);
    lua->Set("nameless", SetOf(R"(file { name: "n.proto" package: "n" message_type { name: "N"
        field { number: 1 label: LABEL_OPTIONAL type: TYPE_INT32 } } })"));
    lua->Set("untyped", SetOf(R"(file { name: "u.proto" package: "u" message_type { name: "U"
        field { name: "a" number: 1 label: LABEL_OPTIONAL } } })"));
    // Pure-Lua compilers write "nil" as the default of fields with options.
    lua->Set("nils", SetOf(R"(file { name: "d.proto" package: "d" message_type { name: "D"
        field { name: "c" number: 1 label: LABEL_OPTIONAL type: TYPE_ENUM type_name: ".kinds.Color" default_value: "nil" }
        field { name: "n" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 default_value: "nil" }
        field { name: "s" number: 3 label: LABEL_OPTIONAL type: TYPE_STRING default_value: "nil" }
        field { name: "p" number: 4 label: LABEL_REPEATED type: TYPE_INT32 default_value: "nil" options { packed: true } } } })"));
    // `g.G` must still be unknown after the first load, although its file stands before the broken
    // one, so a set is merged whole or not at all. The position is past the nameless record, #good
    // + #nameless + 1, because that record could be read to its end. The text "nil" is a legal
    // default for a string but names no number and no enum value, so just `s` keeps it. The list
    // `p` gives tag 34 (field 4, length-delimited), length 2 and the two values.
    Cases(R"LUA(
        -- A file that does not load answers the offset after its record; nothing of the set is merged.
        local ok, pos = pb.load(good .. nameless .. good)
        check("nameless field", ok == false and pos == #good + #nameless + 1, pos)
        check("nothing merged", pb.type("g.G") == nil)
        ok, pos = pb.load(nameless)
        check("nameless field alone", ok == false and pos == #nameless + 1, pos)
        check("a field without a type", (raises(pb.load, untyped) or ""):find("unknown type", 1, true))
        check("nothing of it merged", pb.type("u.U") == nil)
        check("good sets still load", pb.load(good) and pb.type("g.G") == ".g.G")
        check("nil defaults load", pb.load(nils))
        check("nil is no default of an enum", select(4, pb.field("d.D", "c")) == nil)
        check("nor of a number", select(4, pb.field("d.D", "n")) == nil)
        check("a string keeps it", select(4, pb.field("d.D", "s")) == "nil")
        pb.option("use_default_values")
        check("decoded defaults", deepeq(pb.decode("d.D", ""), { s = "nil" }))
        check("a packed field with options encodes", pb.encode("d.D", { p = { 1, 2 } }) == "\34\2\1\2")
        pb.option("auto_default_values")
    )LUA");
    // The library's own complaints reach the engine log as warnings.
    gp::FileDescriptorSet bad;
    // The byte 0xff cannot occur in UTF-8, so the file name is sure to draw the library's
    // complaint.
    bad.add_file()->set_name("bad\xff.proto");
    lua->Set("bad", bad.SerializeAsString());
    // The log is emptied after the set is serialised and right before the load, so that messages
    // from earlier steps do not count.
    log->Clear();
    lua->DoString("pb.load(bad)");
    bool warned = false;
    // One matching warning is enough; other messages and their order do not matter.
    for (const auto& m : log->Messages(engine::LogType::Warning)) warned = warned || m.find("invalid UTF-8") != std::string::npos;
    EXPECT_TRUE(warned) << ::testing::PrintToString(log->Messages());
}

// Takes values around 2^53, 2^63 and 2^64 - 1 through a varint field and a fixed 64-bit field
// under each integer option. The point is that the decoded form, whatever it looks like in Lua,
// encodes to the same bytes again.
TEST_F(PbTest, Uint64EdgesRoundTripByteForByte) {
    // The nil in the int64_as_number row stands for 2^63 - 1, which rounds to 2^63 as a double, so
    // neither its value nor its round trip is checked there. The `as` table can be walked in any
    // order because each pass sets its own option first. Each decoded table has two fields, so
    // encode_order is needed to compare bytes. An all-ones value takes ten varint bytes: nine
    // carry 7 bits each, and the last carries the 64th bit.
    Cases(R"LUA(
        pb.option("encode_order")
        local edges = { "#0", "#9007199254740992", "#9223372036854775807", "#9223372036854775808", "#18446744073709551615" }
        local as = {
          int64_as_number = { 0, 2^53, nil, -2^63, -1 },
          int64_as_string = { 0, "#9007199254740992", "#9223372036854775807", "#9223372036854775808", "#18446744073709551615" },
          int64_as_hexstring = { 0, "#0x20000000000000", "#0x7FFFFFFFFFFFFFFF", "#0x8000000000000000", "#0xFFFFFFFFFFFFFFFF" },
        }
        for option, want in pairs(as) do
          pb.option(option)
          for i, edge in ipairs(edges) do
            local bytes = pb.encode("kinds.Scalars", { f_uint64 = edge, f_fixed64 = edge })
            local t = pb.decode("kinds.Scalars", bytes)
            local name = option .. " " .. edge
            -- 2^63-1 has no exact double: only the texts carry it.
            if want[i] ~= nil then check(name .. " decodes", t.f_uint64 == want[i] and t.f_fixed64 == want[i], tostring(t.f_uint64)) end
            if option ~= "int64_as_number" or i ~= 3 then
              local again = pb.encode("kinds.Scalars", t)
              check(name .. " encodes back", again == bytes, pb.tohex(again) .. " <> " .. pb.tohex(bytes))
            end
          end
        end
        pb.option("int64_as_number")
        pb.option("no_encode_order")
        -- Enums take the same integer texts under every option.
        for _, option in ipairs({ "int64_as_number", "int64_as_string", "int64_as_hexstring" }) do
          pb.option(option)
          local bytes = pb.encode("kinds.Scalars", { f_enum = "#18446744073709551615" })
          check(option .. ": enum from an all-ones text", bytes == "\112\255\255\255\255\255\255\255\255\255\1", pb.tohex(bytes))
        end
        pb.option("int64_as_number")
    )LUA");
}

// Pins the depth limit from both sides: 1000 nested messages must pass and 1001 must be refused,
// in both directions. A change of the limit in the encoder or the decoder alone would fail here.
TEST_F(PbTest, NestingUpToAThousandLevels) {
    // `chain(n)` counts the outermost table as level 1, so its loop starts at 2. The encoder
    // cannot produce 1001 levels, so the decoder's input is built by hand: tag 26 (field 3,
    // `next`), the length as a varint, then the 1000-level message. `varint` writes the low 7 bits
    // first and adds 128 while more follow, so 300 becomes `\172\2`.
    Cases(R"LUA(
        local function chain(n)
          local top = {}
          local t = top
          for _ = 2, n do t.next = {}; t = t.next end
          return top
        end
        local function varint(n)
          local out = ""
          while n >= 128 do out = out .. string.char(n % 128 + 128); n = math.floor(n / 128) end
          return out .. string.char(n)
        end
        local ok, bytes = pcall(pb.encode, "kinds.Node", chain(1000))
        check("1000 levels encode", ok, bytes)
        ok = pcall(pb.decode, "kinds.Node", bytes)
        check("and decode", ok)
        check("1001 do not encode", (raises(pb.encode, "kinds.Node", chain(1001)) or ""):find("too deep", 1, true))
        local deeper = "\26" .. varint(#bytes) .. bytes
        check("nor decode", (raises(pb.decode, "kinds.Node", deeper) or ""):find("too deep", 1, true))
    )LUA");
}

TEST_F(PbTest, HexAndRanges) {
    // Ranges follow string.sub: 1-based, both ends included, negative positions counted from the
    // end, limits clamped and a reversed range empty. So (2, -2) on "abcdef" gives "bcde". fromhex
    // skips characters that are not hex digits, so "0g1" pairs 0 with 1, and it drops an odd last
    // digit, so "abc" gives the single byte 171.
    Cases(R"LUA(
        local cases = {
          { pb.tohex("\1\171\0"), "01 AB 00" },
          { pb.tohex("abcdef", 2, 3), "62 63" },
          { pb.tohex("abcdef", -2), "65 66" },
          { pb.tohex(""), "" },
          { pb.fromhex("01 ab:ff"), "\1\171\255" },
          { pb.fromhex("0g1"), "\1" },
          { pb.fromhex("abc"), "\171" },
          { pb.result("abcdef", 2, -2), "bcde" },
          { pb.result("abcdef", 5, 2), "" },
          { pb.result("abcdef", -100, 100), "abcdef" },
          { pb.result("abc"), "abc" },
        }
        for i, c in ipairs(cases) do check("case " .. i, c[1] == c[2], c[1]) end
        check("non-string data", raises(pb.tohex, {}) ~= nil and raises(pb.result, "x", "y") ~= nil)
    )LUA");
}

}  // namespace

// Wire bytes of the `pb` module checked both ways against libprotobuf:
// tables encoded by the module parse to the expected message, and messages
// serialised by libprotobuf decode to the expected table.

namespace {

using krel::test::PbFixture;

// One message in two notations, which lets a row serve both directions: the encode test turns
// `table` into bytes and compares with `text`, and the decode test turns `text` into bytes and
// compares with `back` or `table`.
struct WireCase {
    const char* what;
    const char* type;
    // Pasted into a chunk as source, so Lua resolves escapes such as `\0` itself.
    const char* table;  // Lua table literal that is encoded
    // Read by the protobuf text parser, which has its own escapes: the byte Lua writes as `\255`
    // is `\377` here, in octal.
    const char* text;   // the same message in text form
    // Needed where decoding gives a fuller or more uniform table than the one encoded. An enum
    // given as 1 comes back as "GREEN", the text "-12" as the number -12, and a oneof adds a key
    // naming the member that is set.
    const char* back = nullptr;  // the decoded table when it differs from `table`
    // Both tests set the option for each row, because it would otherwise carry over from the row
    // before.
    const char* option = "int64_as_number";
};

// A row that needs `option` but no `back` has to write nullptr to reach the last member. The
// integer rows stop at 9007199254740991, which is 2^53 - 1, unless they use texts, because doubles
// above 2^53 cannot hold every integer. In the last row the zero fields of p3.Flat vanish, but `x`
// is written as 0 because a oneof member records that it was set.
const WireCase kCases[] = {
    {"every scalar", "kinds.Scalars",
     R"({ f_double = -2.5, f_float = 0.25, f_int64 = -9007199254740991, f_uint64 = 9007199254740991, f_int32 = -7,
          f_fixed64 = 12345678901, f_fixed32 = 4294967295, f_bool = true, f_string = "h\0i", f_bytes = "\255\0\1",
          f_uint32 = 4294967295, f_enum = "BLUE", f_sfixed32 = -5, f_sfixed64 = -6, f_sint32 = -2147483648,
          f_sint64 = -3 })",
     R"(f_double: -2.5 f_float: 0.25 f_int64: -9007199254740991 f_uint64: 9007199254740991 f_int32: -7
        f_fixed64: 12345678901 f_fixed32: 4294967295 f_bool: true f_string: "h\000i" f_bytes: "\377\000\001"
        f_uint32: 4294967295 f_enum: BLUE f_sfixed32: -5 f_sfixed64: -6 f_sint32: -2147483648 f_sint64: -3)"},
    {"zero and false are written in proto2", "kinds.Scalars", R"({ f_int32 = 0, f_bool = false, f_string = "" })",
     R"(f_int32: 0 f_bool: false f_string: "")"},
    {"64-bit extremes as decimal texts", "kinds.Scalars",
     R"({ f_int64 = "#9223372036854775807", f_uint64 = "#18446744073709551615", f_sint64 = "#-9223372036854775808",
          f_fixed64 = "#18446744073709551615", f_sfixed64 = -1, f_int32 = 5 })",
     R"(f_int64: 9223372036854775807 f_uint64: 18446744073709551615 f_sint64: -9223372036854775808
        f_fixed64: 18446744073709551615 f_sfixed64: -1 f_int32: 5)",
     nullptr, "int64_as_string"},
    {"64-bit extremes as hex texts", "kinds.Scalars",
     R"({ f_int64 = "#0x7FFFFFFFFFFFFFFF", f_sint64 = "#-0x8000000000000000", f_uint64 = "#0x2DFDC1C35",
          f_fixed64 = 4294967295 })",
     R"(f_int64: 9223372036854775807 f_sint64: -9223372036854775808 f_uint64: 12345678901 f_fixed64: 4294967295)",
     nullptr, "int64_as_hexstring"},
    {"enum by number, integer texts", "kinds.Scalars", R"({ f_enum = 1, f_int32 = "-12", f_uint64 = "0x10" })",
     R"(f_enum: GREEN f_int32: -12 f_uint64: 16)", R"({ f_enum = "GREEN", f_int32 = -12, f_uint64 = 16 })"},
    {"packed and unpacked lists", "kinds.Lists",
     R"({ plain = { 1, -1, 300 }, packed = { 5, 6, 2147483647 }, zig = { -1, 1, -9007199254740991 },
          reals = { 0.5, -1e300 }, names = { "a", "", "c" }, colors = { "RED", "BLUE" }, fx = { 1, 4294967295 },
          flags = { true, false, true } })",
     R"(plain: [1, -1, 300] packed: [5, 6, 2147483647] zig: [-1, 1, -9007199254740991] reals: [0.5, -1e300]
        names: ["a", "", "c"] colors: [RED, BLUE] fx: [1, 4294967295] flags: [true, false, true])"},
    {"recursive messages", "kinds.Node",
     R"({ name = "a", children = { { name = "b" }, { name = "c", next = { name = "d" } } },
          next = { name = "e", children = { { name = "f" } } } })",
     R"(name: "a" children { name: "b" } children { name: "c" next { name: "d" } }
        next { name: "e" children { name: "f" } })"},
    {"empty sub-message is written", "kinds.Node", R"({ next = {} })", R"(next { })"},
    {"oneof member", "kinds.Choice", R"({ node = { name = "x" }, after = 3 })", R"(node { name: "x" } after: 3)",
     R"({ node = { name = "x" }, after = 3, pick = "node" })"},
    {"maps of scalars, messages and enums, an extension", "kinds.Holder",
     R"({ counts = { a = 1, b = -2 }, nodes = { [3] = { name = "x" }, [-4] = {} }, colors = { k = "GREEN" },
          note = "ext", scalars = { f_int32 = 1 } })",
     R"(counts { key: "a" value: 1 } counts { key: "b" value: -2 } nodes { key: 3 value { name: "x" } }
        nodes { key: -4 value { } } colors { key: "k" value: GREEN } [kinds.note]: "ext" scalars { f_int32: 1 })"},
    {"proto3 values", "p3.Flat",
     R"({ n = 7, s = "x", b = true, mood = "ANGRY", d = 2.5, nums = { 1, 2, 3 }, words = { "w" }, inner = { v = 3 },
          m = { k = 5, big = -5000000000 }, y = "yy", raw = "\0\1", loose = { 4, 5 }, inners = { { v = 1 }, {} } })",
     R"(n: 7 s: "x" b: true mood: ANGRY d: 2.5 nums: [1, 2, 3] words: "w" inner { v: 3 } m { key: "k" value: 5 }
        m { key: "big" value: -5000000000 } y: "yy" raw: "\000\001" loose: [4, 5] inners { v: 1 } inners { })",
     R"({ n = 7, s = "x", b = true, mood = "ANGRY", d = 2.5, nums = { 1, 2, 3 }, words = { "w" }, inner = { v = 3 },
          m = { k = 5, big = -5000000000 }, y = "yy", either = "y", raw = "\0\1", loose = { 4, 5 },
          inners = { { v = 1 }, {} } })"},
    {"proto3 zero values are left out, a zero oneof member is not", "p3.Flat",
     R"({ n = 0, s = "", b = false, mood = "CALM", d = 0, nums = {}, x = 0 })", R"(x: 0)",
     R"({ x = 0, either = "x" })"},
};

class PbWireTest : public PbFixture {
protected:
    void SetUp() override {
        PbFixture::SetUp();
        // With no_default_values a decoded table holds just what the bytes contained. Otherwise
        // the p3.Flat rows would gain zero values and empty lists that the expected tables do not
        // list.
        lua->DoString("pb = require 'pb'; assert(pb.load(schemas)); pb.option('no_default_values')");
    }
};

// Compares parsed messages and not bytes, because fields and map entries may be written in any
// order and still mean the same message.
TEST_F(PbWireTest, TablesEncodeToWhatLibprotobufParses) {
    for (const WireCase& c : kCases) {
        SCOPED_TRACE(c.what);
        lua->DoString(std::string("pb.option('") + c.option + "')");
        // The table is part of the chunk's source, so a row with a Lua syntax error fails here,
        // before anything is encoded.
        std::string bytes = lua->DoStringResults(std::string("return pb.encode('") + c.type + "', " + c.table + ")")[0].ToStringRef();
        auto parsed = Message(c.type);
        // Comparing a message that did not parse would tell nothing, so a failure here ends the
        // test; SCOPED_TRACE names the row.
        ASSERT_TRUE(parsed->ParseFromString(bytes));
        auto expected = FromText(c.type, c.text);
        EXPECT_TRUE(Equal(*parsed, *expected)) << parsed->DebugString() << "\nexpected\n" << expected->DebugString();
    }
}

// The reverse direction, with libprotobuf as the writer. The module is therefore not checked
// against its own encoder, where a mistake made the same way on both sides would cancel out.
TEST_F(PbWireTest, LibprotobufBytesDecodeToTheTable) {
    for (const WireCase& c : kCases) {
        SCOPED_TRACE(c.what);
        lua->DoString(std::string("pb.option('") + c.option + "')");
        // The bytes travel as a global and are not pasted into the chunk, since they may contain
        // zeros, quotes or line ends.
        lua->Set("bytes", FromText(c.type, c.text)->SerializeAsString());
        // `return deepeq(...)` passes on every result of deepeq, so a second value, when there is
        // one, can be shown as the reason for a mismatch.
        auto r = lua->DoStringResults(std::string("return deepeq(pb.decode('") + c.type + "', bytes), " +
                                      (c.back ? c.back : c.table) + ")");
        EXPECT_TRUE(r[0].ToBool()) << (r.size() > 1 ? r[1].ToString() : "");
    }
}

// Decoding accepts either list form whatever the declaration, skips unknown
// fields and keeps the last of a repeated singular field.
TEST_F(PbWireTest, LenientDecoding) {
    struct Case {
        const char* what;
        const char* type;
        // A std::string built with an explicit length, because a plain literal would be cut at its
        // first zero byte.
        std::string bytes;
        const char* table;
    };
    // Literals are split as in `"\x01" "a"` because a hex escape swallows every hex digit after
    // it. In the unknown-fields row, v = 1 is followed by fields 2 to 6: a varint, eight bytes
    // (0x19), a length-delimited value (0x22), four bytes (0x2d) and a group from 0x33 to 0x34. In
    // the group-tag row, 0x03 is skipped on its own and the key after it is still read.
    const Case cases[] = {
        {"packed form of an unpacked list", "kinds.Lists", std::string("\x0a\x02\x01\x02", 4), "{ plain = { 1, 2 } }"},
        {"unpacked form of a packed list", "kinds.Lists", std::string("\x10\x05\x10\x06", 4), "{ packed = { 5, 6 } }"},
        {"both forms append", "kinds.Lists", std::string("\x10\x05\x12\x01\x06\x10\x07", 7), "{ packed = { 5, 6, 7 } }"},
        {"unknown fields of every wire type", "p3.Inner",
         std::string("\x08\x01\x10\x05\x19" "12345678" "\x22\x01x\x2d" "1234" "\x33\x08\x02\x34", 25), "{ v = 1 }"},
        {"last singular value wins", "kinds.Node", std::string("\x0a\x01" "a\x0a\x01" "b", 6), "{ name = 'b' }"},
        {"a sub-message seen twice is replaced", "kinds.Node", std::string("\x1a\x03\x0a\x01x\x1a\x00", 7),
         "{ next = {} }"},
        {"both oneof members stay, the oneof names the last", "kinds.Choice", std::string("\x08\x05\x12\x01t", 5),
         "{ num = 5, text = 't', pick = 'text' }"},
        {"field number 0 is an unknown field", "kinds.Node", std::string("\x00\x01\x0a\x01" "a\x02\x00", 7), "{ name = 'a' }"},
        {"a map entry skips a group tag field by field", "kinds.Holder", std::string("\x0a\x04\x03\x0a\x01\x01", 6),
         "{ counts = { ['\\1'] = 0 } }"},
        {"a map entry skips other unknown fields", "kinds.Holder", std::string("\x0a\x07\x18\x05\x0a\x01k\x10\x02", 9),
         "{ counts = { k = 2 } }"},
        {"an empty packed record is an empty list", "kinds.Lists", std::string("\x12\x00", 2), "{ packed = {} }"},
        {"unknown enum number stays a number", "kinds.Scalars", std::string("\x70\x09", 2), "{ f_enum = 9 }"},
        {"negative int32 in ten bytes", "kinds.Scalars", std::string("\x28\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 11),
         "{ f_int32 = -1 }"},
        {"map entry without key or value", "kinds.Holder", std::string("\x0a\x00\x12\x02\x08\x07", 6),
         "{ counts = { [''] = 0 }, nodes = { [7] = {} } }"},
    };
    for (const Case& c : cases) {
        lua->Set("bytes", c.bytes);
        auto r = lua->DoStringResults(std::string("return deepeq(pb.decode('") + c.type + "', bytes), " + c.table + ")");
        EXPECT_TRUE(r[0].ToBool()) << c.what << ": " << (r.size() > 1 ? r[1].ToString() : "");
    }
}

// Each input breaks one rule of the wire format and must give an error that names it, so the rows
// pin the message texts as well as the refusal.
TEST_F(PbWireTest, MalformedBytesAreErrors) {
    struct Case {
        std::string bytes;
        const char* part;
    };
    // The bytes are read as kinds.Node, where field 1 is a string. 0x28 opens a varint that is
    // missing in the first row and runs past ten bytes in the second. 0x0d is field 1 with the
    // 32-bit wire type, hence the mismatch at offset 2, just after the tag. 0x3b starts group 7,
    // which is not closed, 0x3c ends a group that was not opened, and 0x47 carries wire type 7,
    // which does not exist.
    const Case cases[] = {
        {std::string("\x28", 1), "invalid varint"},
        {std::string("\x28\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 12), "invalid varint"},
        {std::string("\x0a\x80", 2), "invalid varint"},
        {std::string("\x0a\x05" "ab", 4), "invalid bytes length"},
        {std::string("\x0d\x01\x02", 3), "type mismatch for field 'name' at offset 2, bytes expected for type string, got 32bit"},
        {std::string("\x1a\x02\x08", 3), "invalid bytes length"},
        {std::string("\x1a\x02\x0a\x05", 4), "invalid bytes length"},
        {std::string("\x3b\x08\x01", 3), "unfinished group"},
        {std::string("\x3c", 1), "unexpected group end"},
        {std::string("\x47", 1), "invalid wire type"},
    };
    for (const Case& c : cases) {
        lua->Set("bytes", c.bytes);
        std::string err = lua->DoStringResults("return raises(pb.decode, 'kinds.Node', bytes)")[0].ToString();
        // If the decode succeeded there would be no error text containing the expected part, so
        // that case fails here too, with the input shown in hex.
        EXPECT_NE(err.find(c.part), std::string::npos) << krel::test::Hex(c.bytes) << " -> " << err;
    }
}

}  // namespace

// A .proto compiler written in plain Lua runs in the state, encodes its
// FileDescriptorSet through `pb` and loads it back: the schema it gives must
// be the one the reference compiler gives at build time.

namespace {

using krel::test::PbFixture;

// Compares two `pb` states that should describe the same schemas. SetUp leaves them in the globals
// `reference` and `compiled`, with the compiled one current, and the tests switch between them
// with pb.state.
class PbCompilerTest : public PbFixture {
protected:
    void SetUp() override {
        PbFixture::SetUp();
        // The order matters. The reference schema is loaded first, and pb.state(nil) then takes
        // that state out and leaves a fresh one, so the compiler cannot lean on types it was meant
        // to produce. Files are opened in binary mode so that the compiler sees their exact bytes.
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

// Reduces each type in a state to one line of text and compares the lines, so a difference in
// number, type, default, label or oneof is shown with both versions side by side.
TEST_F(PbCompilerTest, SameTypesAndFieldsAsTheReference) {
    // The first check protects the loops below it: with an empty `want`, comparing would pass
    // without testing anything. One loop finds types that are missing or differ, the other finds
    // types that just the compiled state has. Values go through tostring because table.concat
    // raises on nil. `describe` changes the current state, so the compiled one is put back at the
    // end.
    lua->DoString(R"LUA(
        local function describe(state)
          pb.state(state)
          local out = {}
          for name, basename, kind in pb.types() do
            if not name:find("^%.google%.protobuf") then
              local fields = {}
              for fname, number, ftype, default, label, oneof, oindex in pb.fields(name) do
                fields[#fields + 1] = table.concat({ fname, number, tostring(ftype), tostring(default), tostring(label), tostring(oneof), tostring(oindex) }, " ")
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

// Uses both schemas for real work: the same table must give the same bytes, which also covers
// details that the type listing may not show.
TEST_F(PbCompilerTest, CompiledSchemaEncodesLikeTheReference) {
    // Options belong to a state, so encode_order is set twice: the first line sets it on the
    // compiled state, which SetUp left current, and the loop sets it on the reference state.
    // Without it on both sides, equal messages could differ in field order. The last check reads
    // defaults from the compiled schema, so that state is made current first.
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

// One compiler object serves all the cases, so a source that fails must not spoil the next
// compile. The cases range from scanning (an open string) through syntax to name lookup (an
// unknown type).
TEST_F(PbCompilerTest, SyntaxErrorsAreReported) {
    // pcall takes the function and its arguments separately, so `c` is passed by hand as the self
    // argument that `c:compile` would supply.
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

// Mutated encodings through every decoding function of both modules: each
// gives a value or a Lua error, never a crash or a sanitizer report.


namespace {

using krel::test::PbFixture;

// Feeds damaged bytes to the `pb` functions, to the same decoder as a method of a state, and to
// the wrapper from protobuf.lua with its `c` functions. Many of the results are ignored, because
// finishing the loop without a crash is the main thing tested.
class PbMutationTest : public PbFixture {
protected:
    // The library logs each bad UTF-8 text it parses; thousands are expected here.
    void TearDown() override {
        // Put back before the base TearDown, so that the fixture is taken down under the same
        // handler it was set up with.
        google::protobuf::SetLogHandler(previous);
        PbFixture::TearDown();
    }
    void SetUp() override {
        PbFixture::SetUp();
        // After the modules opened, so that their handler is the one put back.
        previous = google::protobuf::SetLogHandler(nullptr);
        // The seeds are encoded before any option is changed, so they are the same for both tests.
        // The second kinds.Lists seed has empty packed lists, which proto2 still writes as a tag
        // and a zero length, so mutations also start from zero-length records. The cut operation
        // keeps at least one byte of a non-empty string, because i starts at 1.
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
              { "kinds.Lists", pb.encode("kinds.Lists", { packed = {}, flags = {}, plain = { 0 } }) },
              { "p3.Flat", pb.encode("p3.Flat", { n = 7, s = "x", b = true, mood = "ANGRY", d = 2.5, nums = { 1, 2 }, inner = { v = 3 },
                                 m = { k = 5 }, y = "yy", raw = "\0", loose = { 4 }, inners = { { v = 1 } } }) },
            }
        )LUA");
    }
    google::protobuf::LogHandler* previous = nullptr;
};

TEST_F(PbMutationTest, BothDecodersSurviveMutatedMessages) {
    // The seed index is round % #seeds + 1, so with seven seeds round 1 takes the second and round
    // 7 the first. An option is switched each 97 rounds and stays on, so combinations build up.
    // The wrapper's `extract` runs on what its decode accepted, since nested parts may still turn
    // out unreadable there. Each `_rmessage_new` result is deleted in its own round, so 20000
    // rounds do not pile up messages.
    lua->DoString(R"LUA(
        local c = protobuf.c
        local env = c._env_new()
        local gc = c._gc(env)
        c._env_register(env, schemas)
        local options = { "enum_as_value", "int64_as_string", "int64_as_hexstring", "use_default_values",
                          "use_default_metatable", "decode_default_array", "decode_default_message", "enable_hooks" }
        pb.hook("kinds.Node", function(t) t.seen = true end)
        local state = pb.state()
        local decoded, refused = 0, 0
        for round = 1, 20000 do
          local seed = seeds[(round % #seeds) + 1]
          local bytes = mutate(seed[2])
          if round % 97 == 0 then pb.option(options[(round / 97) % #options + 1]) end
          local ok = pcall(pb.decode, seed[1], bytes)
          if ok then decoded = decoded + 1 else refused = refused + 1 end
          if round % 7 == 0 then pcall(state.decode, state, seed[1], bytes) end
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

// Damages the schema and not the message, so decoders meet field tables that no longer match the
// data they read.
TEST_F(PbMutationTest, MutatedSchemasLoadOrFail) {
    // pcall puts its own flag first: when load answers, `ok` and `pos` are its results, but when
    // it raises, `ok` holds the error text, which is why the check searches it. Enums are left out
    // of the decoding since they are not messages. Each 50th round also registers the damaged
    // bytes in a new environment, then drops its `_gc` value and forces a collection, so that any
    // finaliser runs inside the loop.
    lua->DoString(R"LUA(
        local c = protobuf.c
        local main = pb.state()
        for round = 1, 1500 do
          local bytes = mutate(schemas)
          pb.state(nil)
          -- A field left without a type is the one error load raises.
          local called, ok, pos = pcall(pb.load, bytes)
          check("load answers ok, pos", (called and type(pos) == "number") or tostring(ok):find("unknown type", 1, true), ok)
          if called and ok then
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
