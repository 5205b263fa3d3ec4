#pragma once
// The Android bridge. The device has no Java side here: an emulated one
// answers, described by a profile.
//
// A JSON profile (LoadProfile, or the setting "android-profile=FILE") lists
// classes with their static fields and methods, objects with their methods
// and long fields, and for each method an answer and replies: messages to a
// named scene object (ObjectMessage) some frames later. Layout:
//   {"classes": {"CLASS": {"statics": {"NAME": VALUE},
//                          "methods": {"METHOD": ENTRY},
//                          "fields": {"NAME": LONG},      // of its instances
//                          "constructor": true}},
//    "objects": {"NAME": {"class": "CLASS", "methods": {...}, "fields": {...}}}}
//   VALUE:  a number, a text, or {"object": "NAME"} (null: no object)
//   ENTRY:   {"answer": VALUE or [VALUE...],
//            "replies": [{"object": "OBJ", "method": "M", "text": TEXT or {...}, "frames": 1}],
//            "args": {"FIRST ARGUMENT": ENTRY},              // chosen by the first argument
//            "by": "MEMBER", "cases": {"VALUE": ENTRY}}      // by a member of the JSON argument
//   A method without "answer" answers nothing.
//
// Without a JSON profile the default profile answers, built from the
// settings: "android:CLASS/METHOD[#ARG]=VALUE" is that class's static field
// and static method and its objects' method and long field; the routes that
// the game sets (SetReplyRoute) reply with records made from the "sdk-..."
// settings. No profile and no settings: every call fails.
//
// Every call is recorded. A call the Android side cannot answer (no class,
// method or field, an answer of another type, a disposed object) throws
// AndroidJavaException.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// What a Java exception is on a device.
class AndroidJavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A profile that cannot be read or has the wrong shape.
class AndroidProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AndroidObjectState;
class AndroidJavaObject;

// One argument of a call: a bool, a text, an int array or an object.
struct AndroidArg {
    enum class Kind { Bool, String, IntArray, Object };
    Kind kind = Kind::String;
    bool b = false;
    std::string s;
    std::vector<int32_t> ints;

    AndroidArg(const char* v) : s(v ? v : "") {}
    AndroidArg(std::string v) : s(std::move(v)) {}
    AndroidArg(std::string_view v) : s(v) {}
    template <class B>
        requires std::is_same_v<B, bool>
    AndroidArg(B v) : kind(Kind::Bool), b(v) {}
    AndroidArg(std::vector<int32_t> v) : kind(Kind::IntArray), ints(std::move(v)) {}
    AndroidArg(const AndroidJavaObject& object);
    std::shared_ptr<AndroidObjectState> object;
    // "true"/"false", the text, the JSON array, or "<CLASS>" ("<null>") for an object.
    std::string Text() const;
};
using AndroidArgs = std::vector<AndroidArg>;

// A handle to an object of the Android side; default-made it is null.
class AndroidJavaObject {
public:
    AndroidJavaObject() = default;
    // A new instance (the class must offer a constructor).
    explicit AndroidJavaObject(std::string_view className, AndroidArgs args = {});

    bool IsNull() const { return !state_; }
    std::string ClassName() const;

    void Call(std::string_view method, AndroidArgs args = {}) const;
    int32_t CallInt(std::string_view method, AndroidArgs args = {}) const;
    int64_t CallLong(std::string_view method, AndroidArgs args = {}) const;
    std::string CallString(std::string_view method, AndroidArgs args = {}) const;
    AndroidJavaObject CallObject(std::string_view method, AndroidArgs args = {}) const;
    std::vector<AndroidJavaObject> CallObjectArray(std::string_view method, AndroidArgs args = {}) const;
    int64_t GetLongField(std::string_view field) const;
    // Releases the object; any later use throws.
    void Dispose();

private:
    friend class AndroidBridge;
    friend class AndroidJavaClass;
    friend struct AndroidArg;
    explicit AndroidJavaObject(std::shared_ptr<AndroidObjectState> state) : state_(std::move(state)) {}
    std::shared_ptr<AndroidObjectState> state_;
};

