// The `pb` module: schemas from serialized FileDescriptorSets, Lua tables
// encoded to and decoded from the protobuf wire format by walking the table
// and the bytes directly against the schema's field layouts.
//
// Behaviour follows the module the scripts were written against: type names
// with or without the leading dot; lenient, additive loading; unknown keys
// ignored on encode; the options, default tables, hooks and states of that
// module. The companion modules (pb.io, pb.conv, pb.buffer, pb.slice,
// pb.unsafe) are not built, so data arguments are Lua strings.
#include <google/protobuf/descriptor.pb.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/lua/LuaInt64.h"
#include "engine/lua/LuaNativeModules.h"
#include "engine/lua/LuaPbSchema.h"

namespace engine::lua {

namespace {

namespace gp = google::protobuf;
using namespace pbschema;

// Calls from Lua enter through Run, which hands a function body its state object at stack index 1
// and turns C++ exceptions into Lua errors. Loading fills the state's schema and anchors field
// names as Lua strings; encoding relies on this, because it finds fields by the key's string
// pointer. Encoder recurses over Lua tables and appends to a Buffer, while Decoder recurses over
// bytes and builds tables, then applies defaults, metatables and hooks. A generation counter ties
// cached types to the schema, so code that changes the schema has to raise it.
enum class Int64Mode : uint8_t { Number, String, HexString };
// Auto fills defaults for proto3 types only, None for no type, Use for every type. Metatable
// leaves absent scalars out of the table and serves them from a shared defaults table set as its
// metatable.
enum class Defaults : uint8_t { Auto, None, Use, Metatable };

// Bounds the recursion of encoding, decoding and group skipping, so that deeply nested input ends
// in an error before it exhausts the native stack.
constexpr int kMaxDepth = 1000;

// Lives inside a Lua userdata and is built with placement new, so its destructor runs from __gc.
// The schema and flags are here; whatever Lua's collector must see sits in the userdata's
// environment table.
struct PbState {
    Schema schema;
    uint64_t generation = 0;  // bumped on every schema change
    bool enumAsName = true;
    Int64Mode int64Mode = Int64Mode::Number;
    Defaults defaults = Defaults::Auto;
    bool decodeDefaultArray = false;
    bool decodeDefaultMessage = false;
    bool encodeDefaults = false;
    bool encodeOrder = false;
    bool hooks = false;
    bool encodeHooks = false;
    bool arrayMeta = false, mapMeta = false;  // "*array" / "*map" metatables are set
    // Hashes and compares the pointer, not the text. That works because Lua interns strings, and
    // only while the string stays anchored; a collected string's address could be reused for a
    // different name.
    std::unordered_map<const char*, Type*> typeCache;  // by anchored Lua string
    // The generation under which typeCache was filled. When it differs from `generation`,
    // CheckType empties the cache before looking anything up, so no Type pointer outlives a schema
    // change there.
    uint64_t typeCacheGeneration = 0;
};

// The state's Lua-side tables live in its environment table:
//   [1] anchored field-name strings, [2] decode hooks, [3] encode hooks,
//   [4] default tables, [5] "*array" / "*map" metatables.
//   [6] per type, the array of its field names by field position.
enum Slot { kAnchors = 1, kHooks = 2, kEncodeHooks = 3, kDefaultTables = 4, kMetatables = 5, kNames = 6 };

const char kStateMeta[] = "pb.State";
// Only the address matters: as a light userdata it is the registry key of the current state, and
// it cannot clash with string keys. The registry belongs to one Lua universe, so each universe has
// its own current state.
char kCurrentKey;

// A type of its own lets LoadBytes and Pack catch the module's own failures and let others, such
// as std::bad_alloc, travel on to Run.
struct PbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& m) { throw PbError(m); }

// Failures of the hot paths, kept out of line.
[[noreturn, gnu::cold, gnu::noinline]] void FailField(const char* before, std::string_view value, const char* middle,
                                                      const std::string& field, const char* after = "") {
    Fail(std::string(before) + std::string(value) + middle + field + after);
}

// Lua frees the userdata block itself but knows nothing of the heap memory held by the schema and
// the cache, so the destructor is called by hand and the block is not deleted.
int StateGc(lua_State* L) {
    auto* s = static_cast<PbState*>(luaL_checkudata(L, 1, kStateMeta));
    s->~PbState();
    return 0;
}

// Declared early because NewState needs the method table, while the method list names functions
// defined further down.
void PushMethods(lua_State* L);

// Leaves the new userdata on top of the stack. The metatable is filled only by the first state,
// since luaL_newmetatable answers 0 and pushes the existing one afterwards.
PbState* NewState(lua_State* L) {
    auto* s = new (lua_newuserdata(L, sizeof(PbState))) PbState();
    if (luaL_newmetatable(L, kStateMeta)) {
        lua_pushcfunction(L, StateGc);
        lua_setfield(L, -2, "__gc");
        lua_pushliteral(L, "pb.State");
        lua_setfield(L, -2, "__name");
        PushMethods(L);
        lua_setfield(L, -2, "__index");
    }
    // Set only after the constructor has run, so __gc can never meet a block without a live
    // PbState in it.
    lua_setmetatable(L, -2);
    lua_createtable(L, 6, 0);
    // One table per Slot value, 1 to 6. PushSlot's users index the result without a check, so a
    // new slot needs this loop, the size hint and the loop in Clear extended.
    for (int i = 1; i <= 6; ++i) {
        lua_newtable(L);
        lua_rawseti(L, -2, i);
    }
    lua_setfenv(L, -2);
    return s;
}

// Pushes the current state (made on first use) and answers it.
PbState* PushState(lua_State* L) {
    lua_pushlightuserdata(L, &kCurrentKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // The userdata stays on the stack above whatever the caller had, which also keeps it from
    // being collected while the returned pointer is in use.
    if (lua_isuserdata(L, -1)) return static_cast<PbState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    PbState* s = NewState(L);
    lua_pushlightuserdata(L, &kCurrentKey);
    // The registry entry takes a copy, so the original userdata remains on top as the pushed
    // result.
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return s;
}

// Pushes table `slot` of the state at `stateIdx`.
void PushSlot(lua_State* L, int stateIdx, int slot) {
    lua_getfenv(L, stateIdx);
    lua_rawgeti(L, -1, slot);
    lua_remove(L, -2);
}

// Runs `body` with a state at stack index 1 in front of its `nargs`
// arguments; C++ failures become Lua errors once the C++ frames are gone.
template <int (*Body)(lua_State*, PbState&, int)>
int Run(lua_State* L, int nargs) {
    // Declared outside the try block so that the text outlives the exception and the body's
    // locals, all of which are gone before lua_error is reached.
    std::string message;
    {
        // The state stays at index 1 for the whole body. This keeps it alive even if a hook makes
        // another state current and the registry drops its reference.
        auto* s = static_cast<PbState*>(lua_touserdata(L, 1));
        try {
            return Body(L, *s, nargs);
        } catch (const std::exception& e) {
            message = e.what();
        }
    }
    lua_pushlstring(L, message.data(), message.size());
    // lua_error may leave by longjmp and skip destructors, so the string's heap block is released
    // first. Lua already holds its own copy of the text.
    std::string().swap(message);
    return lua_error(L);
}

// A function of the module: on the current state.
template <int (*Body)(lua_State*, PbState&, int)>
int Api(lua_State* L) {
    // Counted before the state is pushed, so nargs covers only what the script passed.
    int nargs = lua_gettop(L);
    PushState(L);
    lua_insert(L, 1);
    return Run<Body>(L, nargs);
}

// A method of a state object: on that state.
template <int (*Body)(lua_State*, PbState&, int)>
int Method(lua_State* L) {
    // Checked before the cast in Run, which trusts index 1 to be a pb.State. The arguments already
    // follow the state here, hence the top minus one.
    luaL_checkudata(L, 1, kStateMeta);
    return Run<Body>(L, lua_gettop(L) - 1);
}

// A closure on the state in its first upvalue (iterators).
template <int (*Body)(lua_State*, PbState&, int)>
int Bound(lua_State* L) {
    // The state travels as an upvalue, so a running loop keeps walking the state it started on
    // even when another one is made current inside the loop.
    int nargs = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    return Run<Body>(L, nargs);
}
// Inside a body, argument n is at stack index n + 1.
inline int Arg(int n) { return n + 1; }

std::string ArgError(int n, const char* fn, const std::string& what) {
    return "bad argument #" + std::to_string(n) + " to '" + fn + "' (" + what + ")";
}

// Takes numbers as well as strings, as Lua's own string functions do; lua_tolstring then turns the
// stack slot itself into a string. The result is a copy, so it may outlive the argument.
std::string CheckString(lua_State* L, int n, const char* fn) {
    size_t len = 0;
    const char* s = lua_type(L, Arg(n)) == LUA_TSTRING || lua_type(L, Arg(n)) == LUA_TNUMBER ? lua_tolstring(L, Arg(n), &len) : nullptr;
    if (!s) Fail(ArgError(n, fn, std::string("string expected, got ") + luaL_typename(L, Arg(n))));
    return std::string(s, len);
}

// Binary data must be a real string; numbers are refused. The view points into Lua's memory and
// may contain zero bytes, and it holds only while the argument stays on the stack.
std::string_view CheckData(lua_State* L, int n, const char* fn) {
    if (lua_type(L, Arg(n)) != LUA_TSTRING) Fail(ArgError(n, fn, std::string("string expected, got ") + luaL_typename(L, Arg(n))));
    size_t len = 0;
    const char* s = lua_tolstring(L, Arg(n), &len);
    return {s, len};
}

// Looks for the name's interned pointer first and falls back to a schema lookup by text. A miss
// that finds a type is anchored and cached, so the next call with the same name costs one hash
// lookup and no copy.
Type* CheckType(lua_State* L, PbState& s, int n, const char* fn) {
    // Names seen before are found by their interned string, anchored in the state.
    if (s.typeCacheGeneration != s.generation) {
        s.typeCache.clear();
        s.typeCacheGeneration = s.generation;
    }
    if (lua_type(L, Arg(n)) == LUA_TSTRING) {
        auto it = s.typeCache.find(lua_tostring(L, Arg(n)));
        if (it != s.typeCache.end()) return it->second;
    }
    std::string name = CheckString(L, n, fn);
    Type* t = s.schema.Live(name);
    if (!t) Fail(ArgError(n, fn, "type '" + name + "' does not exists"));
    PushSlot(L, 1, kAnchors);
    // The string is stored as a key in the anchors table before its pointer enters typeCache,
    // because the cache entry holds good only as long as this very string object lives.
    lua_pushvalue(L, Arg(n));
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    s.typeCache.emplace(lua_tostring(L, Arg(n)), t);
    return t;
}

// Enums live in the same name space as messages but have no fields to encode, so they are reported
// just like a missing type.
Type* CheckMessageType(lua_State* L, PbState& s, int n, const char* fn) {
    Type* t = CheckType(L, s, n, fn);
    if (t->kind == Kind::Enum) Fail(ArgError(n, fn, "type '" + t->name + "' does not exists"));
    return t;
}

// Anchors the names of the given types' fields as Lua strings, so that a
// key's string pointer identifies its field.
void AnchorNames(lua_State* L, int stateIdx, const std::vector<Type*>& types) {
    PushSlot(L, stateIdx, kAnchors);
    PushSlot(L, stateIdx, kNames);
    for (Type* t : types) {
        for (auto& f : t->fields) {
            lua_pushlstring(L, f->name.data(), f->name.size());
            // The pointer survives the string leaving the stack because the string becomes a key
            // of the anchors table two lines below. A table key with equal text has the same
            // pointer, which is what encoding compares.
            f->key = lua_tostring(L, -1);
            lua_pushboolean(L, 1);
            lua_rawset(L, -4);
        }
        // Called only once all the keys of the type are in place.
        t->Index();
        // Decoding pushes names from this array instead of interning them again.
        lua_pushlightuserdata(L, t);
        lua_createtable(L, int(t->fields.size()), 0);
        for (auto& f : t->fields) {
            lua_pushlstring(L, f->name.data(), f->name.size());
            // Field positions count from 0 and Lua arrays from 1, so the name of the field at
            // position 0 is in slot 1. PushName applies the same shift.
            lua_rawseti(L, -2, f->index + 1);
        }
        // Replaces an earlier array for the same type, so loading more fields or removing one
        // leaves names and positions in step.
        lua_rawset(L, -3);
    }
    lua_pop(L, 2);
}

// ---- numbers ----

bool NumberToBits(double d, uint64_t& out) {
    if (std::isnan(d)) return false;
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        out = uint64_t(int64_t(d));
        return true;
    }
    if (d >= 0 && d < 18446744073709551616.0) {
        out = uint64_t(d);
        return true;
    }
    return false;
}

// "#", "+" and "-" characters, then decimal digits or 0x hex digits.
bool ParseInteger(const char* p, size_t len, uint64_t& out) {
    size_t i = 0;
    bool neg = false;
    while (i < len && (p[i] == '#' || p[i] == '+' || p[i] == '-')) neg ^= p[i++] == '-';
    uint64_t v = 0;
    if (i + 1 < len && p[i] == '0' && (p[i + 1] == 'x' || p[i + 1] == 'X')) {
        i += 2;
        if (i == len) return false;
        for (; i < len; ++i) {
            char c = p[i];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            v = v << 4 | uint64_t(d);
        }
    } else {
        if (i == len) return false;
        for (; i < len; ++i) {
            if (p[i] < '0' || p[i] > '9') return false;
            v = v * 10 + uint64_t(p[i] - '0');
        }
    }
    // Negation is done on the unsigned value, so -9223372036854775808 also comes out right without
    // signed overflow.
    out = neg ? 0 - v : v;
    return true;
}

// ---- output buffer ----

class Buffer {
public:
    // Starts in the 256-byte array inside the object and moves to the heap when that is full.
    // Copying is forbidden because data_ may point into the object itself.
    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() {
        // Runs when an encode error unwinds as well, since Fail throws a C++ exception, so a
        // half-written message does not leak.
        if (data_ != inline_) delete[] data_;
    }
    char* data() { return data_; }
    size_t size() const { return size_; }
    void Reserve(size_t more) {
        if (size_ + more > cap_) [[unlikely]] Grow(more);
    }
    void Byte(uint8_t b) {
        Reserve(1);
        data_[size_++] = char(b);
    }
    [[gnu::always_inline]] void Varint(uint64_t v) {
        // Ten bytes hold any 64-bit value at seven bits each, so one capacity check covers the
        // whole loop.
        Reserve(10);
        if (v < 0x80) {
            data_[size_++] = char(v);
            return;
        }
        while (v >= 0x80) {
            data_[size_++] = char(uint8_t(v) | 0x80);
            v >>= 7;
        }
        data_[size_++] = char(v);
    }
    void Fixed32(uint32_t v) {
        Reserve(4);
        // Shifting writes the low byte first whatever the host's byte order, as the wire format
        // demands.
        for (int i = 0; i < 4; ++i) data_[size_++] = char(v >> (8 * i));
    }
    void Fixed64(uint64_t v) {
        Reserve(8);
        for (int i = 0; i < 8; ++i) data_[size_++] = char(v >> (8 * i));
    }
    void Bytes(const char* p, size_t n) {
        Reserve(n);
        std::memcpy(data_ + size_, p, n);
        size_ += n;
    }
    // A length prefix is reserved as one byte and widened once the body is known.
    size_t BeginLength() {
        Byte(0);
        return size_;
    }
    void EndLength(size_t start) {
        size_t len = size_ - start;
        int extra = 0;
        // Counts the prefix bytes needed beyond the reserved one. A body of 300 bytes leaves 300
        // >> 7 = 2, so extra is 1: the body moves up by one and the prefix becomes AC 02. Bodies
        // under 128 bytes are not moved.
        for (size_t v = len; v >= 0x80; v >>= 7) ++extra;
        if (extra) {
            Reserve(size_t(extra));
            // Source and target overlap, so memmove is required. Nested messages widen from the
            // inside out, so an outer length already counts the inner shifts.
            std::memmove(data_ + start + extra, data_ + start, len);
            size_ += size_t(extra);
        }
        // Taken after Reserve, which may have replaced data_. The prefix begins at the reserved
        // byte just before the body.
        char* p = data_ + start - 1;
        size_t v = len;
        while (v >= 0x80) {
            *p++ = char(uint8_t(v) | 0x80);
            v >>= 7;
        }
        *p = char(v);
    }
    // Only for cutting back to an earlier size; the dropped bytes stay in memory and are
    // overwritten by later writes.
    void Truncate(size_t n) { size_ = n; }

private:
    [[gnu::noinline]] void Grow(size_t more) {
        // Doubling keeps repeated appends cheap on average, and the loop covers a single large
        // append that one doubling would not fit.
        size_t cap = cap_ * 2;
        while (cap < size_ + more) cap *= 2;
        char* p = new char[cap];
        std::memcpy(p, data_, size_);
        // The first block is the inline array, which must not be passed to delete[].
        if (data_ != inline_) delete[] data_;
        data_ = p;
        cap_ = cap;
    }
    char inline_[256];
    char* data_ = inline_;
    size_t size_ = 0;
    size_t cap_ = sizeof inline_;
};

// The field number sits above three bits of wire type: field 1 with wire type 2 gives 1 << 3 | 2 =
// 10, a single byte.
[[gnu::always_inline]] inline void Tag(Buffer& b, int number, int wire) { b.Varint(uint64_t(uint32_t(number) << 3 | uint32_t(wire))); }

// ---- hooks ----

// Calls hook `slot` of `t` on the value at the top of the stack; a non-nil
// answer replaces it. The schema may not change under the caller.
void RunHook(lua_State* L, PbState& s, int stateIdx, int slot, Type* t) {
    // A hook may call back into this module, for instance load or clear. The callers hold Type and
    // Field pointers across the call, so a changed generation is an error and they do not go on.
    uint64_t gen = s.generation;
    PushSlot(L, stateIdx, slot);
    lua_pushlightuserdata(L, t);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    // The stack is then as it was on entry, with the value still on top.
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, -2);
    // A protected call, so a Lua error in the hook returns here and becomes a C++ exception.
    // Otherwise it would jump over the C++ frames below, whose vectors and buffers need their
    // destructors.
    if (lua_pcall(L, 1, 1, 0) != 0) {
        std::string m = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error in hook";
        lua_pop(L, 1);
        Fail(m);
    }
    if (s.generation != gen) {
        lua_pop(L, 1);
        Fail("schema changed inside a hook of '" + t->name + "'");
    }
    // A nil answer keeps the original value, which lets a hook change a table in place and return
    // nothing. Either way the stack height equals that on entry.
    if (lua_isnil(L, -1)) lua_pop(L, 1);
    else lua_replace(L, -2);
}

