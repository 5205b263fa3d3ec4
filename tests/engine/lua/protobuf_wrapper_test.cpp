// `protobuf.c` driven whole through a wrapper of the shape scripts ship
// (scripts/protobuf.lua): register, encode, lazy decode with defaults,
// positional pack / unpack, enum ids, extensions; wire bytes checked both
// ways against libprotobuf.
#include "PbFixture.h"

namespace {

using krel::test::PbFixture;

// Every test starts with the wrapper loaded and the schemas registered, and reaches it through the
// Lua global `pbw` that SetUp leaves behind.
class ProtobufWrapperTest : public PbFixture {
protected:
    void SetUp() override {
        // The base must run first: the chunk below needs the `lua` state and the globals
        // `scripts_dir` and `schemas`.
        PbFixture::SetUp();
        // The result of `dofile` is dropped, so the module is picked up from `package.loaded`. The
        // assert pins down that this entry and the global `protobuf` are one table and that its
        // `c` field is the native module, which later tests call directly. Registering comes last
        // and makes names such as `kinds.Node` known to every test.
        lua->DoString(R"LUA(
            dofile(scripts_dir .. "/protobuf.lua")
            pbw = package.loaded["protobuf"]
            assert(pbw == protobuf and protobuf.c == require "protobuf.c", "the wrapper is the global table")
            pbw.register(schemas)
        )LUA");
    }
};

// One message written twice, as a Lua table and as protobuf text. Both must describe the same
// content, field for field, because each direction of the test compares one against the other.
struct WireCase {
    const char* what;
    // Pasted between single quotes into Lua source and also used to create the libprotobuf
    // message, so it must be the full name with its package.
    const char* type;
    // Must be a complete Lua expression, since it is pasted after `return` both as an argument to
    // encode and as the value decode should yield.
    const char* table;  // as the wrapper takes and gives it
    // Text format has its own spellings: byte 255 is "\377" here and "\255" in Lua, and an
    // extension stands in brackets, `[kinds.note]`, where the table uses the plain string key.
    const char* text;
};

// The 64-bit values stop at 9007199254740991, which is 2^53 - 1, so that a Lua number holding a
// double keeps them exact. A fixed64 travels as eight raw bytes, low byte first:
// "\1\0\0\0\2\0\0\0" is 1 + 2 * 2^32 = 8589934593, the number in the text. Enums are given by
// name, and map fields as lists of key and value entries.
const WireCase kCases[] = {
    {"scalars", "kinds.Scalars",
     R"LUA({ f_double = -2.5, f_float = 0.25, f_int64 = -9007199254740991, f_uint64 = 9007199254740991, f_int32 = -7,
             f_bool = true, f_string = "h\0i", f_bytes = "\255", f_uint32 = 4294967295, f_enum = "BLUE",
             f_sint32 = -2147483648, f_sint64 = -3, f_fixed64 = "\1\0\0\0\2\0\0\0" })LUA",
     R"(f_double: -2.5 f_float: 0.25 f_int64: -9007199254740991 f_uint64: 9007199254740991 f_int32: -7 f_bool: true
        f_string: "h\000i" f_bytes: "\377" f_uint32: 4294967295 f_enum: BLUE f_sint32: -2147483648 f_sint64: -3
        f_fixed64: 8589934593)"},
    {"lists, packed only where declared", "kinds.Lists",
     R"LUA({ plain = { 1, -1 }, packed = { 5, 6 }, zig = { -1 }, names = { "a", "" }, colors = { "RED", "BLUE" },
             flags = { true, false } })LUA",
     R"(plain: [1, -1] packed: [5, 6] zig: [-1] names: ["a", ""] colors: [RED, BLUE] flags: [true, false])"},
    {"recursion", "kinds.Node", R"LUA({ name = "a", children = { { name = "b" }, { next = { name = "c" } } } })LUA",
     R"(name: "a" children { name: "b" } children { next { name: "c" } })"},
    {"maps as entry lists, an extension", "kinds.Holder",
     R"LUA({ counts = { { key = "a", value = 1 } }, nodes = { { key = 3, value = { name = "x" } } },
             ["kinds.note"] = "ext" })LUA",
     R"(counts { key: "a" value: 1 } nodes { key: 3 value { name: "x" } } [kinds.note]: "ext")"},
    {"proto3 with oneof members as plain fields", "p3.Flat",
     R"LUA({ n = 7, s = "x", mood = "ANGRY", nums = { 1, 2 }, inner = { v = 3 }, y = "yy", inners = { { v = 1 } } })LUA",
     R"(n: 7 s: "x" mood: ANGRY nums: [1, 2] inner { v: 3 } y: "yy" inners { v: 1 })"},
};

