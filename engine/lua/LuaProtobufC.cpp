// The `protobuf.c` module as its Lua wrapper ("protobuf.lua", the 5.1 form)
// drives it, over libprotobuf's descriptor pool and dynamic messages:
// environments, writers, readers, the event decoder and the positional
// patterns behind the wrapper's pack and unpack.
//
// Handles are light userdata as in the published module, but every handle a
// script passes in is checked against the live objects of this module, so a
// stale or made-up pointer is a Lua error, never a dereference. Writers skip
// non-repeated, non-required fields set to their default, as the published
// encoder does.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include "engine/lua/LuaNativeModules.h"
#include "engine/lua/LuaPbSchema.h"

namespace engine::lua {

namespace {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

enum Code { kInt = 1, kReal = 2, kBool = 3, kEnum = 4, kString = 5, kMessage = 6, kFixed64 = 7, kFixed32 = 8,
            kBytes = 9, kInt64 = 10, kUint = 11, kRepeated = 128 };

struct Env;
struct Layout;
struct Writer;

// A reader, root or child; writers are records of their own (see Writer).
struct Node {
    enum class Kind { Reader } kind;
    Env* env = nullptr;
    Node* root = nullptr;  // null for a root
    const gp::Message* msg = nullptr;
    gp::Message* mutableMsg = nullptr;  // writers
    std::unique_ptr<gp::Message> owned;
    std::vector<std::unique_ptr<Node>> children;
    Node* prevRoot = nullptr;  // the env's list of live roots
    Node* nextRoot = nullptr;
    explicit Node(Kind k) : kind(k) {}
};

struct Pattern;

// Field lookups of one message type for the hot paths. Keys are the
// interned Lua strings of the names, kept alive by the state's anchor table,
// so a string's address stands for its text.
struct WField {
    const char* key;
    const gp::FieldDescriptor* f;
    int number;
    int wire;
    gp::FieldDescriptor::Type type;
    bool packed;
    bool skippable;  // may be left out at its default
    mutable Layout* sub = nullptr;  // a message field's own type's layout, once known
    FD::CppType cpp = FD::CPPTYPE_INT32;
    // The default, in the field's kind.
    int64_t defI = 0;
    uint64_t defU = 0;
    double defD = 0;
    float defF = 0;
    const std::string* defS = nullptr;
    const gp::Descriptor* subType = nullptr;
};
// A field as the event decoder needs it.
struct DField {
    const gp::FieldDescriptor* f = nullptr;
    int wire = 0;
    gp::FieldDescriptor::Type type = gp::FieldDescriptor::TYPE_INT32;
    bool repeated = false;
    bool message = false;
    bool extension = false;
    int index = 0;
};
struct Layout {
    std::vector<DField> decodeByNumber;  // parallel to byNumber
    std::vector<WField> byKey;  // writers' fields, with what writing needs of them
    std::vector<const char*> keys;  // byKey's keys in its order: the lookups walk these alone
    size_t hint = 0;  // where the next key is looked for first
    std::vector<const gp::FieldDescriptor*> byNumber;  // small numbers
    // A registry table of the Lua strings the decoder stores under: [2i+1]
    // the key of field i, [2i+2] its message type's name; made on first decode.
    int keysRef = LUA_NOREF;
};

struct Env {
    gp::DescriptorPool pool;
    gp::DynamicMessageFactory factory{&pool};
    std::unordered_map<const gp::Descriptor*, std::unique_ptr<Layout>> layouts;
    std::unordered_map<const char*, const gp::Descriptor*> typesByKey;
    std::string lastError;
    Node* roots = nullptr;  // live reader roots, linked through the nodes
    Writer* writers = nullptr;  // live writer roots
    const char* lastTypeKey = nullptr;  // the type the last writer was made for
    const gp::Descriptor* lastType = nullptr;
    const gp::Descriptor* lastLayoutType = nullptr;  // the last root writer's type, and its layout
    Layout* lastLayout = nullptr;
    // The types the event decoder was last asked for by name: a decode and
    // the sub-messages it expands go back and forth between a few.
    struct TypeHit {
        const char* key = nullptr;  // anchored by TypeAt
        const gp::Descriptor* type = nullptr;
        Layout* layout = nullptr;
    };
    TypeHit decodeTypes[4];
    unsigned nextDecodeType = 0;
    std::vector<std::unique_ptr<Node>> spare;  // freed nodes kept for reuse, with their buffers' room
    std::set<Pattern*> patterns;
    std::vector<Env*>* owner = nullptr;  // the Lua state's list of its envs
    Env() {
        // Like a fresh environment of the published module: the descriptor messages are known.
        gp::FileDescriptorProto proto;
        gp::FileDescriptorProto::descriptor()->file()->CopyTo(&proto);
        pool.BuildFile(proto);
    }
    ~Env();
};

// A positional layout: the fields of one message type in the order given.
struct Pattern {
    Env* env = nullptr;
    const gp::Descriptor* type = nullptr;
    std::vector<const gp::FieldDescriptor*> fields;
    std::vector<std::unique_ptr<std::string>> parts;  // sub-message bytes handed out by the last unpack
};

// Every live handle: envs, roots and child nodes, patterns; and the byte
// buffers handed out as ptr, len with their lengths.
enum class HandleKind { Env, Node, Pattern };
// An open-addressing set of live pointers: the hot paths make and check a
// handle per call, without an allocation each.
class HandleTable {
public:
    const HandleKind* Find(const void* p) const {
        // The wrapper passes one writer many times in a row.
        if (p && p == lastKey_) return &lastKind_;
        if (!p || slots_.empty()) return nullptr;
        for (size_t i = Hash(p) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.key == p) {
                lastKey_ = p;
                lastKind_ = s.kind;
                return &lastKind_;
            }
            if (!s.key && !s.dead) return nullptr;
        }
    }
    size_t count(const void* p) const { return Find(p) ? 1 : 0; }
    void Set(const void* p, HandleKind kind) {
        if (p == lastKey_) lastKind_ = kind;
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        size_t tomb = SIZE_MAX;
        for (size_t i = Hash(p) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.key == p) {
                s.kind = kind;
                return;
            }
            if (!s.key) {
                if (s.dead) {
                    if (tomb == SIZE_MAX) tomb = i;
                    continue;
                }
                Slot& dst = tomb != SIZE_MAX ? slots_[tomb] : s;
                if (!dst.dead) ++used_;
                dst = {p, kind, false};
                ++live_;
                return;
            }
        }
    }
    void erase(const void* p) {
        if (p == lastKey_) lastKey_ = nullptr;
        if (!p || slots_.empty()) return;
        for (size_t i = Hash(p) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.key == p) {
                s = {nullptr, HandleKind::Env, true};
                --live_;
                return;
            }
            if (!s.key && !s.dead) return;
        }
    }

private:
    struct Slot {
        const void* key = nullptr;
        HandleKind kind = HandleKind::Env;
        bool dead = false;
    };
    static size_t Hash(const void* p) {
        auto v = uint64_t(reinterpret_cast<uintptr_t>(p));
        v ^= v >> 33;
        v *= 0xff51afd7ed558ccdull;
        v ^= v >> 33;
        return size_t(v);
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        size_t n = 64;
        while (n < (live_ + 1) * 4) n *= 2;
        slots_.assign(n, Slot{});
        mask_ = n - 1;
        used_ = live_ = 0;
        for (const Slot& s : old)
            if (s.key) Set(s.key, s.kind);
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0, used_ = 0, live_ = 0;
    mutable const void* lastKey_ = nullptr;  // the last handle found, while it lives
    mutable HandleKind lastKind_ = HandleKind::Env;
};

HandleTable& Handles() {
    static HandleTable h;
    return h;
}
std::unordered_map<const void*, size_t>& Buffers() {
    static std::unordered_map<const void*, size_t> b;
    return b;
}

void ForgetParts(Pattern* p) {
    for (const auto& part : p->parts) Buffers().erase(part->data());
    p->parts.clear();
}

void FreePattern(Pattern* p) {
    ForgetParts(p);
    Handles().erase(p);
    p->env->patterns.erase(p);
    delete p;
}

Env::~Env() {
    for (Node* n = roots; n;) {
        Node* next = n->nextRoot;
        delete n;
        n = next;
    }
    for (Pattern* p : patterns) delete p;
}

void Forget(Node* n) {
    for (auto& c : n->children) Forget(c.get());
    Handles().erase(n);
}

constexpr size_t kSpareNodes = 64;

void Recycle(Env* env, std::unique_ptr<Node> n) {
    if (env->spare.size() >= kSpareNodes) return;
    n->root = nullptr;
    n->msg = nullptr;
    n->mutableMsg = nullptr;
    n->owned.reset();
    n->prevRoot = n->nextRoot = nullptr;
    env->spare.push_back(std::move(n));
}

void FreeRoot(Node* n) {
    Forget(n);
    Env* env = n->env;
    if (n->prevRoot) n->prevRoot->nextRoot = n->nextRoot;
    else env->roots = n->nextRoot;
    if (n->nextRoot) n->nextRoot->prevRoot = n->prevRoot;
    // The children array keeps its room for the node's next use.
    for (auto& c : n->children) Recycle(env, std::move(c));
    n->children.clear();
    Recycle(env, std::unique_ptr<Node>(n));
}

std::unique_ptr<Node> MakeNode(Env* env, Node::Kind kind) {
    if (env->spare.empty()) return std::make_unique<Node>(kind);
    std::unique_ptr<Node> n = std::move(env->spare.back());
    env->spare.pop_back();
    n->kind = kind;
    return n;
}

void FreeWriterRoot(Writer* r);

void FreeEnv(Env* env) {
    if (env->owner) std::erase(*env->owner, env);
    while (env->writers) FreeWriterRoot(env->writers);
    for (Node* n = env->roots; n; n = n->nextRoot) Forget(n);
    for (Pattern* p : env->patterns) {
        ForgetParts(p);
        Handles().erase(p);
    }
    Handles().erase(env);
    delete env;
}

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

Env* CheckEnv(lua_State* L, int idx) {
    void* p = lua_touserdata(L, idx);
    const HandleKind* k = Handles().Find(p);
    if (!k || *k != HandleKind::Env) Fail("bad argument #" + std::to_string(idx) + " (env expected)");
    return static_cast<Env*>(p);
}

Node* CheckNode(lua_State* L, int idx, Node::Kind kind) {
    void* p = lua_touserdata(L, idx);
    const HandleKind* k = Handles().Find(p);
    if (!k || *k != HandleKind::Node || static_cast<Node*>(p)->kind != kind)
        Fail("bad argument #" + std::to_string(idx) + " (reader expected)");
    return static_cast<Node*>(p);
}

std::string CheckText(lua_State* L, int idx) {
    size_t len = 0;
    const char* s = lua_tolstring(L, idx, &len);
    if (!s) Fail("bad argument #" + std::to_string(idx) + " (string expected)");
    return std::string(s, len);
}

// Bytes given as a string, or as ptr, len of a live writer buffer.
std::string_view CheckBytes(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING) {
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return {s, len};
    }
    if (lua_type(L, idx) == LUA_TLIGHTUSERDATA) {
        const void* p = lua_touserdata(L, idx);
        auto it = Buffers().find(p);
        if (it == Buffers().end()) Fail("bad argument #" + std::to_string(idx) + " (unknown buffer)");
        double len = lua_tonumber(L, idx + 1);
        if (!(len >= 0 && len <= double(it->second))) Fail("bad argument #" + std::to_string(idx + 1) + " (length out of range)");
        return {static_cast<const char*>(p), size_t(len)};
    }
    Fail("bad argument #" + std::to_string(idx) + " (string expected)");
}

