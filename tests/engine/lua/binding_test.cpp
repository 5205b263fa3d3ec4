/*
 * Exercises the C++ to Lua binding layer from both sides: C++ registers classes, functions and
 * delegates, Lua chunks use them, and results or errors come back to be checked. The fixture
 * registers a small class tree in a new Lua state for every test, so registrations made inside one
 * test do not reach the next. Two kinds of object are covered: plain structs held by shared_ptr,
 * and engine components that can be destroyed while a script still refers to them. Later tests
 * turn to 64-bit integers, number ranges and callbacks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LuaFixture.h"
#include "engine/core/GameObject.h"

namespace {

using engine::lua::LuaException;
using engine::lua::LuaFunction;
using engine::lua::LuaValue;

struct Animal {
    virtual ~Animal() = default;
    virtual std::string Speak() const { return "..."; }
    int legs = 4;
    std::string Name() const { return name; }
    std::string name = "animal";
    // Shared by the whole process and not reset by the fixture, so tests assign it before they
    // read it.
    static int created;
};
int Animal::created = 0;

struct Dog : Animal {
    std::string Speak() const override { return "woof"; }
    // The two Add overloads differ only in parameter types. Taking their address therefore needs a
    // static_cast at registration, and a call from Lua has to choose by argument type.
    int Add(int a, int b) const { return a + b; }
    std::string Add(const std::string& a, const std::string& b) const { return a + b; }
    double Scale(double k) { return weight *= k; }
    double weight = 10;
};

enum class Kind { Small = 1, Large = 2 };

// An engine component, so its lifetime is decided by its GameObject and not by the scripts that
// hold it.
struct Probe : engine::Behaviour {
    int hits = 0;
    void Hit(int n) { hits += n; }
    engine::Event<int> onHit;
};

class LuaBinding : public krel::test::LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        auto m = lua->Module("Zoo");
        // Derived before its base: the tree is linked when used.
        m.Class<Dog, Animal>("Dog")
            .Constructor<>()
            .Method("Add", static_cast<int (Dog::*)(int, int) const>(&Dog::Add))
            .Method("Add", static_cast<std::string (Dog::*)(const std::string&, const std::string&) const>(&Dog::Add))
            .Method("Scale", &Dog::Scale)
            .Field("weight", &Dog::weight)
            .Static("Make", [](std::string n) {
                // The shared_ptr gives the script a share in the object, which therefore outlives
                // this call.
                auto d = std::make_shared<Dog>();
                d->name = std::move(n);
                return d;
            })
            .Nested()
            .Enum<Kind>("Kind", {{"Small", Kind::Small}, {"Large", Kind::Large}});
        // No Constructor is registered for Animal; the error test relies on Zoo.Animal() being
        // refused.
        m.Class<Animal>("Animal")
            .Method("Speak", &Animal::Speak)
            .Property("Name", &Animal::Name)
            .Field("legs", &Animal::legs)
            .StaticProperty("created", [] { return Animal::created; }, [](int v) { Animal::created = v; });
        m.Class<engine::Component>("Component").Property("name", [](engine::Component* c) { return c->name(); });
        m.Class<engine::Behaviour, engine::Component>("Behaviour");
        m.Class<Probe, engine::Behaviour>("Probe").Method("Hit", &Probe::Hit).ReadOnlyField("hits", &Probe::hits).Event("onHit", &Probe::onHit);
    }
};

TEST_F(LuaBinding, ConstructorsMethodsOverloadsAndInheritance) {
    // New() and calling the class both construct, and give distinct objects. Speak is registered
    // on Animal only, yet "woof" shows that the call goes through the virtual function.
    EXPECT_TRUE(Eval(R"(
        local d = Zoo.Dog.New()
        local e = Zoo.Dog()
        return d:Speak() == "woof" and d:Add(2, 3) == 5 and d:Add("a", "b") == "ab"
           and d.Name == "animal" and d.legs == 4 and d ~= e and d == d
    )").ToBool());
    // Scale multiplies the native field in place: 2 * 3 = 6, read back through the same field.
    EXPECT_EQ(Eval("local d = Zoo.Dog.Make('rex') d.weight = 2 d:Scale(3) return d.weight").ToNumber(), 6);
    EXPECT_EQ(Eval("return Zoo.Dog.Make('rex').Name").ToStringRef(), "rex");
    EXPECT_EQ(Eval("return Zoo.Dog.Kind.Large").ToNumber(), 2);
    EXPECT_EQ(Eval("Zoo.Animal.created = 5 return Zoo.Animal.created").ToNumber(), 5);
}

// Runs faulty chunks in one state and expects a LuaException whose message contains the given
// part. Matching a fragment leaves the rest of the wording, such as a position prefix, free to
// change.
TEST_F(LuaBinding, BadUseRaisesLuaErrorsNotCrashes) {
    struct Case {
        const char* chunk;
        const char* part;
    };
    // Argument numbers count the object before the colon as #1, so the 'x' given to Scale is #2.
    // "Zoo.Animal and 1" evaluates to 1, which puts a plain number where a Dog is required. 2^40
    // is a valid Lua number but does not fit an int.
    const Case cases[] = {
        {"Zoo.Dog.New():Add(1)", "no overload of 'Add'"},
        {"Zoo.Dog.New():Add({}, 1)", "no overload of 'Add'"},
        {"Zoo.Dog.New():Scale('x')", "bad argument #2 to 'Scale' (number expected, got string)"},
        {"Zoo.Dog.New().Name = 'x'", "read-only"},
        {"local x = Zoo.Dog.New().nothing", "does not exist in 'Zoo.Dog'"},
        {"Zoo.Dog.New().nothing = 1", "does not exist"},
        {"Zoo.Dog.Scale(Zoo.Animal and 1, 2)", "Zoo.Dog expected"},
        {"Zoo.Animal()", "has no constructor"},
        {"Zoo.Dog.New():Add(2^40, 1)", "bad argument #2 to 'Add' (number in range expected"},
        // Userdata that are not native objects, light or full.
        {"Zoo.Dog.Scale(Light, 2)", "Zoo.Dog expected, got userdata"},
        {"Zoo.Dog.Scale(newproxy(), 2)", "Zoo.Dog expected, got userdata"},
    };
    // Only its address matters: it gives Lua a light userdata that no registered class stands
    // behind.
    static int token;
    lua_pushlightuserdata(lua->L(), &token);
    // Pops the value pushed above, which keeps the stack level that TearDown checks.
    lua_setglobal(lua->L(), "Light");
    for (const Case& c : cases) {
        try {
            lua->DoString(c.chunk);
            // Records the missing error without leaving the loop, so the remaining cases still
            // run.
            ADD_FAILURE() << c.chunk << ": no error";
        } catch (const LuaException& e) {
            EXPECT_NE(e.message().find(c.part), std::string::npos) << c.chunk << " -> " << e.message();
        }
    }
}

// A function taken while it was the only one of its name still sees the
// overloads added later, and its errors still name it.
TEST_F(LuaBinding, AFunctionTakenBeforeMoreOverloadsSeesThem) {
    lua->Global().Function("Pick", [](double a) { return a; });
    lua->DoString("OldPick = Pick");
    EXPECT_EQ(Eval("return OldPick(4)").ToNumber(), 4);
    lua->Global().Function("Pick", [](double a, double b) { return a + b; });
    // OldPick was saved when just the one-argument version existed. The saved value must therefore
    // lead to the shared overload list, not to a single function.
    EXPECT_EQ(Eval("return OldPick(1, 2)").ToNumber(), 3);
    EXPECT_EQ(Eval("return OldPick(5)").ToNumber(), 5);
    EXPECT_EQ(Eval("return Pick(1, 2)").ToNumber(), 3);
    try {
        // Two strings fit neither overload. The error uses the registered name, although the
        // script called it through another variable.
        lua->DoString("OldPick('x', 'y')");
        ADD_FAILURE() << "no error";
    } catch (const LuaException& e) {
        EXPECT_NE(e.message().find("no overload of 'Pick'"), std::string::npos) << e.message();
    }
}

// Registering into a class again: methods and statics of one name gather
// overloads, a property replaces the earlier one, ClearStatic starts a name
// afresh; the type under a second name registers through that name.
TEST_F(LuaBinding, RegisteringAgainAddsOverloadsAndReplacesProperties) {
    auto m = lua->Module("Zoo");
    // Opens the class a second time. For a method given as a lambda, the first parameter receives
    // the object, so this Add takes three arguments from Lua.
    m.Class<Dog, Animal>("Dog")
        .Method("Add", [](Dog*, int a, int b, int c) { return a + b + c; })
        .Property("weight", [](Dog* d) { return d->weight * 100; })
        .Static("Make", [](std::string a, std::string b) { return a + b; });
    EXPECT_EQ(Eval("return Zoo.Dog.New():Add(1, 2, 3)").ToNumber(), 6);
    EXPECT_EQ(Eval("return Zoo.Dog.New():Add(2, 3)").ToNumber(), 5);
    // The replaced getter multiplies the default weight: 10 * 100 = 1000.
    EXPECT_EQ(Eval("return Zoo.Dog.New().weight").ToNumber(), 1000);
    // Only the getter was replaced. The assignment still goes to the field's setter, which stores
    // 2, and the read gives 200.
    EXPECT_EQ(Eval("local d = Zoo.Dog.New() d.weight = 2 return d.weight").ToNumber(), 200);
    EXPECT_EQ(Eval("return Zoo.Dog.Make('a', 'b')").ToStringRef(), "ab");
    // The one-argument Make that returns a Dog is still there beside the new two-string version.
    EXPECT_EQ(Eval("return Zoo.Dog.Make('rex').Name").ToStringRef(), "rex");

    // Without ClearStatic the new function would join the existing overloads; after it, the
    // two-string call has no match and raises an error.
    m.Class<Dog, Animal>("Dog").ClearStatic("Make").Static("Make", [](int n) { return n * 2; });
    EXPECT_EQ(Eval("return Zoo.Dog.Make(4)").ToNumber(), 8);
    EXPECT_THROW(lua->DoString("Zoo.Dog.Make('a', 'b')"), LuaException);

    // Hound and Dog name the same C++ type, so an overload added through one is reached through
    // the other.
    m.Class<Dog, Animal>("Hound").Method("Add", [](Dog*, std::string a) { return a + "!"; });
    EXPECT_EQ(Eval("return Zoo.Dog.New():Add('x')").ToStringRef(), "x!");
    EXPECT_EQ(Eval("return Zoo.Hound.New():Add('y')").ToStringRef(), "y!");
}

// Member tables are made when a class is first used; what is registered
// before and after that, on the class or on a base never used itself, reads
// the same.
TEST_F(LuaBinding, MembersRegisteredBeforeAndAfterFirstUseAreReachable) {
    auto m = lua->Module("Zoo");
    m.Class<Dog, Animal>("Dog").MetaMethod("__len", [](Dog* d) { return d->legs; });
    // Statics sit in the class table from the start; a base's static property through the derived class.
    EXPECT_TRUE(Eval("return type(rawget(Zoo.Dog, 'Make')) == 'function' and rawget(Zoo.Dog, 'Add') == nil").ToBool());
    // The setter is found through the base class and changes the one native variable, so both
    // class names read 7.
    EXPECT_EQ(Eval("Zoo.Dog.created = 7 return Zoo.Animal.created").ToNumber(), 7);
    // A method can also be fetched from the class table and called with the object as an explicit
    // argument.
    EXPECT_EQ(Eval("return Zoo.Dog.Speak(Zoo.Dog.New())").ToStringRef(), "woof");
    // This instance is made before the registrations further down, so it shows whether they reach
    // objects that already exist.
    lua->DoString("Kept = Zoo.Dog.New()");
    EXPECT_EQ(Eval("return #Kept").ToNumber(), 4);
    // After first use: a new method, a replaced property and a new metamethod reach the kept instance.
    m.Class<Dog, Animal>("Dog")
        .Method("Bark", [](Dog*, int n) { return std::string(size_t(n), 'w'); })
        .Property("weight", [](Dog* d) { return -d->weight; })
        .MetaMethod("__call", [](Dog* d, double k) { return d->weight * k; });
    EXPECT_EQ(Eval("return Kept:Bark(3)").ToStringRef(), "www");
    EXPECT_EQ(Eval("return Kept.weight").ToNumber(), -10);
    // The metamethod reads the native field, 10, and not the negated property: 10 * 2 = 20.
    EXPECT_EQ(Eval("return Kept(2)").ToNumber(), 20);
    EXPECT_EQ(Eval("Kept.weight = 1 return Kept.weight").ToNumber(), -1);  // the field's setter stays
}

TEST_F(LuaBinding, NativeExceptionsBecomeLuaErrorsThatScriptsCanCatch) {
    lua->Global().Function("Throw", []() -> int { throw std::runtime_error("native failure"); });
    // An int is not a std::exception and carries no message, so the error uses a fixed text
    // instead.
    lua->Global().Function("ThrowOdd", []() -> int { throw 42; });
    // pcall shows that these are ordinary Lua errors. Outside a pcall the error travels on to the
    // C++ caller as a LuaException.
    auto r = lua->DoStringResults("local ok, err = pcall(Throw) local ok2, err2 = pcall(ThrowOdd) return ok, err, ok2, err2");
    EXPECT_FALSE(r[0].ToBool());
    EXPECT_NE(r[1].ToStringRef().find("native failure"), std::string::npos);
    EXPECT_FALSE(r[2].ToBool());
    EXPECT_NE(r[3].ToStringRef().find("unknown native exception"), std::string::npos);
    EXPECT_THROW(lua->DoString("Throw()"), LuaException);
}

TEST_F(LuaBinding, ObjectsKeepTheirIdentityAndDestroyedOnesReadAsNil) {
    engine::GameObject* go = engine::GameObject::Create("probe");
    Probe* p = go->AddComponent<Probe>();
    // The functions capture this reference and not the raw pointer, so they can still be called
    // after the object is destroyed and then give nil.
    engine::Ref<Probe> ref(p);
    lua->Global().Function("GetProbe", [ref] { return ref.Get(); });
    lua->Global().Function("GetProbeRef", [ref] { return ref; });
    lua->DoString("held = GetProbe() held:Hit(2)");
    EXPECT_EQ(p->hits, 2);
    // rawequal bypasses any __eq metamethod, so it proves that the same userdata is returned on
    // each push, not just an equal one.
    EXPECT_TRUE(Eval("return held == GetProbeRef() and rawequal(held, GetProbe()) and held.name == 'probe' "
                     "and tostring(held) == 'probe (Zoo.Probe)'").ToBool());
    EXPECT_TRUE(Eval("return held.hits").ToNumber() == 2);

    engine::Object::DestroyImmediate(go);
    // The script's variable still holds the userdata, so it is not nil itself; IsNull and tostring
    // report the native state. A new push of the dead object gives a real nil.
    EXPECT_TRUE(Eval("return IsNull(held) and GetProbeRef() == nil and tostring(held) == 'null'").ToBool());
    try {
        lua->DoString("held:Hit(1)");
        ADD_FAILURE() << "no error";
    } catch (const LuaException& e) {
        // As the object of a method call a destroyed component raises an error, while as an
        // ordinary argument, tested below, it arrives as nullptr.
        EXPECT_NE(e.message().find("destroyed"), std::string::npos) << e.message();
    }
    // A destroyed object passed back to native code arrives as null.
    lua->Global().Function("IsGone", [](Probe* q) { return q == nullptr; });
    EXPECT_TRUE(Eval("return IsGone(held)").ToBool());
    lua->Collect();
}

TEST_F(LuaBinding, TheObjectCacheSweepDropsDestroyedObjectsOnly) {
    std::vector<engine::GameObject*> objects;
    std::vector<Probe*> probes;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(engine::GameObject::Create("probe" + std::to_string(i)));
        probes.push_back(objects.back()->AddComponent<Probe>());
    }
    lua->Global().Function("GetProbe", [&probes](int i) { return probes[size_t(i)]; });
    // The Lua table counts from 1, so probe i is held[i + 1] and the survivor, probe 3, is
    // held[4].
    lua->DoString("held = {} for i = 0, 3 do held[#held + 1] = GetProbe(i) end");
    for (int i = 0; i < 3; ++i) engine::Object::DestroyImmediate(objects[size_t(i)]);
    // The result is the number of entries dropped: three of the four objects were destroyed.
    EXPECT_EQ(lua->SweepObjectCache(), 3);
    EXPECT_EQ(lua->SweepObjectCache(), 0) << "no entry of a destroyed object is left";
    // The live one keeps its identity; the scripts' references to the dead ones still read as null.
    EXPECT_TRUE(Eval("return rawequal(held[4], GetProbe(3)) and IsNull(held[1]) and not IsNull(held[4])").ToBool());
    lua->Collect();
}

TEST_F(LuaBinding, EventsOfObjects) {
    engine::GameObject* go = engine::GameObject::Create("probe");
    Probe* p = go->AddComponent<Probe>();
    lua->Set("probe", p);
    // Add returns a handle for Remove. An optional second argument is passed to the handler as its
    // first parameter, which lets a method-style function receive its table.
    lua->DoString(R"(
        seen = {}
        local t = { tag = "self" }
        h1 = probe.onHit:Add(function(n) seen[#seen + 1] = n end)
        h2 = probe.onHit:Add(function(self, n) seen[#seen + 1] = self.tag .. n end, t)
    )");
    p->onHit.Raise(3);
    // Both handlers ran, in the order they were added: seen is {3, "self3"}.
    EXPECT_EQ(Eval("return #seen").ToNumber(), 2);
    EXPECT_EQ(Eval("return seen[2]").ToStringRef(), "self3");
    EXPECT_TRUE(Eval("return probe.onHit:Remove(h1) and probe.onHit:Count() == 1").ToBool());
    p->onHit.Raise(4);
    // With h1 removed, the second raise appends one entry instead of two.
    EXPECT_EQ(Eval("return #seen").ToNumber(), 3);
}

TEST_F(LuaBinding, Int64BoxesRoundTripExactly) {
    // 2^53 + 1 is the first positive integer a double cannot hold. Passing through an ordinary Lua
    // number would change it to 9007199254740992.
    const int64_t big = (int64_t(1) << 53) + 1;
    lua->Global().Function("Echo", [](int64_t v) { return v; });
    lua->Global().Function("Inc", [](int64_t v) { return v + 1; });
    auto r = lua->Call("Echo", big);
    ASSERT_EQ((*r)[0].type(), engine::lua::LuaType::Int64);
    EXPECT_EQ((*r)[0].ToInt64(), big);
    // The addition happens in native code at the very top of the range, where a double could not
    // tell the neighbouring values apart.
    EXPECT_EQ(lua->Call("Inc", INT64_MAX - 1)->at(0).ToInt64(), INT64_MAX);

    struct Case {
        const char* expr;
        const char* text;
    };
    // Large values are quoted because a Lua number literal would already have been rounded.
    // Division and remainder follow C++, not Lua: -7 / 2 gives -3 and -7 % 3 gives -1, where plain
    // Lua numbers give -3.5 and 2.
    const Case cases[] = {
        {"int64.new('9007199254740993')", "9007199254740993"},
        {"int64.new('-9223372036854775808')", "-9223372036854775808"},
        {"int64.new('0x7FFFFFFFFFFFFFFF')", "9223372036854775807"},
        {"int64.new('9007199254740993') + 1", "9007199254740994"},
        {"int64.new(7) * 3 - 1", "20"},
        {"int64.new(-7) / 2", "-3"},
        {"int64.new(-7) % 3", "-1"},
        {"-int64.new(5)", "-5"},
        {"Echo(42)", "42"},
        {"Echo(-3.9)", "-3"},
        {"'id=' .. int64.new(12)", "id=12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(std::string("return tostring(") + c.expr + ")").ToString(), c.text) << c.expr;
    // The == operator is used between two boxes only; int64.equals and int64.compare also take a
    // plain number on one side.
    EXPECT_TRUE(Eval("local a, b = int64.new(5), int64.new('5') return a == b and a < int64.new(6) and "
                     "a <= b and int64.equals(a, 5) and int64.compare(a, 9) == -1 and a:tonumber() == 5").ToBool());
    // Covers trailing characters, overflow, a wrong type, division by zero, NaN and a number
    // beyond the range. A numeric string is accepted by int64.new but not by an int64_t parameter.
    for (const char* bad : {"int64.new('12x')", "int64.new('99999999999999999999')", "int64.new({})", "int64.new(1) / 0",
                            "Echo(0/0)", "Echo(2^64)", "Echo('12')"})
        EXPECT_THROW(lua->DoString(bad), LuaException) << bad;
}

TEST_F(LuaBinding, NarrowIntegersAreRangeChecked) {
    lua->Global().Function("Byte", [](uint8_t b) { return int(b); });
    lua->Global().Function("Int", [](int32_t i) { return i; });
    EXPECT_EQ(Eval("return Byte(255)").ToNumber(), 255);
    // A fraction is cut off towards zero, so -2.7 becomes -2 and not -3.
    EXPECT_EQ(Eval("return Int(-2.7)").ToNumber(), -2);
    EXPECT_EQ(Eval("return Int(int64.new(12))").ToNumber(), 12);
    // Out-of-range values raise an error instead of wrapping; a plain cast would turn 256 into 0.
    EXPECT_THROW(lua->DoString("Byte(256)"), LuaException);
    EXPECT_THROW(lua->DoString("Byte(-1)"), LuaException);
    EXPECT_THROW(lua->DoString("Int(2^31)"), LuaException);
}

TEST_F(LuaBinding, NativeCallbacksAreCallableAndDelegatesNeedRegistration) {
    int got = 0;
    std::function<int(int)> triple = [&got](int x) {
        got = x;
        return x * 3;
    };
    // A native std::function can go to Lua without registration. The other direction, a Lua
    // function stored as a std::function, needs its delegate type registered first.
    lua->Set("triple", triple);
    EXPECT_EQ(Eval("return triple(4)").ToNumber(), 12);
    EXPECT_EQ(got, 4);

    std::function<void(int)> stored;
    lua->Global().Function("Store", [&stored](std::function<void(int)> f) { stored = std::move(f); });
    EXPECT_THROW(lua->DoString("Store(function(x) end)"), LuaException);  // not a registered delegate type

    lua->Module("System").Delegate<void(int)>("Action_int");
    lua->DoString(R"(
        total = 0
        local adder = { k = 10 }
        function adder.add(self, x) total = total + self.k * x end
        local d = System.Action_int(adder.add, adder)
        d = d + function(x) total = total + x end
        Store(d)
    )");
    ASSERT_TRUE(stored);
    stored(2);
    // Both parts of the combined delegate ran with x = 2: 10 * 2 from the adder, whose table was
    // bound as self, plus 2 makes 22.
    EXPECT_EQ(lua->GetValue("total").ToNumber(), 22);
    lua->DoString("function plain(x) total = -x end Store(plain)");  // registered: plain functions allowed
    stored(5);
    // Store replaced the earlier delegate, and plain assigns instead of adding, so nothing of the
    // 22 remains.
    EXPECT_EQ(lua->GetValue("total").ToNumber(), -5);
    // Combine and remove.
    lua->DoString(R"(
        count = 0
        local function inc() count = count + 1 end
        local d = System.Action_int(inc) + inc
        d = d - inc
        Store(d)
    )");
    stored(0);
    // inc was combined twice and removed once. Subtraction takes away a single occurrence, so one
    // call is left.
    EXPECT_EQ(lua->GetValue("count").ToNumber(), 1);
    // A Lua error inside a delegate reaches the native caller.
    lua->DoString("Store(function() error('in delegate') end)");
    EXPECT_THROW(stored(1), LuaException);
    // Closes the state while native code still holds a delegate into it. TearDown skips its stack
    // check for a state that is no longer open.
    lua->Dispose();
    stored(1);  // the state is gone: the released function is never called
}

}  // namespace
