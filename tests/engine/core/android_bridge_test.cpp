// The Android side as a JSON profile: classes, statics, objects, methods,
// answers and the replies they send through object messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/AndroidBridge.h"
#include "engine/core/Behaviour.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectMessage.h"
#include "engine/core/Platform.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AndroidBridge;
using engine::AndroidJavaClass;
using engine::AndroidJavaException;
using engine::AndroidJavaObject;

// Notes each delivered message as "method:argument" in order of arrival, so that one comparison
// covers the name, the text and the order. It is a Behaviour so that it can be added to the named
// object the messages are sent to.
class Receiver : public engine::Behaviour, public engine::IMessageReceiver {
public:
    std::vector<std::string> got;
    void OnMessage(const std::string& method, const std::string& argument) override {
        got.push_back(method + ":" + argument);
    }
};

// Shared by most tests, which depend on its details. Entries under "objects" are known by their
// key, and {"object": "child"} refers to one of them. Numbers such as 5000000000 are beyond 32
// bits on purpose, and "Toggle" is a known method without an answer.
constexpr const char* kProfile = R"({
  "classes": {
    "engine.android.PlayerActivity": {"statics": {"currentActivity": {"object": "activity"}}},
    "os.Build": {"statics": {"SDK_INT": 33, "MODEL": "Pixel", "NONE": null},
                 "methods": {"Cores": {"answer": 8}, "Name": {"answer": "x"}}},
    "app.Memory": {"constructor": true, "fields": {"total": 8589934592},
                   "methods": {"Free": {"answer": 123456789012}}},
    "app.Activity": {"methods": {"Inherited": {"answer": "from the class"}}}
  },
  "objects": {
    "activity": {"class": "app.Activity", "fields": {"id": 7}, "methods": {
      "Init": {"replies": [{"object": "Sdk", "method": "InitHandler", "text": {"result_code": 100}}]},
      "Slow": {"replies": [{"object": "Sdk", "method": "Late", "text": "t", "frames": 3}]},
      "Toggle": {},
      "Sum": {"answer": 6},
      "Big": {"answer": 5000000000},
      "Name": {"answer": "act"},
      "Child": {"answer": {"object": "child"}},
      "Nobody": {"answer": null},
      "Children": {"answer": [{"object": "child"}, {"object": "child"}]},
      "Permission": {"answer": "false", "args": {"camera": {"answer": "true"}}},
      "Plugin": {"answer": "plain", "by": "action", "cases": {
          "GET_ID": {"answer": "id", "replies": [{"object": "Sdk", "method": "Plugins", "text": "id-reply"}]}}}
    }},
    "child": {"class": "app.Child", "methods": {"Hello": {"answer": "hi"}}}
  }
})";

class AndroidBridgeTest : public krel::test::EngineFixture {
protected:
    // The base fixture is set up first and torn down last, so the resets run while it is in place.
    // They keep profiles, settings and registered names from leaking between tests.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::ObjectMessage::ResetForTests();
        engine::Platform::ResetForTests();
    }
    void TearDown() override {
        engine::Platform::ResetForTests();
        engine::ObjectMessage::ResetForTests();
        EngineFixture::TearDown();
    }
    // Takes the way a game would: the player class, then its static field for the current
    // activity. A profile or an activity class must be set before, since without them the class
    // lookup throws.
    AndroidJavaObject Activity() {
        return AndroidJavaClass(AndroidBridge::kPlayerClass).GetStaticObject(AndroidBridge::kCurrentActivityField);
    }
};