// ---- encode ----

struct Encoder {
    Encoder(lua_State* l, PbState& st, int idx, Buffer& buf) : L(l), s(st), stateIdx(idx), b(buf) {}
    lua_State* L;
    PbState& s;
    int stateIdx;
    Buffer& b;
    // Nesting level shared by the recursive Message calls. It is not wound back after a failure,
    // as the exception ends the use of this encoder.
    int depth = 0;

    [[noreturn, gnu::cold, gnu::noinline]] void Expected(const char* what, const Field* f, int idx) {
        Fail(std::string(what) + " expected for field '" + f->name + "', got " + luaL_typename(L, idx));
    }

    // Yields the value as raw 64-bit two's complement; Scalar then narrows or zigzags it for the
    // field's type. Numbers, integer text and boxed 64-bit integers are taken, with plain numbers
    // tested first as the common case.
    uint64_t Integer(const Field* f, int idx) { return Integer(f, idx, lua_type(L, idx)); }
    uint64_t Integer(const Field* f, int idx, int t) {
        uint64_t v = 0;
        if (t == LUA_TNUMBER) [[likely]] {
            if (!NumberToBits(lua_tonumber(L, idx), v)) [[unlikely]] FailField("integer overflow", "", " at field '", f->name, "'");
            return v;
        }
        if (t == LUA_TSTRING) {
            size_t len = 0;
            const char* p = lua_tolstring(L, idx, &len);
            if (!ParseInteger(p, len, v)) [[unlikely]] Expected("number/'#number'", f, idx);
            return v;
        }
        if (auto boxed = LuaInt64::To(L, idx)) return uint64_t(*boxed);
        Expected("number/'#number'", f, idx);
    }

    // Numeric strings such as "1.5" are taken too. lua_tonumber leaves the slot unchanged, which
    // matters when the slot is a map key that lua_next still needs.
    double Real(const Field* f, int idx, int t) {
        if (t == LUA_TNUMBER || (t == LUA_TSTRING && lua_isnumber(L, idx))) return lua_tonumber(L, idx);
        Expected("number", f, idx);
    }

