#include <gtest/gtest.h>

#include <google/protobuf/descriptor.pb.h>

#include "LuaFixture.h"
#include "engine/lua/LuaNativeModules.h"

namespace {

namespace gp = google::protobuf;
using engine::lua::LuaException;

// package game; proto2 Item { required int32 id = 1; optional string name = 2; optional Kind kind = 3;
// repeated int64 stats = 4; } message Bag { optional Item main = 1; repeated Item items = 2;
// repeated string tags = 3; optional bytes blob = 4; optional uint64 owner = 5; map<string,int32> counts = 6; }
// enum Kind { NONE = 0; SWORD = 1; SHIELD = 2; } and a proto3 file with message P3 { int32 n = 1; string s = 2;
// repeated int32 r = 3; oneof pick { int32 a = 4; string b = 5; } }
std::string Schema() {
    gp::FileDescriptorSet set;
    gp::FileDescriptorProto* f = set.add_file();
    f->set_name("game.proto");
    f->set_package("game");
    auto* kind = f->add_enum_type();
    kind->set_name("Kind");
    for (auto [n, v] : {std::pair{"NONE", 0}, {"SWORD", 1}, {"SHIELD", 2}}) {
        auto* ev = kind->add_value();
        ev->set_name(n);
        ev->set_number(v);
    }
    using FD = gp::FieldDescriptorProto;
    auto field = [](gp::DescriptorProto* m, const char* name, int num, FD::Type t, FD::Label l, const char* type = nullptr) {
        auto* x = m->add_field();
        x->set_name(name);
        x->set_number(num);
        x->set_type(t);
        x->set_label(l);
        if (type) x->set_type_name(type);
    };
    auto* item = f->add_message_type();
    item->set_name("Item");
    field(item, "id", 1, FD::TYPE_INT32, FD::LABEL_REQUIRED);
    field(item, "name", 2, FD::TYPE_STRING, FD::LABEL_OPTIONAL);
    field(item, "kind", 3, FD::TYPE_ENUM, FD::LABEL_OPTIONAL, ".game.Kind");
    field(item, "stats", 4, FD::TYPE_INT64, FD::LABEL_REPEATED);
    auto* bag = f->add_message_type();
    bag->set_name("Bag");
    field(bag, "main", 1, FD::TYPE_MESSAGE, FD::LABEL_OPTIONAL, ".game.Item");
    field(bag, "items", 2, FD::TYPE_MESSAGE, FD::LABEL_REPEATED, ".game.Item");
    field(bag, "tags", 3, FD::TYPE_STRING, FD::LABEL_REPEATED);
    field(bag, "blob", 4, FD::TYPE_BYTES, FD::LABEL_OPTIONAL);
    field(bag, "owner", 5, FD::TYPE_UINT64, FD::LABEL_OPTIONAL);
    auto* entry = bag->add_nested_type();
    entry->set_name("CountsEntry");
    entry->mutable_options()->set_map_entry(true);
    field(entry, "key", 1, FD::TYPE_STRING, FD::LABEL_OPTIONAL);
    field(entry, "value", 2, FD::TYPE_INT32, FD::LABEL_OPTIONAL);
    field(bag, "counts", 6, FD::TYPE_MESSAGE, FD::LABEL_REPEATED, ".game.Bag.CountsEntry");

    gp::FileDescriptorProto* p3 = set.add_file();
    p3->set_name("p3.proto");
    p3->set_syntax("proto3");
    p3->add_dependency("missing/import.proto");  // tolerated
    auto* m = p3->add_message_type();
    m->set_name("P3");
    field(m, "n", 1, FD::TYPE_INT32, FD::LABEL_OPTIONAL);
    field(m, "s", 2, FD::TYPE_STRING, FD::LABEL_OPTIONAL);
    field(m, "r", 3, FD::TYPE_INT32, FD::LABEL_REPEATED);
    m->add_oneof_decl()->set_name("pick");
    field(m, "a", 4, FD::TYPE_INT32, FD::LABEL_OPTIONAL);
    field(m, "b", 5, FD::TYPE_STRING, FD::LABEL_OPTIONAL);
    m->mutable_field(3)->set_oneof_index(0);
    m->mutable_field(4)->set_oneof_index(0);
    return set.SerializeAsString();
}

class LuaPbTest : public krel::test::LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        lua->OpenNativeModules();
        lua->Set("schema", Schema());
        lua->DoString(R"(
            pb = require "pb"
            local ok, pos = pb.load(schema)
            assert(ok, "load failed")
            function deepeq(a, b)
              if type(a) ~= type(b) then return false end
              if type(a) ~= "table" then return a == b end
              for k, v in pairs(a) do if not deepeq(v, b[k]) then return false end end
              for k, v in pairs(b) do if a[k] == nil then return false end end
              return true
            end
        )");
    }
};

