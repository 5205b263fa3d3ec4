// The `pb` module: schemas from serialized FileDescriptorSets, tables
// encoded to and decoded from the protobuf wire format, over libprotobuf's
// descriptor pool and dynamic messages.
//
// Built: load, loadfile, encode, decode, enum, option, clear, type, types
// (as a list iterator), field, tohex, result. The published module also has
// pack/unpack, fields, defaults, hooks, state, fromhex, typefmt and the
// companions pb.io, pb.conv, pb.buffer, pb.slice and pb.unsafe; scripts that
// need them fail with "attempt to call a nil value".
//
// Behaviour kept from the published module: type names with or without the
// leading dot; lenient, additive loading (files in any order, missing imports
// and reloads tolerated); unknown keys ignored on encode; enums decoded as
// names (enum_as_name) or numbers (enum_as_value); 64-bit integers decoded as
// numbers (int64_as_number) or, outside the 32-bit range, as "#"-texts
// (int64_as_string, int64_as_hexstring); encode also accepts our boxed int64;
// proto3 messages decode with every field's zero value filled in
// (auto_default_values, or use_default_values / no_default_values).
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/descriptor_database.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/lua/LuaInt64.h"
#include "engine/lua/LuaNativeModules.h"

namespace engine::lua {

namespace {

namespace gp = google::protobuf;

struct Schema {
    gp::SimpleDescriptorDatabase db;
    std::unique_ptr<gp::DescriptorPool> pool;
    std::unique_ptr<gp::DynamicMessageFactory> factory;
};

enum class Int64Mode { Number, String, HexString };
enum class Defaults { Auto, None, Use };

struct PbState {
    std::map<std::string, std::string> files;  // name -> FileDescriptorProto bytes
    std::shared_ptr<Schema> schema;
    bool enumAsName = true;
    Int64Mode int64Mode = Int64Mode::Number;
    Defaults defaults = Defaults::Auto;
    bool decodeDefaultArray = false;
    bool encodeDefaults = false;

