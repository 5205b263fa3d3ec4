#include "engine/core/AndroidBridge.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/ObjectMessage.h"

namespace engine {

struct AndroidObjectState {
    std::string className;
    std::string objectName;  // the profile's object; empty for a made instance
    bool disposed = false;
};

namespace {

using json = nlohmann::json;

struct Reply {
    std::string object;
    std::string method;
    std::string text;
    int frames = 1;
};

// What a resolved call gives: an answer (absent for one that answers
// nothing) and the replies it makes.
struct Outcome {
    std::optional<json> answer;
    std::vector<Reply> replies;
};

std::string Key(std::string_view className, std::string_view method) {
    std::string key(className);
    key += '/';
    key += method;
    return key;
}

[[noreturn]] void Fail(const std::string& what) { throw AndroidJavaException(what); }

void CheckEntry(const json& entry, const std::string& where) {
    if (!entry.is_object()) throw AndroidProfileError(where + " is not an object");
    if (auto it = entry.find("replies"); it != entry.end()) {
        if (!it->is_array()) throw AndroidProfileError(where + ".replies is not an array");
        for (const json& r : *it) {
            if (!r.is_object() || !r.contains("object") || !r["object"].is_string() || !r.contains("method") ||
                !r["method"].is_string())
                throw AndroidProfileError(where + ": a reply needs the texts \"object\" and \"method\"");
            if (r.contains("text") && !r["text"].is_string() && !r["text"].is_object())
                throw AndroidProfileError(where + ": a reply's \"text\" is a text or an object");
            if (r.contains("frames") && (!r["frames"].is_number_integer() || r["frames"].get<int64_t>() < 0 ||
                                         r["frames"].get<int64_t>() > 100000))
                throw AndroidProfileError(where + ": a reply's \"frames\" is a count of frames");
        }
    }
    for (const char* table : {"args", "cases"}) {
        if (auto it = entry.find(table); it != entry.end()) {
            if (!it->is_object()) throw AndroidProfileError(where + "." + table + " is not an object");
            for (auto c = it->begin(); c != it->end(); ++c) CheckEntry(c.value(), where + "." + table + "." + c.key());
        }
    }
    if (entry.contains("by") && !entry["by"].is_string()) throw AndroidProfileError(where + ".by is not a text");
}

void CheckMethods(const json& owner, const std::string& where) {
    if (auto it = owner.find("methods"); it != owner.end()) {
        if (!it->is_object()) throw AndroidProfileError(where + ".methods is not an object");
        for (auto m = it->begin(); m != it->end(); ++m) CheckEntry(m.value(), where + "." + m.key());
    }
    for (const char* table : {"statics", "fields"})
        if (owner.contains(table) && !owner[table].is_object())
            throw AndroidProfileError(where + "." + table + " is not an object");
}

struct State {
    std::mutex mutex;
    std::optional<json> profile;
    std::map<std::string, std::string, std::less<>> answers;
    std::vector<AndroidBridge::Call> calls;
    std::vector<std::string> disposed;
    std::map<std::string, AndroidBridge::ReplyRoute, std::less<>> routes;
    std::map<std::string, AndroidBridge::SettingAnswer, std::less<>> settingAnswers;
    AndroidBridge::ReplySettings replies;
    std::string activityClass;
    State() { Reset(); }
    void Reset() {
        profile.reset();
        answers.clear();
        calls.clear();
        disposed.clear();
        routes.clear();
        settingAnswers.clear();
        activityClass.clear();
        replies = AndroidBridge::ReplySettings{};
        answers[Key(AndroidBridge::kPackageInfoClass, AndroidBridge::kVersionCodeMethod)] = "1";
    }

    void Record(std::string_view className, std::string_view method, const AndroidArgs& args) {
        AndroidBridge::Call call{std::string(className), std::string(method), {}};
        for (const AndroidArg& a : args) call.args.push_back(a.Text());
        calls.push_back(std::move(call));
    }