TEST_F(AndroidBridgeTest, AProfileAnswersStaticsObjectsAndTypedCalls) {
    AndroidBridge::LoadProfile(kProfile);
    AndroidJavaClass build("os.Build");
    EXPECT_EQ(build.GetStaticInt("SDK_INT"), 33);
    EXPECT_EQ(build.GetStaticString("MODEL"), "Pixel");
    // A static given as null yields a null object, whereas one that is not listed at all throws.
    EXPECT_TRUE(build.GetStaticObject("NONE").IsNull());
    EXPECT_EQ(build.CallStaticInt("Cores"), 8);
    // This form returns the answer as optional text and reports failure as nullopt instead of an
    // exception.
    EXPECT_EQ(AndroidBridge::CallStatic("os.Build", "Name"), std::optional<std::string>("x"));

    AndroidJavaObject activity = Activity();
    ASSERT_FALSE(activity.IsNull());
    EXPECT_EQ(activity.ClassName(), "app.Activity");
    EXPECT_NO_THROW(activity.Call("Toggle", {true}));
    // The inner vector is a single argument, an int array, which is why the record below holds the
    // one text "[1,2,3]" and not three.
    EXPECT_EQ(activity.CallInt("Sum", {std::vector<int32_t>{1, 2, 3}}), 6);
    EXPECT_EQ(activity.CallLong("Big"), 5000000000);
    EXPECT_EQ(activity.CallString("Name", {"a", "b"}), "act");
    EXPECT_EQ(activity.CallString("Inherited"), "from the class") << "an object falls back on its class";
    EXPECT_EQ(activity.CallObject("Child").CallString("Hello"), "hi");
    EXPECT_TRUE(activity.CallObject("Nobody").IsNull());
    EXPECT_EQ(activity.CallObjectArray("Children").size(), 2u);
    EXPECT_EQ(activity.GetLongField("id"), 7);
    EXPECT_EQ(activity.CallString("Permission", {"camera"}), "true") << "chosen by the first argument";
    // No "args" entry matches "mic", so the plain answer of the method is used.
    EXPECT_EQ(activity.CallString("Permission", {"mic"}), "false");
    // With "by" set to "action" the argument is read as JSON and its "action" value is looked up
    // among the cases. GET_ID is found there; an unlisted value or a text that is not JSON falls
    // back on "plain".
    EXPECT_EQ(activity.CallString("Plugin", {R"({"action":"GET_ID"})"}), "id") << "chosen by a member";
    EXPECT_EQ(activity.CallString("Plugin", {R"({"action":"OTHER"})"}), "plain");
    EXPECT_EQ(activity.CallString("Plugin", {"not json"}), "plain");

    // Creating an object by class name works because the class has "constructor": true; its fields
    // and methods then come from the class entry. The total of 8589934592 is 2^33, too large for
    // an int.
    AndroidJavaObject memory("app.Memory");
    EXPECT_EQ(memory.GetLongField("total"), 8589934592);
    EXPECT_EQ(memory.CallLong("Free"), 123456789012);
    memory.Dispose();
    // A disposed object refuses calls that worked a moment before.
    EXPECT_THROW(memory.CallLong("Free"), AndroidJavaException);

    // The calls are recorded with their arguments as text.
    const auto sums = AndroidBridge::CallsTo("Sum");
    ASSERT_EQ(sums.size(), 1u);
    EXPECT_EQ(sums[0].className, "app.Activity");
    EXPECT_EQ(sums[0].args, (std::vector<std::string>{"[1,2,3]"}));
    EXPECT_EQ(AndroidBridge::CallsTo("Toggle")[0].args, (std::vector<std::string>{"true"}));
}