// A class of the Android side by name; throws when the side has no such class.
class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string_view className);
    const std::string& ClassName() const { return className_; }

    AndroidJavaObject GetStaticObject(std::string_view field) const;
    int32_t GetStaticInt(std::string_view field) const;
    std::string GetStaticString(std::string_view field) const;
    int32_t CallStaticInt(std::string_view method, AndroidArgs args = {}) const;
    void Dispose() { disposed_ = true; }

private:
    std::string className_;
    bool disposed_ = false;
};

class AndroidBridge {
public:
    // The engine's player class; its static "currentActivity" is the app's activity.
    static constexpr const char* kPlayerClass = "engine.android.PlayerActivity";
    static constexpr const char* kCurrentActivityField = "currentActivity";
    static constexpr const char* kPackageInfoClass = "android.content.pm.PackageInfo";
    static constexpr const char* kVersionCodeMethod = "versionCode";
    // Prefix of the platform settings that set an answer.
    static constexpr std::string_view kSettingPrefix = "android:";
    // The setting that names the JSON profile file.
    static constexpr std::string_view kProfileSetting = "android-profile";
    // "CLASS/METHOD#ARG": the answer when the call's first argument is ARG.
    static constexpr char kArgumentMark = '#';

    struct Call {
        std::string className;
        std::string method;
        std::vector<std::string> args;
    };

    // ---- the profile -----------------------------------------------------
    // Replaces the default profile; throws AndroidProfileError (nothing changes then).
    static void LoadProfile(std::string_view json);
    static void LoadProfileFile(const std::string& path);
    static bool HasProfile();

    // A static call as text: the answer, "" for a method that answers
    // nothing, none when the call fails.
    static std::optional<std::string> CallStatic(std::string_view className, std::string_view method,
                                                 std::vector<std::string> args = {});

    // ---- the default profile ---------------------------------------------
    static void SetAnswer(std::string_view className, std::string_view method, std::string value);
    // The answer for calls whose first argument is `firstArg` (before the plain answer).
    static void SetAnswerFor(std::string_view className, std::string_view method, std::string_view firstArg,
                             std::string value);
    static void RemoveAnswer(std::string_view className, std::string_view method);
    // "CLASS/METHOD" or "CLASS/METHOD#ARG" (after the setting prefix) and its
    // value; false when the key has no "/" or an empty side.
    static bool ApplySetting(std::string_view key, std::string_view value);
    // The class of the current activity that the player class gives.
    static void SetActivityClass(std::string_view className);

    // The game names the requests that the device's SDK answers by a
    // message to a named object one frame later; the record comes from the
    // settings below.
    struct ReplyRoute {
        std::string targetObject;
        std::string message;
        bool withAccount = false;  // a login reply: user id, token and extra parameters
    };
    // What a reply says. Settings: "sdk-result-code" (also
    // "sdk-result-code:METHOD" for one request), "sdk-result-msg",
    // "sdk-user-id", "sdk-token", "sdk-channel", "sdk-version".
    struct ReplySettings {
        int resultCode = 100;
        std::map<std::string, int, std::less<>> resultCodeFor;  // by method
        std::string resultMsg;
        std::string userId = "device-user";
        std::string token = "device-token";
        std::string channel = "device";
        std::string version = "1.0";
    };
    enum class SettingAnswer { Channel, Version };

    static void SetReplyRoute(std::string_view className, std::string_view method, ReplyRoute route);
    // A call of class/method answers the channel or version setting at once.
    static void SetSettingAnswer(std::string_view className, std::string_view method, SettingAnswer which);
    static ReplySettings& Replies();
    // One "sdk-..." setting; false for a key that is not one.
    static bool ApplyReplySetting(std::string_view key, std::string_view value);
    // The reply record that a request of `method` gets now: JSON text with
    // "result_code" and "result_msg", and for a login reply also "user_id",
    // "access_token" and "extra_params".
    static std::string ReplyRecord(std::string_view method, bool withAccount);

    // ---- what was called ---------------------------------------------------
    static std::vector<Call> Calls();
    static std::vector<Call> CallsTo(std::string_view method);
    // The class of every object released so far, in order (each object once).
    static std::vector<std::string> Disposed();

    // No profile, the start answers and reply settings, no calls, no routes.
    static void ResetForTests();

private:
    friend class AndroidJavaObject;
    friend class AndroidJavaClass;
};

}  // namespace engine