    // The default profile knows a class that some answer, route or the activity names.
    bool DefaultKnows(std::string_view className) const {
        if (className == AndroidBridge::kPlayerClass) return !activityClass.empty();
        if (className == activityClass) return true;
        const std::string prefix = std::string(className) + "/";
        auto starts = [&](const auto& table) {
            auto it = table.lower_bound(prefix);
            return it != table.end() && std::string_view(it->first).starts_with(prefix);
        };
        return starts(answers) || starts(routes) || starts(settingAnswers);
    }

    bool Knows(std::string_view className) const {
        if (profile) {
            const json& classes = profile->value("classes", json::object());
            return classes.contains(std::string(className));
        }
        return DefaultKnows(className);
    }

    const json* ProfileClass(std::string_view className) const {
        auto classes = profile->find("classes");
        if (classes == profile->end()) return nullptr;
        auto it = classes->find(std::string(className));
        return it == classes->end() ? nullptr : &*it;
    }
    const json* ProfileObject(std::string_view name) const {
        auto objects = profile->find("objects");
        if (objects == profile->end()) return nullptr;
        auto it = objects->find(std::string(name));
        return it == objects->end() ? nullptr : &*it;
    }
    static const json* Member(const json* owner, const char* table, std::string_view name) {
        if (!owner) return nullptr;
        auto t = owner->find(table);
        if (t == owner->end()) return nullptr;
        auto it = t->find(std::string(name));
        return it == t->end() ? nullptr : &*it;
    }

    // A method entry of the JSON profile, narrowed by the first argument or a
    // member of its JSON text.
    Outcome FromEntry(const json& entry, const AndroidArgs& args) const {
        const json* s = &entry;
        for (;;) {
            const json* next = nullptr;
            if (!args.empty() && args[0].kind == AndroidArg::Kind::String) {
                next = Member(s, "args", args[0].s);
                if (!next && s->contains("by")) {
                    const json arg = json::parse(args[0].s, nullptr, false);
                    const std::string member = (*s)["by"].get<std::string>();
                    if (arg.is_object() && arg.contains(member)) {
                        const json& v = arg[member];
                        next = Member(s, "cases", v.is_string() ? v.get<std::string>() : v.dump());
                    }
                }
            }
            if (!next) break;
            s = next;
        }
        Outcome out;
        if (auto a = s->find("answer"); a != s->end()) out.answer = *a;
        if (auto r = s->find("replies"); r != s->end()) {
            for (const json& reply : *r) {
                Reply one{reply["object"].get<std::string>(), reply["method"].get<std::string>(), "",
                          reply.value("frames", 1)};
                if (auto t = reply.find("text"); t != reply.end()) one.text = t->is_string() ? t->get<std::string>() : t->dump();
                out.replies.push_back(std::move(one));
            }
        }
        return out;
    }

    Outcome DefaultCall(std::string_view className, std::string_view method, const AndroidArgs& args) const {
        const std::string key = Key(className, method);
        Outcome out;
        if (auto route = routes.find(key); route != routes.end()) {
            const auto& r = route->second;
            out.replies.push_back(
                Reply{r.targetObject, r.message, AndroidBridge::ReplyRecord(method, r.withAccount), 1});
            return out;
        }
        if (auto answer = settingAnswers.find(key); answer != settingAnswers.end()) {
            out.answer = answer->second == AndroidBridge::SettingAnswer::Channel ? replies.channel : replies.version;
            return out;
        }
        // An answer for this first argument wins over the method's plain answer.
        auto it = answers.end();
        if (!args.empty()) it = answers.find(key + AndroidBridge::kArgumentMark + args[0].Text());
        if (it == answers.end()) it = answers.find(key);
        if (it == answers.end()) Fail("no method " + key);
        out.answer = it->second;
        return out;
    }

    Outcome Resolve(const AndroidObjectState* object, std::string_view className, std::string_view method,
                    const AndroidArgs& args) const {
        if (!profile) return DefaultCall(className, method, args);
        const json* entry = nullptr;
        if (object && !object->objectName.empty()) entry = Member(ProfileObject(object->objectName), "methods", method);
        if (!entry) entry = Member(ProfileClass(className), "methods", method);
        if (!entry) Fail("no method " + Key(className, method));
        return FromEntry(*entry, args);
    }