std::string TypeName(std::string name) {
    if (!name.empty() && name[0] == '.') name.erase(0, 1);
    return name;
}

const char kAnchorsKey[] = "protobuf.c.anchors";

// Keeps the Lua string at `idx` alive for the state's lifetime.
const char* Anchor(lua_State* L, int idx) {
    lua_getfield(L, LUA_REGISTRYINDEX, kAnchorsKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kAnchorsKey);
    }
    lua_pushvalue(L, idx);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return lua_tostring(L, idx);
}

int WireOf(const gp::FieldDescriptor* f);

DField Describe(const gp::FieldDescriptor* f) {
    return {f, WireOf(f), f->type(), f->is_repeated(), f->cpp_type() == FD::CPPTYPE_MESSAGE, f->is_extension(), f->index()};
}

Layout* LayoutOf(Env* env, const gp::Descriptor* d) {
    auto& slot = env->layouts[d];
    if (!slot) {
        slot = std::make_unique<Layout>();
        for (int i = 0; i < d->field_count(); ++i) {
            const gp::FieldDescriptor* f = d->field(i);
            if (f->number() < 256) {
                if (slot->byNumber.size() <= size_t(f->number())) slot->byNumber.resize(size_t(f->number()) + 1, nullptr);
                slot->byNumber[size_t(f->number())] = f;
            }
        }
        slot->decodeByNumber.resize(slot->byNumber.size());
        for (size_t n = 0; n < slot->byNumber.size(); ++n) {
            if (slot->byNumber[n]) slot->decodeByNumber[n] = Describe(slot->byNumber[n]);
        }
    }
    return slot.get();
}

// A message type by the name at `idx` (with or without the leading dot).
const gp::Descriptor* TypeAt(lua_State* L, Env* env, int idx) {
    if (lua_type(L, idx) != LUA_TSTRING) Fail("bad argument #" + std::to_string(idx) + " (string expected)");
    const char* key = lua_tostring(L, idx);
    auto it = env->typesByKey.find(key);
    if (it != env->typesByKey.end()) return it->second;
    const gp::Descriptor* d = env->pool.FindMessageTypeByName(key[0] == '.' ? key + 1 : key);
    if (d) env->typesByKey.emplace(Anchor(L, idx), d);
    return d;
}

// A field by name; extensions go by their scoped name ("pkg.ext_name").
const gp::FieldDescriptor* FindField(const gp::Descriptor* d, const std::string& name) {
    if (const gp::FieldDescriptor* f = d->FindFieldByName(name)) return f;
    const gp::FieldDescriptor* x = d->file()->pool()->FindExtensionByName(name);
    return x && x->containing_type() == d ? x : nullptr;
}

const std::string& KeyOf(const gp::FieldDescriptor* f) { return f->is_extension() ? f->full_name() : f->name(); }

const gp::FieldDescriptor* FieldOf(const gp::Message& msg, const std::string& name) {
    const gp::FieldDescriptor* f = FindField(msg.GetDescriptor(), name);
    if (!f) Fail("field '" + name + "' is not in " + msg.GetDescriptor()->full_name());
    return f;
}

int CodeOf(const gp::FieldDescriptor* f) {
    int code = 0;
    switch (f->type()) {
        case FD::TYPE_INT32: case FD::TYPE_SINT32: code = kInt; break;
        case FD::TYPE_DOUBLE: case FD::TYPE_FLOAT: code = kReal; break;
        case FD::TYPE_BOOL: code = kBool; break;
        case FD::TYPE_ENUM: code = kEnum; break;
        case FD::TYPE_STRING: code = kString; break;
        case FD::TYPE_BYTES: code = kBytes; break;
        case FD::TYPE_MESSAGE: case FD::TYPE_GROUP: code = kMessage; break;
        case FD::TYPE_FIXED64: case FD::TYPE_SFIXED64: code = kFixed64; break;
        case FD::TYPE_FIXED32: case FD::TYPE_SFIXED32: code = kFixed32; break;
        case FD::TYPE_INT64: case FD::TYPE_SINT64: code = kInt64; break;
        case FD::TYPE_UINT32: case FD::TYPE_UINT64: code = kUint; break;
    }
    return f->is_repeated() ? code | kRepeated : code;
}

// The published encoder writes nothing for an optional field at its default.
bool SkipAsDefault(const gp::FieldDescriptor* f, int64_t i, uint64_t u, double d) {
    if (f->is_repeated() || f->is_required() || f->containing_oneof()) return false;
    switch (f->cpp_type()) {
        case FD::CPPTYPE_INT32: return i == f->default_value_int32();
        case FD::CPPTYPE_INT64: return i == f->default_value_int64();
        case FD::CPPTYPE_UINT32: return u == f->default_value_uint32();
        case FD::CPPTYPE_UINT64: return u == f->default_value_uint64();
        case FD::CPPTYPE_BOOL: return (i != 0) == f->default_value_bool();
        case FD::CPPTYPE_DOUBLE: return d == f->default_value_double();
        case FD::CPPTYPE_FLOAT: return float(d) == f->default_value_float();
        case FD::CPPTYPE_ENUM: return i == f->default_value_enum()->number();
        default: return false;
    }
}

// Sets or adds a numeric field from one value, in whatever numeric kind the field has.
void SetNumber(gp::Message& m, const gp::FieldDescriptor* f, int64_t i, uint64_t u, double d) {
    const gp::Reflection* r = m.GetReflection();
    bool add = f->is_repeated();
    if (!add && SkipAsDefault(f, i, u, d)) {
        r->ClearField(&m, f);
        return;
    }
    switch (f->cpp_type()) {
        case FD::CPPTYPE_INT32: add ? r->AddInt32(&m, f, int32_t(i)) : r->SetInt32(&m, f, int32_t(i)); break;
        case FD::CPPTYPE_INT64: add ? r->AddInt64(&m, f, i) : r->SetInt64(&m, f, i); break;
        case FD::CPPTYPE_UINT32: add ? r->AddUInt32(&m, f, uint32_t(u)) : r->SetUInt32(&m, f, uint32_t(u)); break;
        case FD::CPPTYPE_UINT64: add ? r->AddUInt64(&m, f, u) : r->SetUInt64(&m, f, u); break;
        case FD::CPPTYPE_BOOL: add ? r->AddBool(&m, f, i != 0) : r->SetBool(&m, f, i != 0); break;
        case FD::CPPTYPE_DOUBLE: add ? r->AddDouble(&m, f, d) : r->SetDouble(&m, f, d); break;
        case FD::CPPTYPE_FLOAT: add ? r->AddFloat(&m, f, float(d)) : r->SetFloat(&m, f, float(d)); break;
        case FD::CPPTYPE_ENUM: add ? r->AddEnumValue(&m, f, int(i)) : r->SetEnumValue(&m, f, int(i)); break;
        default: Fail("field '" + f->name() + "' does not take a number");
    }
}

[[noreturn, gnu::noinline]] void FailRange(const char* what) { Fail(std::string(what) + " out of range"); }

inline int64_t NumberToInt64(double d, const char* what) {
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) [[unlikely]] FailRange(what);
    return int64_t(d);
}

// ---- environment ----

// Envs a script never handed to _gc go with their Lua state.
const char kEnvsKey[] = "protobuf.c.envs";
using EnvList = std::vector<Env*>;

int EnvsGc(lua_State* L) {
    auto* list = static_cast<EnvList*>(lua_touserdata(L, 1));
    EnvList envs = std::move(*list);
    list->~EnvList();
    for (Env* env : envs) {
        env->owner = nullptr;
        FreeEnv(env);
    }
    return 0;
}

EnvList& StateEnvs(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kEnvsKey);
    auto* list = static_cast<EnvList*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (list) return *list;
    list = new (lua_newuserdata(L, sizeof(EnvList))) EnvList();
    lua_newtable(L);
    lua_pushcfunction(L, EnvsGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kEnvsKey);
    return *list;
}

int EnvNew(lua_State* L) {
    EnvList& envs = StateEnvs(L);
    auto* env = new Env();
    Handles().Set(env, HandleKind::Env);
    envs.push_back(env);
    env->owner = &envs;
    lua_pushlightuserdata(L, env);
    return 1;
}

struct Collector : gp::DescriptorPool::ErrorCollector {
    std::string text;
    void AddError(const std::string& file, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        if (text.empty()) text = file + ": " + element + ": " + message;
    }
};

// Registration checks what the published module checks, not the pool's
// stricter rules, so sets that module takes are made acceptable first:
// - a field's type left out means its default, double (encoders that skip
//   default values leave it out);
// - a default the module ignores is dropped: on a repeated or message field,
//   and the "nil" that pure-Lua compilers write for fields with options;
// - an extension or reserved range that ends at -1 ("to max" in the
//   module's own parser) or not after its start runs to the largest number.
constexpr int kRangeMax = 536870912;  // one past the largest field number

void FixField(gp::FieldDescriptorProto& f) {
    using FDP = gp::FieldDescriptorProto;
    if (!f.has_type() && !f.has_type_name()) f.set_type(FDP::TYPE_DOUBLE);
    if (!f.has_default_value()) return;
    bool text = f.type() == FDP::TYPE_STRING || f.type() == FDP::TYPE_BYTES;
    if (f.label() == FDP::LABEL_REPEATED || f.type() == FDP::TYPE_MESSAGE || f.type() == FDP::TYPE_GROUP ||
        (!text && f.default_value() == "nil"))
        f.clear_default_value();
}

// Message ranges end one past their last number.
template <class Range>
void FixRange(Range& r) {
    if (r.end() < 0) r.set_end(kRangeMax);
    else if (r.end() <= r.start()) r.set_end(r.start() + 1);
}

void FillFieldTypes(gp::DescriptorProto& m) {
    for (auto& f : *m.mutable_field()) FixField(f);
    for (auto& f : *m.mutable_extension()) FixField(f);
    for (auto& r : *m.mutable_extension_range()) FixRange(r);
    for (auto& r : *m.mutable_reserved_range()) FixRange(r);
    for (auto& n : *m.mutable_nested_type()) FillFieldTypes(n);
}

void FillFieldTypes(gp::FileDescriptorProto& file) {
    for (auto& m : *file.mutable_message_type()) FillFieldTypes(m);
    for (auto& f : *file.mutable_extension()) FixField(f);
}

int EnvRegister(lua_State* L) {
    Env* env = CheckEnv(L, 1);
    std::string_view bytes = CheckBytes(L, 2);
    gp::FileDescriptorSet set;
    std::string error;
    if (!set.ParseFromArray(bytes.data(), int(bytes.size()))) error = "bad data";
    else if (set.file_size() == 0) error = "empty set";
    std::vector<const gp::FileDescriptorProto*> pending;
    if (error.empty())
        for (auto& f : *set.mutable_file()) {
            if (env->pool.FindFileByName(f.name())) continue;
            FillFieldTypes(f);
            pending.push_back(&f);
        }
    // Dependencies may come later in the same set.
    bool progress = true;
    while (error.empty() && !pending.empty() && progress) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            bool ready = true;
            for (const std::string& dep : (*it)->dependency())
                if (!env->pool.FindFileByName(dep)) ready = false;
            if (!ready) {
                ++it;
                continue;
            }
            Collector errors;
            if (!env->pool.BuildFileCollectingErrors(**it, &errors)) {
                error = errors.text.empty() ? "bad file " + (*it)->name() : errors.text;
                break;
            }
            it = pending.erase(it);
            progress = true;
        }
    }
    if (error.empty() && !pending.empty()) {
        for (const std::string& dep : pending.front()->dependency())
            if (!env->pool.FindFileByName(dep)) error = "dependency error: " + pending.front()->name() + " needs " + dep;
    }
    if (!error.empty()) {
        env->lastError = error;
        Fail("register fail");
    }
    return 0;
}

