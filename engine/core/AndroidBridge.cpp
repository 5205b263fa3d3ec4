#include "engine/core/AndroidBridge.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> answers;
    std::vector<AndroidBridge::Call> calls;
    State() { Reset(); }
    void Reset() {
        answers.clear();
        calls.clear();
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
    std::lock_guard lock(s.mutex);
    // An answer for this first argument wins over the method's plain answer.
    std::string key = State::Key(className, method);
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

void AndroidBridge::ResetForTests() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.Reset();
}

}  // namespace engine
