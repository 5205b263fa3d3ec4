#include "engine/core/AndroidBridge.h"

#include <charconv>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/ObjectMessage.h"

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> answers;
    std::vector<AndroidBridge::Call> calls;
    std::map<std::string, AndroidBridge::ReplyRoute, std::less<>> routes;
    std::map<std::string, AndroidBridge::SettingAnswer, std::less<>> settingAnswers;
    AndroidBridge::ReplySettings replies;
    State() { Reset(); }
    void Reset() {
        answers.clear();
        calls.clear();
        routes.clear();
        settingAnswers.clear();
        replies = AndroidBridge::ReplySettings{};
        answers[Key(AndroidBridge::kPackageInfoClass, AndroidBridge::kVersionCodeMethod)] = "1";
    }
    static std::string Key(std::string_view className, std::string_view method) {
        std::string key(className);
        key += '/';
        key += method;
        return key;
    }
};

State& S() {
    static State state;
    return state;
}

}  // namespace

std::optional<std::string> AndroidBridge::CallStatic(std::string_view className, std::string_view method,
                                                     std::vector<std::string> args) {
    auto& s = S();
    std::unique_lock lock(s.mutex);
    std::string key = State::Key(className, method);
    if (auto route = s.routes.find(key); route != s.routes.end()) {
        s.calls.push_back(Call{std::string(className), std::string(method), std::move(args)});
        const ReplyRoute r = route->second;
        lock.unlock();
        // Sent now, delivered in the next frame: the SDK answers a frame later.
        ObjectMessage::Send(r.targetObject, r.message, ReplyRecord(method, r.withAccount));
        return std::string();
    }
    if (auto answer = s.settingAnswers.find(key); answer != s.settingAnswers.end()) {
        s.calls.push_back(Call{std::string(className), std::string(method), std::move(args)});
        return answer->second == SettingAnswer::Channel ? s.replies.channel : s.replies.version;
    }
    // An answer for this first argument wins over the method's plain answer.
    auto it = s.answers.end();
    if (!args.empty()) it = s.answers.find(key + kArgumentMark + args[0]);
    if (it == s.answers.end()) it = s.answers.find(key);
    s.calls.push_back(Call{std::string(className), std::string(method), std::move(args)});
    if (it == s.answers.end()) return std::nullopt;
    return it->second;
}

void AndroidBridge::SetAnswer(std::string_view className, std::string_view method, std::string value) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.answers[State::Key(className, method)] = std::move(value);
}

void AndroidBridge::SetAnswerFor(std::string_view className, std::string_view method, std::string_view firstArg,
                                 std::string value) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.answers[State::Key(className, method) + kArgumentMark + std::string(firstArg)] = std::move(value);
}

void AndroidBridge::RemoveAnswer(std::string_view className, std::string_view method) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.answers.erase(State::Key(className, method));
}

bool AndroidBridge::ApplySetting(std::string_view key, std::string_view value) {
    std::string_view arg;
    bool withArg = false;
    if (const size_t mark = key.find(kArgumentMark); mark != std::string_view::npos) {
        arg = key.substr(mark + 1);
        key = key.substr(0, mark);
        withArg = true;
    }
    const size_t slash = key.rfind('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == key.size()) return false;
    if (withArg)
        SetAnswerFor(key.substr(0, slash), key.substr(slash + 1), arg, std::string(value));
    else
        SetAnswer(key.substr(0, slash), key.substr(slash + 1), std::string(value));
    return true;
}

std::vector<AndroidBridge::Call> AndroidBridge::CallsTo(std::string_view method) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    std::vector<Call> out;
    for (const auto& c : s.calls)
        if (c.method == method) out.push_back(c);
    return out;
}

std::vector<AndroidBridge::Call> AndroidBridge::Calls() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

void AndroidBridge::SetReplyRoute(std::string_view className, std::string_view method, ReplyRoute route) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.routes[State::Key(className, method)] = std::move(route);
}

void AndroidBridge::SetSettingAnswer(std::string_view className, std::string_view method, SettingAnswer which) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.settingAnswers[State::Key(className, method)] = which;
}

AndroidBridge::ReplySettings& AndroidBridge::Replies() { return S().replies; }

bool AndroidBridge::ApplyReplySetting(std::string_view key, std::string_view value) {
    auto& r = S().replies;
    auto code = [&]() -> std::optional<int> {
        int n = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (value.empty() || ec != std::errc() || ptr != value.data() + value.size()) return std::nullopt;
        return n;
    };
    constexpr std::string_view kCodeFor = "sdk-result-code:";
    if (key == "sdk-result-code" || key.starts_with(kCodeFor)) {
        auto n = code();
        if (!n) return false;
        if (key.starts_with(kCodeFor)) {
            if (key.size() == kCodeFor.size()) return false;
            r.resultCodeFor[std::string(key.substr(kCodeFor.size()))] = *n;
        } else {
            r.resultCode = *n;
        }
        return true;
    }
    if (key == "sdk-result-msg") r.resultMsg = value;
    else if (key == "sdk-user-id") r.userId = value;
    else if (key == "sdk-token") r.token = value;
    else if (key == "sdk-channel") r.channel = value;
    else if (key == "sdk-version") r.version = value;
    else return false;
    return true;
}

std::string AndroidBridge::ReplyRecord(std::string_view method, bool withAccount) {
    const auto& r = S().replies;
    int resultCode = r.resultCode;
    if (auto it = r.resultCodeFor.find(method); it != r.resultCodeFor.end()) resultCode = it->second;
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["result_code"] = std::to_string(resultCode);
    j["result_msg"] = r.resultMsg;
    if (withAccount) {
        j["user_id"] = r.userId;
        j["access_token"] = r.token;
        j["extra_params"] = "";
    }
    return j.dump();
}

void AndroidBridge::ResetForTests() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.Reset();
}

}  // namespace engine