    // A static field's value as the profile gives it.
    json StaticField(std::string_view className, std::string_view field) const {
        if (profile) {
            const json* v = Member(ProfileClass(className), "statics", field);
            if (!v) Fail("no static field " + Key(className, field));
            return *v;
        }
        if (className == AndroidBridge::kPlayerClass && field == AndroidBridge::kCurrentActivityField &&
            !activityClass.empty())
            return json{{"object", ""}};
        auto it = answers.find(Key(className, field));
        if (it == answers.end()) Fail("no static field " + Key(className, field));
        return it->second;
    }

    json LongField(const AndroidObjectState& object, std::string_view field) const {
        if (profile) {
            const json* v = nullptr;
            if (!object.objectName.empty()) v = Member(ProfileObject(object.objectName), "fields", field);
            if (!v) v = Member(ProfileClass(object.className), "fields", field);
            if (!v) Fail("no field " + Key(object.className, field));
            return *v;
        }
        auto it = answers.find(Key(object.className, field));
        if (it == answers.end()) Fail("no field " + Key(object.className, field));
        return it->second;
    }

    // The object a value names: {"object": NAME}; null is no object.
    std::shared_ptr<AndroidObjectState> ObjectOf(const json& value) const {
        if (value.is_null()) return nullptr;
        if (!value.is_object() || !value.contains("object") || !value["object"].is_string())
            Fail("the answer is not an object");
        const std::string name = value["object"].get<std::string>();
        if (!profile) return std::make_shared<AndroidObjectState>(AndroidObjectState{activityClass, "", false});
        const json* entry = ProfileObject(name);
        if (!entry) Fail("no object " + name);
        return std::make_shared<AndroidObjectState>(AndroidObjectState{entry->value("class", ""), name, false});
    }
};

State& S() {
    static State state;
    return state;
}

template <class T>
T Integer(const std::optional<json>& answer, std::string_view what) {
    if (answer && answer->is_number_integer()) {
        const auto n = answer->get<int64_t>();
        if (n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max()) return T(n);
    } else if (answer && answer->is_string()) {
        const std::string text = answer->get<std::string>();
        T n = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (!text.empty() && ec == std::errc() && ptr == text.data() + text.size()) return n;
    }
    Fail(std::string(what) + " does not answer a number");
}

std::string Text(const std::optional<json>& answer, std::string_view what) {
    if (!answer) Fail(std::string(what) + " answers nothing");
    if (answer->is_string()) return answer->get<std::string>();
    if (answer->is_null()) return "";
    if (answer->is_boolean()) return answer->get<bool>() ? "true" : "false";
    if (answer->is_number()) return answer->dump();
    Fail(std::string(what) + " does not answer a text");
}

void SendReplies(const std::vector<Reply>& replies) {
    for (const Reply& r : replies) ObjectMessage::Send(r.object, r.method, r.text, r.frames);
}

}  // namespace

AndroidArg::AndroidArg(const AndroidJavaObject& o) : kind(Kind::Object), object(o.state_) {}

std::string AndroidArg::Text() const {
    switch (kind) {
        case Kind::Bool: return b ? "true" : "false";
        case Kind::IntArray: return json(ints).dump();
        case Kind::Object: return object ? "<" + object->className + ">" : "<null>";
        case Kind::String: break;
    }
    return s;
}

// ---- objects -----------------------------------------------------------------

namespace {

// One call on an object: resolved and recorded under the lock, replies sent after it.
Outcome Invoke(const std::shared_ptr<AndroidObjectState>& state, std::string_view method, const AndroidArgs& args) {
    if (!state) Fail("a call of " + std::string(method) + " on a null object");
    auto& s = S();
    Outcome out;
    {
        std::lock_guard lock(s.mutex);
        s.Record(state->className, method, args);
        if (state->disposed) Fail("a call of " + std::string(method) + " on a disposed " + state->className);
        out = s.Resolve(state.get(), state->className, method, args);
    }
    SendReplies(out.replies);
    return out;
}

std::string What(const std::shared_ptr<AndroidObjectState>& state, std::string_view method) {
    return Key(state ? state->className : "null", method);
}

}  // namespace

AndroidJavaObject::AndroidJavaObject(std::string_view className, AndroidArgs args) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.Record(className, "<init>", args);
    bool ok = false;
    if (s.profile) {
        const json* c = s.ProfileClass(className);
        ok = c && c->value("constructor", false);
    } else {
        ok = s.DefaultKnows(className);
    }
    if (!ok) Fail("no constructor of " + std::string(className));
    state_ = std::make_shared<AndroidObjectState>(AndroidObjectState{std::string(className), "", false});
}