TEST_F(LuaPbTest, NestedAndRepeatedFieldsRoundTrip) {
    EXPECT_TRUE(Eval(R"(
        local bag = {
          main = { id = 1, name = "blade", kind = "SWORD", stats = { 3, 4 } },
          items = { { id = 2, kind = "SHIELD" }, { id = 3, name = "x\0y" } },
          tags = { "a", "b", "c" },
          blob = "\0\1\2",
          owner = 9007199254740993,
          counts = { gold = 5, gems = 2 },
          ignored = "unknown keys are skipped",
        }
        local bytes = pb.encode(".game.Bag", bag)
        local back = pb.decode("game.Bag", bytes)
        bag.ignored = nil
        bag.owner = nil   -- a double above 2^53 is not exact: checked apart
        back.owner = nil
        return deepeq(bag, back)
    )").ToBool());
    // Boxed 64-bit integers encode exactly; decoding as text keeps them exact.
    EXPECT_EQ(Eval(R"(
        pb.option("int64_as_string")
        local t = pb.decode("game.Bag", pb.encode("game.Bag", { owner = int64.new("9007199254740993") }))
        pb.option("int64_as_number")
        return t.owner
    )").ToStringRef(), "#9007199254740993");
}

TEST_F(LuaPbTest, EnumsDefaultsAndOneofs) {
    EXPECT_TRUE(Eval(R"(
        local p = pb.decode("P3", pb.encode("P3", { b = "hi" }))
        return p.n == 0 and p.s == "" and #p.r == 0 and p.b == "hi" and p.pick == "b" and p.a == nil
    )").ToBool());
    EXPECT_TRUE(Eval(R"(
        local item = pb.decode("game.Item", pb.encode("game.Item", { id = 7, kind = 2 }))
        pb.option("enum_as_value")
        local raw = pb.decode("game.Item", pb.encode("game.Item", { id = 7, kind = "SHIELD" }))
        pb.option("enum_as_name")
        return item.kind == "SHIELD" and raw.kind == 2 and item.name == nil
           and pb.enum("game.Kind", "SWORD") == 1 and pb.enum(".game.Kind", 2) == "SHIELD"
           and pb.enum("game.Kind", "NOPE") == nil
    )").ToBool());
    EXPECT_TRUE(Eval("local n, b, k = pb.type('game.Bag') return n == '.game.Bag' and b == 'Bag' and k == 'message'").ToBool());
    EXPECT_TRUE(Eval("local n, num, t = pb.field('game.Item', 'kind') return n == 'kind' and num == 3 and t == '.game.Kind'").ToBool());
    EXPECT_EQ(Eval("return pb.tohex('\\1\\171')").ToStringRef(), "01 AB");
}

TEST_F(LuaPbTest, BadInputIsAnErrorOrAFalseLoad) {
    struct Case {
        const char* chunk;
        const char* part;
    };
    const Case cases[] = {
        {"pb.encode('game.Nope', {})", "does not exists"},
        {"pb.encode('game.Item', { id = 'x' })", "integer expected at field 'id'"},
        {"pb.encode('game.Item', { id = 1, kind = 'AXE' })", "unknown enum 'AXE'"},
        {"pb.encode('game.Bag', { main = 5 })", "table expected at field 'main'"},
        {"pb.decode('game.Bag', '\\255\\255\\255')", "bad data"},
        {"pb.option('fast_mode')", "invalid option"},
    };
    for (const Case& c : cases) {
        try {
            lua->DoString(c.chunk);
            ADD_FAILURE() << c.chunk << ": no error";
        } catch (const LuaException& e) {
            EXPECT_NE(e.message().find(c.part), std::string::npos) << c.chunk << " -> " << e.message();
        }
    }
    EXPECT_TRUE(Eval("local ok = pb.load('\\255garbage') return ok == false").ToBool());
    // Loading again is additive and leaves earlier types usable.
    EXPECT_TRUE(Eval("return pb.load(schema) and pb.decode('game.Item', pb.encode('game.Item', { id = 4 })).id == 4").ToBool());
}

}  // namespace
