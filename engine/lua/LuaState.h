#pragma once
// One Lua state with the binding layer around it: standard libraries, the
// boxed 64-bit integer, the script loader (package.path set to our search
// folders only; no C modules from disk), native classes registered into
// nested modules, calls by dotted global name, and the built-in script
// library (beat events, value types, routine helpers) loaded by Start().
//
// Main thread only. Every native function registered with Lua catches C++
// exceptions and raises them as Lua errors; every call into Lua is protected
// and a Lua error reaches the native caller as LuaException.
#include <cstdint>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "engine/lua/LuaCallable.h"
#include "engine/lua/LuaClassMeta.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/LuaFileReader.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaResults.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaTable.h"
#include "engine/lua/LuaValue.h"

namespace engine {
class Behaviour;
}

namespace engine::lua {

class LuaModule;
class LuaRoutines;

class LuaState {
public:
    static constexpr const char* kDefaultChunkName = "LuaState";

    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The binding state of a Lua thread (main or coroutine); null for others.
    static LuaState* From(lua_State* L);

    lua_State* L() const { return L_; }
    bool IsOpen() const { return L_ != nullptr; }
    // Bytes the state's collector holds; 0 once closed.
    int64_t MemoryBytes() const;
    // Closes the state: every reference into it reads null afterwards.
    void Dispose();

    // Calls a module's entry function and keeps its result in
    // package.loaded[name] (and package.preload, for a later require).
    void OpenModule(const char* name, lua_CFunction open);
    // The native modules scripts use, in the host's order: pb, lpeg, bit,
    // socket.core, protobuf.c, then cjson and cjson.safe into package.loaded.
    void OpenNativeModules();
    // Loads the built-in script library (once).
    void Start();
    bool started() const { return started_; }

    // Search folders of the loose-file mode (the current reader's, or the
    // state's own when none); also what package.path lists.
    void AddSearchPath(std::string dir);

    // Runs a chunk. Throws LuaException on a syntax or run-time error.
    void DoString(std::string_view chunk, std::string_view chunkName = kDefaultChunkName);
    std::vector<LuaValue> DoStringResults(std::string_view chunk, std::string_view chunkName = kDefaultChunkName);
    // Through the current reader; a missing file is a LuaException.
    std::vector<LuaValue> DoFile(std::string_view fileName);
    std::vector<LuaValue> Require(std::string_view moduleName);
    // A full collection.
    void Collect();
    // Drops the object cache's entries (native object -> its userdata) whose engine object has been destroyed,
    // so that the scripts' last references to them are all that keeps their userdata; answers how many.
    int SweepObjectCache();
    int StackTop() const { return L_ ? lua_gettop(L_) : 0; }

    // Lookups by dotted global name ("A.B.C" through nested tables, __index
    // included); a miss gives null and logs nothing.
    LuaFunction GetFunction(std::string_view dottedName) const;
    LuaTable GetTable(std::string_view dottedName) const;
    LuaValue GetValue(std::string_view dottedName) const;
    // Sets a global by dotted name; missing tables on the way are created.
    void SetValue(std::string_view dottedName, const LuaValue& value);
    template <class T>
    void Set(std::string_view dottedName, const T& value) {
        PushPathParent(dottedName, true);
        std::string_view last = dottedName.substr(dottedName.rfind('.') == std::string_view::npos ? 0 : dottedName.rfind('.') + 1);
        lua_pushlstring(L_, last.data(), last.size());
        lua::Push(L_, value);
        lua_rawset(L_, -3);
        lua_pop(L_, 1);
    }

    // Calls a global function by dotted name with every result converted.
    // nullopt when there is no such function; LuaException when it raises.
    // Re-entrant.
    std::optional<std::vector<LuaValue>> CallFunction(std::string_view dottedName, std::span<const LuaValue> args);
    // The same with the results in `out` (cleared first, inline for short
    // results); false when there is no such function.
    bool CallFunctionInto(std::string_view dottedName, std::span<const LuaValue> args, LuaResults& out);
    template <class... A>
    std::optional<std::vector<LuaValue>> Call(std::string_view dottedName, const A&... args) {
        if (!L_) return std::nullopt;
        int base = lua_gettop(L_);
        detail::StackRestore restore{L_, base};
        lua_rawgeti(L_, LUA_REGISTRYINDEX, life_->tracebackRef);
        if (!PushPath(dottedName) || !lua_isfunction(L_, -1)) return std::nullopt;
        if (!lua_checkstack(L_, int(sizeof...(A)) + 4)) throw LuaException(std::string("stack overflow"));
        (lua::Push(L_, args), ...);
        return PCallCollect(base, int(sizeof...(A)));
    }

    // Registration: the global module and modules by dotted path.
    LuaModule Global();
    LuaModule Module(std::string_view dottedPath);

    // Script routines (StartCoroutine and the waits), hosted on `host`.
    void RegisterRoutines(Behaviour* host);
    LuaRoutines* routines() const { return routines_.get(); }