std::string AndroidJavaObject::ClassName() const { return state_ ? state_->className : ""; }

void AndroidJavaObject::Call(std::string_view method, AndroidArgs args) const { Invoke(state_, method, args); }

int32_t AndroidJavaObject::CallInt(std::string_view method, AndroidArgs args) const {
    return Integer<int32_t>(Invoke(state_, method, args).answer, What(state_, method));
}

int64_t AndroidJavaObject::CallLong(std::string_view method, AndroidArgs args) const {
    return Integer<int64_t>(Invoke(state_, method, args).answer, What(state_, method));
}

std::string AndroidJavaObject::CallString(std::string_view method, AndroidArgs args) const {
    return Text(Invoke(state_, method, args).answer, What(state_, method));
}

AndroidJavaObject AndroidJavaObject::CallObject(std::string_view method, AndroidArgs args) const {
    const Outcome out = Invoke(state_, method, args);
    if (!out.answer) Fail(What(state_, method) + " answers nothing");
    std::lock_guard lock(S().mutex);
    return AndroidJavaObject(S().ObjectOf(*out.answer));
}

std::vector<AndroidJavaObject> AndroidJavaObject::CallObjectArray(std::string_view method, AndroidArgs args) const {
    const Outcome out = Invoke(state_, method, args);
    if (!out.answer || !out.answer->is_array()) Fail(What(state_, method) + " does not answer an object array");
    std::lock_guard lock(S().mutex);
    std::vector<AndroidJavaObject> objects;
    for (const json& v : *out.answer) objects.push_back(AndroidJavaObject(S().ObjectOf(v)));
    return objects;
}

int64_t AndroidJavaObject::GetLongField(std::string_view field) const {
    if (!state_) Fail("a field of a null object");
    std::optional<json> value;
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        s.Record(state_->className, field, {});
        if (state_->disposed) Fail("a field of a disposed " + state_->className);
        value = s.LongField(*state_, field);
    }
    return Integer<int64_t>(value, What(state_, field));
}

void AndroidJavaObject::Dispose() {
    if (!state_) return;
    std::lock_guard lock(S().mutex);
    if (!state_->disposed) S().disposed.push_back(state_->className);
    state_->disposed = true;
}

// ---- classes -------------------------------------------------------------------

AndroidJavaClass::AndroidJavaClass(std::string_view className) : className_(className) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.Knows(className)) Fail("no class " + className_);
}

AndroidJavaObject AndroidJavaClass::GetStaticObject(std::string_view field) const {
    if (disposed_) Fail("a disposed class " + className_);
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.Record(className_, field, {});
    return AndroidJavaObject(s.ObjectOf(s.StaticField(className_, field)));
}

int32_t AndroidJavaClass::GetStaticInt(std::string_view field) const {
    if (disposed_) Fail("a disposed class " + className_);
    std::optional<json> value;
    {
        std::lock_guard lock(S().mutex);
        S().Record(className_, field, {});
        value = S().StaticField(className_, field);
    }
    return Integer<int32_t>(value, Key(className_, field));
}