    void Rebuild() {
        auto s = std::make_shared<Schema>();
        for (auto& [name, bytes] : files) {
            gp::FileDescriptorProto f;
            if (f.ParseFromString(bytes)) (void)s->db.AddAndOwn(new gp::FileDescriptorProto(f));
        }
        s->pool = std::make_unique<gp::DescriptorPool>(&s->db);
        s->pool->AllowUnknownDependencies();
        s->factory = std::make_unique<gp::DynamicMessageFactory>(s->pool.get());
        schema = std::move(s);
    }
};

const char kStateKey[] = "pb.State";

int StateGc(lua_State* L) {
    static_cast<PbState*>(lua_touserdata(L, 1))->~PbState();
    return 0;
}

PbState& State(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kStateKey);
    auto* s = static_cast<PbState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (s) return *s;
    void* mem = lua_newuserdata(L, sizeof(PbState));
    s = new (mem) PbState();
    lua_newtable(L);
    lua_pushcfunction(L, StateGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kStateKey);
    s->Rebuild();
    return *s;
}

struct PbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string TypeName(lua_State* L, int idx) {
    std::string n = luaL_checkstring(L, idx);
    if (!n.empty() && n[0] == '.') n.erase(0, 1);
    return n;
}

const gp::Descriptor* FindType(lua_State* L, PbState& s, int idx, const char* fn) {
    std::string n = TypeName(L, idx);
    const gp::Descriptor* d = s.schema->pool->FindMessageTypeByName(n);
    if (!d) throw PbError(std::string("bad argument #") + std::to_string(idx) + " to '" + fn + "' (type '" +
                          luaL_checkstring(L, idx) + "' does not exists)");
    return d;
}

int Guarded(lua_State* L, int (*body)(lua_State*)) {
    std::string msg;
    try {
        return body(L);
    } catch (const std::exception& e) {
        msg = e.what();
    }
    lua_pushlstring(L, msg.data(), msg.size());
    std::string().swap(msg);
    return lua_error(L);
}

// ---- encode ----

bool ToInt64(lua_State* L, int idx, int64_t& out) {
    if (auto v = LuaInt64::To(L, idx)) {
        out = *v;
        return true;
    }
    if (lua_type(L, idx) == LUA_TSTRING) {
        std::string s = lua_tostring(L, idx);
        size_t i = 0;
        bool neg = false;
        while (i < s.size() && (s[i] == '#' || s[i] == '+' || s[i] == '-')) neg ^= (s[i++] == '-');
        auto v = LuaInt64::Parse(s.substr(i));
        if (!v) return false;
        out = neg ? int64_t(0 - uint64_t(*v)) : *v;
        return true;
    }
    return false;
}

void EncodeMessage(lua_State* L, PbState& s, int idx, gp::Message& msg);

void SetValue(lua_State* L, PbState& s, int idx, gp::Message& msg, const gp::FieldDescriptor* f, bool add) {
    const gp::Reflection* r = msg.GetReflection();
    using FD = gp::FieldDescriptor;
    auto fail = [&](const char* what) {
        throw PbError(std::string(what) + " expected at field '" + f->name() + "', got " + luaL_typename(L, idx));
    };
    int64_t i64 = 0;
    switch (f->cpp_type()) {
        case FD::CPPTYPE_INT32:
            if (!ToInt64(L, idx, i64)) fail("integer");
            add ? r->AddInt32(&msg, f, int32_t(i64)) : r->SetInt32(&msg, f, int32_t(i64));
            break;
        case FD::CPPTYPE_UINT32:
            if (!ToInt64(L, idx, i64)) fail("integer");
            add ? r->AddUInt32(&msg, f, uint32_t(i64)) : r->SetUInt32(&msg, f, uint32_t(i64));
            break;
        case FD::CPPTYPE_INT64:
            if (!ToInt64(L, idx, i64)) fail("integer");
            add ? r->AddInt64(&msg, f, i64) : r->SetInt64(&msg, f, i64);
            break;
        case FD::CPPTYPE_UINT64:
            if (!ToInt64(L, idx, i64)) fail("integer");
            add ? r->AddUInt64(&msg, f, uint64_t(i64)) : r->SetUInt64(&msg, f, uint64_t(i64));
            break;
        case FD::CPPTYPE_DOUBLE:
        case FD::CPPTYPE_FLOAT: {
            if (!lua_isnumber(L, idx)) fail("number");
            double d = lua_tonumber(L, idx);
            if (f->cpp_type() == FD::CPPTYPE_DOUBLE) add ? r->AddDouble(&msg, f, d) : r->SetDouble(&msg, f, d);
            else add ? r->AddFloat(&msg, f, float(d)) : r->SetFloat(&msg, f, float(d));
            break;
        }
        case FD::CPPTYPE_BOOL: {
            bool b = lua_toboolean(L, idx) != 0;
            add ? r->AddBool(&msg, f, b) : r->SetBool(&msg, f, b);
            break;
        }
        case FD::CPPTYPE_STRING: {
            if (lua_type(L, idx) != LUA_TSTRING) fail("string");
            size_t len = 0;
            const char* p = lua_tolstring(L, idx, &len);
            add ? r->AddString(&msg, f, std::string(p, len)) : r->SetString(&msg, f, std::string(p, len));
            break;
        }
        case FD::CPPTYPE_ENUM: {
            int number = 0;
            if (lua_type(L, idx) == LUA_TSTRING && !lua_isnumber(L, idx)) {
                const gp::EnumValueDescriptor* v = f->enum_type()->FindValueByName(lua_tostring(L, idx));
                if (!v) throw PbError(std::string("can not encode unknown enum '") + lua_tostring(L, idx) + "' at field '" + f->name() + "'");
                number = v->number();
            } else if (ToInt64(L, idx, i64)) {
                number = int(i64);
            } else {
                fail("enum name or number");
            }
            add ? r->AddEnumValue(&msg, f, number) : r->SetEnumValue(&msg, f, number);
            break;
        }
        case FD::CPPTYPE_MESSAGE: {
            if (!lua_istable(L, idx)) throw PbError("table expected at field '" + f->name() + "'");
            gp::Message* sub = add ? r->AddMessage(&msg, f, s.schema->factory.get()) : r->MutableMessage(&msg, f, s.schema->factory.get());
            EncodeMessage(L, s, idx, *sub);
            break;
        }
    }
}

void EncodeMessage(lua_State* L, PbState& s, int idx, gp::Message& msg) {
    if (!lua_checkstack(L, 8)) throw PbError("message nested too deeply");
    idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    const gp::Descriptor* d = msg.GetDescriptor();
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        const gp::FieldDescriptor* f = nullptr;
        if (lua_type(L, -2) == LUA_TSTRING) f = d->FindFieldByName(lua_tostring(L, -2));
        if (f) {
            int v = lua_gettop(L);
            if (f->is_map()) {
                if (!lua_istable(L, v)) throw PbError("table expected at field '" + f->name() + "'");
                const gp::Descriptor* entry = f->message_type();
                lua_pushnil(L);
                while (lua_next(L, v)) {
                    gp::Message* e = msg.GetReflection()->AddMessage(&msg, f, s.schema->factory.get());
                    SetValue(L, s, -2, *e, entry->FindFieldByNumber(1), false);
                    SetValue(L, s, -1, *e, entry->FindFieldByNumber(2), false);
                    lua_pop(L, 1);
                }
            } else if (f->is_repeated()) {
                if (!lua_istable(L, v)) throw PbError("table expected at field '" + f->name() + "'");
                for (int i = 1;; ++i) {
                    lua_rawgeti(L, v, i);
                    if (lua_isnil(L, -1)) {
                        lua_pop(L, 1);
                        break;
                    }
                    SetValue(L, s, -1, msg, f, true);
                    lua_pop(L, 1);
                }
            } else {
                SetValue(L, s, v, msg, f, false);
            }
        }
        lua_pop(L, 1);
    }
}