// Each direction has libprotobuf on the other end, so a mistake made alike by the wrapper's encode
// and decode cannot cancel itself out.
TEST_F(ProtobufWrapperTest, EncodeAndDecodeAgainstLibprotobuf) {
    for (const WireCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // The wire bytes need a length-carrying string, since they may hold zeros, as `f_string =
        // "h\0i"` does.
        std::string bytes =
            lua->DoStringResults(std::string("return pbw.encode('") + c.type + "', " + c.table + ")")[0].ToStringRef();
        auto parsed = Message(c.type);
        // An assert rather than an expect: comparing a message that did not parse would tell
        // nothing. It leaves the whole test, so the cases after a failing one do not run.
        ASSERT_TRUE(parsed->ParseFromString(bytes));
        auto expected = FromText(c.type, c.text);
        // Comparing messages instead of bytes leaves encode free to write the fields in whatever
        // order it walks the table.
        EXPECT_TRUE(Equal(*parsed, *expected)) << parsed->DebugString() << "\nexpected\n" << expected->DebugString();
        // The other direction starts from bytes libprotobuf wrote. They go in as a global because
        // raw bytes pasted into Lua source could break the literal.
        lua->Set("bytes", expected->SerializeAsString());
        // Decode leaves sub-messages unexpanded until they are read, so `extract` has to turn the
        // result into plain tables before `deepeq` compares it with the literal.
        auto r = lua->DoStringResults(std::string("return deepeq(pbw.extract(pbw.decode('") + c.type + "', bytes)), " +
                                      c.table + ")");
        // When `deepeq` returns a second value it becomes the failure message; the size check
        // covers a lone result.
        EXPECT_TRUE(r[0].ToBool()) << (r.size() > 1 ? r[1].ToString() : "");
    }
}