    // A number passes through whether or not the enum defines it. A string is tried as a value
    // name first and only then as integer text, so "#3" gives 3 unless a value bears that very
    // name.
    int EnumNumber(const Field* f, int idx, int t) {
        if (t == LUA_TNUMBER) return int(uint32_t(Integer(f, idx, t)));
        if (t == LUA_TSTRING) {
            size_t len = 0;
            const char* p = lua_tolstring(L, idx, &len);
            auto it = f->ref->valueByName.find(std::string(p, len));
            if (it != f->ref->valueByName.end()) return it->second;
            // Not a name: the integer texts of any 64-bit option ("#..." too).
            uint64_t v = 0;
            if (ParseInteger(p, len, v)) return int(uint32_t(v));
            FailField("can not encode unknown enum '", {p, len}, "' at field '", f->name, "'");
        }
        return int(uint32_t(Integer(f, idx, t)));
    }

    // Writes one value of `f` (no tag when `bare`, as inside a packed list).
    // `skipZero` drops a zero scalar. Answers false when nothing was written.
    [[gnu::always_inline]] bool Scalar(const Field* f, int idx, bool bare, bool skipZero) {
        int lt = lua_type(L, idx);
        switch (f->type) {
            case kDouble: case kFloat: {
                double d = Real(f, idx, lt);
                // Minus zero is still written: it equals 0 in comparison, but its sign bit would
                // be lost if it were dropped.
                if (skipZero && d == 0 && !std::signbit(d)) return false;
                if (!bare) Tag(b, f->number, f->type == kDouble ? 1 : 5);
                if (f->type == kDouble) {
                    uint64_t bits;
                    // The bit pattern is copied, as the wire carries the IEEE representation and
                    // not a converted integer.
                    std::memcpy(&bits, &d, 8);
                    b.Fixed64(bits);
                } else {
                    float x = float(d);
                    uint32_t bits;
                    std::memcpy(&bits, &x, 4);
                    b.Fixed32(bits);
                }
                return true;
            }
            case kBool: {
                // Follows Lua truth, so only nil and false count as false; the number 0 and an
                // empty string are written as 1.
                bool v = lua_toboolean(L, idx) != 0;
                if (skipZero && !v) return false;
                if (!bare) Tag(b, f->number, 0);
                b.Byte(v ? 1 : 0);
                return true;
            }
            case kString: case kBytes: {
                // Numbers are not turned into text here. Besides being strict, this avoids
                // lua_tolstring rewriting a numeric map key in its slot, which would upset
                // lua_next.
                if (lt != LUA_TSTRING) [[unlikely]] Expected("string", f, idx);
                size_t len = 0;
                const char* p = lua_tolstring(L, idx, &len);
                if (skipZero && len == 0) return false;
                if (!bare) Tag(b, f->number, 2);
                b.Varint(len);
                b.Bytes(p, len);
                return true;
            }
            case kEnum: {
                int v = EnumNumber(f, idx, lt);
                if (skipZero && v == 0) return false;
                if (!bare) Tag(b, f->number, 0);
                // Sign-extended to 64 bits, so a negative enum number takes ten bytes, as protobuf
                // does.
                b.Varint(uint64_t(int64_t(v)));
                return true;
            }
            default: break;
        }
        uint64_t v = Integer(f, idx, lt);
        switch (f->type) {
            // Keeps the low 32 bits and extends the sign: -1 becomes 64 one bits and a ten-byte
            // varint. Writing only 32 bits would not match the protobuf encoding of negative int32
            // values.
            case kInt32: v = uint64_t(int64_t(int32_t(uint32_t(v)))); break;
            case kUInt32: case kFixed32: case kSFixed32: v = uint32_t(v); break;
            case kSInt32: {
                auto x = int32_t(uint32_t(v));
                // Zigzag maps small negative numbers to small unsigned ones: for x = -3, FFFFFFFA
                // xor FFFFFFFF gives 5. The left shift is on the unsigned value, and the right
                // shift spreads the sign over all bits.
                v = uint32_t((uint32_t(x) << 1) ^ uint32_t(x >> 31));
                break;
            }
            case kSInt64: {
                auto x = int64_t(v);
                v = (uint64_t(x) << 1) ^ uint64_t(x >> 63);
                break;
            }
            default: break;
        }
        if (skipZero && v == 0) return false;
        // Fixed 64-bit types use wire type 1, fixed 32-bit types 5, and all remaining integer
        // types are varints.
        int wire = f->type == kFixed64 || f->type == kSFixed64 ? 1 : f->type == kFixed32 || f->type == kSFixed32 ? 5 : 0;
        if (!bare) Tag(b, f->number, wire);
        if (wire == 1) b.Fixed64(v);
        else if (wire == 5) b.Fixed32(uint32_t(v));
        else b.Varint(v);
        return true;
    }

    void Message(Type* t, int idx);

    // One value of `f` at `idx`, with its tag.
    [[gnu::always_inline]] void Value(const Field* f, int idx, bool skipZero) {
        Type* ref = f->ref;
        bool hooked = ref && s.encodeHooks && ref->encodeHook;
        if (hooked) {
            // The hook works on a pushed copy, so its answer replaces neither the caller's slot
            // nor the entry in the script's table. From here on idx names the copy.
            lua_pushvalue(L, idx);
            RunHook(L, s, stateIdx, kEncodeHooks, ref);
            idx = lua_gettop(L);
        }
        if (f->type == kMessage || f->type == kGroup) {
            if (!lua_istable(L, idx)) [[unlikely]] FailField("table expected at field '", f->name, "', got ", luaL_typename(L, idx));
            if (f->type == kGroup) {
                // A group has no length: its body lies between a start tag and an end tag with the
                // same field number.
                Tag(b, f->number, 3);
                Message(ref, idx);
                Tag(b, f->number, 4);
            } else {
                Tag(b, f->number, 2);
                size_t start = b.BeginLength();
                Message(ref, idx);
                b.EndLength(start);
            }
        } else {
            Scalar(f, idx, false, skipZero);
        }
        if (hooked) lua_pop(L, 1);
    }

    // Writes each table pair as one length-delimited entry message with the key as field 1 and the
    // value as field 2. The order is that of lua_next, so it is not fixed.
    void MapEntries(const Field* f, int idx) {
        Type* entry = f->ref;
        const Field* kf = entry->FieldByNumber(1);
        const Field* vf = entry->FieldByNumber(2);
        // lua_next leaves key and value in the two slots above this top.
        const int top = lua_gettop(L) + 2;
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            Tag(b, f->number, 2);
            size_t start = b.BeginLength();
            // Zero keys and values are written out, since skipZero is false: {[0] = 0} still
            // yields an entry with both fields present.
            if (kf) Value(kf, top - 1, false);
            if (vf && !(vf->ref && vf->ref->dead)) Value(vf, top, false);
            b.EndLength(start);
            // Removes only the value; the key has to stay on top for the next lua_next.
            lua_pop(L, 1);
        }
    }

    void Repeated(const Field* f, int idx) {
        // Packed elements share one tag and one length and carry no tags of their own, so they go
        // straight to Scalar. All other lists write a full tagged record per element.
        if (f->packed) {
            // Remembers the size before the tag, so that an empty proto3 list can take back both
            // the tag and its length byte.
            size_t mark = b.size();
            Tag(b, f->number, 2);
            size_t start = b.BeginLength();
            int n = 0;
            for (int i = 1;; ++i) {
                lua_rawgeti(L, idx, i);
                // The first nil ends the list: {1, nil, 3} writes only the 1.
                if (lua_isnil(L, -1)) {
                    lua_pop(L, 1);
                    break;
                }
                bool hooked = f->ref && s.encodeHooks && f->ref->encodeHook;
                // No copy is needed here, unlike in Value, because the element is already a
                // temporary at the top of the stack and the hook may replace it there.
                if (hooked) RunHook(L, s, stateIdx, kEncodeHooks, f->ref);
                Scalar(f, lua_gettop(L), true, false);
                lua_pop(L, 1);
                ++n;
            }
            // proto2 keeps an empty list as an empty record, proto3 writes nothing.
            if (n == 0 && f->proto3) b.Truncate(mark);
            else b.EndLength(start);
            return;
        }
        const int item = lua_gettop(L) + 1;
        for (int i = 1;; ++i) {
            lua_rawgeti(L, idx, i);
            if (lua_isnil(L, item)) {
                lua_pop(L, 1);
                break;
            }
            Value(f, item, false);
            lua_pop(L, 1);
        }
    }

    [[gnu::always_inline]] void FieldValue(const Field* f, int idx) {
        // A field whose message or enum type was cleared is left out silently, whatever value the
        // table holds for it.
        if (f->ref && f->ref->dead) return;
        if (f->label == Label::Repeated) {
            if (!lua_istable(L, idx)) Fail("table expected at field '" + f->name + "', got " + luaL_typename(L, idx));
            if (f->ref && f->ref->kind == Kind::Map) MapEntries(f, idx);
            else Repeated(f, idx);
            return;
        }
        // Zero dropping is the field's own trait from the schema, and the encode_default_values
        // option switches it off. List elements never drop zeros, as that would change the list's
        // length.
        Value(f, idx, f->skipZero && !s.encodeDefaults);
    }
};

void Encoder::Message(Type* t, int idx) {
    if (++depth > kMaxDepth) Fail("message nesting too deep at type '" + t->name + "'");
    // Reserves slots for this level only; each nested message asks again on entry.
    if (!lua_checkstack(L, 8)) Fail("stack overflow");
    // Walking the fields instead of the table gives the same byte order for equal content. It
    // costs one lookup per schema field, even for absent ones.
    if (s.encodeOrder) {
        for (auto& f : t->fields) {
            lua_pushlstring(L, f->name.data(), f->name.size());
            lua_rawget(L, idx);
            if (!lua_isnil(L, -1)) FieldValue(f.get(), lua_gettop(L));
            lua_pop(L, 1);
        }
    } else {
        int key = lua_gettop(L) + 1;
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            // The type test must come first: lua_tostring on a number key would turn the key into
            // a string in place, and lua_next could then no longer find its position.
            if (lua_type(L, key) == LUA_TSTRING)
                if (const Field* f = t->FieldByKey(lua_tostring(L, key))) FieldValue(f, key + 1);
            // Drops the value and leaves the key, whichever branch was taken above.
            lua_settop(L, key);
        }
    }
    --depth;
}