int EnvType(lua_State* L) {
    Env* env = CheckEnv(L, 1);
    std::string type = TypeName(CheckText(L, 2));
    const gp::Descriptor* d = env->pool.FindMessageTypeByName(type);
    if (lua_isnoneornil(L, 3)) {
        lua_pushboolean(L, d != nullptr);
        return 1;
    }
    std::string field = CheckText(L, 3);
    const gp::FieldDescriptor* f = d ? FindField(d, field) : nullptr;
    if (!f) {
        lua_pushinteger(L, 0);
        return 1;
    }
    lua_pushinteger(L, CodeOf(f));
    if (f->message_type()) {
        lua_pushstring(L, f->message_type()->full_name().c_str());
        return 2;
    }
    if (f->enum_type()) {
        lua_pushstring(L, f->enum_type()->full_name().c_str());
        return 2;
    }
    return 1;
}

int EnvEnumId(lua_State* L) {
    Env* env = CheckEnv(L, 1);
    const gp::EnumDescriptor* e = env->pool.FindEnumTypeByName(TypeName(CheckText(L, 2)));
    const gp::EnumValueDescriptor* v = e ? e->FindValueByName(CheckText(L, 3)) : nullptr;
    if (!v) return 0;
    lua_pushinteger(L, v->number());
    return 1;
}

int LastError(lua_State* L) {
    Env* env = CheckEnv(L, 1);
    lua_pushlstring(L, env->lastError.data(), env->lastError.size());
    env->lastError.clear();
    return 1;
}

int GcCollect(lua_State* L) {
    auto* slot = static_cast<Env**>(lua_touserdata(L, 1));
    if (slot && *slot && Handles().count(*slot)) FreeEnv(*slot);
    if (slot) *slot = nullptr;
    return 0;
}

int Gc(lua_State* L) {
    Env* env = CheckEnv(L, 1);
    auto* slot = static_cast<Env**>(lua_newuserdata(L, sizeof(Env*)));
    *slot = env;
    lua_newtable(L);
    lua_pushcfunction(L, GcCollect);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    return 1;
}

// Objects handed over for the env's final free: every object is freed with
// its env anyway, so only the handle is checked.
int AddRmessage(lua_State* L) {
    CheckNode(L, 2, Node::Kind::Reader);
    return 0;
}
Pattern* CheckPattern(lua_State* L, int idx) {
    void* p = lua_touserdata(L, idx);
    const HandleKind* k = Handles().Find(p);
    if (!k || *k != HandleKind::Pattern) Fail("bad argument #" + std::to_string(idx) + " (pattern expected)");
    return static_cast<Pattern*>(p);
}

int AddPattern(lua_State* L) {
    CheckPattern(L, 2);
    return 0;
}

// ---- writers ----

Node* NewRoot(Env* env, Node::Kind kind, std::unique_ptr<gp::Message> msg) {
    Node* n = MakeNode(env, kind).release();
    n->env = env;
    n->mutableMsg = msg.get();
    n->msg = msg.get();
    n->owned = std::move(msg);
    n->prevRoot = nullptr;
    n->nextRoot = env->roots;
    if (env->roots) env->roots->prevRoot = n;
    env->roots = n;
    Handles().Set(n, HandleKind::Node);
    return n;
}

Node* NewChild(Node* parent, const gp::Message* msg, gp::Message* mutableMsg) {
    std::unique_ptr<Node> child = MakeNode(parent->env, parent->kind);
    child->env = parent->env;
    child->root = parent->root ? parent->root : parent;
    child->msg = msg;
    child->mutableMsg = mutableMsg;
    Node* raw = child.get();
    (child->root)->children.push_back(std::move(child));
    Handles().Set(raw, HandleKind::Node);
    return raw;
}

// A growable byte buffer whose small appends stay inline.
class Buf {
public:
    Buf() = default;
    Buf(const Buf&) = delete;
    Buf& operator=(const Buf&) = delete;
    ~Buf() { std::free(d_); }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    const char* data() const { return d_; }
    size_t capacity() const { return cap_; }
    char& operator[](size_t i) { return d_[i]; }
    void clear() { n_ = 0; }
    void release() {
        std::free(d_);
        d_ = nullptr;
        n_ = cap_ = 0;
    }
    // Room for k more bytes at the end; Commit counts what was written there.
    char* Room(size_t k) {
        if (cap_ - n_ < k) [[unlikely]] Grow(k);
        return d_ + n_;
    }
    void Commit(size_t k) { n_ += k; }
    void push_back(char c) {
        const size_t n = n_;  // read before the byte store, which may alias it
        *Room(1) = c;
        n_ = n + 1;
    }
    void append(const char* p, size_t k) {
        if (!k) return;
        std::memcpy(Room(k), p, k);
        n_ += k;
    }
    // Replaces the byte at `at` with the k bytes at p.
    void Widen(size_t at, const char* p, size_t k) {
        Room(k - 1);
        std::memmove(d_ + at + k, d_ + at + 1, n_ - at - 1);
        std::memcpy(d_ + at, p, k);
        n_ += k - 1;
    }

private:
    [[gnu::noinline]] void Grow(size_t k) {
        size_t cap = std::max<size_t>({cap_ * 2, n_ + k, 256});
        auto* d = static_cast<char*>(std::realloc(d_, cap));
        if (!d) throw std::bad_alloc();
        d_ = d;
        cap_ = cap;
    }
    char* d_ = nullptr;
    size_t n_ = 0, cap_ = 0;
};

// Wire bytes. Lengths are minimal varints.
inline size_t PutVarint(char* p, uint64_t v) {
    size_t n = 0;
    while (v >= 0x80) {
        p[n++] = char(uint8_t(v) | 0x80);
        v >>= 7;
    }
    p[n++] = char(v);
    return n;
}