// The order of the checks matters. An unread sub-message holds its type name at index 1 and no
// fields, which `rawget` can see only before `t.next.name` expands it. Likewise `next(d) == nil`
// comes after the defaults were read, proving that reading a scalar default does not store it in
// the table.
TEST_F(ProtobufWrapperTest, LazyTablesDefaultsAndErrors) {
    // Failures come in two styles: encode and unknown field reads raise, while decode returns
    // false and a message. The malformed input "\10\99" is a tag, 10 = 1 * 8 + 2, for field 1 with
    // a length, followed by a length of 99 and no data. Encoding drops values equal to their
    // default, so `{ n = 42, s = "hi", plain = 0 }` gives an empty string.
    lua->DoString(R"LUA(
        local t = pbw.decode("kinds.Node", pbw.encode("kinds.Node", { name = "a", next = { name = "b", next = { name = "c" } } }))
        check("sub-messages wait until read", rawget(t.next, 1) == "kinds.Node" and rawget(t.next, "name") == nil)
        check("and expand on first read", t.next.name == "b" and t.next.next.name == "c" and rawget(t.next, 1) == nil)
        local d = pbw.decode("kinds.WithDefaults", "")
        check("declared defaults", d.n == 42 and d.s == "hi" and d.c == "BLUE" and d.d == 1.5 and d.b == true and d.big == -5000000000)
        check("plain zeros", d.plain == 0 and next(d) == nil)
        local s = pbw.decode("kinds.Scalars", "")
        check("enum default is the first value", s.f_enum == "RED" and s.f_string == "" and s.f_bool == false)
        check("fixed kinds", type(s.f_fixed32) == "userdata" and #s.f_fixed64 == 8)
        local l = pbw.decode("kinds.Lists", "")
        check("absent list is a new table", type(l.plain) == "table" and #l.plain == 0 and l.plain ~= l.names)
        local n = pbw.decode("kinds.Node", "")
        check("absent message reads its defaults", type(n.next) == "table" and n.next.name == "")
        check("unknown field raises", raises(function() return n.nope end):find("nope", 1, true))
        check("defaults on write are skipped", pbw.encode("kinds.WithDefaults", { n = 42, s = "hi", plain = 0 }) == "")
        check("proto3 zeros are skipped", pbw.encode("p3.Flat", { n = 0, s = "", b = false }) == "")
        check("unknown keys are errors", raises(pbw.encode, "kinds.Node", { nope = 1 }):find("nope", 1, true))
        check("enums by name only", raises(pbw.encode, "kinds.Scalars", { f_enum = 2 }) ~= nil)
        check("unknown enum name", raises(pbw.encode, "kinds.Scalars", { f_enum = "PINK" }):find("Write string error : PINK", 1, true))
        check("unknown type", raises(pbw.encode, "kinds.Nope", {}) ~= nil)
        local ok, err = pbw.decode("kinds.Node", "\10\99")
        check("malformed bytes", ok == false and #err > 0)
        ok, err = pbw.decode("kinds.Nope", "")
        check("unknown type on decode", ok == false and err:find("kinds.Nope", 1, true))
        check("default()", pbw.default("kinds.WithDefaults", { next = nil }).n == 42)
        -- The callback form hands out the writer's buffer while it lives.
        local name = pbw.encode("kinds.Node", { name = "cb" }, function(ptr, len, extra)
          return pbw.decode("kinds.Node", ptr, len).name .. extra
        end, "!")
        check("encode with a callback", name == "cb!")
    )LUA");
    // A failed check in the script reaches gtest through this string, which is empty when all of
    // them passed.
    EXPECT_EQ(Failures(), "");
}

// A pattern is a type name followed by field names, and values pair with those names by position.
// Unlike encode, which takes enum names only, pack and unpack handle enums as numbers: 2 is packed
// here and decodes as "BLUE".
TEST_F(ProtobufWrapperTest, PatternsEnumsAndChecks) {
    // Sub-messages unpack as a pointer and length that hold only until the next unpack, so `nxt`
    // is decoded first and must fail after the second call. The direct `c._pattern_*` calls need a
    // size from `_pattern_size` for the same format letters; a made-up 99 or a mismatched "ss"
    // raises. Each `lasterror` call clears what it returns, hence the second one yields "".
    lua->DoString(R"LUA(
        local fmt = "kinds.Scalars f_int32 f_double f_bool f_string f_enum f_int64 f_uint64 f_fixed64 f_fixed32"
        local bytes = pbw.pack(fmt, -5, 2.5, true, "s", 2, -2^40, 2^40, "\1\0\0\0\0\0\0\0", pbw.unpack("kinds.Scalars f_fixed32", ""))
        local t = pbw.decode("kinds.Scalars", bytes)
        check("pack writes each field", t.f_int32 == -5 and t.f_double == 2.5 and t.f_bool and t.f_string == "s"
              and t.f_enum == "BLUE" and t.f_int64 == -2^40 and t.f_uint64 == 2^40 and t.f_fixed64 == "\1\0\0\0\0\0\0\0")
        local a, b, c, d, e, f, g, h = pbw.unpack(fmt, bytes)
        check("unpack reads them back", a == -5 and b == 2.5 and c == true and d == "s" and e == 2 and f == -2^40
              and g == 2^40 and h == "\1\0\0\0\0\0\0\0")
        local x, y = pbw.unpack("kinds.WithDefaults n s", "")
        check("absent fields give defaults", x == 42 and y == "hi")
        local plain, names = pbw.unpack("kinds.Lists plain names", pbw.pack("kinds.Lists plain names", { 1, 2, 3 }, { "a" }))
        check("arrays", #plain == 3 and plain[3] == 3 and names[1] == "a")
        local node = pbw.pack("kinds.Node name next", "a", pbw.encode("kinds.Node", { name = "b" }))
        local name, nxt = pbw.unpack("kinds.Node name next", node)
        check("messages as ptr, len", name == "a" and type(nxt[1]) == "userdata" and pbw.decode("kinds.Node", nxt[1], nxt[2]).name == "b")
        pbw.unpack("kinds.Node name next", node)
        check("ptr of the last unpack only", raises(pbw.decode, "kinds.Node", nxt[1], nxt[2]):find("unknown buffer", 1, true))
        check("pattern of an unknown field", raises(pbw.pack, "kinds.Node nope", 1) ~= nil)
        check("wrong value kind", raises(pbw.pack, "kinds.Node name", {}) ~= nil)
        local c = protobuf.c
        local env = c._env_new()
        c._env_register(env, schemas)
        check("pattern of an unknown type", raises(c._pattern_new, env, "kinds.Nope", "@ a %d"):find("create patten", 1, true))
        check("format mismatch", raises(c._pattern_new, env, "kinds.Node", "@ name %d") ~= nil)
        local p = c._pattern_new(env, "kinds.Node", "@ name %s")
        check("too few values", raises(c._pattern_pack, p, "s", c._pattern_size("s")):find("too few", 1, true))
        check("record size must match", raises(c._pattern_pack, p, "s", 99, "x") ~= nil)
        check("format letters must match", raises(c._pattern_pack, p, "ss", c._pattern_size("ss"), "x", "y") ~= nil)
        check("pattern round trip", c._pattern_unpack(p, "s", c._pattern_size("s"), c._pattern_pack(p, "s", c._pattern_size("s"), "q")) == "q")
        c._pattern_delete(p)
        check("deleted pattern", raises(c._pattern_pack, p, "s", c._pattern_size("s"), "x"):find("pattern expected", 1, true))
        check("malformed bytes unpack to nothing", select("#", pbw.unpack("kinds.Node name", "\10\99")) == 0)
        -- Enum ids and checks.
        check("enum_id", pbw.enum_id("kinds.Color", "BLUE") == 2 and pbw.enum_id("kinds.Color", "PINK") == nil)
        check("check a type", pbw.check("kinds.Node") == true and pbw.check("kinds.Color") == false)
        local code, sub = pbw.check("kinds.Node", "children")
        check("check a field", code == 6 + 128 and sub == "kinds.Node" and pbw.check("kinds.Node", "nope") == 0)
        check("extension code", pbw.check("kinds.Holder", "kinds.note") == 5)
        check("lasterror clears", type(pbw.lasterror()) == "string" and pbw.lasterror() == "")
    )LUA");
    EXPECT_EQ(Failures(), "");
}

// The bytes in `schemas` are themselves a serialized FileDescriptorSet, so the module can read its
// own input. The set lists just three files, none of them the descriptor schema, so that type has
// to be known without being registered from here.
TEST_F(ProtobufWrapperTest, DescriptorSetsDecodeThroughTheModuleItself) {
    // Lua lists count from 1, so `file[2]` is flat3.proto and `field[12]` the twelfth field
    // declared in `Scalars`; reordering the schemas breaks these checks. Type names inside
    // descriptors carry a leading dot, `.kinds.Color`, while the wrapper's own calls take them
    // without it.
    lua->DoString(R"LUA(
        local set = pbw.extract(pbw.decode("google.protobuf.FileDescriptorSet", schemas))
        local names = {}
        for _, f in ipairs(set.file) do names[#names + 1] = f.name end
        check("files", table.concat(names, " ") == "kinds.proto flat3.proto person.proto", table.concat(names, " "))
        local kinds = set.file[1]
        check("messages", kinds.package == "kinds" and kinds.message_type[1].name == "Scalars")
        check("fields", kinds.message_type[1].field[12].type == "TYPE_ENUM" and kinds.message_type[1].field[12].type_name == ".kinds.Color")
        check("extension", kinds.extension[1].name == "note" and kinds.extension[1].extendee == ".kinds.Holder")
        -- Encoding the set back gives the same set (fields at their defaults left out).
        local again = pbw.extract(pbw.decode("google.protobuf.FileDescriptorSet",
                                             pbw.encode("google.protobuf.FileDescriptorSet", set)))
        check("round trip", again.file[2].message_type[2].name == "Flat" and again.file[2].syntax == "proto3"
              and again.file[1].message_type[1].field[12].type_name == ".kinds.Color")
    )LUA");
    EXPECT_EQ(Failures(), "");
}

}  // namespace