// ---- decode ----

void PushInt64(lua_State* L, PbState& s, int64_t v, bool isUnsigned) {
    bool small = isUnsigned ? (uint64_t(v) <= 0xFFFFFFFFull) : (v >= INT32_MIN && v <= int64_t(0xFFFFFFFFll));
    if (s.int64Mode == Int64Mode::Number || small) {
        lua_pushnumber(L, isUnsigned ? lua_Number(uint64_t(v)) : lua_Number(v));
        return;
    }
    char buf[40];
    if (s.int64Mode == Int64Mode::String) {
        if (isUnsigned) std::snprintf(buf, sizeof buf, "#%llu", (unsigned long long)uint64_t(v));
        else std::snprintf(buf, sizeof buf, "#%lld", (long long)v);
    } else {
        bool neg = !isUnsigned && v < 0;
        std::snprintf(buf, sizeof buf, neg ? "#-0x%llX" : "#0x%llX", (unsigned long long)(neg ? 0 - uint64_t(v) : uint64_t(v)));
    }
    lua_pushstring(L, buf);
}

void DecodeMessage(lua_State* L, PbState& s, const gp::Message& msg);

void PushEnum(lua_State* L, PbState& s, const gp::EnumDescriptor* e, int number) {
    const gp::EnumValueDescriptor* v = s.enumAsName ? e->FindValueByNumber(number) : nullptr;
    if (v) lua_pushstring(L, v->name().c_str());
    else lua_pushnumber(L, number);
}