template <class B>
inline void Varint(B& b, uint64_t v) {
    if (v < 0x80) [[likely]] {
        b.push_back(char(v));
        return;
    }
    char tmp[10];
    int n = 0;
    while (v >= 0x80) {
        tmp[n++] = char(uint8_t(v) | 0x80);
        v >>= 7;
    }
    tmp[n++] = char(v);
    b.append(tmp, size_t(n));
}
template <class B>
void Fixed(B& b, uint64_t v, int n) {
    char tmp[8];
    for (int i = 0; i < n; ++i) tmp[i] = char(v >> (8 * i));
    b.append(tmp, size_t(n));
}
template <class B>
inline void Tag(B& b, int number, int wire) { Varint(b, uint64_t(uint32_t(number) << 3 | uint32_t(wire))); }
size_t VarintSize(uint64_t v) {
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

int WireOf(const gp::FieldDescriptor* f);

// Only an explicit [packed = true] packs, whatever the file's syntax.
bool Packed(const gp::FieldDescriptor* f) { return f->is_repeated() && f->options().packed(); }

// The value bytes of a number for `f`, without the tag; answers the wire type.
template <class B>
int NumberBytes(B& b, FD::Type type, const gp::FieldDescriptor* f, int64_t i, uint64_t u, double d) {
    switch (type) {
        case FD::TYPE_INT32: case FD::TYPE_ENUM: Varint(b, uint64_t(int64_t(int32_t(uint32_t(uint64_t(i)))))); return 0;
        case FD::TYPE_INT64: Varint(b, uint64_t(i)); return 0;
        case FD::TYPE_UINT32: Varint(b, uint32_t(u)); return 0;
        case FD::TYPE_UINT64: Varint(b, u); return 0;
        case FD::TYPE_BOOL: Varint(b, i != 0 ? 1 : 0); return 0;
        case FD::TYPE_SINT32: {
            auto x = int32_t(uint32_t(uint64_t(i)));
            Varint(b, uint32_t((uint32_t(x) << 1) ^ uint32_t(x >> 31)));
            return 0;
        }
        case FD::TYPE_SINT64: Varint(b, (uint64_t(i) << 1) ^ uint64_t(i >> 63)); return 0;
        case FD::TYPE_FIXED32: case FD::TYPE_SFIXED32: Fixed(b, uint32_t(u), 4); return 5;
        case FD::TYPE_FIXED64: case FD::TYPE_SFIXED64: Fixed(b, u, 8); return 1;
        case FD::TYPE_FLOAT: {
            float x = float(d);
            uint32_t bits;
            std::memcpy(&bits, &x, 4);
            Fixed(b, bits, 4);
            return 5;
        }
        case FD::TYPE_DOUBLE: {
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            Fixed(b, bits, 8);
            return 1;
        }
        default: Fail("field '" + f->name() + "' does not take a number");
    }
}

// A writer, root or child, is a record in a module-wide pool, so a handle is
// checked by its address alone. While a root's writers are filled in nesting
// order (the wrapper's way: a child is done with before its parent goes on),
// they all append to the root's one buffer: a child reserves one length byte
// after its tag, widened once when the child is left. A write to a child
// already left, or a child's own buffer, splits that buffer into per-writer
// byte runs (the tree form), spliced again on each serialize. Packed lists
// go at the end of their writer's bytes in both forms.
struct Writer {
    bool live = false;
    bool open = false;  // on the root's chain of writers being filled
    bool tree = false;  // roots: in the tree form
    bool exposed = false;  // `buffer` was handed out as ptr, len
    int depth = 0;
    int number = 0;  // a child's field number
    Env* env = nullptr;
    Writer* root = nullptr;  // itself for a root
    Writer* parent = nullptr;
    Writer* top = nullptr;  // roots: the innermost open writer
    Writer* firstChild = nullptr;
    Writer* lastChild = nullptr;
    Writer* nextSibling = nullptr;
    Writer* nextInRoot = nullptr;  // every writer of a root, for freeing
    Writer* prevRoot = nullptr;  // the env's live roots
    Writer* nextRoot = nullptr;
    Writer* nextFree = nullptr;
    const gp::Descriptor* type = nullptr;
    Layout* layout = nullptr;
    // Offsets in the root's buffer: a child's tag from its parent's content
    // start (kept when contents move), its content start while open, its
    // content length and the packed lists' share of it once left.
    size_t tagRel = 0, start = 0, len = 0, packedLen = 0;
    std::vector<std::pair<const gp::FieldDescriptor*, std::string>> packed;
    Buf out;  // roots: the shared buffer
    // The tree form: own bytes, and where each child goes in them.
    struct Sub {
        size_t at;
        int number;
        Writer* node;
    };
    Buf bytes;
    std::vector<Sub> subs;
    std::string buffer;  // the writer's last _wmessage_buffer
};

// Buffers kept by freed writers are dropped beyond this.
constexpr size_t kKeptBuffer = 64 * 1024;

class WriterPool {
public:
    Writer* Take() {
        if (!free_) Grow();
        Writer* w = free_;
        free_ = w->nextFree;
        w->nextFree = nullptr;
        w->live = true;
        // A new writer is the next one used.
        prev_ = last_;
        last_ = w;
        return w;
    }
    void Give(Writer* w) {
        if (w == last_) last_ = nullptr;
        if (w == prev_) prev_ = nullptr;
        w->live = w->open = w->tree = false;
        if (w->exposed) Buffers().erase(w->buffer.data());
        w->exposed = false;
        w->depth = w->number = 0;
        w->env = nullptr;
        w->root = w->parent = w->top = w->firstChild = w->lastChild = w->nextSibling = w->nextInRoot = nullptr;
        w->prevRoot = w->nextRoot = nullptr;
        w->type = nullptr;
        w->layout = nullptr;
        w->tagRel = w->start = w->len = w->packedLen = 0;
        w->packed.clear();
        for (Buf* b : {&w->out, &w->bytes}) {
            if (b->capacity() > kKeptBuffer) b->release();
            else b->clear();
        }
        if (w->buffer.capacity() > kKeptBuffer) std::string().swap(w->buffer);
        else w->buffer.clear();
        w->subs.clear();
        w->nextFree = free_;
        free_ = w;
    }
    Writer* Find(const void* p) {
        // The wrapper goes back and forth between a parent and its children.
        if (p == last_ && p) [[likely]] return last_;
        if (p == prev_ && p) {
            std::swap(last_, prev_);
            return last_;
        }
        return Search(p);
    }

private:
    [[gnu::noinline]] Writer* Search(const void* p) {
        auto a = reinterpret_cast<uintptr_t>(p);
        for (const Chunk& c : chunks_) {
            uintptr_t off = a - reinterpret_cast<uintptr_t>(c.items.get());
            if (off >= c.size * sizeof(Writer)) continue;
            if (off % sizeof(Writer)) return nullptr;
            Writer* w = c.items.get() + off / sizeof(Writer);
            if (!w->live) return nullptr;
            prev_ = last_;
            last_ = w;
            return w;
        }
        return nullptr;
    }
    struct Chunk {
        std::unique_ptr<Writer[]> items;
        size_t size;
    };
    // Chunks double, so a lookup walks few of them.
    void Grow() {
        size_t n = chunks_.empty() ? 64 : chunks_.back().size * 2;
        chunks_.push_back({std::make_unique<Writer[]>(n), n});
        Writer* items = chunks_.back().items.get();
        for (size_t i = n; i-- > 0;) {
            items[i].nextFree = free_;
            free_ = &items[i];
        }
    }
    std::vector<Chunk> chunks_;
    Writer* free_ = nullptr;
    Writer* last_ = nullptr;  // the last two handles found, while they live
    Writer* prev_ = nullptr;
};

// Never freed: Lua states closed at exit still free their writers.
WriterPool* const g_writers = new WriterPool;
inline WriterPool& Writers() { return *g_writers; }

[[noreturn, gnu::noinline]] void FailArgument(int idx, const char* what) {
    Fail("bad argument #" + std::to_string(idx) + " (" + what + ")");
}

inline Writer* CheckWriter(lua_State* L, int idx) {
    Writer* w = Writers().Find(lua_touserdata(L, idx));
    if (!w) [[unlikely]] FailArgument(idx, "writer expected");
    return w;
}

void FreeWriterRoot(Writer* r) {
    Env* env = r->env;
    if (r->prevRoot) r->prevRoot->nextRoot = r->nextRoot;
    else env->writers = r->nextRoot;
    if (r->nextRoot) r->nextRoot->prevRoot = r->prevRoot;
    for (Writer* w = r; w;) {
        Writer* next = w->nextInRoot;
        Writers().Give(w);
        w = next;
    }
}

template <class B>
void AppendPacked(B& out, const Writer* w) {
    for (const auto& [f, bytes] : w->packed) {
        if (bytes.empty()) continue;
        Tag(out, f->number(), 2);
        Varint(out, bytes.size());
        out.append(bytes.data(), bytes.size());
    }
}

// Leaves the root's innermost open child: its packed lists, then its length.
void Leave(Writer* r) {
    Writer* c = r->top;
    Buf& out = r->out;
    if (!c->packed.empty()) [[unlikely]] {
        size_t packedAt = out.size();
        AppendPacked(out, c);
        c->packedLen = out.size() - packedAt;
    }
    size_t len = out.size() - c->start;
    c->len = len;
    if (len < 0x80) {
        out[c->start - 1] = char(len);
    } else {
        char prefix[10];
        out.Widen(c->start - 1, prefix, PutVarint(prefix, len));
    }
    c->open = false;
    r->top = c->parent;
}

void LeaveTo(Writer* r, Writer* w) {
    while (r->top != w) Leave(r);
}

// Cuts [begin, end) of the root's buffer into w's own bytes and its children's.
void Split(const Buf& out, Writer* w, size_t begin, size_t end) {
    w->bytes.clear();
    w->subs.clear();
    size_t at = begin;
    for (Writer* c = w->firstChild; c; c = c->nextSibling) {
        size_t tag = begin + c->tagRel;
        w->bytes.append(out.data() + at, tag - at);
        w->subs.push_back({w->bytes.size(), c->number, c});
        size_t start = tag + VarintSize(uint64_t(uint32_t(c->number) << 3 | 2)) + VarintSize(c->len);
        Split(out, c, start, start + c->len - c->packedLen);
        at = start + c->len;
    }
    w->bytes.append(out.data() + at, end - at);
}

void ToTree(Writer* r) {
    LeaveTo(r, r);
    Split(r->out, r, 0, r->out.size());
    r->out.clear();
    r->tree = true;
}

// The buffer w's own bytes go to next.
Buf& OwnBytes(Writer* w) {
    Writer* r = w->root;
    if (!r->tree) [[likely]] {
        if (w == r->top) [[likely]] return r->out;
        if (w->open) {
            LeaveTo(r, w);
            return r->out;
        }
        ToTree(r);
    }
    return w->bytes;
}

void WriteSerialized(const Writer* w, std::string& out) {
    size_t at = 0;
    for (const Writer::Sub& sub : w->subs) {
        out.append(w->bytes.data() + at, sub.at - at);
        at = sub.at;
        // One length byte is reserved and widened once the child's size is known.
        Tag(out, sub.number, 2);
        size_t lenAt = out.size();
        out.push_back(0);
        WriteSerialized(sub.node, out);
        size_t len = out.size() - lenAt - 1;
        if (len < 0x80) {
            out[lenAt] = char(len);
        } else {
            std::string prefix;
            Varint(prefix, len);
            out.replace(lenAt, 1, prefix);
        }
    }
    out.append(w->bytes.data() + at, w->bytes.size() - at);
    AppendPacked(out, w);
}

// Appends w's message bytes to `out`.
void SerializeInto(Writer* w, std::string& out) {
    Writer* r = w->root;
    if (!r->tree && w == r) {
        LeaveTo(r, r);
        out.append(r->out.data(), r->out.size());
        AppendPacked(out, r);
        return;
    }
    if (!r->tree) ToTree(r);
    WriteSerialized(w, out);
}

std::string& PackedList(Writer* w, const gp::FieldDescriptor* f) {
    for (auto& [field, bytes] : w->packed)
        if (field == f) return bytes;
    w->packed.emplace_back(f, std::string());
    return w->packed.back().second;
}

// The published encoder writes nothing for an optional field at its default.
inline bool AtDefault(const WField* wf, int64_t i, uint64_t u, double d) {
    switch (wf->cpp) {
        case FD::CPPTYPE_INT32: case FD::CPPTYPE_INT64: case FD::CPPTYPE_ENUM: return i == wf->defI;
        case FD::CPPTYPE_UINT32: case FD::CPPTYPE_UINT64: return u == wf->defU;
        case FD::CPPTYPE_BOOL: return (i != 0) == (wf->defI != 0);
        case FD::CPPTYPE_DOUBLE: return d == wf->defD;
        case FD::CPPTYPE_FLOAT: return float(d) == wf->defF;
        default: return false;
    }
}

void WriteNumber(Writer* w, const WField* wf, int64_t i, uint64_t u, double d) {
    if (wf->skippable && AtDefault(wf, i, u, d)) return;
    if (wf->packed) {
        // A writer already left has written its packed lists into the buffer.
        if (!w->open && !w->root->tree) ToTree(w->root);
        NumberBytes(PackedList(w, wf->f), wf->type, wf->f, i, u, d);
        return;
    }
    Buf& b = OwnBytes(w);
    // The common kinds: tag and value written in place.
    if (wf->type == FD::TYPE_INT32 || wf->type == FD::TYPE_ENUM || wf->type == FD::TYPE_INT64 || wf->type == FD::TYPE_BOOL) {
        uint64_t v = wf->type == FD::TYPE_INT64 ? uint64_t(i)
                     : wf->type == FD::TYPE_BOOL ? (i != 0 ? 1 : 0)
                                                 : uint64_t(int64_t(int32_t(uint32_t(uint64_t(i)))));
        char* at = b.Room(20);
        size_t n = PutVarint(at, uint64_t(uint32_t(wf->number) << 3));
        b.Commit(n + PutVarint(at + n, v));
        return;
    }
    Tag(b, wf->number, wf->wire);
    NumberBytes(b, wf->type, wf->f, i, u, d);
}

[[gnu::noinline]] const WField* FindWriterField(lua_State* L, Writer* w, int idx, const char* key) {
    Layout* layout = w->layout;
    std::vector<WField>& fields = layout->byKey;
    for (size_t i = 0; i < layout->keys.size(); ++i)
        if (layout->keys[i] == key) {
            layout->hint = i + 1;
            return &fields[i];
        }
    const gp::FieldDescriptor* f = FindField(w->type, key);
    if (!f) {
        // A number given as the key came here converted to its text.
        if (std::isdigit(static_cast<unsigned char>(key[0])) || key[0] == '-' || key[0] == '+' || key[0] == '.')
            FailArgument(idx, "string expected");
        Fail("field '" + std::string(key) + "' is not in " + w->type->full_name());
    }
    WField wf{Anchor(L, idx), f, f->number(), WireOf(f), f->type(), Packed(f),
              !f->is_repeated() && !f->is_required() && !f->containing_oneof()};
    wf.cpp = f->cpp_type();
    switch (wf.cpp) {
        case FD::CPPTYPE_INT32: wf.defI = f->default_value_int32(); break;
        case FD::CPPTYPE_INT64: wf.defI = f->default_value_int64(); break;
        case FD::CPPTYPE_UINT32: wf.defU = f->default_value_uint32(); break;
        case FD::CPPTYPE_UINT64: wf.defU = f->default_value_uint64(); break;
        case FD::CPPTYPE_BOOL: wf.defI = f->default_value_bool() ? 1 : 0; break;
        case FD::CPPTYPE_DOUBLE: wf.defD = f->default_value_double(); break;
        case FD::CPPTYPE_FLOAT: wf.defF = f->default_value_float(); break;
        case FD::CPPTYPE_ENUM: wf.defI = f->default_value_enum()->number(); break;
        case FD::CPPTYPE_STRING: wf.defS = &f->default_value_string(); break;
        default: break;
    }
    if (wf.cpp == FD::CPPTYPE_MESSAGE) wf.subType = f->message_type();
    fields.push_back(wf);
    layout->keys.push_back(wf.key);
    layout->hint = fields.size();
    return &fields.back();
}

inline const WField* WriterField(lua_State* L, Writer* w, int idx) {
    // One call for the key; numbers fail in the lookup (field names are not numbers).
    const char* key = lua_tolstring(L, idx, nullptr);
    if (!key) [[unlikely]] FailArgument(idx, "string expected");
    Layout* layout = w->layout;
    // Tables of one shape give their keys in one order: try the one after the last.
    // A repeated field's items come one after another: then the last one.
    const std::vector<const char*>& keys = layout->keys;
    size_t n = keys.size();
    size_t hint = layout->hint < n ? layout->hint : 0;
    if (hint < n && keys[hint] == key) [[likely]] {
        layout->hint = hint + 1;
        return &layout->byKey[hint];
    }
    if (layout->hint > 0 && layout->hint <= n && keys[layout->hint - 1] == key) return &layout->byKey[layout->hint - 1];
    return FindWriterField(L, w, idx, key);
}

constexpr int kMaxWriterDepth = 200;

Writer* NewWriter(Env* env, const gp::Descriptor* d) {
    Writer* w = Writers().Take();
    w->env = env;
    w->type = d;
    return w;
}

// Pointers to the last type asked for by name, per env.
const gp::Descriptor* WriterTypeAt(lua_State* L, Env* env, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING && lua_tostring(L, idx) == env->lastTypeKey) return env->lastType;
    const gp::Descriptor* d = TypeAt(L, env, idx);
    if (d) {
        env->lastTypeKey = lua_tostring(L, idx);  // anchored by TypeAt
        env->lastType = d;
    }
    return d;
}