// Encodes the table at `idx` as `t`, running its own encode hook first.
void EncodeTop(lua_State* L, PbState& s, int stateIdx, Type* t, int idx, Buffer& b) {
    Encoder e{L, s, stateIdx, b};
    // Nested messages get their hook from Value, but the outermost one belongs to no field, so it
    // is run here. The table check follows, because the hook may answer something else.
    if (s.encodeHooks && t->encodeHook) {
        lua_pushvalue(L, idx);
        RunHook(L, s, stateIdx, kEncodeHooks, t);
        idx = lua_gettop(L);
    }
    if (!lua_istable(L, idx)) Fail("table expected, got " + std::string(luaL_typename(L, idx)));
    e.Message(t, idx);
}

// ---- decode ----

void PushDefaultsTable(lua_State* L, PbState& s, int stateIdx, Type* t);

const char* WireName(int w) {
    static const char* const n[] = {"varint", "64bit", "bytes", "gstart", "gend", "32bit", "unknown(6)", "unknown(7)"};
    return n[w & 7];
}

// Reads pointers forward through the input: helpers take `p` by reference and leave it after what
// they consumed. `base` serves only to report offsets, and may be null where no bytes are read, as
// when default tables are built.
struct Decoder {
    Decoder(lua_State* l, PbState& st, int idx, const uint8_t* b) : L(l), s(st), stateIdx(idx), base(b) {}
    lua_State* L;
    PbState& s;
    int stateIdx;
    const uint8_t* base;
    int depth = 0;

    size_t Offset(const uint8_t* p) const { return size_t(p - base); }

    // Gathers seven bits per byte, lowest first: AC 02 gives 0x2C + (2 << 7) = 300. Input that
    // ends early, or ten bytes that all carry the continuation bit, is an error reported at the
    // varint's first byte.
    uint64_t Varint(const uint8_t*& p, const uint8_t* end) {
        uint64_t v = 0;
        const uint8_t* start = p;
        for (int shift = 0; shift < 70; shift += 7) {
            if (p >= end) Fail("invalid varint value at offset " + std::to_string(Offset(start) + 1));
            uint8_t c = *p++;
            if (shift < 64) v |= uint64_t(c & 0x7F) << shift;
            if (!(c & 0x80)) return v;
        }
        Fail("invalid varint value at offset " + std::to_string(Offset(start) + 1));
    }
    uint64_t Fixed(const uint8_t*& p, const uint8_t* end, int n) {
        if (end - p < n) Fail("invalid fixed" + std::to_string(n * 8) + " value at offset " + std::to_string(Offset(p) + 1));
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint64_t(p[i]) << (8 * i);
        p += n;
        return v;
    }
    // Answers the start of the body and moves `p` past its end, so that afterwards the body is the
    // range from the result to `p`. The check against the bytes left comes before the pointer
    // moves.
    const uint8_t* Length(const uint8_t*& p, const uint8_t* end) {
        const uint8_t* at = p;
        uint64_t len = Varint(p, end);
        // Compared as unsigned 64-bit values, so a huge length cannot wrap into a small or
        // negative one.
        if (len > uint64_t(end - p)) Fail("invalid bytes length: " + std::to_string(len) + " (at offset " + std::to_string(Offset(at) + 1) + ")");
        const uint8_t* q = p;
        p += len;
        return q;
    }
    // Passes over one value of an unknown field. An end-group tag has no value of its own and
    // lands in the default case as an error.
    void Skip(int wire, int number, const uint8_t*& p, const uint8_t* end, int level = 0) {
        switch (wire) {
            case 0: Varint(p, end); return;
            case 1: Fixed(p, end, 8); return;
            case 2: Length(p, end); return;
            case 5: Fixed(p, end, 4); return;
            case 3: {
                if (level > kMaxDepth) Fail("group nesting too deep at offset " + std::to_string(Offset(p) + 1));
                for (;;) {
                    if (p >= end) Fail("unfinished group at offset " + std::to_string(Offset(p) + 1));
                    uint64_t tag = Varint(p, end);
                    int w = int(tag & 7);
                    if (w == 4) {
                        // Groups must close in order: the end tag has to carry the number of the
                        // group that this call is skipping. Inner groups are consumed whole by the
                        // recursive call.
                        if (int(tag >> 3) != number) Fail("mismatched group end at offset " + std::to_string(Offset(p)));
                        return;
                    }
                    Skip(w, int(tag >> 3), p, end, level + 1);
                }
            }
            default: Fail(std::string("invalid wire type ") + WireName(wire) + " at offset " + std::to_string(Offset(p)));
        }
    }

    void PushInt64(int64_t v, bool isUnsigned) {
        // Values that fit 32 bits stay plain numbers in every mode; the text modes take over only
        // beyond that. An unsigned 4294967295 is pushed as a number, while 5000000000 becomes
        // "#5000000000" in string mode.
        bool small = isUnsigned ? uint64_t(v) <= 0xFFFFFFFFull : (v >= INT32_MIN && v <= int64_t(0xFFFFFFFFll));
        // Through signed 64 bits, so that a value at or above 2^63 comes out
        // negative and encodes back to the same bits.
        if (s.int64Mode == Int64Mode::Number || small) {
            lua_pushnumber(L, lua_Number(v));
            return;
        }
        char buf[40];
        if (s.int64Mode == Int64Mode::String) {
            if (isUnsigned) std::snprintf(buf, sizeof buf, "#%llu", (unsigned long long)uint64_t(v));
            else std::snprintf(buf, sizeof buf, "#%lld", (long long)v);
        } else {
            // The minus sign goes before the 0x, the form ParseInteger reads back: -4294967296
            // becomes "#-0x100000000". The magnitude is computed unsigned so that the lowest int64
            // does not overflow.
            bool neg = !isUnsigned && v < 0;
            std::snprintf(buf, sizeof buf, neg ? "#-0x%llX" : "#0x%llX", (unsigned long long)(neg ? 0 - uint64_t(v) : uint64_t(v)));
        }
        lua_pushstring(L, buf);
    }

    // A number with no name in the enum is pushed as a number even when names are wanted, so
    // unknown values survive a decode and a later encode.
    void PushEnum(Type* e, int number) {
        if (s.enumAsName) {
            auto it = e->valueByNumber.find(number);
            if (it != e->valueByNumber.end()) {
                lua_pushlstring(L, it->second->name.data(), it->second->name.size());
                return;
            }
        }
        lua_pushnumber(L, number);
    }

    // Pushes one scalar of `f` read with wire type `wire` (already checked).
    void PushScalar(const Field* f, const uint8_t*& p, const uint8_t* end) {
        switch (f->type) {
            case kDouble: {
                uint64_t bits = Fixed(p, end, 8);
                double d;
                std::memcpy(&d, &bits, 8);
                lua_pushnumber(L, d);
                return;
            }
            case kFloat: {
                auto bits = uint32_t(Fixed(p, end, 4));
                float x;
                std::memcpy(&x, &bits, 4);
                lua_pushnumber(L, x);
                return;
            }
            case kFixed32: lua_pushnumber(L, lua_Number(uint32_t(Fixed(p, end, 4)))); return;
            case kSFixed32: lua_pushnumber(L, lua_Number(int32_t(uint32_t(Fixed(p, end, 4))))); return;
            case kFixed64: PushInt64(int64_t(Fixed(p, end, 8)), true); return;
            case kSFixed64: PushInt64(int64_t(Fixed(p, end, 8)), false); return;
            case kString: case kBytes: {
                const uint8_t* q = Length(p, end);
                lua_pushlstring(L, reinterpret_cast<const char*>(q), size_t(p - q));
                return;
            }
            default: break;
        }
        // What is left at this point travels as a varint; the fixed-width and length-delimited
        // types have returned above.
        uint64_t v = Varint(p, end);
        switch (f->type) {
            case kInt32: lua_pushnumber(L, lua_Number(int32_t(uint32_t(v)))); return;
            case kUInt32: lua_pushnumber(L, lua_Number(uint32_t(v))); return;
            case kSInt32: {
                auto u = uint32_t(v);
                // Undoes zigzag: for u = 5, 5 >> 1 is 2 and the low bit gives -1, and 2 xor -1 is
                // -3.
                lua_pushnumber(L, lua_Number(int32_t(u >> 1) ^ -int32_t(u & 1)));
                return;
            }
            case kInt64: PushInt64(int64_t(v), false); return;
            case kUInt64: PushInt64(int64_t(v), true); return;
            case kSInt64: PushInt64(int64_t(v >> 1) ^ -int64_t(v & 1), false); return;
            case kBool: lua_pushboolean(L, v != 0); return;
            case kEnum: {
                int number = int32_t(uint32_t(v));
                // A reference that is not an enum type has no value names to look up, so the bare
                // number is pushed.
                if (f->ref->kind == Kind::Enum) PushEnum(f->ref, number);
                else lua_pushnumber(L, number);
                // Enum values have their own decode hook. It sees the name or the number,
                // depending on enum_as_name.
                if (s.hooks && f->ref->hook) RunHook(L, s, stateIdx, kHooks, f->ref);
                return;
            }
            default: lua_pushnil(L); return;
        }
    }

    // Pushes a value of message type `t` from bytes [p, end).
    void PushMessage(Type* t, const uint8_t* p, const uint8_t* end, int group = 0) {
        lua_createtable(L, 0, int(t->fields.size()));
        const uint8_t* q = p;
        Fill(t, q, end, lua_gettop(L), group);
        // Finish may swap the table for a hook's answer, so what ends up on the stack is not
        // always a table.
        Finish(t, lua_gettop(L));
    }

    // Taking the name from the array avoids hashing and interning the text again for each field
    // read. The fallback gives the same interned string.
    void PushName(const Field* f) {
        if (names) lua_rawgeti(L, names, f->index + 1);
        else lua_pushlstring(L, f->name.data(), f->name.size());
    }
    int namesTables = 0;  // stack index of the state's names arrays, when set up
    int names = 0;        // stack index of the names array of the type being filled

    void SetMetatable(int slotKey, int idx) {
        // The flags spare lists and maps an environment lookup when no "*array" or "*map"
        // metatable is set.
        if (!(slotKey == 1 ? s.arrayMeta : s.mapMeta)) return;
        PushSlot(L, stateIdx, kMetatables);
        lua_rawgeti(L, -1, slotKey);
        lua_remove(L, -2);
        if (lua_istable(L, -1)) lua_setmetatable(L, idx);
        else lua_pop(L, 1);
    }

    // Pushes the array or map table of `f` in the table at `t`, made on first use.
    void PushContainer(const Field* f, int t, bool map) {
        PushName(f);
        lua_rawget(L, t);
        if (lua_istable(L, -1)) return;
        lua_pop(L, 1);
        // Room for a few entries: most lists and maps are short.
        lua_createtable(L, map ? 0 : 4, map ? 4 : 0);
        SetMetatable(map ? 2 : 1, lua_gettop(L));
        PushName(f);
        lua_pushvalue(L, -2);
        lua_rawset(L, t);
    }