TEST_F(AndroidBridgeTest, WhatTheSideCannotAnswerIsAnException) {
    AndroidBridge::LoadProfile(kProfile);
    AndroidJavaObject activity = Activity();
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // The answers exist in several of these cases but have the wrong kind. "Big" is 5000000000,
    // above the int limit of 2147483647, and must throw rather than be cut down to a wrong number.
    const std::vector<Case> cases = {
        {"unknown class", [] { AndroidJavaClass("no.Such"); }},
        {"unknown static", [] { AndroidJavaClass("os.Build").GetStaticInt("MISSING"); }},
        {"text as int", [] { AndroidJavaClass("os.Build").GetStaticInt("MODEL"); }},
        {"unknown method", [&] { activity.Call("Missing"); }},
        {"void as text", [&] { activity.CallString("Toggle"); }},
        {"long as int", [&] { activity.CallInt("Big"); }},
        {"text as object", [&] { activity.CallObject("Name"); }},
        {"no array", [&] { activity.CallObjectArray("Child"); }},
        {"unknown field", [&] { activity.GetLongField("missing"); }},
        {"no constructor", [] { AndroidJavaObject("os.Build"); }},
        {"null object", [] { AndroidJavaObject().Call("Init"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.call(), AndroidJavaException);
    }
    EXPECT_EQ(AndroidBridge::CallStatic("os.Build", "Missing"), std::nullopt);
}

TEST_F(AndroidBridgeTest, RepliesGoOutThroughObjectMessagesAfterTheirFrames) {
    AndroidBridge::LoadProfile(kProfile);
    // The object must be called "Sdk", the name that the replies in the profile are addressed to.
    auto* sdk = engine::GameObject::Create("Sdk")->AddComponent<Receiver>();
    AndroidJavaObject activity = Activity();
    activity.Call("Init");
    activity.Call("Slow");
    activity.CallString("Plugin", {R"({"action":"GET_ID"})"});
    EXPECT_TRUE(sdk->got.empty()) << "never in the frame of the call";
    Step();
    // Both replies without a frame count arrive in the first step, in call order, and the one
    // given as a JSON object arrives as compact JSON text. "Slow" was called between them but
    // waits for its own frames.
    EXPECT_EQ(sdk->got, (std::vector<std::string>{R"(InitHandler:{"result_code":100})", "Plugins:id-reply"}));
    Step(0.125, 1);
    EXPECT_EQ(sdk->got.size(), 2u);
    // "Late" has "frames": 3, so it is still missing after the second step and arrives with the
    // third.
    Step(0.125, 1);
    ASSERT_EQ(sdk->got.size(), 3u);
    EXPECT_EQ(sdk->got.back(), "Late:t");
}

TEST_F(AndroidBridgeTest, WithoutProfileOrSettingsEveryCallFails) {
    EXPECT_THROW(AndroidJavaClass(AndroidBridge::kPlayerClass), AndroidJavaException);
    EXPECT_THROW(AndroidJavaClass("any.Class"), AndroidJavaException);
    EXPECT_EQ(AndroidBridge::CallStatic("any.Class", "Method"), std::nullopt);
    // Three attempts failed above, but only CallStatic counts as a call; failing to find a class
    // leaves no record.
    EXPECT_EQ(AndroidBridge::Calls().size(), 1u) << "a failed call is recorded too";

    // Settings make the default profile: that class's statics and its objects' methods.
    engine::Platform::ApplySetting("android:app.Act/GetChannel", "12");
    // The part after "#" is a first argument, so this answer holds for "camera" alone. With no
    // general answer for Check, the call with "mic" below throws.
    engine::Platform::ApplySetting("android:app.Act/Check#camera", "true");
    AndroidBridge::SetActivityClass("app.Act");
    AndroidJavaObject activity = Activity();
    EXPECT_EQ(activity.ClassName(), "app.Act");
    // The setting is the text "12" and is converted here; the same setting also answers as a
    // static field and a static call below.
    EXPECT_EQ(activity.CallInt("GetChannel"), 12);
    EXPECT_EQ(activity.CallString("Check", {"camera"}), "true");
    EXPECT_THROW(activity.CallString("Check", {"mic"}), AndroidJavaException);
    EXPECT_EQ(AndroidJavaClass("app.Act").GetStaticInt("GetChannel"), 12);
    EXPECT_EQ(AndroidBridge::CallStatic("app.Act", "GetChannel"), std::optional<std::string>("12"));
}

TEST_F(AndroidBridgeTest, ABadProfileIsRefusedAndTheOldOneStays) {
    // Each text after the first two is valid JSON with one misplaced piece: classes as a list, a
    // method as a number, an object without a class, a reply without a method, a negative frame
    // count, a case as a number.
    const std::vector<std::string> bad = {
        "not json",
        "[1]",
        R"({"classes": []})",
        R"({"classes": {"a": {"methods": {"m": 3}}}})",
        R"({"objects": {"o": {"methods": {}}}})",
        R"({"classes": {"a": {"methods": {"m": {"replies": [{"object": "x"}]}}}}})",
        R"({"classes": {"a": {"methods": {"m": {"replies": [{"object": "x", "method": "y", "frames": -1}]}}}}})",
        R"({"classes": {"a": {"methods": {"m": {"cases": {"v": 1}}}}}})",
    };
    AndroidBridge::LoadProfile(kProfile);
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(AndroidBridge::LoadProfile(text), engine::AndroidProfileError);
    }
    // Still 33 after all the refusals, so a failed load does not leave the profile half replaced
    // or emptied.
    EXPECT_EQ(AndroidJavaClass("os.Build").GetStaticInt("SDK_INT"), 33);

    // The setting names a file; a missing or bad file is a setting error.
    const auto path = std::filesystem::temp_directory_path() / "krel_android_profile_test.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the setting reads it.
    std::ofstream(path) << R"({"classes": {"from.File": {"statics": {"N": 1}}}})";
    // The option and the path after it become one setting, which is then applied like any other.
    const auto options = engine::CommandLine::Parse(std::vector<std::string>{"--android-profile", path.string()});
    ASSERT_EQ(options.settings.size(), 1u);
    engine::Platform::ApplySetting(options.settings[0]);
    EXPECT_EQ(AndroidJavaClass("from.File").GetStaticInt("N"), 1);
    std::filesystem::remove(path);
    // The same path now names a missing file, and the error is the one for settings, not the
    // profile error that LoadProfile throws.
    EXPECT_THROW(engine::Platform::ApplySetting("android-profile", path.string()), engine::PlatformSettingError);
}

TEST_F(AndroidBridgeTest, ARegisteredNameReachesOnlyItsObject) {
    // An impostor made first would win a search by name.
    engine::GameObject* other = engine::GameObject::Create("Handler");
    // Both objects carry a receiver, so a message that goes to the wrong one shows up instead of
    // vanishing.
    auto* theirs = other->AddComponent<Receiver>();
    engine::GameObject* held = engine::GameObject::Create("Handler");
    auto* mine = held->AddComponent<Receiver>();
    engine::ObjectMessage::Register("Handler", held);
    engine::ObjectMessage::Send("Handler", "Ping", "1");
    Step();
    EXPECT_EQ(mine->got, (std::vector<std::string>{"Ping:1"}));
    EXPECT_TRUE(theirs->got.empty());

    // Once the held object is gone its messages are dropped, not handed on.
    engine::Object::DestroyImmediate(held);
    // The name is still registered although its object is gone, so the message is dropped and the
    // log mentions the name.
    engine::ObjectMessage::Send("Handler", "Ping", "2");
    Step();
    EXPECT_TRUE(theirs->got.empty());
    EXPECT_TRUE(log->HasPart("Handler"));

    engine::ObjectMessage::Unregister("Handler");
    engine::ObjectMessage::Send("Handler", "Ping", "3");
    Step();
    // After Unregister the name is searched for again and finds the remaining object. Only
    // "Ping:3" is there, so the dropped second message was not kept for later.
    EXPECT_EQ(theirs->got, (std::vector<std::string>{"Ping:3"}));
}

}  // namespace