int WNew(lua_State* L) {
    Env* env = CheckEnv(L, 1);
    const gp::Descriptor* d = WriterTypeAt(L, env, 2);
    if (!d) {
        env->lastError = "unknown type " + CheckText(L, 2);
        return 0;
    }
    Writer* r = NewWriter(env, d);
    r->root = r;
    r->top = r;
    r->open = true;
    if (d != env->lastLayoutType) [[unlikely]] {
        env->lastLayout = LayoutOf(env, d);
        env->lastLayoutType = d;
    }
    r->layout = env->lastLayout;
    r->nextRoot = env->writers;
    if (env->writers) env->writers->prevRoot = r;
    env->writers = r;
    lua_pushlightuserdata(L, r);
    return 1;
}

int WDelete(lua_State* L) {
    Writer* w = CheckWriter(L, 1);
    if (w->root == w) FreeWriterRoot(w);  // children go with their root
    return 0;
}

int WMessage(lua_State* L) {
    Writer* w = CheckWriter(L, 1);
    const WField* wf = WriterField(L, w, 2);
    if (wf->type != FD::TYPE_MESSAGE && wf->type != FD::TYPE_GROUP) Fail("field '" + wf->f->name() + "' is not a message");
    if (w->depth >= kMaxWriterDepth) Fail("message nested too deeply");
    Writer* r = w->root;
    if (!wf->sub) wf->sub = LayoutOf(w->env, wf->subType);
    Writer* c = NewWriter(w->env, wf->subType);
    c->root = r;
    c->parent = w;
    c->layout = wf->sub;
    c->depth = w->depth + 1;
    c->number = wf->number;
    c->nextInRoot = r->nextInRoot;
    r->nextInRoot = c;
    // Placed before it joins its parent's children, which a split walks.
    Buf& b = OwnBytes(w);
    if (w->lastChild) w->lastChild->nextSibling = c;
    else w->firstChild = c;
    w->lastChild = c;
    if (r->tree) {
        w->subs.push_back({w->bytes.size(), c->number, c});
    } else {
        c->tagRel = b.size() - w->start;
        // Tag and the reserved length byte in one go: a byte store through the buffer would make every later
        // read of its size wait for it.
        char* at = b.Room(6);
        size_t k = PutVarint(at, uint64_t(uint32_t(c->number) << 3 | 2));
        at[k] = 0;
        b.Commit(k + 1);
        c->start = b.size();
        c->open = true;
        r->top = c;
    }
    lua_pushlightuserdata(L, c);
    return 1;
}

// luaL_checknumber, its error included, with one API call for a number.
inline double CheckNumber(lua_State* L, int idx) {
    double d = lua_tonumber(L, idx);
    return d == 0 ? luaL_checknumber(L, idx) : d;
}

int WInteger(lua_State* L) {
    Writer* w = CheckWriter(L, 1);
    const WField* wf = WriterField(L, w, 2);
    double d = CheckNumber(L, 3);
    // 32-bit cut, negatives sign-extended.
    auto i = int64_t(int32_t(uint32_t(uint64_t(NumberToInt64(d, "integer")))));
    WriteNumber(w, wf, i, uint64_t(i), double(i));
    return 0;
}

int WReal(lua_State* L) {
    Writer* w = CheckWriter(L, 1);
    const WField* wf = WriterField(L, w, 2);
    double d = CheckNumber(L, 3);
    if (wf->cpp == FD::CPPTYPE_DOUBLE || wf->cpp == FD::CPPTYPE_FLOAT) WriteNumber(w, wf, 0, 0, d);
    else WriteNumber(w, wf, NumberToInt64(d, "number"), uint64_t(NumberToInt64(d, "number")), d);
    return 0;
}

int WInt52(lua_State* L) {
    Writer* w = CheckWriter(L, 1);
    const WField* wf = WriterField(L, w, 2);
    int64_t i = NumberToInt64(luaL_checknumber(L, 3), "integer");
    WriteNumber(w, wf, i, uint64_t(i), double(i));
    return 0;
}

int WUint52(lua_State* L) {
    Writer* w = CheckWriter(L, 1);
    const WField* wf = WriterField(L, w, 2);
    double d = luaL_checknumber(L, 3);
    if (d < 0) Fail("negative number " + std::to_string(d) + " passed to unsigned field '" + wf->f->name() + "'");
    if (!(d < 18446744073709551616.0)) Fail("integer out of range");
    auto u = uint64_t(d);
    WriteNumber(w, wf, int64_t(u), u, d);
    return 0;
}

int WInt32(lua_State* L) {
    Writer* w = CheckWriter(L, 1);
    const WField* wf = WriterField(L, w, 2);
    if (lua_type(L, 3) != LUA_TLIGHTUSERDATA) Fail("need userdata");
    auto bits = uint32_t(reinterpret_cast<uintptr_t>(lua_touserdata(L, 3)));
    WriteNumber(w, wf, int64_t(int32_t(bits)), bits, double(int32_t(bits)));
    return 0;
}

int WInt64(lua_State* L) {
    Writer* w = CheckWriter(L, 1);
    const WField* wf = WriterField(L, w, 2);
    uint64_t v = 0;
    if (lua_type(L, 3) == LUA_TSTRING) {
        size_t len = 0;
        const char* s = lua_tolstring(L, 3, &len);
        if (len != 8) Fail("need an 8-byte string");
        uint32_t lo = 0, hi = 0;
        std::memcpy(&lo, s, 4);
        std::memcpy(&hi, s + 4, 4);
        v = uint64_t(hi) << 32 | lo;
    } else if (lua_type(L, 3) == LUA_TLIGHTUSERDATA) {
        v = uint64_t(reinterpret_cast<uintptr_t>(lua_touserdata(L, 3)));
    } else {
        Fail("need an 8-byte string or userdata");
    }
    WriteNumber(w, wf, int64_t(v), v, double(int64_t(v)));
    return 0;
}

int WString(lua_State* L) {
    Writer* w = CheckWriter(L, 1);
    const WField* wf = WriterField(L, w, 2);
    size_t len = 0;
    // Strings and numbers; nothing else converts.
    const char* p = lua_tolstring(L, 3, &len);
    if (!p) Fail("bad argument #3 (string expected)");
    std::string_view value(p, len);
    if (wf->type == FD::TYPE_ENUM) {
        const gp::EnumValueDescriptor* v = wf->f->enum_type()->FindValueByName(std::string(value));
        if (!v) Fail("Write string error : " + std::string(value));
        WriteNumber(w, wf, v->number(), uint64_t(int64_t(v->number())), v->number());
        return 0;
    }
    if (wf->type != FD::TYPE_STRING && wf->type != FD::TYPE_BYTES) Fail("Write string error : " + std::string(value));
    if (wf->skippable && len == wf->defS->size() && value == *wf->defS) return 0;
    Buf& b = OwnBytes(w);
    char* at = b.Room(20 + len);
    size_t n = PutVarint(at, uint64_t(uint32_t(wf->number) << 3 | 2));
    n += PutVarint(at + n, len);
    std::memcpy(at + n, p, len);
    b.Commit(n + len);
    return 0;
}

int WBuffer(lua_State* L) {
    Writer* w = CheckWriter(L, 1);
    std::string& buf = w->buffer;
    if (w->exposed) Buffers().erase(buf.data());
    buf.clear();
    SerializeInto(w, buf);
    Buffers()[buf.data()] = buf.size();
    w->exposed = true;
    lua_pushlightuserdata(L, buf.data());
    lua_pushinteger(L, lua_Integer(buf.size()));
    return 2;
}

int WBufferString(lua_State* L) {
    Writer* w = CheckWriter(L, 1);
    Writer* r = w->root;
    if (w == r && !r->tree && r->packed.empty()) {
        LeaveTo(r, r);
        lua_pushlstring(L, r->out.data(), r->out.size());
        return 1;
    }
    static thread_local std::string buf;  // keeps its room between calls
    buf.clear();
    SerializeInto(w, buf);
    lua_pushlstring(L, buf.data(), buf.size());
    return 1;
}

// ---- readers ----

int RNew(lua_State* L) {
    Env* env = CheckEnv(L, 1);
    const gp::Descriptor* d = env->pool.FindMessageTypeByName(TypeName(CheckText(L, 2)));
    if (!d) {
        env->lastError = "unknown type " + CheckText(L, 2);
        return 0;
    }
    std::string_view bytes = CheckBytes(L, 3);
    std::unique_ptr<gp::Message> msg(env->factory.GetPrototype(d)->New());
    if (!msg->ParsePartialFromArray(bytes.data(), int(bytes.size()))) {
        env->lastError = "malformed data for " + d->full_name();
        return 0;
    }
    lua_pushlightuserdata(L, NewRoot(env, Node::Kind::Reader, std::move(msg)));
    return 1;
}

int RDelete(lua_State* L) {
    Node* n = CheckNode(L, 1, Node::Kind::Reader);
    if (!n->root) FreeRoot(n);
    return 0;
}

struct Read {
    const gp::Message* m;
    const gp::FieldDescriptor* f;
    int index;  // -1: singular, or out of range (the default)
};

Read Reading(lua_State* L) {
    Node* n = CheckNode(L, 1, Node::Kind::Reader);
    const gp::FieldDescriptor* f = FieldOf(*n->msg, CheckText(L, 2));
    int index = -1;
    if (f->is_repeated()) {
        int i = int(luaL_optinteger(L, 3, 0));
        int size = n->msg->GetReflection()->FieldSize(*n->msg, f);
        index = (i >= 0 && i < size) ? i : -2;
    }
    return {n->msg, f, index};
}

struct Num {
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
};