void PushValue(lua_State* L, PbState& s, const gp::Message& msg, const gp::FieldDescriptor* f, int index) {
    const gp::Reflection* r = msg.GetReflection();
    using FD = gp::FieldDescriptor;
    bool rep = index >= 0;
    switch (f->cpp_type()) {
        case FD::CPPTYPE_INT32: lua_pushnumber(L, rep ? r->GetRepeatedInt32(msg, f, index) : r->GetInt32(msg, f)); break;
        case FD::CPPTYPE_UINT32: lua_pushnumber(L, rep ? r->GetRepeatedUInt32(msg, f, index) : r->GetUInt32(msg, f)); break;
        case FD::CPPTYPE_INT64: PushInt64(L, s, rep ? r->GetRepeatedInt64(msg, f, index) : r->GetInt64(msg, f), false); break;
        case FD::CPPTYPE_UINT64:
            PushInt64(L, s, int64_t(rep ? r->GetRepeatedUInt64(msg, f, index) : r->GetUInt64(msg, f)), true);
            break;
        case FD::CPPTYPE_DOUBLE: lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, index) : r->GetDouble(msg, f)); break;
        case FD::CPPTYPE_FLOAT: lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, index) : r->GetFloat(msg, f)); break;
        case FD::CPPTYPE_BOOL: lua_pushboolean(L, rep ? r->GetRepeatedBool(msg, f, index) : r->GetBool(msg, f)); break;
        case FD::CPPTYPE_STRING: {
            std::string v = rep ? r->GetRepeatedString(msg, f, index) : r->GetString(msg, f);
            lua_pushlstring(L, v.data(), v.size());
            break;
        }
        case FD::CPPTYPE_ENUM:
            PushEnum(L, s, f->enum_type(), rep ? r->GetRepeatedEnumValue(msg, f, index) : r->GetEnumValue(msg, f));
            break;
        case FD::CPPTYPE_MESSAGE: DecodeMessage(L, s, rep ? r->GetRepeatedMessage(msg, f, index) : r->GetMessage(msg, f)); break;
    }
}

bool FillDefaults(PbState& s, const gp::Descriptor* d) {
    if (s.defaults == Defaults::Use) return true;
    if (s.defaults == Defaults::None) return false;
    return d->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
}

void DecodeMessage(lua_State* L, PbState& s, const gp::Message& msg) {
    if (!lua_checkstack(L, 8)) throw PbError("message nested too deeply");
    const gp::Descriptor* d = msg.GetDescriptor();
    const gp::Reflection* r = msg.GetReflection();
    bool defaults = FillDefaults(s, d);
    lua_newtable(L);
    for (int i = 0; i < d->field_count(); ++i) {
        const gp::FieldDescriptor* f = d->field(i);
        bool proto3 = d->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
        if (f->is_repeated()) {
            int n = r->FieldSize(msg, f);
            if (n == 0 && !(defaults || s.decodeDefaultArray)) continue;
            lua_createtable(L, f->is_map() ? 0 : n, f->is_map() ? n : 0);
            for (int k = 0; k < n; ++k) {
                if (f->is_map()) {
                    const gp::Message& e = r->GetRepeatedMessage(msg, f, k);
                    PushValue(L, s, e, f->message_type()->FindFieldByNumber(1), -1);
                    PushValue(L, s, e, f->message_type()->FindFieldByNumber(2), -1);
                    lua_rawset(L, -3);
                } else {
                    PushValue(L, s, msg, f, k);
                    lua_rawseti(L, -2, k + 1);
                }
            }
            lua_setfield(L, -2, f->name().c_str());
            continue;
        }
        bool present = r->HasField(msg, f);
        if (!present) {
            // Zero values of proto3 scalars; sub-messages and oneof members stay absent.
            if (!defaults || f->containing_oneof() || f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) continue;
            if (!proto3 && !f->has_default_value()) continue;
        }
        PushValue(L, s, msg, f, -1);
        lua_setfield(L, -2, f->name().c_str());
        if (present && f->containing_oneof()) {
            lua_pushstring(L, f->name().c_str());
            lua_setfield(L, -2, f->containing_oneof()->name().c_str());
        }
    }
}

// ---- functions ----

int LoadBytes(lua_State* L, const char* data, size_t len) {
    PbState& s = State(L);
    gp::FileDescriptorSet set;
    if (!set.ParseFromArray(data, int(len))) {
        lua_pushboolean(L, 0);
        lua_pushinteger(L, 1);
        return 2;
    }
    for (const auto& f : set.file()) s.files[f.name()] = f.SerializeAsString();
    s.Rebuild();
    lua_pushboolean(L, 1);
    lua_pushinteger(L, lua_Integer(len) + 1);
    return 2;
}

int Load(lua_State* L) {
    size_t len = 0;
    const char* data = luaL_checklstring(L, 1, &len);
    return LoadBytes(L, data, len);
}

int LoadFile(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        lua_pushnil(L);
        lua_pushfstring(L, "%s: cannot open file", name);
        lua_pushinteger(L, 2);
        return 3;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    return LoadBytes(L, bytes.data(), bytes.size());
}

