/*
 * Drives calls between C++ and Lua both ways: by global or dotted name, through held function and
 * table references, and through runs of repeated typed calls. The tests prepare globals in the
 * state, call in from C++, and read the outcome from returned values, from globals or from an Eval
 * expression. Two outcomes are kept apart: a name that leads to no function gives an empty result
 * or false, while an error raised in Lua arrives as LuaException. Several tests end by checking
 * that neither reached the log.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "LuaFixture.h"
#include "engine/lua/LuaCallRun.h"

namespace {

using engine::LogType;
using engine::lua::LuaException;
using engine::lua::LuaFunction;
using engine::lua::LuaTable;
using engine::lua::LuaType;
using engine::lua::LuaValue;

class LuaCalls : public krel::test::LuaFixture {};

TEST_F(LuaCalls, CallByDottedNameThroughNestedTablesAndIndex) {
    lua->DoString(R"(
        A = { B = { C = function(x, y) return x + y, "two", nil end } }
        local proto = { Hello = function(n) return "hi " .. n end }
        Obj = setmetatable({}, { __index = proto })
    )");
    auto r = lua->Call("A.B.C", 2, 3.5);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 3u);
    EXPECT_EQ((*r)[0].ToNumber(), 5.5);
    EXPECT_EQ((*r)[1].ToStringRef(), "two");
    EXPECT_TRUE((*r)[2].IsNil());

    std::vector<LuaValue> args{LuaValue("you")};
    // Obj has no Hello field of its own; the lookup finds it in proto through __index, which a raw
    // table read would miss.
    auto h = lua->CallFunction("Obj.Hello", args);
    ASSERT_TRUE(h);
    EXPECT_EQ((*h)[0].ToStringRef(), "hi you");
}

TEST_F(LuaCalls, MissesGiveNothingAndLogNothing) {
    lua->DoString("T = { x = 1 } F = 5");
    // One name for each way a path can fail: no such global, a missing parent, a missing field, a
    // value that isn't a function, a step through a number, and an empty name. `T.x.y` would raise
    // an error as a Lua expression but is only a miss here.
    for (const char* name : {"Nope", "Nope.F", "T.F", "T.x", "T.x.y", "F", "F.G", ""}) {
        EXPECT_FALSE(lua->Call(name)) << name;
        EXPECT_FALSE(lua->GetFunction(name)) << name;
    }
    EXPECT_TRUE(log->Entries().empty());
}

// Calls by name keep the keys of recent names: what the names lead to is
// still looked up on every call.
TEST_F(LuaCalls, RepeatedCallsByNameFollowTheGlobalsAsTheyChange) {
    auto call = [&](std::string_view name) -> std::optional<double> {
        auto r = lua->CallFunction(name, {});
        if (!r) return std::nullopt;
        // A call that ran but returned nothing gives -1, so it can't be taken for nullopt, which
        // means the name led to no function.
        return r->empty() ? -1 : (*r)[0].ToNumber();
    };
    lua->DoString("M = { f = function() return 1 end }");
    EXPECT_EQ(call("M.f"), 1);
    lua->DoString("M.f = function() return 2 end");
    EXPECT_EQ(call("M.f"), 2);
    // This swaps the whole table, not just its field: a lookup still holding the old M would go on
    // answering 2.
    lua->DoString("M = { f = function() return 3 end }");
    EXPECT_EQ(call("M.f"), 3);
    lua->DoString("M = nil");
    EXPECT_EQ(call("M.f"), std::nullopt);

    // More names than are kept, called in turn twice; long and odd names too.
    lua->DoString(R"(
        T = {}
        for i = 1, 40 do T["f" .. i] = function() return i end end
        a = { b = { c = { d = { e = function() return 5 end } } } }
    )");
    // Each function returns the number in its own name, so a mix-up between names shows at once:
    // `T.f17` must give 17 in both rounds.
    for (int round = 0; round < 2; ++round)
        for (int i = 1; i <= 40; ++i) EXPECT_EQ(call("T.f" + std::to_string(i)), i);
    EXPECT_EQ(call("a.b.c.d.e"), 5);
    EXPECT_EQ(call("a.b.c.d.e"), 5);
    for (const char* name : {"", ".", "T.", ".f1", "T..f1", "T.f1.x", "a.b.c.d.e.f"}) EXPECT_EQ(call(name), std::nullopt) << name;
    EXPECT_EQ(lua->StackTop(), 0);
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(LuaCalls, NoResultsVersusExplicitNil) {
    lua->DoString("function None() end function Nil() return nil end");
    auto none = lua->Call("None");
    ASSERT_TRUE(none);
    // An engaged but empty result means the function ran and returned nothing; `return nil` gives
    // one nil value instead.
    EXPECT_TRUE(none->empty());
    auto nil = lua->Call("Nil");
    ASSERT_TRUE(nil);
    ASSERT_EQ(nil->size(), 1u);
    EXPECT_TRUE((*nil)[0].IsNil());
}

TEST_F(LuaCalls, ErrorsArriveAsLuaExceptionWithTraceback) {
    lua->DoString(R"(
        function Inner() error("boom") end
        function Outer() Inner() end
    )");
    try {
        lua->Call("Outer");
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        // The text is searched for, not compared, because `error` puts the chunk position before a
        // string message.
        EXPECT_NE(e.message().find("boom"), std::string::npos);
        EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
        EXPECT_NE(e.traceback().find("Inner"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos);
    }
    // A non-string error object still gives a message.
    lua->DoString("function Tbl() error({}) end");
    EXPECT_THROW(lua->Call("Tbl"), LuaException);
    EXPECT_THROW(lua->DoString("this is not lua"), LuaException);
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(LuaCalls, ReentrantCallsKeepTheStack) {
    // Outer is still running when this calls back into Lua, twice in one expression. For 3 each
    // Native gives 3 * 2 + 1 = 7, and the first 7 has to survive on the stack through the second
    // nested call for the sum to be 14.
    lua->Global().Function("Native", [this](double x) -> double {
        auto r = lua->Call("Twice", x);
        return (*r)[0].ToNumber() + 1;
    });
    lua->DoString("function Twice(x) return x * 2 end function Outer(x) return Native(x) + Native(x) end");
    auto r = lua->Call("Outer", 3);
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[0].ToNumber(), 14);
}

// A run of typed calls to one name: fixed leading arguments, the function
// looked up again per call (replaced, removed, behind __index), errors
// thrown per call with the run still usable, re-entry, and the stack back
// as it was when the run ends.
TEST_F(LuaCalls, RunsOfTypedCallsFollowTheGlobalsAndSurviveErrors) {
    lua->DoString(R"(
        seen = {}
        H = { On = function(tag, a, b, c) seen[#seen + 1] = tag .. ":" .. tostring(a) .. "," .. tostring(b) .. "," .. tostring(c) end }
    )");
    {
        engine::lua::LuaCallRun run(*lua, "H.On");
        // The fixed value goes ahead of the arguments of each later Call: "t" fills `tag`, and
        // 1.5, "x", true fill a, b and c, giving `t:1.5,x,true`.
        run.Fix(std::string("t"));
        EXPECT_TRUE(run.Call(1.5, std::string("x"), true));
        lua->DoString("H.On = function(tag, a) seen[#seen + 1] = 'new ' .. tag .. a end");
        EXPECT_TRUE(run.Call(2.0));
        // Only a == 3 raises, so the Call(4.0) that follows shows the same function reached again
        // after the throw, with `tag` still in first place.
        lua->DoString("H.On = function(tag, a) if a == 3 then error('boom') end seen[#seen + 1] = 'ok ' .. a end");
        try {
            run.Call(3.0);
            FAIL() << "no exception";
        } catch (const LuaException& e) {
            EXPECT_NE(e.message().find("boom"), std::string::npos);
            EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
        }
        EXPECT_TRUE(run.Call(4.0));
        // Behind a metatable's __index; then gone, then not a function.
        lua->DoString("H = setmetatable({}, { __index = { On = function(tag, a) seen[#seen + 1] = 'meta ' .. a end } })");
        EXPECT_TRUE(run.Call(5.0));
        lua->DoString("H = {}");
        // A miss returns false and adds nothing to `seen`, so the list checked below has no entry
        // for 6 or 7.
        EXPECT_FALSE(run.Call(6.0));
        lua->DoString("H = { On = 7 }");
        EXPECT_FALSE(run.Call(7.0));
        // A call that re-enters a second run of the same name.
        lua->Global().Function("Again", [this](double a) {
            // This run starts and ends while the outer one is inside its own Call. It has no fixed
            // arguments, so `a` is the first parameter of H.Inner.
            engine::lua::LuaCallRun inner(*lua, "H.Inner");
            inner.Call(a);
        });
        lua->DoString("H = { On = function(tag, a) Again(a) end, Inner = function(a) seen[#seen + 1] = 'inner ' .. a end }");
        EXPECT_TRUE(run.Call(8.0));
        EXPECT_TRUE(run.Call(9.0));
    }
    std::vector<std::string> seen;
    LuaTable t = Eval("return seen").ToTable();
    for (int i = 1; i <= int(t.Length()); ++i) seen.push_back(t.Get<std::string>(i));
    EXPECT_EQ(seen, (std::vector<std::string>{"t:1.5,x,true", "new t2", "ok 4", "meta 5", "inner 8", "inner 9"}));
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(LuaCalls, ARunsFixedArgumentsCanBeDropped) {
    // `select('#', ...)` counts the arguments, and the parentheses in `(...)` keep just the first.
    // With both values still fixed the result would be `3:1`; after Unfix only 3.0 arrives, giving
    // `1:3`.
    lua->DoString("function F(...) got = select('#', ...) .. ':' .. tostring((...)) end");
    engine::lua::LuaCallRun run(*lua, "F");
    run.Fix(1.0);
    run.Fix(std::string("two"));
    run.Unfix();
    EXPECT_TRUE(run.Call(3.0));
    EXPECT_EQ(Eval("return got").ToString(), "1:3");
}

TEST_F(LuaCalls, ARunOnAClosedStateCallsNothing) {
    lua->DoString("function F() end");
    engine::lua::LuaCallRun run(*lua, "F");
    EXPECT_TRUE(run.Call());
    lua->Dispose();
    EXPECT_FALSE(run.Live());
    EXPECT_FALSE(run.Call(1.0));
    // Starting a run on a closed state is allowed too; it just calls nothing.
    engine::lua::LuaCallRun late(*lua, "F");
    EXPECT_FALSE(late.Call());
}

TEST_F(LuaCalls, ReferencesAreCountedAndReleasedOnesAreNull) {
    lua->DoString("calls = 0 function Count() calls = calls + 1 end");
    LuaFunction f = lua->GetFunction("Count");
    ASSERT_TRUE(f.IsAlive());
    LuaFunction copy = f;
    EXPECT_TRUE(copy == f);
    f.AddRef();
    // Copying the handle shares the entry without raising the count: one from GetFunction and one
    // from AddRef make 2, not 3.
    EXPECT_EQ(f.RefCount(), 2);
    f.Dispose();
    EXPECT_TRUE(f.IsAlive());
    f.Call();
    // The first Dispose took the count from 2 to 1; this one takes it to 0, and since `f` and
    // `copy` share the entry both then read null.
    copy.Dispose();
    EXPECT_TRUE(f == nullptr);
    EXPECT_TRUE(copy == nullptr);
    EXPECT_THROW(f.Call(), LuaException);
    EXPECT_EQ(lua->GetValue("calls").ToNumber(), 1);

    // Two references to one function are raw-equal but not the same entry.
    LuaFunction a = lua->GetFunction("Count"), b = lua->GetFunction("Count");
    EXPECT_TRUE(a.RawEquals(b));
    EXPECT_FALSE(a == b);
}

TEST_F(LuaCalls, ReferencesReadNullAfterTheStateCloses) {
    lua->DoString("function F() return 1 end T = {}");
    LuaFunction f = lua->GetFunction("F");
    LuaTable t = lua->GetTable("T");
    lua->Dispose();
    EXPECT_TRUE(f == nullptr);
    EXPECT_TRUE(t == nullptr);
    EXPECT_FALSE(lua->Call("F"));
    f.Dispose();  // harmless
}

TEST_F(LuaCalls, TablesGetSetLengthAndIndex) {
    lua->DoString("T = { 10, 20, 30, name = 'x' } setmetatable(T, { __index = { extra = 7 } })");
    LuaTable t = lua->GetTable("T");
    EXPECT_EQ(t.Length(), 3u);
    EXPECT_EQ(t.Get<int>(2), 20);
    EXPECT_EQ(t.Get<std::string>("name"), "x");
    EXPECT_EQ(t.Get<int>("extra"), 7);
    t.Set("name", std::string("y"));
    t.Set(4, 40);
    EXPECT_EQ(t.Length(), 4u);
    EXPECT_EQ(lua->GetValue("T.name").ToStringRef(), "y");
    // `name` now holds "y", which is no number, so the typed read throws instead of giving 0.
    EXPECT_THROW(t.Get<int>("name"), LuaException);
    LuaTable fresh = LuaTable::Create(lua->L());
    fresh.Set("k", true);
    EXPECT_TRUE(fresh.Get<bool>("k"));
}

TEST_F(LuaCalls, TypedInvokeAndArgumentArrays) {
    lua->DoString("function Join(a, b, c) return a .. '/' .. tostring(b) .. '/' .. tostring(c) end");
    LuaFunction f = lua->GetFunction("Join");
    EXPECT_EQ(f.Invoke<std::string>("a", true, 2.5), "a/true/2.5");
    // 2^60 is beyond the range where a double holds every integer, and a plain Lua number would
    // print as 1.1529215046068e+18. The full digits show that it crosses as a 64-bit integer.
    std::vector<LuaValue> args{LuaValue("x"), LuaValue(), LuaValue(int64_t(1) << 60)};
    auto r = f.CallWith(args);
    EXPECT_EQ(r[0].ToStringRef(), "x/nil/1152921504606846976");
}

TEST_F(LuaCalls, BytesWithEmbeddedZerosCrossBothWays) {
    lua->Global().Function("Bytes", [](std::vector<uint8_t> b) {
        b.push_back(0);
        b.push_back(255);
        return b;
    });
    auto r = Eval(R"(local s = Bytes("a\0b") return #s == 5 and s:byte(2) == 0 and s:byte(5) == 255)");
    EXPECT_TRUE(r.ToBool());
    // The explicit length is needed: built from the pointer alone, the string would end at its
    // first zero and be empty.
    auto s = lua->Call("Bytes", std::string("\0\0", 2));
    EXPECT_EQ((*s)[0].ToStringRef(), std::string("\0\0\0\xff", 4));
}

TEST_F(LuaCalls, ValueTypesCrossAsScriptTables) {
    lua->Global().Function("Scale", [](engine::Vector3 v, float k) { return v * k; });
    lua->Global().Function("Tint", [](engine::Color c) { return c; });
    // (1, 2, 3) * 2 = (2, 4, 6). The metatable check shows that the result is the script's own
    // Vector3 and not a bare table with the same fields.
    EXPECT_TRUE(Eval("local v = Scale(Vector3(1, 2, 3), 2) return v == Vector3.New(2, 4, 6) and getmetatable(v) == Vector3").ToBool());
    auto r = lua->Call("Scale", engine::Vector3(1, 0, 0), 3.0f);
    ASSERT_EQ((*r)[0].type(), LuaType::Vector3);
    EXPECT_EQ(r->at(0).GetIf<engine::Vector3>()->x, 3.0f);
    auto c = lua->Call("Tint", engine::Color(1, 0.5f, 0, 1));
    ASSERT_EQ((*c)[0].type(), LuaType::Color);
    EXPECT_EQ(c->at(0).GetIf<engine::Color>()->g, 0.5f);
    EXPECT_TRUE(Eval("local q = Quaternion.Euler(0, 90, 0) local v = q * Vector3(0, 0, 1) "
                     "return math.abs(v.x - 1) < 1e-5 and math.abs(v.z) < 1e-5").ToBool());
    EXPECT_THROW(lua->DoString("Scale({x = 1}, 2)"), LuaException);
}

TEST_F(LuaCalls, ArraysAndTextTables) {
    lua->Global().Function("Sum", [](std::vector<double> v) {
        double s = 0;
        for (double d : v) s += d;
        return s;
    });
    // A std::map is sorted by key, so its first entry is `abc` however Lua walks the table.
    lua->Global().Function("Names", [](std::map<std::string, int> m) { return std::vector<std::string>{m.begin()->first}; });
    EXPECT_EQ(Eval("return Sum({1, 2, 3.5})").ToNumber(), 6.5);
    EXPECT_EQ(Eval("return Names({ zed = 1, abc = 2 })[1]").ToStringRef(), "abc");
    EXPECT_THROW(lua->DoString("Sum({1, 'x'})"), LuaException);
}

TEST_F(LuaCalls, NativeModulesAndPaths) {
    // With package.path and package.cpath empty, as checked below, `require` can't get these
    // modules from Lua's own file search; they have to be registered in the state first.
    lua->OpenNativeModules();
    EXPECT_TRUE(Eval("return package.loaded['cjson'] ~= nil and package.loaded['cjson.safe'] ~= nil").ToBool());
    EXPECT_EQ(Eval("return require('cjson').encode({ 1, 2 })").ToStringRef(), "[1,2]");
    EXPECT_TRUE(Eval("return require('cjson.safe').decode('{bad') == nil").ToBool());
    EXPECT_TRUE(Eval("return type(require('lpeg').match) == 'function'").ToBool());
    EXPECT_TRUE(Eval("return bit.band(6, 3) == 2 and require('socket.core') ~= nil").ToBool());
    EXPECT_EQ(Eval("return package.path").ToStringRef(), "");
    EXPECT_EQ(Eval("return package.cpath").ToStringRef(), "");
}

}  // namespace