Num ReadNumber(const Read& rd) {
    const gp::Reflection* r = rd.m->GetReflection();
    const gp::FieldDescriptor* f = rd.f;
    bool rep = rd.index >= 0;
    Num n;
    if (rd.index == -2) {  // repeated, out of range: the kind's zero
        if (f->cpp_type() == FD::CPPTYPE_ENUM) n.i = f->enum_type()->value(0)->number();
        n.u = uint64_t(n.i);
        n.d = double(n.i);
        return n;
    }
    switch (f->cpp_type()) {
        case FD::CPPTYPE_INT32: n.i = rep ? r->GetRepeatedInt32(*rd.m, f, rd.index) : r->GetInt32(*rd.m, f); break;
        case FD::CPPTYPE_INT64: n.i = rep ? r->GetRepeatedInt64(*rd.m, f, rd.index) : r->GetInt64(*rd.m, f); break;
        case FD::CPPTYPE_UINT32: n.i = rep ? r->GetRepeatedUInt32(*rd.m, f, rd.index) : r->GetUInt32(*rd.m, f); break;
        case FD::CPPTYPE_UINT64:
            n.u = rep ? r->GetRepeatedUInt64(*rd.m, f, rd.index) : r->GetUInt64(*rd.m, f);
            n.i = int64_t(n.u);
            n.d = double(n.u);
            return n;
        case FD::CPPTYPE_BOOL: n.i = (rep ? r->GetRepeatedBool(*rd.m, f, rd.index) : r->GetBool(*rd.m, f)) ? 1 : 0; break;
        case FD::CPPTYPE_ENUM: n.i = rep ? r->GetRepeatedEnumValue(*rd.m, f, rd.index) : r->GetEnumValue(*rd.m, f); break;
        case FD::CPPTYPE_DOUBLE:
            n.d = rep ? r->GetRepeatedDouble(*rd.m, f, rd.index) : r->GetDouble(*rd.m, f);
            n.i = int64_t(n.d);
            n.u = uint64_t(n.i);
            return n;
        case FD::CPPTYPE_FLOAT:
            n.d = rep ? r->GetRepeatedFloat(*rd.m, f, rd.index) : r->GetFloat(*rd.m, f);
            n.i = int64_t(n.d);
            n.u = uint64_t(n.i);
            return n;
        default: Fail("field '" + f->name() + "' is not a number");
    }
    n.u = uint64_t(n.i);
    n.d = double(n.i);
    return n;
}

int RInteger(lua_State* L) {
    lua_pushinteger(L, lua_Integer(int32_t(uint32_t(ReadNumber(Reading(L)).u))));
    return 1;
}
int RInt32(lua_State* L) {
    lua_pushlightuserdata(L, reinterpret_cast<void*>(uintptr_t(uint32_t(ReadNumber(Reading(L)).u))));
    return 1;
}
int RInt64(lua_State* L) {
    uint64_t v = ReadNumber(Reading(L)).u;
    uint32_t lo = uint32_t(v), hi = uint32_t(v >> 32);
    char buf[8];
    std::memcpy(buf, &lo, 4);
    std::memcpy(buf + 4, &hi, 4);
    lua_pushlstring(L, buf, 8);
    return 1;
}
int RInt52(lua_State* L) {
    lua_pushnumber(L, double(ReadNumber(Reading(L)).i));
    return 1;
}
int RUint52(lua_State* L) {
    lua_pushnumber(L, double(ReadNumber(Reading(L)).u));
    return 1;
}
int RReal(lua_State* L) {
    lua_pushnumber(L, ReadNumber(Reading(L)).d);
    return 1;
}