    // Reads one map entry into two reserved slots, key at top + 1 and value at top + 2, and stores
    // the pair in the table at index `map`. A repeated key or value field inside the entry
    // replaces the earlier one.
    void Entry(const Field* f, const uint8_t* p, const uint8_t* end, int map) {
        Type* entry = f->ref;
        const Field* kf = entry->FieldByNumber(1);
        const Field* vf = entry->FieldByNumber(2);
        int top = lua_gettop(L);
        lua_pushnil(L);
        lua_pushnil(L);
        while (p < end) {
            uint64_t tag = Varint(p, end);
            int number = int(tag >> 3), wire = int(tag & 7);
            const Field* x = number == 1 ? kf : number == 2 ? vf : nullptr;
            if (!x || (x->ref && x->ref->dead)) {
                // Field by field: a group's start or end tag is passed on its own.
                if (wire != 3 && wire != 4) Skip(wire, number, p, end);
                continue;
            }
            CheckWire(x, wire, p);
            if (x->type == kMessage) {
                const uint8_t* q = Length(p, end);
                PushMessage(x->ref, q, p);
            } else if (x->type == kGroup) {
                PushMessage(x->ref, p, end, x->number);
                p = groupEnd;
            } else {
                PushScalar(x, p, end);
            }
            lua_replace(L, top + (number == 1 ? 1 : 2));
        }
        // An encoder may leave out a key that equals zero, so a missing key stands for 0, false or
        // an empty string.
        if (lua_isnil(L, top + 1)) {
            if (!kf) {
                lua_settop(L, top);
                return;
            }
            PushZero(kf);
            lua_replace(L, top + 1);
        }
        if (lua_isnil(L, top + 2) && vf && !(vf->ref && vf->ref->dead)) {
            // The empty range [p, p) makes a message without wire fields that still receives its
            // defaults, metatable and hook.
            if (vf->type == kMessage || vf->type == kGroup) PushMessage(vf->ref, p, p);
            else PushZero(vf);
            lua_replace(L, top + 2);
        }
        // Takes both slots off the stack, so the height is back to what it was on entry.
        lua_rawset(L, map);
    }

    void CheckWire(const Field* f, int wire, const uint8_t* at) {
        int want = WireTypeOf(f->type);
        if (wire == want) return;
        // A repeated numeric field may arrive packed whatever the schema says; Fill looks at the
        // wire type and handles both forms.
        if (f->label == Label::Repeated && wire == 2 && IsPackable(f->type)) return;
        Fail("type mismatch for field '" + f->name + "' at offset " + std::to_string(Offset(at) + 1) + ", " +
             WireName(want) + " expected for type " + TypeNameOf(f->type) + ", got " + WireName(wire));
    }

    // Where the last filled message ended, just after the end tag in the case of a group. Callers
    // must read it right after PushMessage, because the next Fill overwrites it.
    const uint8_t* groupEnd = nullptr;
    std::vector<Type*> chain;  // message types being filled, outermost first
    int madeUp = 0;  // > 0 while filling default messages of absent fields
    std::vector<char>* seenOut = nullptr;  // the outermost message's fields read from the wire

    void Fill(Type* t, const uint8_t*& p, const uint8_t* end, int tbl, int group);
    void Finish(Type* t, int tbl);
    void PushZero(const Field* f);
    void PushDefault(const Field* f);
    void Prefill(Type* t, int tbl, const char* seen);
    bool FillsDefaults(const Type* t) const {
        return s.defaults == Defaults::Use || s.defaults == Defaults::Metatable || (s.defaults == Defaults::Auto && t->proto3);
    }
};

void Decoder::PushZero(const Field* f) {
    switch (f->type) {
        case kString: case kBytes: lua_pushliteral(L, ""); return;
        case kBool: lua_pushboolean(L, 0); return;
        case kEnum:
            // The zero of an enum goes through PushEnum, so it appears as the name of value 0 if
            // there is one and names are wanted.
            if (f->ref->kind == Kind::Enum) PushEnum(f->ref, 0);
            else lua_pushnumber(L, 0);
            return;
        case kMessage: case kGroup: lua_newtable(L); return;
        default: lua_pushnumber(L, 0); return;
    }
}

// The schema keeps explicit defaults as text, which is converted here to what decoding that value
// would push.
void Decoder::PushDefault(const Field* f) {
    const std::string& d = f->defaultValue;
    switch (f->type) {
        case kString: case kBytes: lua_pushlstring(L, d.data(), d.size()); return;
        case kBool: lua_pushboolean(L, d == "true"); return;
        case kEnum: {
            auto it = f->ref->valueByName.find(d);
            // A default that names no known value is passed on as its text.
            if (it == f->ref->valueByName.end()) {
                lua_pushlstring(L, d.data(), d.size());
                return;
            }
            if (s.enumAsName) lua_pushlstring(L, d.data(), d.size());
            else lua_pushnumber(L, it->second);
            return;
        }
        case kDouble: case kFloat: lua_pushnumber(L, std::strtod(d.c_str(), nullptr)); return;
        // Parsed as integers and not as doubles, since a double cannot hold every 64-bit value.
        // PushInt64 then applies the same text modes as for decoded values.
        case kUInt64: case kFixed64: PushInt64(int64_t(std::strtoull(d.c_str(), nullptr, 0)), true); return;
        case kInt64: case kSInt64: case kSFixed64: PushInt64(std::strtoll(d.c_str(), nullptr, 0), false); return;
        default: lua_pushnumber(L, std::strtod(d.c_str(), nullptr)); return;
    }
}

// Gives absent fields of `t` their defaults in the table at `tbl` as the
// options say; `seen` marks the fields read from the wire.
void Decoder::Prefill(Type* t, int tbl, const char* seen) {
    bool defaults = FillsDefaults(t);
    // In metatable mode scalars are reached through __index, so copying them into each table would
    // defeat the purpose.
    bool scalars = defaults && s.defaults != Defaults::Metatable;
    for (auto& fp : t->fields) {
        const Field* f = fp.get();
        if (seen && seen[f->index]) continue;
        if (f->ref && f->ref->dead) continue;
        if (f->label == Label::Repeated) {
            // Containers are made per message even in metatable mode: a list or map served from
            // the shared defaults table would be altered by every message that appended to it.
            if ((defaults && t->proto3) || s.decodeDefaultArray) {
                PushContainer(f, tbl, f->ref && f->ref->kind == Kind::Map);
                lua_pop(L, 1);
            }
            continue;
        }
        // An absent oneof member stays absent; a default there would look like a member that had
        // been set.
        if (f->oneof >= 0) continue;
        if (f->type == kMessage || f->type == kGroup) {
            // Inside a made-up message, a type already being filled further out would nest forever.
            if (!s.decodeDefaultMessage || depth >= kMaxDepth) continue;
            // Take a type Node with a field `next` of type Node. An absent `next` is made once, as
            // madeUp is still 0; inside that made-up Node the type is found in `chain`, so its own
            // `next` stays absent.
            if (madeUp && std::find(chain.begin(), chain.end(), f->ref) != chain.end()) continue;
            PushName(f);
            ++madeUp;
            PushMessage(f->ref, nullptr, nullptr);
            --madeUp;
            lua_rawset(L, tbl);
            continue;
        }
        if (!scalars) continue;
        // An explicit default wins over the type's zero. A proto2 field without one stays nil, so
        // scripts can tell that it was absent.
        if (f->hasDefault) PushDefault(f);
        else if (t->proto3) PushZero(f);
        else continue;
        PushName(f);
        // The value was pushed first, so the name is moved below it into the order lua_rawset
        // expects.
        lua_insert(L, -2);
        lua_rawset(L, tbl);
    }
}

void Decoder::Fill(Type* t, const uint8_t*& p, const uint8_t* end, int tbl, int group) {
    if (++depth > kMaxDepth) Fail("message nesting too deep at type '" + t->name + "'");
    if (!lua_checkstack(L, 12)) Fail("stack overflow");
    // The names array belongs to one type, so each nested message sets its own and the outer one
    // is restored at the end.
    int outerNames = names;
    names = 0;
    if (namesTables) {
        lua_pushlightuserdata(L, t);
        lua_rawget(L, namesTables);
        // The array is used only if it matches the current number of fields; otherwise a position
        // could yield a wrong name, and PushName falls back to pushing the text.
        if (lua_istable(L, -1) && lua_objlen(L, -1) == t->fields.size()) names = lua_gettop(L);
        else lua_pop(L, 1);
    }
    // Fields read from the wire.
    char seenInline[64] = {};
    std::vector<char> seenHeap;
    char* seen = seenInline;
    // Types with up to 64 fields use the array on the stack, larger ones the vector. One flag per
    // field position is needed.
    if (t->fields.size() > sizeof seenInline) {
        seenHeap.assign(t->fields.size(), 0);
        seen = seenHeap.data();
    }
    // Only a group has an end tag to wait for. Running out of bytes is the normal end of any other
    // message.
    bool closed = group == 0;
    while (p < end) {
        const uint8_t* at = p;
        uint64_t tag = Varint(p, end);
        int number = int(tag >> 3), wire = int(tag & 7);
        if (wire == 4) {
            if (group != 0 && number == group) {
                closed = true;
                break;
            }
            Fail("unexpected group end at offset " + std::to_string(Offset(at) + 1));
        }
        // Field number 0 is not valid in protobuf, so it is never looked up and its value is
        // skipped like that of an unknown field.
        const Field* f = number == 0 ? nullptr : t->FieldByNumber(number);
        if (!f || (f->ref && f->ref->dead)) {
            Skip(wire, number, p, end);
            continue;
        }
        CheckWire(f, wire, p);
        // Marks the field as present even if its value is zero or the list is empty, so Prefill
        // leaves it alone.
        seen[size_t(f->index)] = 1;
        if (f->label == Label::Repeated) {
            bool map = f->ref && f->ref->kind == Kind::Map;
            PushContainer(f, tbl, map);
            int arr = lua_gettop(L);
            if (map) {
                const uint8_t* q = Length(p, end);
                Entry(f, q, p, arr);
            } else if (wire == 2 && IsPackable(f->type)) {
                const uint8_t* q = Length(p, end);
                const uint8_t* qend = p;
                // Continues after the elements already there: with two in the list, the first of
                // this packed block goes to index 3. A list split over several records is thus
                // joined in order.
                int n = int(lua_objlen(L, arr));
                while (q < qend) {
                    PushScalar(f, q, qend);
                    lua_rawseti(L, arr, ++n);
                }
            } else {
                int n = int(lua_objlen(L, arr));
                if (f->type == kMessage) {
                    const uint8_t* q = Length(p, end);
                    PushMessage(f->ref, q, p);
                } else if (f->type == kGroup) {
                    PushMessage(f->ref, p, end, f->number);
                    // PushMessage works on a copy of the pointer, so the position after the
                    // group's end tag is fetched from groupEnd.
                    p = groupEnd;
                } else {
                    PushScalar(f, p, end);
                }
                lua_rawseti(L, arr, n + 1);
            }
            lua_pop(L, 1);
            continue;
        }
        // The name is pushed before the value because lua_rawset wants the key below the value.
        PushName(f);
        if (f->type == kMessage) {
            const uint8_t* q = Length(p, end);
            PushMessage(f->ref, q, p);
        } else if (f->type == kGroup) {
            PushMessage(f->ref, p, end, f->number);
            p = groupEnd;
        } else {
            PushScalar(f, p, end);
        }
        lua_rawset(L, tbl);
        if (f->oneof >= 0) {
            // Every member read stays; the oneof names the last one.
            const std::string& o = t->oneofs[size_t(f->oneof)];
            lua_pushlstring(L, o.data(), o.size());
            PushName(f);
            lua_rawset(L, tbl);
        }
    }
    if (!closed) Fail("unfinished group of type '" + t->name + "'");
    // Prefill may run Fill for made-up messages, which overwrites groupEnd, so the end position is
    // kept here and stored only afterwards.
    const uint8_t* stop = p;
    // Depth 1 is the outermost message, the only one whose presence flags Unpack asks for.
    if (depth == 1 && seenOut) seenOut->assign(seen, seen + t->fields.size());
    chain.push_back(t);
    Prefill(t, tbl, seen);
    chain.pop_back();
    groupEnd = stop;
    if (names) lua_pop(L, 1);
    names = outerNames;
    --depth;
}