int EncodeBody(lua_State* L) {
    PbState& s = State(L);
    auto schema = s.schema;
    const gp::Descriptor* d = FindType(L, s, 1, "encode");
    luaL_checktype(L, 2, LUA_TTABLE);
    std::unique_ptr<gp::Message> msg(schema->factory->GetPrototype(d)->New());
    EncodeMessage(L, s, 2, *msg);
    std::string out = msg->SerializePartialAsString();
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int DecodeBody(lua_State* L) {
    PbState& s = State(L);
    auto schema = s.schema;
    const gp::Descriptor* d = FindType(L, s, 1, "decode");
    size_t len = 0;
    const char* data = lua_isnoneornil(L, 2) ? "" : luaL_checklstring(L, 2, &len);
    std::unique_ptr<gp::Message> msg(schema->factory->GetPrototype(d)->New());
    if (!msg->ParsePartialFromArray(data, int(len))) throw PbError("bad data for type '" + d->full_name() + "'");
    DecodeMessage(L, s, *msg);
    return 1;
}

int Encode(lua_State* L) { return Guarded(L, EncodeBody); }
int Decode(lua_State* L) { return Guarded(L, DecodeBody); }

int Enum(lua_State* L) {
    PbState& s = State(L);
    const gp::EnumDescriptor* e = s.schema->pool->FindEnumTypeByName(TypeName(L, 1));
    if (!e) return 0;
    if (lua_type(L, 2) == LUA_TNUMBER) {
        const gp::EnumValueDescriptor* v = e->FindValueByNumber(int(lua_tonumber(L, 2)));
        if (!v) return 0;
        lua_pushstring(L, v->name().c_str());
    } else {
        const gp::EnumValueDescriptor* v = e->FindValueByName(luaL_checkstring(L, 2));
        if (!v) return 0;
        lua_pushinteger(L, v->number());
    }
    return 1;
}

int Option(lua_State* L) {
    PbState& s = State(L);
    std::string o = luaL_checkstring(L, 1);
    if (o == "enum_as_name") s.enumAsName = true;
    else if (o == "enum_as_value") s.enumAsName = false;
    else if (o == "int64_as_number") s.int64Mode = Int64Mode::Number;
    else if (o == "int64_as_string") s.int64Mode = Int64Mode::String;
    else if (o == "int64_as_hexstring") s.int64Mode = Int64Mode::HexString;
    else if (o == "auto_default_values") s.defaults = Defaults::Auto;
    else if (o == "no_default_values") s.defaults = Defaults::None;
    else if (o == "use_default_values") s.defaults = Defaults::Use;
    else if (o == "decode_default_array") s.decodeDefaultArray = true;
    else if (o == "no_decode_default_array") s.decodeDefaultArray = false;
    else if (o == "encode_default_values") s.encodeDefaults = true;
    else if (o == "no_encode_default_values") s.encodeDefaults = false;
    else if (o == "encode_order" || o == "no_encode_order" || o == "enable_hooks" || o == "disable_hooks" ||
             o == "enable_enchooks" || o == "disable_enchooks" || o == "use_default_metatable" ||
             o == "decode_default_message" || o == "no_decode_default_message") {
        // accepted; these modes are not built
    } else {
        return luaL_argerror(L, 1, lua_pushfstring(L, "invalid option '%s'", o.c_str()));
    }
    return 0;
}

int Clear(lua_State* L) {
    PbState& s = State(L);
    s.files.clear();
    s.Rebuild();
    return 0;
}

int Type(lua_State* L) {
    PbState& s = State(L);
    std::string n = TypeName(L, 1);
    if (const gp::Descriptor* d = s.schema->pool->FindMessageTypeByName(n)) {
        lua_pushstring(L, ("." + d->full_name()).c_str());
        lua_pushstring(L, d->name().c_str());
        lua_pushstring(L, d->options().map_entry() ? "map" : "message");
        return 3;
    }
    if (const gp::EnumDescriptor* e = s.schema->pool->FindEnumTypeByName(n)) {
        lua_pushstring(L, ("." + e->full_name()).c_str());
        lua_pushstring(L, e->name().c_str());
        lua_pushstring(L, "enum");
        return 3;
    }
    return 0;
}

const char* ScalarName(const gp::FieldDescriptor* f) {
    return f->type_name();
}

int Field(lua_State* L) {
    PbState& s = State(L);
    const gp::Descriptor* d = s.schema->pool->FindMessageTypeByName(TypeName(L, 1));
    if (!d) return 0;
    const gp::FieldDescriptor* f = lua_type(L, 2) == LUA_TNUMBER ? d->FindFieldByNumber(int(lua_tonumber(L, 2)))
                                                                 : d->FindFieldByName(luaL_checkstring(L, 2));
    if (!f) return 0;
    lua_pushstring(L, f->name().c_str());
    lua_pushinteger(L, f->number());
    if (f->message_type()) lua_pushstring(L, ("." + f->message_type()->full_name()).c_str());
    else if (f->enum_type()) lua_pushstring(L, ("." + f->enum_type()->full_name()).c_str());
    else lua_pushstring(L, ScalarName(f));
    lua_pushnil(L);  // declared defaults are not reported
    lua_pushstring(L, f->is_packed() ? "packed" : f->is_repeated() ? "repeated" : "optional");
    return 5;
}

int Types(lua_State* L) {
    // A snapshot list walked by a plain iterator.
    PbState& s = State(L);
    lua_newtable(L);
    int n = 0;
    for (auto& [name, bytes] : s.files) {
        gp::FileDescriptorProto f;
        if (!f.ParseFromString(bytes)) continue;
        std::string pkg = f.package().empty() ? "" : "." + f.package();
        for (const auto& m : f.message_type()) {
            lua_pushstring(L, (pkg + "." + m.name()).c_str());
            lua_rawseti(L, -2, ++n);
        }
        for (const auto& e : f.enum_type()) {
            lua_pushstring(L, (pkg + "." + e.name()).c_str());
            lua_rawseti(L, -2, ++n);
        }
    }
    lua_pushinteger(L, 0);
    lua_pushcclosure(
        L,
        [](lua_State* L) -> int {
            int i = int(lua_tointeger(L, lua_upvalueindex(2))) + 1;
            lua_pushinteger(L, i);
            lua_replace(L, lua_upvalueindex(2));
            lua_rawgeti(L, lua_upvalueindex(1), i);
            if (lua_isnil(L, -1)) return 0;
            lua_pushvalue(L, -1);
            lua_replace(L, 1);
            lua_settop(L, 1);
            return Type(L);
        },
        2);
    return 1;
}

int Range(lua_State* L, size_t len, size_t& from, size_t& to) {
    lua_Integer i = luaL_optinteger(L, 2, 1), j = luaL_optinteger(L, 3, lua_Integer(len));
    if (i < 0) i += lua_Integer(len) + 1;
    if (j < 0) j += lua_Integer(len) + 1;
    if (i < 1) i = 1;
    if (j > lua_Integer(len)) j = lua_Integer(len);
    from = size_t(i - 1);
    to = j >= i ? size_t(j) : from;
    return 0;
}

int ToHex(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    size_t a, b;
    Range(L, len, a, b);
    std::string out;
    char buf[4];
    for (size_t k = a; k < b; ++k) {
        std::snprintf(buf, sizeof buf, "%02X", unsigned(static_cast<unsigned char>(s[k])));
        if (!out.empty()) out += ' ';
        out += buf;
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int Result(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    size_t a, b;
    Range(L, len, a, b);
    lua_pushlstring(L, s + a, b - a);
    return 1;
}

}  // namespace

int luaopen_pb(lua_State* L) {
    static const luaL_Reg fns[] = {{"load", Load},     {"loadfile", LoadFile}, {"encode", Encode}, {"decode", Decode},
                                   {"enum", Enum},     {"option", Option},     {"clear", Clear},   {"type", Type},
                                   {"types", Types},   {"field", Field},       {"tohex", ToHex},   {"result", Result},
                                   {nullptr, nullptr}};
    State(L);
    lua_newtable(L);
    luaL_register(L, nullptr, fns);
    return 1;
}

}  // namespace engine::lua