    // ---- binding internals (used by the registration templates) ----
    // The tables of a class other than its class table.
    enum class MemberTable : uint8_t { Methods, Getters, Setters, StaticGetters, StaticSetters, Metatable };
    struct ClassData {
        const ClassMeta* meta = nullptr;
        int metatable = LUA_NOREF;
        int methods = LUA_NOREF;
        int getters = LUA_NOREF;
        int setters = LUA_NOREF;
        int classTable = LUA_NOREF;
        int staticGetters = LUA_NOREF;
        int staticSetters = LUA_NOREF;
        detail::OverloadSet* toString = nullptr;
        detail::OverloadSet* equals = nullptr;
        LuaState* state = nullptr;
        // The member tables and the instance metatable are made when first
        // needed (an instance pushed, a lookup through the class table or a
        // derived class): most classes bound at start-up are never touched in
        // a run. Until then their entries wait here, in registration order.
        bool built = false;
        std::vector<std::pair<MemberTable, detail::OverloadSet*>> pending;
    };
    ClassData& ClassFor(const ClassMeta* meta);
    ClassData* FindClass(const ClassMeta* meta);
    // Puts a member's overload set into one of the class's tables under the
    // set's name (setters as the set itself, the others as its closure).
    void AddMember(ClassData& cd, MemberTable table, detail::OverloadSet& set);
    // Makes the member tables and the instance metatable, if not made yet.
    void Build(ClassData& cd) {
        if (!cd.built) BuildMembers(cd);
    }
    // The overload set of a script name (one per full name).
    detail::OverloadSet& Overloads(const std::string& fullName);
    // The overload set of `name` in one member table of a class (`owner`:
    // the address of that table's slot in its ClassData), without building
    // the full name: registration makes thousands of these.
    detail::OverloadSet& Overloads(const void* owner, std::string_view name);
    // A new set for `name` that no later lookup finds (a property's getter
    // or setter, which replaces any earlier one of that name).
    detail::OverloadSet& NewOverloads(std::string_view name);
    // Pushes the C closure of an overload set.
    void PushOverloads(detail::OverloadSet& set);
    bool IsDelegateRegistered(const std::type_info& sig) const;
    void MarkDelegateRegistered(const std::type_info& sig);
    // Pushes the metatable for the delegate boxes of one signature.
    void PushDelegateMetatable(const std::type_info& sig, void (*fill)(lua_State*));
    const std::shared_ptr<detail::StateLife>& life() const { return life_; }
    int objectCacheRef() const { return objectCacheRef_; }
    LuaFileReader& reader();

private:
    friend class LuaCallRun;  // its calls look the name up by the same rules
    // Pushes the value at the dotted path; false (and nothing pushed) on a miss.
    bool PushPath(std::string_view dottedName) const;
    // The fast path of PushPath: raw reads through plain tables only. The
    // pushed value's Lua type, or LUA_TNONE (nothing pushed) whenever
    // PushPath's slower rules might apply.
    int PushPathRaw(std::string_view dottedName) const;
    // The parts of a recently called dotted name as interned Lua strings, so
    // that a call by name does not hash and intern its keys again each time.
    // Null when the name has too many parts to keep.
    const int* KeyRefsOf(std::string_view dottedName, int& parts) const;
    // Pushes the traceback handler, the function and the arguments; false
    // when there is no such function.
    bool BeginCallByName(std::string_view dottedName, std::span<const LuaValue> args);
    void PCallByName(int base, int nargs);
    void BuildMembers(ClassData& cd);
    void WriteMember(ClassData& cd, MemberTable table, detail::OverloadSet& set);
    // Pushes the table that holds the last part of the path.
    void PushPathParent(std::string_view dottedName, bool create);
    std::optional<std::vector<LuaValue>> PCallCollect(int base, int nargs);
    void InstallLoader();

    lua_State* L_ = nullptr;
    std::shared_ptr<detail::StateLife> life_;
    int objectCacheRef_ = LUA_NOREF;
    int indexMakerRef_ = LUA_NOREF;
    bool started_ = false;
    std::unordered_map<const ClassMeta*, std::unique_ptr<ClassData>> classes_;
    std::unordered_map<std::string, std::unique_ptr<detail::OverloadSet>> overloads_;
    // Member sets by (owner, name): open addressing, as registration makes
    // thousands of them in one go.
    struct MemberSlot {
        const void* owner = nullptr;
        size_t hash = 0;
        detail::OverloadSet* set = nullptr;  // null: empty
    };
    std::deque<detail::OverloadSet> memberSets_;  // never moved: closures point at them
    std::vector<MemberSlot> memberSlots_;
    size_t memberCount_ = 0;
    std::unordered_map<std::type_index, int> delegateMetas_;
    std::unordered_map<std::type_index, bool> delegates_;
    std::unique_ptr<LuaRoutines> routines_;
    LuaFileReader ownReader_{false};

    static constexpr size_t kKeySlots = 16;
    static constexpr int kKeyParts = 4;
    struct KeySlot {
        std::string name;
        int parts = 0;  // 0: empty
        int refs[kKeyParts] = {LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF};
    };
    mutable std::array<KeySlot, kKeySlots> keySlots_;
};

}  // namespace engine::lua

#include "engine/lua/LuaModule.h"
