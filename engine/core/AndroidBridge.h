#pragma once
// The least Android bridge: the device has no Java side here, so a call by
// class and method name is answered from a table that the platform settings
// ("--set android:CLASS/METHOD=VALUE") and tests fill. Every call is recorded.
//
// Known answers at start: the package's version code
// (kPackageInfoClass / kVersionCodeMethod) is "1".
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
    // Back to the start answers, no calls recorded.
    static void ResetForTests();
};

}  // namespace engine