// Metatable and hook of a finished message table at the top of the stack.
void Decoder::Finish(Type* t, int tbl) {
    if (s.defaults == Defaults::Metatable) {
        PushDefaultsTable(L, s, stateIdx, t);
        lua_setmetatable(L, tbl);
    }
    if (s.hooks && t->hook) RunHook(L, s, stateIdx, kHooks, t);
}

// The defaults table of `t` (built on first use; its __index is itself).
void PushDefaultsTable(lua_State* L, PbState& s, int stateIdx, Type* t) {
    PushSlot(L, stateIdx, kDefaultTables);
    lua_pushlightuserdata(L, t);
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    Decoder d{L, s, stateIdx, nullptr};
    for (auto& fp : t->fields) {
        const Field* f = fp.get();
        // Lists, maps and messages would be shared mutable tables, and a oneof member's default
        // would hide that it was not set, so all of these stay out.
        if (f->label == Label::Repeated || f->oneof >= 0 || f->type == kMessage || f->type == kGroup) continue;
        if (f->ref && f->ref->dead) continue;
        if (f->hasDefault) d.PushDefault(f);
        else if (t->proto3) d.PushZero(f);
        else continue;
        lua_setfield(L, -2, f->name.c_str());
    }
    lua_pushvalue(L, -1);
    // The table is used directly as a metatable, and Lua looks for absent keys in the metatable's
    // __index.
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, t);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// ---- functions ----

int LoadBytes(lua_State* L, PbState& s, const char* data, size_t len) {
    // The set is read file by file. A failure reports the offset the reader
    // had reached: the start of a record it could not read, or the end of
    // the file record that did not load. Nothing of a failed set is merged.
    const auto* p = reinterpret_cast<const uint8_t*>(data);
    const uint8_t* end = p + len;
    // The files are all parsed and checked before the first is merged, so a broken one near the
    // end leaves the schema as it was.
    std::vector<gp::FileDescriptorProto> files;
    Decoder d{L, s, 1, p};
    size_t failAt = 0;
    bool ok = true;
    bool untyped = false;
    try {
        while (p < end) {
            const uint8_t* at = p;
            uint64_t tag = d.Varint(p, end);
            failAt = size_t(at - reinterpret_cast<const uint8_t*>(data));
            // Tag 10 is field 1 with a length, the file list of a FileDescriptorSet. Other fields
            // are skipped, not refused.
            if (tag == (1 << 3 | 2)) {
                const uint8_t* q = d.Length(p, end);
                failAt = size_t(p - reinterpret_cast<const uint8_t*>(data));
                gp::FileDescriptorProto f;
                if (!f.ParseFromArray(q, int(p - q))) {
                    ok = false;
                    break;
                }
                FileProblem problem = CheckFile(f);
                if (problem == FileProblem::NamelessField) {
                    ok = false;
                    break;
                }
                untyped = untyped || problem == FileProblem::UntypedField;
                files.push_back(std::move(f));
            } else {
                d.Skip(int(tag & 7), int(tag >> 3), p, end);
            }
        }
    } catch (const PbError&) {
        ok = false;
    }
    // Raised as an error, unlike the other problems, which answer false and an offset. It waits
    // until the whole set has been read, so a malformed set is reported first.
    if (ok && untyped) Fail("unknown type");
    if (!ok) {
        lua_pushboolean(L, 0);
        // Offsets reach the script counted from 1, as Lua counts string positions.
        lua_pushinteger(L, lua_Integer(failAt) + 1);
        return 2;
    }
    std::vector<Type*> touched;
    for (const auto& f : files) s.schema.LoadFile(f, touched);
    // Must rise before any further call, so that CheckType throws away its cached types.
    ++s.generation;
    // Only the types that LoadFile reported are refreshed. A type left out here would have fields
    // that encoding could not find by key.
    AnchorNames(L, 1, touched);
    lua_pushboolean(L, 1);
    lua_pushinteger(L, lua_Integer(len) + 1);
    return 2;
}

int Load(lua_State* L, PbState& s, int) {
    std::string_view data = CheckData(L, 1, "load");
    return LoadBytes(L, s, data.data(), data.size());
}

// A file that cannot be opened answers nil, a message and the errno value, in the manner of
// io.open, and raises no error.
int LoadFile(lua_State* L, PbState& s, int) {
    std::string name = CheckString(L, 1, "loadfile");
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        // Read before any other call can overwrite errno.
        int err = errno;
        lua_pushnil(L);
        lua_pushfstring(L, "%s: %s", name.c_str(), std::strerror(err));
        lua_pushinteger(L, err);
        return 3;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    return LoadBytes(L, s, bytes.data(), bytes.size());
}

int Encode(lua_State* L, PbState& s, int nargs) {
    Type* t = CheckMessageType(L, s, 1, "encode");
    // The third argument is kept for callers that pass nil there; any other value is refused.
    if (nargs >= 3 && !lua_isnil(L, Arg(3))) Fail(ArgError(3, "encode", "pb.Buffer expected"));
    Buffer b;
    EncodeTop(L, s, 1, t, Arg(2), b);
    lua_pushlstring(L, b.data(), b.size());
    return 1;
}

// Decodes `data` as `t` into the table at `tbl`, or a new table when 0; leaves the result on the stack.
void DecodeInto(lua_State* L, PbState& s, Type* t, std::string_view data, int tbl, std::vector<char>* seen = nullptr) {
    const auto* p = reinterpret_cast<const uint8_t*>(data.data());
    Decoder d{L, s, 1, p};
    d.seenOut = seen;
    PushSlot(L, 1, kNames);
    d.namesTables = lua_gettop(L);
    if (tbl == 0) {
        lua_createtable(L, 0, int(t->fields.size()));
        tbl = lua_gettop(L);
    } else {
        // A copy of the reference goes on top, so a hook's answer replaces the copy and leaves the
        // script's argument slot alone. Both still refer to the same table.
        lua_pushvalue(L, tbl);
        tbl = lua_gettop(L);
    }
    const uint8_t* q = p;
    d.Fill(t, q, p + data.size(), tbl, 0);
    d.Finish(t, tbl);
    // Removes the names slot from beneath the result, which leaves only the result above the
    // caller's values.
    lua_remove(L, d.namesTables);
}

int Decode(lua_State* L, PbState& s, int nargs) {
    Type* t = CheckMessageType(L, s, 1, "decode");
    // Missing or nil data counts as an empty message, so decode of a type name alone yields a
    // table with just its defaults.
    std::string_view data = nargs >= 2 && !lua_isnil(L, Arg(2)) ? CheckData(L, 2, "decode") : std::string_view();
    int tbl = 0;
    if (nargs >= 3 && !lua_isnil(L, Arg(3))) {
        if (!lua_istable(L, Arg(3))) Fail(ArgError(3, "decode", std::string("table expected, got ") + luaL_typename(L, Arg(3))));
        tbl = Arg(3);
    }
    DecodeInto(L, s, t, data, tbl);
    return 1;
}

// Takes field values as arguments in field order and encodes them without a table: pack(type, 5,
// nil, "x") writes the first and third fields. Nil skips a field and missing trailing arguments
// are skipped too.
int Pack(lua_State* L, PbState& s, int nargs) {
    Type* t = CheckMessageType(L, s, 1, "pack");
    Buffer b;
    Encoder e{L, s, 1, b};
    int i = 2;
    for (auto& f : t->fields) {
        if (i > nargs) break;
        if (!lua_isnil(L, Arg(i))) {
            try {
                e.FieldValue(f.get(), Arg(i));
            } catch (const PbError& err) {
                // The error is wrapped so that it names the argument position, which is what the
                // caller of pack can relate to.
                Fail(ArgError(i, "pack", err.what()));
            }
        }
        ++i;
    }
    lua_pushlstring(L, b.data(), b.size());
    return 1;
}

// An absent repeated field unpacks as one element's default: what an absent
// singular field of its type would decode to.
void PushDefaultElement(Decoder& d, Type* t, const Field* f) {
    lua_State* L = d.L;
    if (f->ref && f->ref->dead) {
        lua_pushnil(L);
    } else if (f->type == kMessage || f->type == kGroup) {
        if (d.s.decodeDefaultMessage) d.PushMessage(f->ref, nullptr, nullptr);
        else lua_pushnil(L);
    } else if (!d.FillsDefaults(t) || d.s.defaults == Defaults::Metatable) {
        lua_pushnil(L);
    } else if (f->hasDefault) {
        d.PushDefault(f);
    } else if (t->proto3) {
        d.PushZero(f);
    } else {
        lua_pushnil(L);
    }
}