std::string AndroidJavaClass::GetStaticString(std::string_view field) const {
    if (disposed_) Fail("a disposed class " + className_);
    std::optional<json> value;
    {
        std::lock_guard lock(S().mutex);
        S().Record(className_, field, {});
        value = S().StaticField(className_, field);
    }
    return Text(value, Key(className_, field));
}

int32_t AndroidJavaClass::CallStaticInt(std::string_view method, AndroidArgs args) const {
    if (disposed_) Fail("a disposed class " + className_);
    auto& s = S();
    Outcome out;
    {
        std::lock_guard lock(s.mutex);
        s.Record(className_, method, args);
        out = s.Resolve(nullptr, className_, method, args);
    }
    SendReplies(out.replies);
    return Integer<int32_t>(out.answer, Key(className_, method));
}

// ---- the bridge ------------------------------------------------------------------

void AndroidBridge::LoadProfile(std::string_view text) {
    json profile = json::parse(text, nullptr, false);
    if (profile.is_discarded() || !profile.is_object()) throw AndroidProfileError("the profile is not a JSON object");
    for (const char* table : {"classes", "objects"})
        if (profile.contains(table) && !profile[table].is_object())
            throw AndroidProfileError(std::string("the profile's \"") + table + "\" is not an object");
    if (auto classes = profile.find("classes"); classes != profile.end())
        for (auto c = classes->begin(); c != classes->end(); ++c) {
            if (!c->is_object()) throw AndroidProfileError("class " + c.key() + " is not an object");
            CheckMethods(c.value(), c.key());
        }
    if (auto objects = profile.find("objects"); objects != profile.end())
        for (auto o = objects->begin(); o != objects->end(); ++o) {
            if (!o->is_object() || !o->contains("class") || !(*o)["class"].is_string())
                throw AndroidProfileError("object " + o.key() + " needs its \"class\"");
            CheckMethods(o.value(), o.key());
        }
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.profile = std::move(profile);
}

void AndroidBridge::LoadProfileFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AndroidProfileError("cannot read the profile " + path);
    std::ostringstream text;
    text << in.rdbuf();
    LoadProfile(text.str());
}

bool AndroidBridge::HasProfile() {
    std::lock_guard lock(S().mutex);
    return S().profile.has_value();
}

std::optional<std::string> AndroidBridge::CallStatic(std::string_view className, std::string_view method,
                                                     std::vector<std::string> args) {
    AndroidArgs list;
    for (auto& a : args) list.emplace_back(std::move(a));
    auto& s = S();
    Outcome out;
    try {
        std::lock_guard lock(s.mutex);
        s.Record(className, method, list);
        out = s.Resolve(nullptr, className, method, list);
    } catch (const AndroidJavaException&) {
        return std::nullopt;
    }
    SendReplies(out.replies);
    if (!out.answer) return std::string();
    try {
        return Text(out.answer, Key(className, method));
    } catch (const AndroidJavaException&) {
        return std::nullopt;
    }
}

void AndroidBridge::SetAnswer(std::string_view className, std::string_view method, std::string value) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.answers[Key(className, method)] = std::move(value);
}

void AndroidBridge::SetAnswerFor(std::string_view className, std::string_view method, std::string_view firstArg,
                                 std::string value) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.answers[Key(className, method) + kArgumentMark + std::string(firstArg)] = std::move(value);
}

void AndroidBridge::RemoveAnswer(std::string_view className, std::string_view method) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.answers.erase(Key(className, method));
}

void AndroidBridge::SetActivityClass(std::string_view className) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.activityClass = className;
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

std::vector<std::string> AndroidBridge::Disposed() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.disposed;
}

std::vector<AndroidBridge::Call> AndroidBridge::Calls() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

void AndroidBridge::SetReplyRoute(std::string_view className, std::string_view method, ReplyRoute route) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.routes[Key(className, method)] = std::move(route);
}

void AndroidBridge::SetSettingAnswer(std::string_view className, std::string_view method, SettingAnswer which) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.settingAnswers[Key(className, method)] = which;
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
