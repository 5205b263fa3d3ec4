#pragma once
// The least Android bridge: the device has no Java side here, so a call by
// class and method name is answered from a table that the platform settings
// ("--set android:CLASS/METHOD=VALUE") and tests fill. Every call is recorded.
//
// Known answers at start: the package's version code
// (kPackageInfoClass / kVersionCodeMethod) is "1".
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AndroidBridge {
public:
    static constexpr const char* kPackageInfoClass = "android.content.pm.PackageInfo";
    static constexpr const char* kVersionCodeMethod = "versionCode";
    // Prefix of the platform settings that set an answer.
    static constexpr std::string_view kSettingPrefix = "android:";
    // "CLASS/METHOD#ARG": the answer when the call's first argument is ARG.
    static constexpr char kArgumentMark = '#';

    struct Call {
        std::string className;
        std::string method;
        std::vector<std::string> args;
    };

    // The answer for class and method, or none when the device has no such
    // method (a Java exception on a real device).
    static std::optional<std::string> CallStatic(std::string_view className, std::string_view method,
                                                 std::vector<std::string> args = {});
    static void SetAnswer(std::string_view className, std::string_view method, std::string value);
    // The answer for calls whose first argument is `firstArg` (before the plain answer).
    static void SetAnswerFor(std::string_view className, std::string_view method, std::string_view firstArg,
                             std::string value);
    static void RemoveAnswer(std::string_view className, std::string_view method);
    // "CLASS/METHOD" or "CLASS/METHOD#ARG" (after the setting prefix) and its
    // value; false when the key has no "/" or an empty side.
    static bool ApplySetting(std::string_view key, std::string_view value);

    static std::vector<Call> Calls();
    static std::vector<Call> CallsTo(std::string_view method);
    // ---- the SDK side of the device ------------------------------------
    // The device's SDK answers some requests later, by a message to a named
    // object (ObjectMessage), one frame after the call. The game names the
    // requests, the object and the message; the reply record comes from the
    // run settings below.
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

    // Back to the start answers and reply settings, no calls recorded, no routes.
    static void ResetForTests();
};

}  // namespace engine