// Decodes into a temporary table and returns one result per field in field order, including nil
// for absent ones, so positions stay stable for the caller.
int Unpack(lua_State* L, PbState& s, int) {
    Type* t = CheckMessageType(L, s, 1, "unpack");
    std::string_view data = CheckData(L, 2, "unpack");
    std::vector<char> seen;
    DecodeInto(L, s, t, data, 0, &seen);
    int tbl = lua_gettop(L);
    // All fields are returned at once, so room for them is claimed up front; a refusal is an error
    // instead of an overrun.
    if (!lua_checkstack(L, int(t->fields.size()) + 4)) Fail("too many fields to unpack");
    // This decoder only produces defaults and reads no input, hence the null base.
    Decoder d{L, s, 1, nullptr};
    for (auto& fp : t->fields) {
        const Field* f = fp.get();
        if (f->label == Label::Repeated && !(f->ref && f->ref->kind == Kind::Map) && !seen[size_t(f->index)]) {
            PushDefaultElement(d, t, f);
            continue;
        }
        lua_pushlstring(L, f->name.data(), f->name.size());
        lua_rawget(L, tbl);
    }
    return int(t->fields.size());
}

// Has three forms: without a name it empties the whole state, with a name it drops one type, and
// with a name and a field it removes that field. The options set through `option` are kept in each
// case.
int Clear(lua_State* L, PbState& s, int nargs) {
    if (nargs == 0 || (nargs == 1 && lua_isnil(L, Arg(1)))) {
        s.schema.Reset();
        ++s.generation;
        s.arrayMeta = s.mapMeta = false;
        // Every slot table is replaced, because their keys are Type addresses and anchored names
        // of the schema just thrown away.
        for (int slot = kAnchors; slot <= kNames; ++slot) {
            lua_getfenv(L, 1);
            lua_newtable(L);
            lua_rawseti(L, -2, slot);
            lua_pop(L, 1);
        }
        return 0;
    }
    Type* t = s.schema.Live(CheckString(L, 1, "clear"));
    if (!t) return 0;
    ++s.generation;
    if (nargs >= 2 && !lua_isnil(L, Arg(2))) {
        Field* f = lua_type(L, Arg(2)) == LUA_TNUMBER ? t->FieldByNumber(int(lua_tonumber(L, Arg(2))))
                                                      : t->FieldByName(CheckString(L, 2, "clear"));
        if (f) {
            s.schema.RemoveField(t, f);
            // Removing a field changes the set of fields, so the names array must be rebuilt to
            // match the remaining ones.
            AnchorNames(L, 1, {t});
        }
        // Cached defaults may name the field.
        PushSlot(L, 1, kDefaultTables);
        lua_pushlightuserdata(L, t);
        lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        return 0;
    }
    t->Clear();
    // The Type object is marked, not destroyed, because fields of other types may still point to
    // it. Encoding and decoding test this flag through the field's `ref`.
    t->dead = true;
    t->defined = false;
    t->hook = t->encodeHook = false;
    // Entries are keyed by the Type's address, which stays in use, so old hooks and defaults would
    // otherwise return if the type were loaded again.
    for (int slot : {kHooks, kEncodeHooks, kDefaultTables}) {
        PushSlot(L, 1, slot);
        lua_pushlightuserdata(L, t);
        lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    return 0;
}

const char* KindName(Kind k) { return k == Kind::Enum ? "enum" : k == Kind::Map ? "map" : "message"; }

int PushType(lua_State* L, const Type* t) {
    lua_pushlstring(L, t->name.data(), t->name.size());
    lua_pushlstring(L, t->basename.data(), t->basename.size());
    lua_pushstring(L, KindName(t->kind));
    return 3;
}

int TypeFn(lua_State* L, PbState& s, int) {
    Type* t = s.schema.Live(CheckString(L, 1, "type"));
    if (!t) return 0;
    return PushType(L, t);
}

// Iterator of types(): the control value is the previous name.
int TypesNext(lua_State* L, PbState& s, int nargs) {
    const auto& types = s.schema.Types();
    auto it = types.begin();
    // Resumes at the first name after the previous one in sorted order. No position is stored, so
    // clearing a type during the loop does not disturb it.
    if (nargs >= 2 && lua_type(L, Arg(2)) == LUA_TSTRING) it = types.upper_bound(lua_tostring(L, Arg(2)));
    while (it != types.end() && it->second->dead) ++it;
    if (it == types.end()) return 0;
    return PushType(L, it->second.get());
}

int Types(lua_State* L, PbState&, int) {
    lua_pushvalue(L, 1);
    lua_pushcclosure(L, Bound<TypesNext>, 1);
    // The generic for takes an iterator, a state value and a control value. The closure already
    // holds what it needs, so both others start as nil.
    lua_pushnil(L);
    lua_pushnil(L);
    return 3;
}

// Answers name, number, type name, default text or nil, and label; a oneof member adds the oneof's
// name and index. Enum and message fields give the name of the type they refer to.
int PushField(lua_State* L, const Type* t, const Field* f) {
    lua_pushlstring(L, f->name.data(), f->name.size());
    lua_pushinteger(L, f->number);
    if (f->ref) lua_pushlstring(L, f->ref->name.data(), f->ref->name.size());
    else lua_pushstring(L, TypeNameOf(f->type));
    if (f->hasDefault) lua_pushlstring(L, f->defaultValue.data(), f->defaultValue.size());
    else lua_pushnil(L);
    lua_pushstring(L, f->packed ? "packed" : f->label == Label::Repeated ? "repeated" : "optional");
    if (f->oneof < 0) return 5;
    const std::string& o = t->oneofs[size_t(f->oneof)];
    lua_pushlstring(L, o.data(), o.size());
    lua_pushinteger(L, f->oneof);
    return 7;
}

const Field* FieldArg(lua_State* L, const Type* t, int n, const char* fn) {
    if (lua_type(L, Arg(n)) == LUA_TNUMBER) return t->FieldByNumber(int(lua_tonumber(L, Arg(n))));
    return t->FieldByName(CheckString(L, n, fn));
}

// An enum's values stand as its fields: name, number.
int PushValue(lua_State* L, const EnumValue& v) {
    lua_pushlstring(L, v.name.data(), v.name.size());
    lua_pushinteger(L, v.number);
    return 2;
}

int FieldFn(lua_State* L, PbState& s, int) {
    Type* t = s.schema.Live(CheckString(L, 1, "field"));
    if (!t) return 0;
    if (t->kind == Kind::Enum) {
        if (lua_type(L, Arg(2)) == LUA_TNUMBER) {
            double d = lua_tonumber(L, Arg(2));
            // The range is tested on the double before the cast, since converting an out-of-range
            // value or NaN to int is undefined.
            auto it = d >= INT32_MIN && d <= INT32_MAX ? t->valueByNumber.find(int(d)) : t->valueByNumber.end();
            return it == t->valueByNumber.end() ? 0 : PushValue(L, *it->second);
        }
        std::string name = CheckString(L, 2, "field");
        for (const EnumValue& v : t->values)
            if (v.name == name) return PushValue(L, v);
        return 0;
    }
    const Field* f = FieldArg(L, t, 2, "field");
    return f ? PushField(L, t, f) : 0;
}

// Iterator of fields(type): the state value is the type name, the control
// the previous field's name.
int FieldsNext(lua_State* L, PbState& s, int nargs) {
    Type* t = s.schema.Live(CheckString(L, 1, "fields"));
    if (!t) return 0;
    size_t next = 0;
    if (t->kind == Kind::Enum) {
        if (nargs >= 2 && lua_type(L, Arg(2)) == LUA_TSTRING) {
            std::string prev = lua_tostring(L, Arg(2));
            while (next < t->values.size() && t->values[next].name != prev) ++next;
            if (next == t->values.size()) return 0;
            ++next;
        }
        return next < t->values.size() ? PushValue(L, t->values[next]) : 0;
    }
    // The previous field is looked up again by name at each step. If it has been removed in the
    // meantime the loop ends.
    if (nargs >= 2 && lua_type(L, Arg(2)) == LUA_TSTRING) {
        const Field* prev = t->FieldByName(lua_tostring(L, Arg(2)));
        if (!prev) return 0;
        next = size_t(prev->index) + 1;
    }
    if (next >= t->fields.size()) return 0;
    return PushField(L, t, t->fields[next].get());
}

int Fields(lua_State* L, PbState& s, int) {
    Type* t = s.schema.Live(CheckString(L, 1, "fields"));
    lua_pushvalue(L, 1);
    lua_pushcclosure(L, Bound<FieldsNext>, 1);
    if (t) lua_pushlstring(L, t->name.data(), t->name.size());
    else lua_pushvalue(L, Arg(1));
    lua_pushnil(L);
    return 3;
}

// Translates both ways: a number answers the value's name and a string answers its number. An
// unknown type, name or number answers nothing.
int EnumFn(lua_State* L, PbState& s, int) {
    Type* t = s.schema.Live(CheckString(L, 1, "enum"));
    if (!t || t->kind != Kind::Enum) return 0;
    if (lua_type(L, Arg(2)) == LUA_TNUMBER) {
        double d = lua_tonumber(L, Arg(2));
        if (!(d >= INT32_MIN && d <= INT32_MAX)) return 0;
        auto it = t->valueByNumber.find(int(d));
        if (it == t->valueByNumber.end()) return 0;
        lua_pushlstring(L, it->second->name.data(), it->second->name.size());
        return 1;
    }
    auto it = t->valueByName.find(CheckString(L, 2, "enum"));
    if (it == t->valueByName.end()) return 0;
    lua_pushinteger(L, it->second);
    return 1;
}

// Reads or replaces the defaults table of a type, or the metatable for all decoded lists
// ("*array") or maps ("*map"). The setting form answers the previous table, or nil if there was
// none.
int DefaultsFn(lua_State* L, PbState& s, int nargs) {
    std::string name = CheckString(L, 1, "defaults");
    int meta = name == "*array" ? 1 : name == "*map" ? 2 : 0;
    bool set = nargs >= 2;
    if (set && !lua_isnil(L, Arg(2)) && !lua_istable(L, Arg(2)))
        Fail(ArgError(2, "defaults", std::string("table expected, got ") + luaL_typename(L, Arg(2))));
    if (meta) {
        PushSlot(L, 1, kMetatables);
        lua_rawgeti(L, -1, meta);
        if (set) {
            lua_pushvalue(L, Arg(2));
            // The old value was pushed before the new one, so it is left on top as the result.
            lua_rawseti(L, -3, meta);
            (meta == 1 ? s.arrayMeta : s.mapMeta) = !lua_isnil(L, Arg(2));
        }
        return 1;
    }
    Type* t = s.schema.Live(name);
    if (!t) Fail(ArgError(1, "defaults", "type not found"));
    if (!set) {
        PushDefaultsTable(L, s, 1, t);
        return 1;
    }
    PushSlot(L, 1, kDefaultTables);
    lua_pushlightuserdata(L, t);
    lua_rawget(L, -2);
    lua_pushlightuserdata(L, t);
    lua_pushvalue(L, Arg(2));
    // The script's table is stored as it is, without an __index being added. Storing nil removes
    // the entry, and the next use builds the table from the schema again.
    lua_rawset(L, -4);
    return 1;
}

// Shared by both hook kinds. Without a second argument it only answers the current hook; otherwise
// it stores the new one, or removes it on nil, and answers the previous. A hook takes effect only
// while enable_hooks or enable_enchooks is on.
int HookCommon(lua_State* L, PbState& s, int nargs, int slot, const char* fn) {
    Type* t = s.schema.Live(CheckString(L, 1, fn));
    if (!t) Fail(ArgError(1, fn, "type not found"));
    bool set = nargs >= 2;
    if (set && !lua_isnil(L, Arg(2)) && !lua_isfunction(L, Arg(2)))
        Fail(ArgError(2, fn, std::string("function expected, got ") + luaL_typename(L, Arg(2))));
    PushSlot(L, 1, slot);
    lua_pushlightuserdata(L, t);
    lua_rawget(L, -2);
    if (set) {
        lua_pushlightuserdata(L, t);
        lua_pushvalue(L, Arg(2));
        lua_rawset(L, -4);
        (slot == kHooks ? t->hook : t->encodeHook) = !lua_isnil(L, Arg(2));
    }
    return 1;
}

int Hook(lua_State* L, PbState& s, int nargs) { return HookCommon(L, s, nargs, kHooks, "hook"); }
int EncodeHook(lua_State* L, PbState& s, int nargs) { return HookCommon(L, s, nargs, kEncodeHooks, "encode_hook"); }

// Changes one setting of this state for all later calls; other states keep theirs.
int Option(lua_State* L, PbState& s, int) {
    std::string o = CheckString(L, 1, "option");
    if (o == "enum_as_name") s.enumAsName = true;
    else if (o == "enum_as_value") s.enumAsName = false;
    else if (o == "int64_as_number") s.int64Mode = Int64Mode::Number;
    else if (o == "int64_as_string") s.int64Mode = Int64Mode::String;
    else if (o == "int64_as_hexstring") s.int64Mode = Int64Mode::HexString;
    else if (o == "auto_default_values") s.defaults = Defaults::Auto;
    else if (o == "no_default_values") s.defaults = Defaults::None;
    else if (o == "use_default_values") s.defaults = Defaults::Use;
    else if (o == "use_default_metatable") s.defaults = Defaults::Metatable;
    else if (o == "decode_default_array") s.decodeDefaultArray = true;
    else if (o == "no_decode_default_array") s.decodeDefaultArray = false;
    else if (o == "decode_default_message") s.decodeDefaultMessage = true;
    else if (o == "no_decode_default_message") s.decodeDefaultMessage = false;
    else if (o == "encode_default_values") s.encodeDefaults = true;
    else if (o == "no_encode_default_values") s.encodeDefaults = false;
    else if (o == "encode_order") s.encodeOrder = true;
    else if (o == "no_encode_order") s.encodeOrder = false;
    else if (o == "enable_hooks") s.hooks = true;
    else if (o == "disable_hooks") s.hooks = false;
    else if (o == "enable_enchooks") s.encodeHooks = true;
    else if (o == "disable_enchooks") s.encodeHooks = false;
    else Fail(ArgError(1, "option", "invalid option '" + o + "'"));
    return 0;
}

int StateFn(lua_State* L, PbState&, int nargs) {
    // The current state (pushed by Api at index 1) is the answer in every form.
    if (nargs == 0) {
        lua_pushvalue(L, 1);
        return 1;
    }
    if (!lua_isnil(L, Arg(1)) && !luaL_testudata(L, Arg(1), kStateMeta))
        Fail(ArgError(1, "state", std::string("pb.State expected, got ") + luaL_typename(L, Arg(1))));
    // Storing nil here removes the current state, and the next call through Api makes a fresh one.
    // The state answered is the one that was current before.
    lua_pushlightuserdata(L, &kCurrentKey);
    lua_pushvalue(L, Arg(1));
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, 1);
    return 1;
}

