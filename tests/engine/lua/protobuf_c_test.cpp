/*
 * Builds small protobuf schemas and messages, runs Lua chunks against the native `protobuf.c`
 * module, and judges the results from C++. The first group calls the module's raw functions
 * through a tiny Lua driver, with a descriptor set built by hand in C++. The second loads the
 * shipped Lua wrapper and compares its encoding and decoding with libprotobuf. In both, a fixture
 * prepares the Lua state and registers the schemas before a test body runs, and results come back
 * either as returned Lua values or as a text of failed checks. Lua globals such as `drv`, `pbw`
 * and `schema` carry the shared state between the chunks of one test.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.pb.h>

#include "LuaFixture.h"
#include "PbFixture.h"

namespace {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptorProto;

// Appends one field to `m`, which owns it. `type` is needed for enum and message fields, where the
// kind alone does not say which type is meant. `def` is text whatever the field's kind, because
// descriptors store defaults as strings: the number 7 is passed as "7". A null `type` or `def`
// leaves that descriptor entry unset, which is different from setting it to an empty string.
void Field(gp::DescriptorProto* m, const char* name, int num, FD::Type t, FD::Label l, const char* type = nullptr,
           const char* def = nullptr) {
    auto* x = m->add_field();
    x->set_name(name);
    x->set_number(num);
    x->set_type(t);
    x->set_label(l);
    if (type) x->set_type_name(type);
    if (def) x->set_default_value(def);
}

// shop.proto (package shop): enum Tier { BRONZE = 1; GOLD = 5; }
// message Price { optional int32 amount = 1 [default = 7]; optional Tier tier = 2; optional fixed32 f32 = 3;
//                 optional fixed64 f64 = 4; optional double rate = 5; optional bool sale = 6; }
// message Order { optional string who = 1; optional Price price = 2; repeated Price extras = 3;
//                 repeated int32 counts = 4; optional int64 big = 5; optional uint32 qty = 6; optional bytes blob = 7;
//                 repeated string notes = 8; }
// extra.proto imports shop.proto: message Cart { optional shop.Order order = 1; }
gp::FileDescriptorSet Files() {
    // The order of the two files matters to callers: index 0 is shop.proto and index 1 is
    // extra.proto, which imports it. The test of bad input picks them by index to build a reversed
    // set and a set with an unmet import.
    gp::FileDescriptorSet set;
    gp::FileDescriptorProto* f = set.add_file();
    f->set_name("shop.proto");
    f->set_package("shop");
    auto* tier = f->add_enum_type();
    tier->set_name("Tier");
    // The ids have a gap and do not start at 0, so a mix-up of id and position shows: GOLD is the
    // second value but has id 5. BRONZE comes first, which makes it the default of a `tier` field
    // that declares none.
    for (auto [n, v] : {std::pair{"BRONZE", 1}, {"GOLD", 5}}) {
        auto* ev = tier->add_value();
        ev->set_name(n);
        ev->set_number(v);
    }
    auto* price = f->add_message_type();
    price->set_name("Price");
    // The one declared default in this schema. It differs from zero so that the tests can tell the
    // two apart: writing 7 gives no bytes, while writing 0 must give some.
    Field(price, "amount", 1, FD::TYPE_INT32, FD::LABEL_OPTIONAL, nullptr, "7");
    // The leading dot marks a fully qualified name, so the type is looked up from the root and not
    // relative to the package of the message.
    Field(price, "tier", 2, FD::TYPE_ENUM, FD::LABEL_OPTIONAL, ".shop.Tier");
    Field(price, "f32", 3, FD::TYPE_FIXED32, FD::LABEL_OPTIONAL);
    Field(price, "f64", 4, FD::TYPE_FIXED64, FD::LABEL_OPTIONAL);
    Field(price, "rate", 5, FD::TYPE_DOUBLE, FD::LABEL_OPTIONAL);
    Field(price, "sale", 6, FD::TYPE_BOOL, FD::LABEL_OPTIONAL);
    auto* order = f->add_message_type();
    order->set_name("Order");
    Field(order, "who", 1, FD::TYPE_STRING, FD::LABEL_OPTIONAL);
    Field(order, "price", 2, FD::TYPE_MESSAGE, FD::LABEL_OPTIONAL, ".shop.Price");
    Field(order, "extras", 3, FD::TYPE_MESSAGE, FD::LABEL_REPEATED, ".shop.Price");
    Field(order, "counts", 4, FD::TYPE_INT32, FD::LABEL_REPEATED);
    Field(order, "big", 5, FD::TYPE_INT64, FD::LABEL_OPTIONAL);
    Field(order, "qty", 6, FD::TYPE_UINT32, FD::LABEL_OPTIONAL);
    Field(order, "blob", 7, FD::TYPE_BYTES, FD::LABEL_OPTIONAL);
    Field(order, "notes", 8, FD::TYPE_STRING, FD::LABEL_REPEATED);
    gp::FileDescriptorProto* extra = set.add_file();
    extra->set_name("extra.proto");
    extra->set_package("shop");
    extra->add_dependency("shop.proto");
    // The new message is filled before it has a name. The next line reaches it again as message 0,
    // which holds because it is the first message added to `extra`.
    Field(extra->add_message_type(), "order", 1, FD::TYPE_MESSAGE, FD::LABEL_OPTIONAL, ".shop.Order");
    extra->mutable_message_type(0)->set_name("Cart");
    return set;
}

// A small driver in the way the module's Lua wrapper uses it: writers by field
// code, the event decoder with sub-messages expanded eagerly, readers for defaults.
const char kDriver[] = R"(
local c = require "protobuf.c"
local env = c._env_new()
drv = { env = env, gc = c._gc(env) }
local function encode_into(w, ty, t)
  for k, v in pairs(t) do
    local code, sub = c._env_type(env, ty, k)
    assert(code ~= 0, k)
    local rep = code >= 128
    local base = rep and code - 128 or code
    local values = rep and v or { v }
    for _, x in ipairs(values) do
      if base == 6 then encode_into(c._wmessage_message(w, k), sub, x)
      elseif base == 1 then c._wmessage_integer(w, k, x)
      elseif base == 3 then c._wmessage_integer(w, k, x and 1 or 0)
      elseif base == 2 then c._wmessage_real(w, k, x)
      elseif base == 4 or base == 5 or base == 9 then c._wmessage_string(w, k, x)
      elseif base == 10 then c._wmessage_int52(w, k, x)
      elseif base == 11 then c._wmessage_uint52(w, k, x)
      elseif base == 7 then c._wmessage_int64(w, k, x)
      elseif base == 8 then c._wmessage_int32(w, k, x) end
    end
  end
end
function drv.encode(ty, t)
  local w = c._wmessage_new(env, ty)
  encode_into(w, ty, t)
  local s = c._wmessage_buffer_string(w)
  c._wmessage_delete(w)
  return s
end
local function decode(ty, bytes)
  local t = {}
  if not c._decode(env, decode, t, ty, bytes) then return false, c._last_error(env) end
  return t
end
drv.decode = decode
function drv.same(a, b)
  if type(a) ~= type(b) then return false end
  if type(a) ~= "table" then return a == b end
  for k, v in pairs(a) do if not drv.same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end
return c
)";

// Gives each test a fresh Lua state with the global `drv`: `drv.env` is an environment with the
// shop schema, `drv.gc` is the object that ties the environment's life to Lua's collector, and
// `encode`, `decode` and `same` are helpers. Keeping `drv.gc` in a global matters, because an
// environment goes away once its gc object is collected.
class ProtobufCTest : public krel::test::LuaFixture {
protected:
    // The steps depend on each other. The driver calls `require "protobuf.c"`, so the native
    // modules must be open before it runs; it creates `drv.env`, which the last line needs; and
    // `schema` must be set before that line reads it.
    void SetUp() override {
        LuaFixture::SetUp();
        lua->OpenNativeModules();
        // The driver's writer splits a type code at 128: 134 means repeated (128) plus kind 6, a
        // message, so it makes a child writer per element and recurses with the sub-type's name. A
        // single value is wrapped in a one-element list to share that loop. It walks tables with
        // `pairs`, whose order is unspecified, so tests compare decoded tables and not its bytes.
        // Its decoder passes itself as the callback, so a sub-message arrives as type name and
        // bytes and is turned into a table at once.
        lua->DoString(kDriver);
        lua->Set("schema", Files().SerializeAsString());
        lua->DoString("protobuf.c._env_register(drv.env, schema)");
    }
    // Runs `chunk` as the expression after a `return`, with `c` and `env` as shorthands, and
    // reports its first result. Statements therefore have to be wrapped in a function that is
    // called on the spot. Further results are ignored, and a chunk that gives no result counts as
    // false.
    bool Eval(const std::string& chunk) {
        auto r = lua->DoStringResults("local c = protobuf.c local env = drv.env return " + chunk);
        return !r.empty() && r[0].ToBool();
    }
};

TEST_F(ProtobufCTest, TypeCodesAndNames) {
    // `code` is the kind of the field, plus 128 when it is repeated: `extras` is 128 + 6 = 134 and
    // `counts` is 128 + 1 = 129. An unknown field and an unknown type both give 0. `sub` names the
    // enum or message type, and null means that no second result may come back at all.
    struct Case {
        const char* type;
        const char* field;
        int code;
        const char* sub;
    } cases[] = {{"shop.Price", "amount", 1, nullptr}, {"shop.Price", "rate", 2, nullptr},
                 {"shop.Price", "sale", 3, nullptr},   {"shop.Price", "tier", 4, "shop.Tier"},
                 {"shop.Order", "who", 5, nullptr},    {"shop.Order", "price", 6, "shop.Price"},
                 {"shop.Price", "f64", 7, nullptr},    {"shop.Price", "f32", 8, nullptr},
                 {"shop.Order", "blob", 9, nullptr},   {"shop.Order", "big", 10, nullptr},
                 {"shop.Order", "qty", 11, nullptr},   {"shop.Order", "extras", 134, "shop.Price"},
                 {"shop.Order", "counts", 129, nullptr}, {"shop.Order", "nope", 0, nullptr},
                 {"shop.Nope", "x", 0, nullptr}};
    for (const Case& c : cases) {
        auto r = lua->DoStringResults(std::string("return protobuf.c._env_type(drv.env, '") + c.type + "', '" + c.field + "')");
        // Stops the test when nothing came back, since the next line reads the first result
        // without a check of its own.
        ASSERT_GE(r.size(), 1u);
        EXPECT_EQ(r[0].ToNumber(), c.code) << c.type << "." << c.field;
        if (c.sub) {
            // The exact count is part of the contract here and in the other branch: callers
            // receive code and sub-type together, and a stray extra value would spill into
            // argument lists built from this call.
            ASSERT_EQ(r.size(), 2u) << c.field;
            EXPECT_EQ(r[1].ToStringRef(), c.sub);
        } else {
            EXPECT_EQ(r.size(), 1u) << c.field;
        }
    }
    // Without a field name the call asks whether a message type exists. Both spellings, with and
    // without the leading dot, are accepted, and an enum name is not a message type, so
    // `shop.Tier` gives a false value.
    EXPECT_TRUE(Eval("c._env_type(env, 'shop.Order') and c._env_type(env, '.shop.Cart') and not c._env_type(env, 'shop.Tier')"));
    EXPECT_TRUE(Eval("c._env_type(env, 'google.protobuf.FileDescriptorSet')")) << "a fresh env knows the descriptor messages";
    // The lookup answers with the declared id, not the position, and an unknown name gives nil
    // instead of an error.
    EXPECT_TRUE(Eval("c._env_enum_id(env, 'shop.Tier', 'GOLD') == 5 and c._env_enum_id(env, 'shop.Tier', 'X') == nil"));
}

TEST_F(ProtobufCTest, NestedAndRepeatedRoundTrip) {
    // The values sit where a narrow conversion would show: 2^40 + 3 does not fit 32 bits,
    // 4000000000 is above the signed 32-bit limit of 2147483647, and the blob has a zero byte in
    // its middle. None equals its field's default, because such a value would not be written and
    // the comparison, which looks for keys in both directions, would fail. An `f32` set to nil in
    // a table constructor adds no key, so nothing is encoded for it. The second returned value is
    // ignored by Eval.
    EXPECT_TRUE(Eval(R"((function()
        local t = { who = "ann", price = { amount = 3, tier = "GOLD", rate = 0.5, sale = true },
                    extras = { { amount = 1 }, { tier = "GOLD", f32 = nil } }, counts = { 4, -5, 6 },
                    big = 2^40 + 3, qty = 4000000000, blob = "a\0b", notes = { "x", "y" } }
        local bytes = drv.encode("shop.Order", t)
        local back = assert(drv.decode("shop.Order", bytes))
        -- absent fields stay absent in the decoded table; a true boolean was written as 1
        return drv.same(back, t), back
    end)())"));
    // fixed32 travels as a light userdata, fixed64 as 8 bytes, low word first.
    EXPECT_TRUE(Eval(R"((function()
        local w = c._wmessage_new(env, "shop.Price")
        c._wmessage_int64(w, "f64", "\1\0\0\0\2\0\0\0")
        local bytes = c._wmessage_buffer_string(w)
        c._wmessage_delete(w)
        local back = drv.decode("shop.Price", bytes)
        return back.f64 == "\1\0\0\0\2\0\0\0" and back.f32 == nil
    end)())"));
}

TEST_F(ProtobufCTest, DefaultsAreSkippedOnWriteAndReadThroughReaders) {
    // Comparing with the default happens on write, so the receiver cannot tell a field that was
    // set to its default from one that was never set. Here 7 is the declared default of `amount`,
    // while false and 0 are the implied ones of the other two, and the result is an empty string.
    EXPECT_TRUE(Eval(R"(#drv.encode("shop.Price", { amount = 7, sale = false, rate = 0 }) == 0)"))
        << "optional fields at their default are not written";
    // Zero is not the default of `amount`, so it has to go out; on the wire that is the two bytes
    // 08 00. Skipping it would make a reader see 7.
    EXPECT_TRUE(Eval(R"(#drv.encode("shop.Price", { amount = 0 }) > 0)"));
    // A reader over no bytes must answer from the schema alone. Even the absent `price` yields a
    // reader, whose `amount` is 7 and whose `tier` can be read as the name BRONZE or as the id 1.
    // Index 3 of an empty list gives 0 instead of an error. The reader is handed to `drv.gc`, so
    // this chunk does not delete it itself.
    EXPECT_TRUE(Eval(R"((function()
        local r = c._rmessage_new(env, "shop.Order", "")
        c._add_rmessage(drv.gc, r)
        local p = c._rmessage_message(r, "price", 0)
        local ok = c._rmessage_integer(p, "amount", 0) == 7 and c._rmessage_string(p, "tier", 0) == "BRONZE"
          and c._rmessage_integer(p, "tier", 0) == 1 and c._rmessage_string(r, "who", 0) == ""
          and c._rmessage_size(r, "price") == 0 and c._rmessage_size(r, "counts") == 0
          and c._rmessage_integer(r, "counts", 3) == 0 and c._rmessage_int52(r, "big", 0) == 0
        return ok
    end)())"));
    // `_wmessage_buffer` gives a pointer and a length into memory that goes with the writer, so
    // the reader is deleted first and the writer last. Element indexes start at 0: after writing 1
    // and 2, index 1 holds 2. Asking for the size of a single field tells whether it is present,
    // here 1 for `big`.
    EXPECT_TRUE(Eval(R"((function()
        local w = c._wmessage_new(env, "shop.Order")
        c._wmessage_int52(w, "big", -2^40)
        c._wmessage_integer(w, "counts", 1) c._wmessage_integer(w, "counts", 2)
        local ptr, len = c._wmessage_buffer(w)
        local r = c._rmessage_new(env, "shop.Order", ptr, len)
        local ok = c._rmessage_int52(r, "big", 0) == -2^40 and c._rmessage_size(r, "counts") == 2
          and c._rmessage_integer(r, "counts", 1) == 2 and c._rmessage_size(r, "big") == 1
        c._rmessage_delete(r)
        c._wmessage_delete(w)
        return ok
    end)())"));
}

TEST_F(ProtobufCTest, BadInputIsAnErrorOrFalseNeverACrash) {
    // Each chunk must raise, and `message` is a piece of the text it raises. The cases include
    // handles of the wrong kind: an environment passed as a writer or as a buffer is a real
    // pointer, yet it must be refused by a lookup and not be followed. A deleted writer must be
    // refused in the same way.
    struct Case {
        const char* chunk;
        const char* message;
    } raising[] = {
        {"c._env_register(env, 'not a descriptor set')", "register fail"},
        {"c._env_register(env, '')", "register fail"},
        {"local w = c._wmessage_new(env, 'shop.Price') c._wmessage_string(w, 'tier', 'PLATINUM')", "Write string error : PLATINUM"},
        {"local w = c._wmessage_new(env, 'shop.Order') c._wmessage_uint52(w, 'qty', -1)", "negative"},
        {"local w = c._wmessage_new(env, 'shop.Price') c._wmessage_int32(w, 'f32', 5)", "need userdata"},
        {"local w = c._wmessage_new(env, 'shop.Price') c._wmessage_integer(w, 'nope', 1)", "nope"},
        {"c._wmessage_integer(c._env_new(), 'amount', 1)", "writer expected"},
        {"local w = c._wmessage_new(env, 'shop.Price') c._wmessage_delete(w) c._wmessage_integer(w, 'amount', 1)", "writer expected"},
        {"c._rmessage_new(env, 'shop.Order', c._env_new(), 4)", "unknown buffer"},
        {"c._decode(nil, function() end, {}, 'shop.Order', '')", "env expected"},
    };
    for (const Case& c : raising) {
        // `select(2, ...)` drops the status from `pcall` and keeps the error. A chunk that does
        // not raise leaves just the status, so nothing is returned, and the size check below
        // catches it with a count of 0.
        auto r = lua->DoStringResults(std::string("local c = protobuf.c local env = drv.env return select(2, pcall(function() ") +
                                      c.chunk + " end))");
        ASSERT_EQ(r.size(), 1u) << c.chunk;
        EXPECT_NE(r[0].ToString().find(c.message), std::string::npos) << c.chunk << " -> " << r[0].ToString();
    }
    // The raised text is general, while the cause is kept in the environment. Reading it also
    // clears it, which is why the same call is made twice: first it gives 'bad data', then an
    // empty string. The checks rely on `and` running from left to right.
    EXPECT_TRUE(Eval("(function() pcall(c._env_register, env, 'junk') return c._last_error(env) == 'bad data' and c._last_error(env) == '' end)()"));

    // Dependencies in one set may come in any order; a missing one is named.
    gp::FileDescriptorSet reversed;
    *reversed.add_file() = Files().file(1);
    *reversed.add_file() = Files().file(0);
    // The set lists extra.proto before the shop.proto it imports. A new environment is used
    // because `drv.env` already holds both files and would know `shop.Cart` in any case.
    lua->Set("reversed", reversed.SerializeAsString());
    EXPECT_TRUE(Eval("(function() local e = c._env_new() c._env_register(e, reversed) return c._env_type(e, 'shop.Cart') end)()"));
    gp::FileDescriptorSet orphan;
    *orphan.add_file() = Files().file(1);
    lua->Set("orphan", orphan.SerializeAsString());
    // The environment has to be new here too, since it must hold no shop.proto that could satisfy
    // the import. Registering fails, and the stored error names the file that was not found.
    EXPECT_TRUE(Eval("(function() local e = c._env_new() local ok = pcall(c._env_register, e, orphan) "
                     "return not ok and c._last_error(e):find('shop.proto') ~= nil end)()"));

    // The doubled backslashes leave decimal escapes for Lua. Byte 10 is the tag of field 1 with a
    // length-delimited value, and 99 promises that many bytes, but none follow. Decoding reports
    // this with false and an error text; it does not raise.
    EXPECT_TRUE(Eval("(function() local ok, err = drv.decode('shop.Order', '\\10\\99') return ok == false and #err > 0 end)()"))
        << "truncated data";
    EXPECT_TRUE(Eval("(function() local ok, err = drv.decode('shop.Nope', '') return ok == false and err:find('shop.Nope') ~= nil end)()"));
    // No bytes at all is a valid message with nothing set. The table stays empty, as this decoder
    // does not fill in defaults.
    EXPECT_TRUE(Eval("next(drv.decode('shop.Order', '')) == nil"));
    // Creating a writer or a reader reports failure as nil, so callers have to test the result.
    // The byte 255 has its continuation bit set, which makes it the start of a tag that never
    // ends.
    EXPECT_TRUE(Eval("c._wmessage_new(env, 'shop.Nope') == nil and c._rmessage_new(env, 'shop.Order', '\\255') == nil"));
}

TEST_F(ProtobufCTest, EnvsGoWithTheirGcObjectOrTheirState) {
    // `e` and `w` are plain handles and do not keep the environment alive; `g` is what holds it.
    // Lua runs an object's finalizer in the cycle that finds it dead and frees its memory in a
    // later one, hence two full collections. Afterwards both handles are still ordinary Lua
    // values, so the module has to recognise them as stale, including the writer that went along
    // with its environment.
    EXPECT_TRUE(Eval(R"((function()
        local e = c._env_new()
        local w = c._wmessage_new(e, "google.protobuf.FileDescriptorSet")
        local g = c._gc(e)
        g = nil
        collectgarbage()
        collectgarbage()
        return not pcall(c._env_type, e, "shop.Order") and not pcall(c._wmessage_buffer_string, w)
    end)())")) << "handles of a freed env are refused";
    // No gc object is made for this environment, so it and its writer are still alive when the
    // test body ends and are left for the teardown of the Lua state. Nothing is asserted here;
    // trouble would show up during that teardown.
    lua->DoString("leak = protobuf.c._env_new() protobuf.c._wmessage_new(leak, 'google.protobuf.FileDescriptorSet')");
}

}  // namespace

// `protobuf.c` driven whole through a wrapper of the shape scripts ship
// (scripts/protobuf.lua): register, encode, lazy decode with defaults,
// positional pack / unpack, enum ids, extensions; wire bytes checked both
// ways against libprotobuf.

namespace {

using krel::test::PbFixture;

class ProtobufWrapperTest : public PbFixture {
protected:
    // The base SetUp runs first, because the chunk uses the globals `scripts_dir` and `schemas`.
    // The assert pins down that `require`, the global table and `package.loaded` lead to the same
    // module, so tests may mix `pbw` calls with raw `protobuf.c` calls.
    void SetUp() override {
        PbFixture::SetUp();
        lua->DoString(R"LUA(
            dofile(scripts_dir .. "/protobuf.lua")
            pbw = package.loaded["protobuf"]
            assert(pbw == protobuf and protobuf.c == require "protobuf.c", "the wrapper is the global table")
            pbw.register(schemas)
        )LUA");
    }
};

// One message described twice, as Lua source and in protobuf text format; the two must be kept in
// step. `table` is pasted into chunks and evaluated anew on each use, so one use cannot change the
// values of another. `what` labels the case in failure output.
struct WireCase {
    const char* what;
    const char* type;
    const char* table;  // as the wrapper takes and gives it
    const char* text;
};

// The numbers sit at the edges: 9007199254740991 is 2^53 - 1, up to which a Lua double can count
// without gaps, 4294967295 is 2^32 - 1 and -2147483648 is -2^31. A fixed64 is given as eight
// bytes, low word first, so 1 and 2 make 1 + 2 * 2^32 = 8589934593 in the text form. Each map
// holds a single entry, so entry order cannot affect the comparison.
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

TEST_F(ProtobufWrapperTest, EncodeAndDecodeAgainstLibprotobuf) {
    for (const WireCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // First direction: the wrapper writes and libprotobuf reads. The comparison is made
        // between parsed messages, so the order in which the wrapper happens to write its fields
        // does not matter.
        std::string bytes =
            lua->DoStringResults(std::string("return pbw.encode('") + c.type + "', " + c.table + ")")[0].ToStringRef();
        auto parsed = Message(c.type);
        ASSERT_TRUE(parsed->ParseFromString(bytes));
        auto expected = FromText(c.type, c.text);
        EXPECT_TRUE(Equal(*parsed, *expected)) << parsed->DebugString() << "\nexpected\n" << expected->DebugString();
        // Second direction: libprotobuf writes and the wrapper reads. The bytes go in as a global
        // and not as part of the chunk's text, since they may hold quotes, zeros or line breaks.
        lua->Set("bytes", expected->SerializeAsString());
        // The decoded table is lazy, so `extract` has to expand it before `deepeq` compares it
        // with plain tables. Otherwise, sub-messages not yet read would still be placeholders.
        auto r = lua->DoStringResults(std::string("return deepeq(pbw.extract(pbw.decode('") + c.type + "', bytes)), " +
                                      c.table + ")");
        EXPECT_TRUE(r[0].ToBool()) << (r.size() > 1 ? r[1].ToString() : "");
    }
}

TEST_F(ProtobufWrapperTest, LazyTablesDefaultsAndErrors) {
    // An unread sub-message is a placeholder with its type name at index 1, and `rawget` looks at
    // it without setting off the expansion. Scalar defaults are answered on the fly and not
    // stored: `next(d)` is still nil after several reads. With "\10\99" a length of 99 is
    // announced and no data follows. In the callback form, the pointer is used inside the
    // callback, and "!" arrives as `extra`.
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
    // Expects the text of failed checks to be empty, so a mismatch inside the chunk is reported
    // here by its label.
    EXPECT_EQ(Failures(), "");
}

// Patterns name a type and a fixed list of fields, and values travel by position instead of in a
// table. Enums therefore go by id here, 2 for BLUE, while `encode` accepts just the name. The
// fixed32 argument is obtained by unpacking an empty message, because such a value is a light
// userdata that Lua code cannot create itself.
TEST_F(ProtobufWrapperTest, PatternsEnumsAndChecks) {
    // In `kids`, byte 18 is the tag of `children` (2 * 8 + 2) and 26 that of `next` (3 * 8 + 2);
    // each is followed by length 3 and the bytes of a named node. The callback for "b" replaces
    // the list between "a" and "c", so a new list starts and holds just "c". In the flags bytes,
    // 64 tags a single value of field 8 and 66 a packed run, giving true, false, true. The
    // writer's `next` is made before its `name`, so `name` is decoded after the callback has
    // deleted the writer.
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
        -- A callback that frees the writer whose buffer is being decoded.
        local w = c._wmessage_new(env, "kinds.Node")
        c._wmessage_string(c._wmessage_message(w, "next"), "name", "b")
        c._wmessage_string(w, "name", "a")
        local ptr, len = c._wmessage_buffer(w)
        local got = {}
        check("decode survives its buffer's writer", c._decode(env, function(_, b) c._wmessage_delete(w) return b end, got, "kinds.Node", ptr, len)
              and got.name == "a" and got.next == "\10\1b")
        check("and the buffer is gone", raises(c._decode, env, function() end, {}, "kinds.Node", ptr, len):find("unknown buffer", 1, true))
        -- A callback that takes away or replaces the repeated field being filled.
        local kids = "\18\3\10\1a\26\3\10\1b\18\3\10\1c"
        got = {}
        check("a list replaced between its elements starts again",
              c._decode(env, function(_, b) if b == "\10\1b" then got.children = "gone" end return b end, got, "kinds.Node", kids)
              and type(got.children) == "table" and #got.children == 1 and got.children[1] == "\10\1c" and got.next == "\10\1b")
        got = {}
        check("a list cleared while filled starts again",
              c._decode(env, function(_, b) got.children = nil return b end, got, "kinds.Node", "\18\3\10\1a\18\3\10\1c")
              and #got.children == 1 and got.children[1] == "\10\1c")
        check("deleted pattern", raises(c._pattern_pack, p, "s", c._pattern_size("s"), "x"):find("pattern expected", 1, true))
        check("malformed bytes unpack to nothing", select("#", pbw.unpack("kinds.Node name", "\10\99")) == 0)
        -- A packed list given unpacked is read as well (bools included).
        local flags = pbw.decode("kinds.Lists", "\64\1\64\0\66\1\1").flags
        check("unpacked bools of a packed field", #flags == 3 and flags[1] == true and flags[2] == false and flags[3] == true)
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

// Sets written by the module's own Lua parser: extension ranges to max (end
// -1), fields with options and the "nil" default, packed lists, nested enums.
TEST_F(ProtobufWrapperTest, SetsOfTheModulesOwnParserRegister) {
    // Byte 18 is field 2 as a length-delimited run, so "\18\2\1\2" is one tag, a length of 2 and
    // the values 1 and 2; unpacked, each value would carry its own tag 16. A default of "nil"
    // cannot be read as a number, so `weight` falls back to 0, while for the string `label` it is
    // a valid text and is kept. An empty Box still counts as an element, so the crate has two.
    lua->DoString(R"LUA(
        local parser = dofile(scripts_dir .. "/parser.lua")
        local ok, err = pcall(pbw.register, parser.compile(pbw, "shapes.proto", [[
          package shapes;
          message Box {
            enum Kind { SMALL = 1; LARGE = 2; }
            optional Kind kind = 1 [default = LARGE];
            repeated int32 sizes = 2 [packed = true];
            repeated Kind kinds = 3 [packed = true];
            optional string label = 4 [deprecated = true];
            optional int32 weight = 5 [deprecated = true];
            message Lid { optional bool open = 1; }
            optional Lid lid = 6;
            extensions 100 to max;
          }
          message Crate { repeated Box boxes = 1; extensions 10 to 20; }
        ]]))
        check("registers", ok, tostring(err) .. " " .. pbw.lasterror())
        local t = { kind = "SMALL", sizes = { 1, 2, 300 }, kinds = { "LARGE", "SMALL" }, label = "b", weight = 3, lid = { open = true } }
        local bytes = pbw.encode("shapes.Box", t)
        check("round trip", deepeq(pbw.extract(pbw.decode("shapes.Box", bytes)), t))
        check("packed where declared", pbw.encode("shapes.Box", { sizes = { 1, 2 } }) == "\18\2\1\2")
        local d = pbw.decode("shapes.Box", "")
        check("a declared default", d.kind == "LARGE")
        check("nil is no default of a number, a string keeps it", d.weight == 0 and d.label == "nil")
        check("nested types", pbw.check("shapes.Box.Lid") and pbw.enum_id("shapes.Box.Kind", "LARGE") == 2)
        local crate = pbw.extract(pbw.decode("shapes.Crate", pbw.encode("shapes.Crate", { boxes = { { weight = 1 }, {} } })))
        check("nested messages", #crate.boxes == 2 and crate.boxes[1].weight == 1)
    )LUA");
    EXPECT_EQ(Failures(), "");
    // A set that is really broken still fails as before.
    gp::FileDescriptorSet broken;
    // The set parses well but cannot be linked: the field refers to `.nowhere.T`, which the file
    // neither declares nor imports. This separates a failed link from bytes that are no descriptor
    // set at all.
    auto* f = broken.add_file();
    f->set_name("broken.proto");
    auto* m = f->add_message_type();
    m->set_name("B");
    auto* x = m->add_field();
    x->set_name("x");
    x->set_number(1);
    x->set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
    x->set_type(gp::FieldDescriptorProto::TYPE_MESSAGE);
    x->set_type_name(".nowhere.T");
    lua->Set("broken", broken.SerializeAsString());
    // `pbw.lasterror()` must come after the `pcall` in this chunk, as it reads the cause stored by
    // the failed call. The raised text says just that registering failed; the stored one names the
    // type that could not be found.
    auto r = lua->DoStringResults("local ok, err = pcall(pbw.register, broken) return ok, tostring(err), pbw.lasterror()");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_FALSE(r[0].ToBool());
    EXPECT_NE(r[1].ToString().find("register fail"), std::string::npos) << r[1].ToString();
    EXPECT_NE(r[2].ToString().find("nowhere.T"), std::string::npos) << r[2].ToString();
}

// Writers used in any order give the bytes of separate per-writer messages:
// children spliced where they were made, packed lists at the end of their
// own writer, lengths of 128 and more widened, a child written after its
// sibling or after a buffer, a child's own buffer.
TEST_F(ProtobufWrapperTest, WritersInAnyOrderGiveTheSameBytes) {
    // `hex` shortens runs of 200 x's to keep the expected strings readable. In "a packed value for
    // a writer already left", `a` gets 1, then its sibling `b` is made, then `a` gets 2. The
    // result is 1A 04 0A 02 01 02: both values share one run in `a`, whose length grew to 4, and
    // `b` follows with 3. Lengths from 128 take two bytes, so 200 is C8 01, and reaching that size
    // moves what comes after. Taking a buffer does not finish a writer, so later writes appear in
    // the next buffer.
    lua->DoString(R"LUA(
        local parser = dofile(scripts_dir .. "/parser.lua")
        local c = protobuf.c
        local env = c._env_new()
        c._env_register(env, parser.compile(pbw, "mix.proto", [[
          package mix;
          message Leaf { repeated int32 p = 1 [packed = true]; optional string s = 2; }
          message Tree { repeated int32 p = 1 [packed = true]; optional string s = 2; repeated Tree kids = 3; optional Leaf leaf = 4; }
        ]]))
        local long = string.rep("x", 200)
        local function hex(s)
          return (s:gsub(".", function(ch) return string.format("%02X", ch:byte()) end):gsub(string.rep("78", 200), "<200 x>"))
        end
        local cases = {
          { "in nesting order", "1201721AD90122CE0112C801<200 x>0A010712016B0A0301AC021ACB0112C801<200 x>0A0105", function(w)
              c._wmessage_string(w, "s", "r")
              local k = c._wmessage_message(w, "kids")
              c._wmessage_integer(k, "p", 1) c._wmessage_integer(k, "p", 300)
              local l = c._wmessage_message(k, "leaf")
              c._wmessage_string(l, "s", long) c._wmessage_integer(l, "p", 7)
              c._wmessage_string(k, "s", "k")
              c._wmessage_integer(w, "p", 5)
              c._wmessage_string(c._wmessage_message(w, "kids"), "s", long)
              return c._wmessage_buffer_string(w)
            end },
          { "out of order", "1AD7011201611ACE0112C801<200 x>0A01090A01041A061201620A01030A0102", function(w)
              local a = c._wmessage_message(w, "kids")
              local b = c._wmessage_message(w, "kids")
              c._wmessage_string(a, "s", "a")
              c._wmessage_integer(w, "p", 2)
              c._wmessage_integer(b, "p", 3)
              local a2 = c._wmessage_message(a, "kids")
              c._wmessage_integer(a, "p", 4)
              c._wmessage_string(a2, "s", long)
              c._wmessage_integer(a2, "p", 9)
              c._wmessage_string(b, "s", "b")
              return c._wmessage_buffer_string(w)
            end },
          { "written again after a buffer", "1A0522030A01010A01017C1AD10122040A02010212C801<200 x>0A020102", function(w)
              local k = c._wmessage_message(w, "kids")
              local l = c._wmessage_message(k, "leaf")
              c._wmessage_integer(l, "p", 1)
              c._wmessage_integer(w, "p", 1)
              local first = c._wmessage_buffer_string(w)
              c._wmessage_integer(l, "p", 2)
              c._wmessage_string(k, "s", long)
              c._wmessage_integer(w, "p", 2)
              return first .. "|" .. c._wmessage_buffer_string(w)
            end },
          { "a child's own buffer", "12016B22030A01060A01087C747275657C1A0B12016B22030A01060A0108120177", function(w)
              local k = c._wmessage_message(w, "kids")
              c._wmessage_string(k, "s", "k")
              local l = c._wmessage_message(k, "leaf")
              c._wmessage_integer(l, "p", 6)
              c._wmessage_integer(k, "p", 8)
              local ptr, len = c._wmessage_buffer(k)
              local r = c._rmessage_new(env, "mix.Tree", ptr, len)
              local ok = c._rmessage_string(r, "s", 0) == "k" and c._rmessage_integer(c._rmessage_message(r, "leaf", 0), "p", 0) == 6
              c._rmessage_delete(r)
              c._wmessage_string(w, "s", "w")
              return c._wmessage_buffer_string(k) .. "|" .. tostring(ok) .. "|" .. c._wmessage_buffer_string(w)
            end },
          { "a child made under a writer already left", "1A081201611A031201781A03120162", function(w)
              local a = c._wmessage_message(w, "kids")
              c._wmessage_string(a, "s", "a")
              local b = c._wmessage_message(w, "kids")
              local a2 = c._wmessage_message(a, "kids")
              c._wmessage_string(a2, "s", "x")
              c._wmessage_string(b, "s", "b")
              return c._wmessage_buffer_string(w)
            end },
          { "a packed value for a writer already left", "1A040A0201021A030A0103", function(w)
              local a = c._wmessage_message(w, "kids")
              c._wmessage_integer(a, "p", 1)
              local b = c._wmessage_message(w, "kids")
              c._wmessage_integer(a, "p", 2)
              c._wmessage_integer(b, "p", 3)
              return c._wmessage_buffer_string(w)
            end },
        }
        for _, case in ipairs(cases) do
          local w = c._wmessage_new(env, "mix.Tree")
          local got = hex(case[3](w))
          c._wmessage_delete(w)
          check(case[1], got == case[2], got)
        end
        -- A writer's handles go with it; a new writer may reuse them, old ones are refused.
        local w = c._wmessage_new(env, "mix.Tree")
        local k = c._wmessage_message(w, "kids")
        c._wmessage_delete(w)
        check("children go with their root", raises(c._wmessage_integer, k, "p", 1):find("writer expected", 1, true))
        check("a made-up handle", raises(c._wmessage_integer, c._env_new(), "p", 1):find("writer expected", 1, true))
    )LUA");
    // The byte cases hand their actual hex text to `check` as a third argument, so a mismatch can
    // be compared with the expected string directly.
    EXPECT_EQ(Failures(), "");
}

TEST_F(ProtobufWrapperTest, DescriptorSetsDecodeThroughTheModuleItself) {
    // The schema set is itself a protobuf message, and the module knows the descriptor types
    // without being given them, so it can decode the very bytes it registered. Lua lists start at
    // 1: `field[12]` is the twelfth field of Scalars, the enum one, and its type comes back as a
    // name. The second pass compares chosen entries and not whole tables, because fields equal to
    // their defaults are dropped when the set is encoded again.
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