int RString(lua_State* L) {
    Read rd = Reading(L);
    const gp::Reflection* r = rd.m->GetReflection();
    if (rd.f->cpp_type() == FD::CPPTYPE_ENUM) {
        const gp::EnumValueDescriptor* v = rd.index == -2 ? rd.f->enum_type()->value(0)
                                           : rd.index >= 0 ? r->GetRepeatedEnum(*rd.m, rd.f, rd.index)
                                                           : r->GetEnum(*rd.m, rd.f);
        lua_pushstring(L, v->name().c_str());
        return 1;
    }
    if (rd.f->cpp_type() != FD::CPPTYPE_STRING) Fail("field '" + rd.f->name() + "' is not a string");
    std::string s = rd.index == -2 ? std::string() : rd.index >= 0 ? r->GetRepeatedString(*rd.m, rd.f, rd.index) : r->GetString(*rd.m, rd.f);
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

int RMessage(lua_State* L) {
    Node* n = CheckNode(L, 1, Node::Kind::Reader);
    Read rd = Reading(L);
    if (rd.f->cpp_type() != FD::CPPTYPE_MESSAGE) Fail("field '" + rd.f->name() + "' is not a message");
    const gp::Reflection* r = rd.m->GetReflection();
    const gp::Message* sub = rd.index >= 0 ? &r->GetRepeatedMessage(*rd.m, rd.f, rd.index)
                             : rd.index == -2 ? n->env->factory.GetPrototype(rd.f->message_type())
                                              : &r->GetMessage(*rd.m, rd.f, &n->env->factory);
    lua_pushlightuserdata(L, NewChild(n, sub, nullptr));
    return 1;
}

int RSize(lua_State* L) {
    Node* n = CheckNode(L, 1, Node::Kind::Reader);
    const gp::FieldDescriptor* f = FieldOf(*n->msg, CheckText(L, 2));
    const gp::Reflection* r = n->msg->GetReflection();
    lua_pushinteger(L, f->is_repeated() ? r->FieldSize(*n->msg, f) : (r->HasField(*n->msg, f) ? 1 : 0));
    return 1;
}


// ---- patterns ----

// The record letters of the wrapper (one per field; upper case: an array).
size_t LetterSize(char c) {
    switch (c) {
        case 'i': case 'b': case 'p': return 4;
        case 'r': case 'x': case 'd': case 'u': return 8;
        case 's': case 'm': return 16;
        default: return 0;
    }
}

int PatternNew(lua_State* L) {
    Env* env = CheckEnv(L, 1);
    std::string type = TypeName(CheckText(L, 2));
    std::string fmt = CheckText(L, 3);
    auto failed = [&] { Fail("create patten " + type + " (" + fmt + ") failed"); };
    const gp::Descriptor* d = env->pool.FindMessageTypeByName(type);
    if (!d) failed();
    auto pattern = std::make_unique<Pattern>();
    pattern->env = env;
    pattern->type = d;
    size_t i = 0;
    auto token = [&] {
        while (i < fmt.size() && (fmt[i] == ' ' || fmt[i] == '\t' || fmt[i] == '@')) ++i;
        size_t start = i;
        while (i < fmt.size() && fmt[i] != ' ' && fmt[i] != '\t') ++i;
        return fmt.substr(start, i - start);
    };
    for (;;) {
        std::string name = token();
        if (name.empty()) break;
        std::string format = token();
        const gp::FieldDescriptor* f = FindField(d, name);
        if (!f || format.size() != 2 || format[0] != '%') failed();
        bool ok = false;
        switch (format[1]) {
            case 'a': ok = f->is_repeated(); break;
            case 'd':
                ok = !f->is_repeated() && (f->cpp_type() == FD::CPPTYPE_INT32 || f->cpp_type() == FD::CPPTYPE_UINT32 ||
                                           f->cpp_type() == FD::CPPTYPE_BOOL || f->cpp_type() == FD::CPPTYPE_ENUM);
                break;
            case 'D':
                ok = !f->is_repeated() && (f->cpp_type() == FD::CPPTYPE_INT64 || f->cpp_type() == FD::CPPTYPE_UINT64 ||
                                           f->cpp_type() == FD::CPPTYPE_INT32 || f->cpp_type() == FD::CPPTYPE_UINT32);
                break;
            case 'F': ok = !f->is_repeated() && (f->cpp_type() == FD::CPPTYPE_DOUBLE || f->cpp_type() == FD::CPPTYPE_FLOAT); break;
            case 's':
                ok = !f->is_repeated() && (f->cpp_type() == FD::CPPTYPE_STRING || f->cpp_type() == FD::CPPTYPE_MESSAGE);
                break;
            default: break;
        }
        if (!ok) failed();
        pattern->fields.push_back(f);
    }
    Pattern* raw = pattern.release();
    env->patterns.insert(raw);
    Handles().Set(raw, HandleKind::Pattern);
    lua_pushlightuserdata(L, raw);
    return 1;
}

int PatternDelete(lua_State* L) {
    FreePattern(CheckPattern(L, 1));
    return 0;
}

size_t RecordSize(const std::string& luafmt) {
    size_t size = 0;
    for (char c : luafmt) {
        size_t n = c >= 'A' && c <= 'Z' ? 16 : LetterSize(c);
        if (!n) Fail(std::string("invalid format letter '") + c + "'");
        size += n;
    }
    return size;
}

int PatternSize(lua_State* L) {
    lua_pushinteger(L, lua_Integer(RecordSize(CheckText(L, 1))));
    return 1;
}

// The lua format must have one letter per pattern field and the record size must be its own.
void CheckRecord(lua_State* L, const Pattern* p, const std::string& luafmt) {
    if (luafmt.size() != p->fields.size()) Fail("format '" + luafmt + "' does not match the pattern's " + std::to_string(p->fields.size()) + " fields");
    if (lua_tonumber(L, 3) != double(RecordSize(luafmt))) Fail("bad argument #3 (record size does not match the format)");
}

// Sets (or adds) one pattern value of letter `c` from the value at `idx`.
void PackValue(lua_State* L, Env* env, gp::Message& m, const gp::FieldDescriptor* f, char c, int idx) {
    auto want = [&](int type, const char* what) {
        if (lua_type(L, idx) != type) Fail(std::string(what) + " expected for field '" + f->name() + "', got " + luaL_typename(L, idx));
    };
    switch (c) {
        case 'i': {
            want(LUA_TNUMBER, "number");
            auto i = int64_t(int32_t(uint32_t(uint64_t(NumberToInt64(lua_tonumber(L, idx), "integer")))));
            SetNumber(m, f, i, uint64_t(i), double(i));
            return;
        }
        case 'd': case 'u': {
            want(LUA_TNUMBER, "number");
            double d = lua_tonumber(L, idx);
            if (c == 'd') {
                int64_t i = NumberToInt64(d, "integer");
                SetNumber(m, f, i, uint64_t(i), d);
                return;
            }
            if (d < 0) Fail("negative number passed to unsigned field '" + f->name() + "'");
            if (!(d < 18446744073709551616.0)) Fail("integer out of range");
            auto u = uint64_t(d);
            SetNumber(m, f, int64_t(u), u, d);
            return;
        }
        case 'r': {
            want(LUA_TNUMBER, "number");
            double d = lua_tonumber(L, idx);
            if (f->cpp_type() == FD::CPPTYPE_DOUBLE || f->cpp_type() == FD::CPPTYPE_FLOAT) SetNumber(m, f, 0, 0, d);
            else SetNumber(m, f, NumberToInt64(d, "number"), uint64_t(NumberToInt64(d, "number")), d);
            return;
        }
        case 'b': {
            int64_t b = lua_toboolean(L, idx) ? 1 : 0;
            SetNumber(m, f, b, uint64_t(b), double(b));
            return;
        }
        case 'p': {
            want(LUA_TLIGHTUSERDATA, "userdata");
            auto bits = uint32_t(reinterpret_cast<uintptr_t>(lua_touserdata(L, idx)));
            SetNumber(m, f, int64_t(int32_t(bits)), bits, double(int32_t(bits)));
            return;
        }
        case 'x': {
            want(LUA_TSTRING, "string");
            size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            if (len != 8) Fail("8-byte string expected for field '" + f->name() + "'");
            uint32_t lo = 0, hi = 0;
            std::memcpy(&lo, s, 4);
            std::memcpy(&hi, s + 4, 4);
            uint64_t v = uint64_t(hi) << 32 | lo;
            SetNumber(m, f, int64_t(v), v, double(int64_t(v)));
            return;
        }
        case 's': {
            want(LUA_TSTRING, "string");
            if (f->cpp_type() != FD::CPPTYPE_STRING) Fail("field '" + f->name() + "' is not a string");
            size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            const gp::Reflection* r = m.GetReflection();
            if (f->is_repeated()) r->AddString(&m, f, std::string(s, len));
            else if (f->is_required() || std::string_view(s, len) != f->default_value_string()) r->SetString(&m, f, std::string(s, len));
            return;
        }
        case 'm': {
            if (f->cpp_type() != FD::CPPTYPE_MESSAGE) Fail("field '" + f->name() + "' is not a message");
            std::string_view bytes;
            if (lua_type(L, idx) == LUA_TTABLE) {
                int top = lua_gettop(L);
                lua_rawgeti(L, idx, 1);
                lua_rawgeti(L, idx, 2);
                bytes = CheckBytes(L, top + 1);
                lua_settop(L, top);
            } else {
                want(LUA_TSTRING, "string");
                bytes = CheckBytes(L, idx);
            }
            const gp::Reflection* r = m.GetReflection();
            gp::Message* sub = f->is_repeated() ? r->AddMessage(&m, f, &env->factory) : r->MutableMessage(&m, f, &env->factory);
            if (!sub->ParsePartialFromArray(bytes.data(), int(bytes.size()))) Fail("bad message data for field '" + f->name() + "'");
            return;
        }
        default: Fail(std::string("invalid format letter '") + c + "'");
    }
}

int PatternPack(lua_State* L) {
    Pattern* p = CheckPattern(L, 1);
    std::string luafmt = CheckText(L, 2);
    CheckRecord(L, p, luafmt);
    std::unique_ptr<gp::Message> msg(p->env->factory.GetPrototype(p->type)->New());
    for (size_t i = 0; i < p->fields.size(); ++i) {
        int idx = 4 + int(i);
        const gp::FieldDescriptor* f = p->fields[i];
        char c = luafmt[i];
        if (c >= 'A' && c <= 'Z') {
            if (lua_isnil(L, idx)) continue;
            if (!lua_istable(L, idx)) Fail("table expected for field '" + f->name() + "'");
            if (!lua_checkstack(L, 4)) Fail("stack overflow");
            for (int k = 1;; ++k) {
                lua_rawgeti(L, idx, k);
                if (lua_isnil(L, -1)) {
                    lua_pop(L, 1);
                    break;
                }
                PackValue(L, p->env, *msg, f, char(c - 'A' + 'a'), lua_gettop(L));
                lua_pop(L, 1);
            }
        } else {
            if (lua_isnone(L, idx)) Fail("too few values for the pattern");
            PackValue(L, p->env, *msg, f, c, idx);
        }
    }
    std::string out;
    if (!msg->SerializePartialToString(&out)) Fail("serialize failed");
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

void PushUnpacked(lua_State* L, Pattern* p, const gp::Message& m, const gp::FieldDescriptor* f, char c, int index) {
    Read rd{&m, f, index};
    switch (c) {
        case 'i': lua_pushnumber(L, double(int32_t(uint32_t(ReadNumber(rd).u)))); return;
        case 'd': lua_pushnumber(L, double(ReadNumber(rd).i)); return;
        case 'u': lua_pushnumber(L, double(ReadNumber(rd).u)); return;
        case 'r': lua_pushnumber(L, ReadNumber(rd).d); return;
        case 'b': lua_pushboolean(L, ReadNumber(rd).i != 0); return;
        case 'p': lua_pushlightuserdata(L, reinterpret_cast<void*>(uintptr_t(uint32_t(ReadNumber(rd).u)))); return;
        case 'x': {
            uint64_t v = ReadNumber(rd).u;
            uint32_t lo = uint32_t(v), hi = uint32_t(v >> 32);
            char buf[8];
            std::memcpy(buf, &lo, 4);
            std::memcpy(buf + 4, &hi, 4);
            lua_pushlstring(L, buf, 8);
            return;
        }
        case 's': {
            if (f->cpp_type() != FD::CPPTYPE_STRING) Fail("field '" + f->name() + "' is not a string");
            const gp::Reflection* r = m.GetReflection();
            std::string s = index >= 0 ? r->GetRepeatedString(m, f, index) : r->GetString(m, f);
            lua_pushlstring(L, s.data(), s.size());
            return;
        }
        case 'm': {
            if (f->cpp_type() != FD::CPPTYPE_MESSAGE) Fail("field '" + f->name() + "' is not a message");
            const gp::Reflection* r = m.GetReflection();
            const gp::Message& sub = index >= 0 ? r->GetRepeatedMessage(m, f, index) : r->GetMessage(m, f, &p->env->factory);
            auto part = std::make_unique<std::string>(sub.SerializePartialAsString());
            Buffers()[part->data()] = part->size();
            lua_createtable(L, 2, 0);
            lua_pushlightuserdata(L, part->data());
            lua_rawseti(L, -2, 1);
            lua_pushinteger(L, lua_Integer(part->size()));
            lua_rawseti(L, -2, 2);
            p->parts.push_back(std::move(part));
            return;
        }
        default: Fail(std::string("invalid format letter '") + c + "'");
    }
}

int PatternUnpack(lua_State* L) {
    Pattern* p = CheckPattern(L, 1);
    std::string luafmt = CheckText(L, 2);
    CheckRecord(L, p, luafmt);
    std::string_view bytes = CheckBytes(L, 4);
    std::unique_ptr<gp::Message> msg(p->env->factory.GetPrototype(p->type)->New());
    if (!msg->ParsePartialFromArray(bytes.data(), int(bytes.size()))) {
        p->env->lastError = "malformed data for " + p->type->full_name();
        return 0;
    }
    // Sub-message bytes of the previous unpack are gone now.
    ForgetParts(p);
    if (!lua_checkstack(L, int(p->fields.size()) + 4)) Fail("stack overflow");
    const gp::Reflection* r = msg->GetReflection();
    for (size_t i = 0; i < p->fields.size(); ++i) {
        const gp::FieldDescriptor* f = p->fields[i];
        char c = luafmt[i];
        if (c >= 'A' && c <= 'Z') {
            if (!f->is_repeated()) Fail("field '" + f->name() + "' is not repeated");
            int n = r->FieldSize(*msg, f);
            lua_createtable(L, n, 0);
            for (int k = 0; k < n; ++k) {
                PushUnpacked(L, p, *msg, f, char(c - 'A' + 'a'), k);
                lua_rawseti(L, -2, k + 1);
            }
        } else {
            if (f->is_repeated()) Fail("field '" + f->name() + "' is repeated");
            PushUnpacked(L, p, *msg, f, c, -1);
        }
    }
    return int(p->fields.size());
}

// ---- the event decoder ----

// The event decoder walks the wire bytes itself: values as the type codes
// say, sub-messages handed to the callback as (type name, bytes).
struct WireReader {
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            if (p >= end) break;
            uint8_t c = *p++;
            if (shift < 64) v |= uint64_t(c & 0x7F) << shift;
            if (!(c & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    uint64_t Fixed(int n) {
        if (end - p < n) {
            ok = false;
            p = end;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint64_t(p[i]) << (8 * i);
        p += n;
        return v;
    }
    std::string_view Bytes() {
        uint64_t len = Varint();
        if (!ok || len > uint64_t(end - p)) {
            ok = false;
            p = end;
            return {};
        }
        std::string_view v(reinterpret_cast<const char*>(p), size_t(len));
        p += len;
        return v;
    }
    void Skip(int wire, int number, int level = 0) {
        switch (wire) {
            case 0: Varint(); return;
            case 1: Fixed(8); return;
            case 2: Bytes(); return;
            case 5: Fixed(4); return;
            case 3:
                if (level > 100) break;
                while (ok && p < end) {
                    uint64_t tag = Varint();
                    if ((tag & 7) == 4) {
                        if (int(tag >> 3) != number) ok = false;
                        return;
                    }
                    Skip(int(tag & 7), int(tag >> 3), level + 1);
                }
                break;
            default: break;
        }
        ok = false;
    }
};

int WireOf(const gp::FieldDescriptor* f) {
    switch (f->type()) {
        case FD::TYPE_DOUBLE: case FD::TYPE_FIXED64: case FD::TYPE_SFIXED64: return 1;
        case FD::TYPE_FLOAT: case FD::TYPE_FIXED32: case FD::TYPE_SFIXED32: return 5;
        case FD::TYPE_STRING: case FD::TYPE_BYTES: case FD::TYPE_MESSAGE: return 2;
        case FD::TYPE_GROUP: return 3;
        default: return 0;
    }
}

// Pushes one non-message value of `f`; false (nothing pushed) for an enum
// number without a name.
bool PushWireValue(lua_State* L, WireReader& r, const DField& df) {
    const gp::FieldDescriptor* f = df.f;
    switch (df.type) {
        case FD::TYPE_INT32: case FD::TYPE_SINT32: {
            auto u = uint32_t(r.Varint());
            int32_t v = df.type == FD::TYPE_SINT32 ? int32_t(u >> 1) ^ -int32_t(u & 1) : int32_t(u);
            lua_pushnumber(L, v);
            return true;
        }
        case FD::TYPE_INT64: lua_pushnumber(L, double(int64_t(r.Varint()))); return true;
        case FD::TYPE_SINT64: {
            uint64_t u = r.Varint();
            lua_pushnumber(L, double(int64_t(u >> 1) ^ -int64_t(u & 1)));
            return true;
        }
        case FD::TYPE_UINT32: lua_pushnumber(L, double(uint32_t(r.Varint()))); return true;
        case FD::TYPE_UINT64: lua_pushnumber(L, double(r.Varint())); return true;
        case FD::TYPE_BOOL: lua_pushboolean(L, r.Varint() != 0); return true;
        case FD::TYPE_ENUM: {
            auto number = int32_t(uint32_t(r.Varint()));
            const gp::EnumValueDescriptor* v = f->enum_type()->FindValueByNumber(number);
            if (!v) return false;
            lua_pushlstring(L, v->name().data(), v->name().size());
            return true;
        }
        case FD::TYPE_DOUBLE: {
            uint64_t bits = r.Fixed(8);
            double d;
            std::memcpy(&d, &bits, 8);
            lua_pushnumber(L, d);
            return true;
        }
        case FD::TYPE_FLOAT: {
            auto bits = uint32_t(r.Fixed(4));
            float x;
            std::memcpy(&x, &bits, 4);
            lua_pushnumber(L, x);
            return true;
        }
        case FD::TYPE_FIXED32: case FD::TYPE_SFIXED32:
            lua_pushlightuserdata(L, reinterpret_cast<void*>(uintptr_t(uint32_t(r.Fixed(4)))));
            return true;
        case FD::TYPE_FIXED64: case FD::TYPE_SFIXED64: {
            uint64_t v = r.Fixed(8);
            uint32_t lo = uint32_t(v), hi = uint32_t(v >> 32);
            char buf[8];
            std::memcpy(buf, &lo, 4);
            std::memcpy(buf + 4, &hi, 4);
            lua_pushlstring(L, buf, 8);
            return true;
        }
        case FD::TYPE_STRING: case FD::TYPE_BYTES: {
            std::string_view v = r.Bytes();
            lua_pushlstring(L, v.data(), v.size());
            return true;
        }
        default: return false;
    }
}

// The key strings of a field of the decoded type come from the layout's
// table at `keys`; extensions' keys are made each time.
void PushKey(lua_State* L, int keys, const DField& df) {
    if (!df.extension) {
        lua_rawgeti(L, keys, 2 * df.index + 1);
        return;
    }
    const std::string& key = KeyOf(df.f);
    lua_pushlstring(L, key.data(), key.size());
}

// Stores decoded values in the target table: a singular field's key goes on
// the stack before its value, so one raw set stores it; a repeated field gets
// a fresh array on its first element of this decode, held in a stack slot
// while its elements come one after another (looked up again after a
// callback; one that cleared or replaced the field meanwhile gets the list
// started again).
struct Store {
    lua_State* L;
    int target;
    int keys;
    int array;  // the stack slot of the current repeated field's array
    int* counts;
    int arraySlot = -1;  // the field slot whose array is at `array`

    // Before the value is pushed.
    void Begin(const DField& f, int slot) {
        if (!f.repeated) {
            PushKey(L, keys, f);
            return;
        }
        if (slot == arraySlot) return;
        if (counts[slot] != 0) {
            PushKey(L, keys, f);
            lua_rawget(L, target);
            if (lua_istable(L, -1)) {
                lua_replace(L, array);
                arraySlot = slot;
                return;
            }
            lua_pop(L, 1);
            counts[slot] = 0;
        }
        lua_createtable(L, 4, 0);
        PushKey(L, keys, f);
        lua_pushvalue(L, -2);
        lua_rawset(L, target);
        lua_replace(L, array);
        arraySlot = slot;
    }
    // With the value at the top of the stack.
    void End(const DField& f, int slot) {
        if (!f.repeated) lua_rawset(L, target);
        else lua_rawseti(L, array, ++counts[slot]);
    }
    // When no value came after Begin.
    void Drop(const DField& f) {
        if (!f.repeated) lua_pop(L, 1);
    }
};

// Pushes the layout's key table (see Layout::keysRef), made on first use.
void PushKeys(lua_State* L, Layout* layout, const gp::Descriptor* d) {
    if (layout->keysRef != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, layout->keysRef);
        return;
    }
    lua_createtable(L, 2 * d->field_count(), 0);
    for (int i = 0; i < d->field_count(); ++i) {
        const gp::FieldDescriptor* f = d->field(i);
        lua_pushlstring(L, f->name().data(), f->name().size());
        lua_rawseti(L, -2, 2 * i + 1);
        if (f->cpp_type() == FD::CPPTYPE_MESSAGE) {
            const std::string& sub = f->message_type()->full_name();
            lua_pushlstring(L, sub.data(), sub.size());
            lua_rawseti(L, -2, 2 * i + 2);
        }
    }
    lua_pushvalue(L, -1);
    layout->keysRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

const gp::Descriptor* DecodeTypeAt(lua_State* L, Env* env, int idx, Layout*& layout) {
    if (lua_type(L, idx) == LUA_TSTRING) {
        const char* key = lua_tostring(L, idx);
        for (const Env::TypeHit& hit : env->decodeTypes)
            if (hit.key == key) {
                layout = hit.layout;
                return hit.type;
            }
    }
    const gp::Descriptor* d = TypeAt(L, env, idx);
    if (d) {
        layout = LayoutOf(env, d);
        env->decodeTypes[env->nextDecodeType++ % std::size(env->decodeTypes)] = {lua_tostring(L, idx), d, layout};
    }
    return d;
}

int Decode(lua_State* L) {
    Env* env = CheckEnv(L, 1);
    luaL_checktype(L, 3, LUA_TTABLE);
    Layout* layout = nullptr;
    const gp::Descriptor* d = DecodeTypeAt(L, env, 4, layout);
    std::string_view bytes = CheckBytes(L, 5);
    // The callback runs script code, which may free or refill a writer's
    // buffer given as ptr, len: walk a copy of those.
    std::string copy;
    if (lua_type(L, 5) == LUA_TLIGHTUSERDATA) {
        copy.assign(bytes.data(), bytes.size());
        bytes = copy;
    }
    if (!d) {
        env->lastError = "unknown type " + TypeName(CheckText(L, 4));
        lua_pushboolean(L, 0);
        return 1;
    }
    if (!lua_checkstack(L, 8)) Fail("stack overflow");
    lua_settop(L, 5);
    PushKeys(L, layout, d);
    const int keys = 6;
    lua_pushnil(L);  // 7: the current repeated field's array
    // Element counts of repeated fields, by field index; extensions after them.
    constexpr size_t kLocalCounts = 32;
    int localCounts[kLocalCounts] = {};
    std::vector<int> counts;
    int* count = localCounts;
    if (size_t(d->field_count()) > kLocalCounts) {
        counts.assign(size_t(d->field_count()), 0);
        count = counts.data();
    }
    std::vector<const gp::FieldDescriptor*> extensions;
    Store store{L, 3, keys, 7, count};
    WireReader r{reinterpret_cast<const uint8_t*>(bytes.data()), reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size()};
    while (r.ok && r.p < r.end) {
        uint64_t tag = r.Varint();
        if (!r.ok) break;
        int number = int(tag >> 3), wire = int(tag & 7);
        if (number <= 0 || number > (1 << 29) - 1) {
            r.ok = false;
            break;
        }
        const DField* df = nullptr;
        DField other;
        int slot = 0;
        if (size_t(number) < layout->decodeByNumber.size()) {
            if (layout->decodeByNumber[size_t(number)].f) df = &layout->decodeByNumber[size_t(number)];
        } else if (const gp::FieldDescriptor* f = d->FindFieldByNumber(number)) {
            other = Describe(f);
            df = &other;
        }
        if (df) {
            slot = df->index;
        } else if (const gp::FieldDescriptor* f = d->file()->pool()->FindExtensionByNumber(d, number)) {
            other = Describe(f);
            df = &other;
            auto it = std::find(extensions.begin(), extensions.end(), f);
            slot = d->field_count() + int(it - extensions.begin());
            if (it == extensions.end()) {
                extensions.push_back(f);
                if (count == localCounts) {
                    counts.assign(localCounts, localCounts + d->field_count());
                }
                counts.push_back(0);
                count = counts.data();
                store.counts = count;
            }
        }
        int want = df ? df->wire : -1;
        bool packed = df && df->repeated && wire == 2 && want != 2 && want != 3;
        if (!df || (wire != want && !packed)) {
            r.Skip(wire, number);
            continue;
        }
        if (packed) {
            std::string_view list = r.Bytes();
            WireReader items{reinterpret_cast<const uint8_t*>(list.data()), reinterpret_cast<const uint8_t*>(list.data()) + list.size()};
            while (r.ok && items.ok && items.p < items.end) {
                store.Begin(*df, slot);
                if (!PushWireValue(L, items, *df)) {
                    store.Drop(*df);
                    continue;
                }
                if (!items.ok) {
                    lua_settop(L, 7);
                    break;
                }
                store.End(*df, slot);
            }
            if (!items.ok) r.ok = false;
            continue;
        }
        if (df->message) {
            if (wire != 2) {
                r.Skip(wire, number);
                continue;
            }
            std::string_view sub = r.Bytes();
            if (!r.ok) break;
            // The callback may change the target: a list's array is looked up again after it.
            if (!df->repeated) store.Begin(*df, slot);
            lua_pushvalue(L, 2);
            if (df->extension) {
                const std::string& subType = df->f->message_type()->full_name();
                lua_pushlstring(L, subType.data(), subType.size());
            } else {
                lua_rawgeti(L, keys, 2 * df->index + 2);
            }
            lua_pushlstring(L, sub.data(), sub.size());
            lua_call(L, 2, 1);
            store.arraySlot = -1;
            if (df->repeated) store.Begin(*df, slot);
            store.End(*df, slot);
            continue;
        }
        store.Begin(*df, slot);
        if (!PushWireValue(L, r, *df)) {
            store.Drop(*df);
            continue;
        }
        if (!r.ok) {
            lua_settop(L, 7);
            break;
        }
        store.End(*df, slot);
    }
    if (!r.ok) {
        env->lastError = "malformed data for " + d->full_name();
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_pushboolean(L, 1);
    return 1;
}

// Every function raises a native failure as a Lua error, after the C++
// frames have been left.
std::string g_failure;  // the message of the failure being raised

[[gnu::noinline]] int RaiseFailure(lua_State* L) {
    luaL_where(L, 1);
    lua_pushlstring(L, g_failure.data(), g_failure.size());
    std::string().swap(g_failure);
    lua_concat(L, 2);
    return lua_error(L);
}

template <lua_CFunction F>
int Guarded(lua_State* L) {
    try {
        return F(L);
    } catch (const std::exception& e) {
        g_failure = e.what();
    }
    return RaiseFailure(L);
}

const luaL_Reg kFunctions[] = {
    {"_env_new", Guarded<EnvNew>},
    {"_env_register", Guarded<EnvRegister>},
    {"_env_type", Guarded<EnvType>},
    {"_env_enum_id", Guarded<EnvEnumId>},
    {"_last_error", Guarded<LastError>},
    {"_gc", Guarded<Gc>},
    {"_add_rmessage", Guarded<AddRmessage>},
    {"_add_pattern", Guarded<AddPattern>},
    {"_wmessage_new", Guarded<WNew>},
    {"_wmessage_delete", Guarded<WDelete>},
    {"_wmessage_message", Guarded<WMessage>},
    {"_wmessage_integer", Guarded<WInteger>},
    {"_wmessage_real", Guarded<WReal>},
    {"_wmessage_string", Guarded<WString>},
    {"_wmessage_int32", Guarded<WInt32>},
    {"_wmessage_int64", Guarded<WInt64>},
    {"_wmessage_int52", Guarded<WInt52>},
    {"_wmessage_uint52", Guarded<WUint52>},
    {"_wmessage_buffer", Guarded<WBuffer>},
    {"_wmessage_buffer_string", Guarded<WBufferString>},
    {"_rmessage_new", Guarded<RNew>},
    {"_rmessage_delete", Guarded<RDelete>},
    {"_rmessage_integer", Guarded<RInteger>},
    {"_rmessage_int32", Guarded<RInt32>},
    {"_rmessage_int64", Guarded<RInt64>},
    {"_rmessage_int52", Guarded<RInt52>},
    {"_rmessage_uint52", Guarded<RUint52>},
    {"_rmessage_real", Guarded<RReal>},
    {"_rmessage_string", Guarded<RString>},
    {"_rmessage_message", Guarded<RMessage>},
    {"_rmessage_size", Guarded<RSize>},
    {"_decode", Guarded<Decode>},
    {"_pattern_new", Guarded<PatternNew>},
    {"_pattern_delete", Guarded<PatternDelete>},
    {"_pattern_size", Guarded<PatternSize>},
    {"_pattern_pack", Guarded<PatternPack>},
    {"_pattern_unpack", Guarded<PatternUnpack>},
    {nullptr, nullptr},
};

}  // namespace

int luaopen_protobuf_c(lua_State* L) {
    pbschema::InstallProtobufLogHandler();
    // Also makes the global table `protobuf` with the module as its field `c`.
    luaL_register(L, "protobuf.c", kFunctions);
    return 1;
}

}  // namespace engine::lua
