// Wire bytes of the `pb` module checked both ways against libprotobuf:
// tables encoded by the module parse to the expected message, and messages
// serialised by libprotobuf decode to the expected table.
#include "PbFixture.h"

namespace {

using krel::test::PbFixture;

struct WireCase {
    const char* what;
    const char* type;
    const char* table;  // Lua table literal that is encoded
    const char* text;   // the same message in text form
    const char* back = nullptr;  // the decoded table when it differs from `table`
    const char* option = "int64_as_number";
};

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
        lua->DoString("pb = require 'pb'; assert(pb.load(schemas)); pb.option('no_default_values')");
    }
};

TEST_F(PbWireTest, TablesEncodeToWhatLibprotobufParses) {
    for (const WireCase& c : kCases) {
        SCOPED_TRACE(c.what);
        lua->DoString(std::string("pb.option('") + c.option + "')");
        std::string bytes = lua->DoStringResults(std::string("return pb.encode('") + c.type + "', " + c.table + ")")[0].ToStringRef();
        auto parsed = Message(c.type);
        ASSERT_TRUE(parsed->ParseFromString(bytes));
        auto expected = FromText(c.type, c.text);
        EXPECT_TRUE(Equal(*parsed, *expected)) << parsed->DebugString() << "\nexpected\n" << expected->DebugString();
    }
}

TEST_F(PbWireTest, LibprotobufBytesDecodeToTheTable) {
    for (const WireCase& c : kCases) {
        SCOPED_TRACE(c.what);
        lua->DoString(std::string("pb.option('") + c.option + "')");
        lua->Set("bytes", FromText(c.type, c.text)->SerializeAsString());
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
        std::string bytes;
        const char* table;
    };
    const Case cases[] = {
        {"packed form of an unpacked list", "kinds.Lists", std::string("\x0a\x02\x01\x02", 4), "{ plain = { 1, 2 } }"},
        {"unpacked form of a packed list", "kinds.Lists", std::string("\x10\x05\x10\x06", 4), "{ packed = { 5, 6 } }"},
        {"both forms append", "kinds.Lists", std::string("\x10\x05\x12\x01\x06\x10\x07", 7), "{ packed = { 5, 6, 7 } }"},
        {"unknown fields of every wire type", "p3.Inner",
         std::string("\x08\x01\x10\x05\x19" "12345678" "\x22\x01x\x2d" "1234" "\x33\x08\x02\x34", 25), "{ v = 1 }"},
        {"last singular value wins", "kinds.Node", std::string("\x0a\x01" "a\x0a\x01" "b", 6), "{ name = 'b' }"},
        {"a sub-message seen twice is replaced", "kinds.Node", std::string("\x1a\x03\x0a\x01x\x1a\x00", 7),
         "{ next = {} }"},
        {"a later oneof member replaces the earlier", "kinds.Choice", std::string("\x08\x05\x12\x01t", 5),
         "{ text = 't', pick = 'text' }"},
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

TEST_F(PbWireTest, MalformedBytesAreErrors) {
    struct Case {
        std::string bytes;
        const char* part;
    };
    const Case cases[] = {
        {std::string("\x28", 1), "invalid varint"},
        {std::string("\x28\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 12), "invalid varint"},
        {std::string("\x0a\x80", 2), "invalid varint"},
        {std::string("\x0a\x05" "ab", 4), "invalid bytes length"},
        {std::string("\x0d\x01\x02", 3), "type mismatch for field 'name'"},
        {std::string("\x1a\x02\x08", 3), "invalid bytes length"},
        {std::string("\x1a\x02\x0a\x05", 4), "invalid bytes length"},
        {std::string("\x3b\x08\x01", 3), "unfinished group"},
        {std::string("\x3c", 1), "unexpected group end"},
        {std::string("\x00\x01", 2), "invalid tag"},
        {std::string("\x47", 1), "invalid wire type"},
    };
    for (const Case& c : cases) {
        lua->Set("bytes", c.bytes);
        std::string err = lua->DoStringResults("return raises(pb.decode, 'kinds.Node', bytes)")[0].ToString();
        EXPECT_NE(err.find(c.part), std::string::npos) << krel::test::Hex(c.bytes) << " -> " << err;
    }
}

}  // namespace