// state:setdefault(): the state becomes the current one; answers the previous.
int SetDefault(lua_State* L, PbState&, int) {
    lua_pushlightuserdata(L, &kCurrentKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &kCurrentKey);
    lua_pushvalue(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 1;
}

// Turns Lua's inclusive positions, negative ones counted from the end, into a half-open range from
// 0. For length 10 with -3 and -1, i is 8 and j is 10, which gives [7, 10). When j falls before i,
// the range is empty.
void Range(lua_State* L, int nargs, size_t len, size_t& from, size_t& to) {
    lua_Integer n = lua_Integer(len);
    auto opt = [&](int a, lua_Integer d) -> lua_Integer {
        if (nargs < a || lua_isnil(L, Arg(a))) return d;
        if (!lua_isnumber(L, Arg(a))) Fail(ArgError(a, "range", std::string("number expected, got ") + luaL_typename(L, Arg(a))));
        double v = lua_tonumber(L, Arg(a));
        // NaN fails to equal itself and gets the default. Clamping to 1e15 keeps huge values and
        // infinities out of the integer cast.
        return v != v ? d : v < -1e15 ? lua_Integer(-1e15) : v > 1e15 ? lua_Integer(1e15) : lua_Integer(v);
    };
    lua_Integer i = opt(2, 1);
    lua_Integer j = opt(3, n);
    if (i < 0) i += n + 1;
    if (j < 0) j += n + 1;
    if (i < 1) i = 1;
    if (j > n) j = n;
    from = size_t(i - 1);
    to = j >= i ? size_t(j) : from;
}

int ToHex(lua_State* L, PbState&, int nargs) {
    std::string_view s = CheckData(L, 1, "tohex");
    size_t a, b;
    Range(L, nargs, s.size(), a, b);
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve((b - a) * 3);
    for (size_t k = a; k < b; ++k) {
        // A plain char may be signed, and a byte of 0x80 or more would then give a negative index
        // into `digits`.
        auto c = static_cast<unsigned char>(s[k]);
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// Characters that are not hex digits are passed over, even between the two digits of a byte: "41
// 0A" gives the bytes 41 and 0A. A digit left over at the end is dropped.
int FromHex(lua_State* L, PbState&, int nargs) {
    std::string_view s = CheckData(L, 1, "fromhex");
    size_t a, b;
    Range(L, nargs, s.size(), a, b);
    std::string out;
    int half = -1;
    for (size_t k = a; k < b; ++k) {
        char c = s[k];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) continue;
        if (half < 0) {
            half = d;
        } else {
            out += char(half << 4 | d);
            half = -1;
        }
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int Result(lua_State* L, PbState&, int nargs) {
    std::string_view s = CheckData(L, 1, "result");
    size_t a, b;
    Range(L, nargs, s.size(), a, b);
    lua_pushlstring(L, s.data() + a, b - a);
    return 1;
}

// Letters of the raw wire formatters and the field types they stand for.
struct Fmt {
    char letter;
    const char* name;
    int type;
};
// The search runs from the front, so order matters for the shared letter: "s" answers "string",
// while the names "bytes" and "message" both answer "s".
const Fmt kFormats[] = {
    {'F', "double", kDouble}, {'f', "float", kFloat},     {'I', "int64", kInt64},       {'U', "uint64", kUInt64},
    {'i', "int32", kInt32},   {'X', "fixed64", kFixed64}, {'x', "fixed32", kFixed32},   {'b', "bool", kBool},
    {'s', "string", kString}, {'s', "bytes", kBytes},     {'s', "message", kMessage},   {'u', "uint32", kUInt32},
    {'v', "enum", kEnum},     {'y', "sfixed32", kSFixed32}, {'Y', "sfixed64", kSFixed64}, {'j', "sint32", kSInt32},
    {'J', "sint64", kSInt64},
};

// Works in both directions: a single letter answers the type name, a type name answers its letter,
// and both add the type number. Anything else answers nothing.
int TypeFmt(lua_State* L, PbState&, int) {
    std::string s = CheckString(L, 1, "typefmt");
    for (const Fmt& f : kFormats) {
        if (s.size() == 1 && s[0] == f.letter) {
            lua_pushstring(L, f.name);
            lua_pushinteger(L, f.type);
            return 2;
        }
        if (s == f.name) {
            lua_pushlstring(L, &f.letter, 1);
            lua_pushinteger(L, f.type);
            return 2;
        }
    }
    return 0;
}

// The module's functions, on the current state (`Api`) or as a state's methods.
#define KREL_PB_FUNCTIONS(W)                                                                                        \
    {"load", W<Load>}, {"loadfile", W<LoadFile>}, {"encode", W<Encode>}, {"decode", W<Decode>},                    \
        {"pack", W<Pack>}, {"unpack", W<Unpack>}, {"clear", W<Clear>}, {"types", W<Types>}, {"type", W<TypeFn>},    \
        {"fields", W<Fields>}, {"field", W<FieldFn>}, {"typefmt", W<TypeFmt>}, {"enum", W<EnumFn>},                \
        {"defaults", W<DefaultsFn>}, {"hook", W<Hook>}, {"encode_hook", W<EncodeHook>}, {"option", W<Option>},     \
        {"tohex", W<ToHex>}, {"fromhex", W<FromHex>}, {"result", W<Result>}

void PushMethods(lua_State* L) {
    // setdefault exists only as a method, since it needs a particular state to act on.
    static const luaL_Reg methods[] = {KREL_PB_FUNCTIONS(Method), {"setdefault", Method<SetDefault>}, {nullptr, nullptr}};
    lua_newtable(L);
    // With a null name luaL_register fills the table on top of the stack and touches no global.
    luaL_register(L, nullptr, methods);
}

}  // namespace

// Only the function table is made here; the state itself comes into being with the first call to
// one of the functions. The table is returned without being stored in a global.
int luaopen_pb(lua_State* L) {
    pbschema::InstallProtobufLogHandler();
    static const luaL_Reg fns[] = {KREL_PB_FUNCTIONS(Api), {"state", Api<StateFn>}, {nullptr, nullptr}};
#undef KREL_PB_FUNCTIONS
    lua_newtable(L);
    luaL_register(L, nullptr, fns);
    return 1;
}

}  // namespace engine::lua
