#include "client/script/Utility/Util.h"

#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <openssl/evp.h>

#include "client/content/utilities/MD5Job.h"
#include "client/platform/Device/MemoryInfo.h"
#include "client/platform/SDK/AndroidNativeCode.h"
#include "client/script/ConstDefine/AppConst.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/ui/UIManager.h"
#include "engine/ui/Camera.h"
#include "engine/content/GC.h"
#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/ComponentRegistry.h"

namespace fs = std::filesystem;

namespace Tovrel {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Whole-number text in the invariant culture (optional sign, digits only).
template <class I>
I ParseInteger(std::string_view text) {
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    I v{};
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec == std::errc::invalid_argument || p != t.data() + t.size())
        throw std::invalid_argument("Input string was not in a correct format.");
    if (ec == std::errc::result_out_of_range) throw std::out_of_range("Value was either too large or too small.");
    return v;
}

double ParseReal(std::string_view text) {
    std::string t(Trim(text));
    if (t.empty()) throw std::invalid_argument("Input string was not in a correct format.");
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size()) throw std::invalid_argument("Input string was not in a correct format.");
    return d;
}

// Nearest integer, halves to even.
template <class I>
I RoundToInteger(double d) {
    if (std::isnan(d)) throw std::out_of_range("Value was either too large or too small.");
    double r = std::nearbyint(d);
    if (r < double(std::numeric_limits<I>::min()) || r >= -double(std::numeric_limits<I>::min()))
        throw std::out_of_range("Value was either too large or too small.");
    return static_cast<I>(r);
}

template <class I>
I ToInteger(const engine::lua::LuaValue& o) {
    using engine::lua::LuaType;
    switch (o.type()) {
        case LuaType::Nil: return 0;
        case LuaType::Boolean: return o.ToBool() ? 1 : 0;
        case LuaType::Number: return RoundToInteger<I>(o.ToNumber());
        case LuaType::Int64: {
            int64_t v = o.ToInt64();
            if (v < int64_t(std::numeric_limits<I>::min()) || v > int64_t(std::numeric_limits<I>::max()))
                throw std::out_of_range("Value was either too large or too small.");
            return static_cast<I>(v);
        }
        case LuaType::String: return ParseInteger<I>(o.ToStringRef());
        default: throw std::invalid_argument("Unable to convert a " + o.ToString() + " to an integer.");
    }
}

engine::GameObject* ObjectOf(engine::Transform* t) { return t ? t->gameObject() : nullptr; }

void SetLayerRecursive(engine::Transform* t, int32_t layer, const std::vector<std::string>* whiteList) {
    t->gameObject()->SetLayer(layer);
    for (engine::Transform* child : t->children()) {
        if (whiteList) {
            const std::string& n = child->gameObject()->name();
            bool skip = false;
            for (const std::string& w : *whiteList)
                if (n.size() >= w.size() && n.compare(n.size() - w.size(), w.size(), w) == 0) skip = true;
            if (skip) continue;
        }
        SetLayerRecursive(child, layer, whiteList);
    }
}

const engine::ComponentType& ComponentTypeNamed(const std::string& typeName) {
    const engine::ComponentType* t = engine::ComponentRegistry::Instance().Find(typeName);
    if (!t) throw std::invalid_argument("no component type named " + typeName);
    return *t;
}

// Custom date and time patterns (HH, mm, ss, tt, quoted literals...) for the time-of-day formatter.
std::string FormatTimeOfDay(std::string_view pattern, int64_t secondsOfDay) {
    int h = int(secondsOfDay / 3600), m = int(secondsOfDay / 60 % 60), s = int(secondsOfDay % 60);
    if (pattern.empty() || pattern == "G") pattern = "MM/dd/yyyy HH:mm:ss";
    else if (pattern == "T") pattern = "HH:mm:ss";
    else if (pattern == "t") pattern = "HH:mm";
    else if (pattern == "g") pattern = "MM/dd/yyyy HH:mm";
    std::string out;
    auto two = [&out](int v, size_t n) {
        std::string d = std::to_string(v);
        if (n >= 2 && d.size() < 2) d = "0" + d;
        out += d;
    };
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c) ++n;
        switch (c) {
            case 'H': two(h, n); break;
            case 'h': two(h % 12 == 0 ? 12 : h % 12, n); break;
            case 'm': two(m, n); break;
            case 's': two(s, n); break;
            case 'f': case 'F': if (c == 'f') out += std::string(n, '0'); break;
            case 't': out += n == 1 ? (h < 12 ? "A" : "P") : (h < 12 ? "AM" : "PM"); break;
            case 'd': two(1, n); break;
            case 'M': two(1, n); break;
            case 'y': out += n <= 2 ? std::string(n == 1 ? "1" : "01") : std::string(n - 1, '0') + "1"; break;
            case '\'': case '"': {
                size_t close = pattern.find(c, i + 1);
                if (close == std::string_view::npos) throw std::invalid_argument("Input string was not in a correct format.");
                out += pattern.substr(i + 1, close - i - 1);
                n = close - i + 1;
                break;
            }
            case '\\':
                if (i + 1 < pattern.size()) out += pattern[i + 1];
                n = 2;
                break;
            default: out.append(n, c);
        }
        i += n;
    }
    return out;
}

}  // namespace

int32_t Util::Int(const engine::lua::LuaValue& o) { return ToInteger<int32_t>(o); }
int64_t Util::Long(const engine::lua::LuaValue& o) { return ToInteger<int64_t>(o); }

float Util::Float(const engine::lua::LuaValue& o) {
    using engine::lua::LuaType;
    float f = 0;
    switch (o.type()) {
        case LuaType::Nil: f = 0; break;
        case LuaType::Boolean: f = o.ToBool() ? 1.0f : 0.0f; break;
        case LuaType::Number: case LuaType::Int64: f = static_cast<float>(o.ToNumber()); break;
        case LuaType::String: f = static_cast<float>(ParseReal(o.ToStringRef())); break;
        default: throw std::invalid_argument("Unable to convert a " + o.ToString() + " to a number.");
    }
    double scaled = static_cast<double>(f) * 100.0;
    if (!std::isfinite(scaled)) return f;
    return static_cast<float>(std::nearbyint(scaled) / 100.0);
}

float Util::Random(float min, float max) { return engine::Random::Range(min, max); }
int32_t Util::Random(int32_t min, int32_t max) { return engine::Random::Range(min, max); }

std::string Util::Uid(const std::string& uid) {
    size_t p = uid.rfind('_');
    return p == std::string::npos ? uid : uid.substr(p + 1);
}

int64_t Util::GetTime() { return engine::Clock::Current().UtcMillis(); }

std::string Util::ConvertSecondToFormatString(const std::string& fmt, int64_t seconds) {
    if (seconds < 0) throw std::out_of_range("seconds must not be negative");
    int64_t tod = seconds % 86400;
    std::string out;
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '{' && i + 1 < fmt.size() && fmt[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            size_t close = fmt.find('}', i);
            if (close == std::string::npos) throw std::invalid_argument("Input string was not in a correct format.");
            std::string_view item(fmt.data() + i + 1, close - i - 1);
            size_t colon = item.find(':');
            std::string_view index = Trim(item.substr(0, colon));
            if (index != "0") throw std::invalid_argument("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
            out += FormatTimeOfDay(colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1), tod);
            i = close;
        } else if (c == '}') {
            throw std::invalid_argument("Input string was not in a correct format.");
        } else {
            out += c;
        }
    }
    return out;
}

engine::GameObject* Util::Child(engine::GameObject* go, const std::string& subnode) {
    if (!go) throw std::invalid_argument("Object reference not set to an instance of an object.");
    return Child(go->transform(), subnode);
}

engine::GameObject* Util::Child(engine::Transform* go, const std::string& subnode) {
    if (!go) throw std::invalid_argument("Object reference not set to an instance of an object.");
    return ObjectOf(go->Find(subnode));
}

engine::GameObject* Util::Peer(engine::GameObject* go, const std::string& subnode) {
    if (!go) throw std::invalid_argument("Object reference not set to an instance of an object.");
    return Peer(go->transform(), subnode);
}

engine::GameObject* Util::Peer(engine::Transform* go, const std::string& subnode) {
    if (!go || !go->parent()) throw std::invalid_argument("Object reference not set to an instance of an object.");
    return ObjectOf(go->parent()->Find(subnode));
}

void Util::ClearChild(engine::Transform* go) {
    if (!go) return;
    std::vector<engine::Transform*> children = go->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) engine::Object::Destroy((*it)->gameObject());
}

engine::Transform* Util::FindInChildren(engine::Transform* trans, const std::string& goName) {
    if (!trans) return nullptr;
    for (engine::Transform* child : trans->children()) {
        if (child->gameObject()->name() == goName) return child;
        if (engine::Transform* t = FindInChildren(child, goName)) return t;
    }
    return nullptr;
}

engine::GameObject* Util::FindObjectInChildren(engine::Transform* trans, const std::string& goName) {
    return ObjectOf(FindInChildren(trans, goName));
}

void Util::SetLayer(engine::GameObject* go, int32_t layer) {
    if (!go) return;
    SetLayerRecursive(go->transform(), layer, nullptr);
}

void Util::SetLayer(engine::GameObject* go, int32_t layer, const std::vector<std::string>* whiteList) {
    if (!go) return;
    if (!whiteList) throw std::invalid_argument("Value cannot be null. (Parameter 'whiteList')");
    SetLayerRecursive(go->transform(), layer, whiteList);
}

engine::GameObject* Util::CreateSubObj(engine::GameObject* parent, const std::string& name) {
    if (!parent) {
        if (engine::GameObject* found = engine::GameObject::Find(name)) return found;
        return engine::GameObject::Create(name);
    }
    for (engine::Transform* child : parent->transform()->children())
        if (child->gameObject()->name() == name) return child->gameObject();
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

engine::GameObject* Util::GetOrCreateObjByPath(const std::string& path) {
    engine::GameObject* current = nullptr;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        current = CreateSubObj(current, path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return current;
        start = slash + 1;
    }
}

engine::Component* Util::GetOrAddComponent(const std::string& path, const std::string& typeName) {
    return GetOrAddComponent(GetOrCreateObjByPath(path), typeName);
}

engine::Component* Util::GetOrAddComponent(engine::GameObject* go, const std::string& typeName) {
    if (!go) return nullptr;
    const engine::ComponentType& type = ComponentTypeNamed(typeName);
    for (engine::Component* c : go->components())
        if (std::type_index(typeid(*c)) == type.type && !c->IsDestroyed()) return c;
    if (!type.create) throw std::invalid_argument("component type " + typeName + " cannot be added");
    return type.create(go);
}

std::string Util::GetGameObjectNodePath(engine::GameObject* go) {
    if (!go) return "";
    std::string path = go->name();
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

void Util::SetAllSubNodeComponentsState(engine::GameObject* go, bool enabled, const std::string& typeName) {
    if (!go) return;
    const engine::ComponentType& type = ComponentTypeNamed(typeName);
    for (engine::GameObject* o : go->Subtree(false))
        for (engine::Component* c : o->components())
            if (std::type_index(typeid(*c)) == type.type)
                if (auto* b = dynamic_cast<engine::Behaviour*>(c)) b->SetEnabled(enabled);
}

engine::Camera* Util::GetUICamera() {
    engine::GameObject* go = UIManager::Instance().GetUICamera();
    return go ? go->GetComponent<engine::Camera>() : nullptr;
}

std::string Util::DataPath() {
    std::string n = AppConst::AppName;
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (engine::Application::isMobilePlatform()) return engine::Application::persistentDataPath() + "/" + n + "/";
    return "c:/" + n + "/";
}

std::string Util::GetRelativePath() {
    if (engine::Application::isEditor()) {
        std::string cwd = fs::current_path().string();
        for (char& c : cwd)
            if (c == '\\') c = '/';
        return "file://" + cwd + "/Assets/StreamingAssets/";
    }
    if (engine::Application::isMobilePlatform()) return "file:///" + DataPath();
    return "file://" + engine::Application::streamingAssetsPath() + "/";
}

std::string Util::AppContentPath() {
    // The emulated device is Android.
    return "jar:file://" + engine::Application::dataPath() + "!/assets/";
}

std::string Util::GetFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Could not find file '" + path + "'.");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Util::CreateFile(const std::string& file, std::string_view bytes) {
    fs::path p(file);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    // Written beside the target and renamed over it, so a reader never sees half a file.
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("Could not write file '" + file + "'.");
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("Could not write file '" + file + "'.");
    }
    fs::rename(tmp, p);
}

void Util::CheckAndDeleteAllFilesInDir(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) fs::remove(e.path());
}

std::string Util::GetFileExtName(const std::string& name) {
    size_t p = name.rfind('.');
    return p == std::string::npos ? "" : name.substr(p + 1);
}

std::optional<std::string> Util::GetFileNameFromUrl(const std::string& url) {
    if (url.empty()) return std::nullopt;
    size_t end = url.size();
    size_t dot = std::string::npos;
    size_t start = 0;
    for (size_t i = url.size(); i-- > 0;) {
        if (url[i] == '/') {
            start = i + 1;
            break;
        }
        if (url[i] == '.' && dot == std::string::npos) dot = i;
    }
    if (dot != std::string::npos) end = dot;
    return url.substr(start, end - start);
}

bool Util::IsAbsoluteHttpPath(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string Util::md5(const std::string& source) { return KrelGame::Utilities::MD5Job::Md5Sum(std::string_view(source)); }

std::string Util::md5file(const std::string& file, int64_t& size) {
    size = 0;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return "";
    try {
        std::string hash = KrelGame::Utilities::MD5Job::GenerateFileMD5(file);
        auto s = fs::file_size(file, ec);
        size = ec ? 0 : int64_t(s);
        return hash;
    } catch (const std::exception&) {
        size = 0;
        return "";
    }
}

std::string Util::EncryptBuff(std::string_view bytes, int32_t code) {
    std::string out(bytes);
    auto key = static_cast<char>(code & 0xFF);
    for (char& c : out) c = static_cast<char>(c ^ key);
    return out;
}

bool Util::NetAvailable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool Util::IsWifi() {
    return engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

bool Util::IsEditor() { return engine::Application::isEditor(); }

bool Util::IsDebugMode() {
    std::error_code ec;
    return fs::exists(engine::Application::persistentDataPath() + "/dm.tmp", ec);
}

int32_t Util::CheckRuntimeFile() { return 0; }

std::string Util::GetVersionCodeOrBuildNumber() { return std::to_string(AndroidNativeCode::GetVersionCode()); }

::MemoryInfo::MemoryInfo Util::GetMemoryInfo() { return ::MemoryInfo::MemoryInfoPlugin().GetMemoryInfo(); }

void Util::ClearMemory() {
    engine::GC::Collect();
    engine::Resources::UnloadUnusedAssetsImmediate();
    if (::LuaManager* lua = AppFacade::Instance().GetManager<::LuaManager>(ManagerName::Lua)) lua->LuaGC();
}

namespace {
std::optional<LuaArgs> CallJoined(::LuaManager& lua, std::string_view module, std::string_view func,
                                  std::span<const engine::lua::LuaValue> args) {
    // One name buffer per nesting depth, kept between calls: a fresh string per call was a heap allocation on
    // every hook, and a call may re-enter from Lua while its own name is still in use.
    static thread_local std::string names[8];
    static thread_local int depth = 0;
    std::string local;
    std::string& name = depth < 8 ? names[depth] : local;
    name.clear();
    name.append(module).append(1, '.').append(func);
    struct Nest {
        int& d;
        explicit Nest(int& d) : d(d) { ++d; }
        ~Nest() { --d; }
    } nest(depth);
    std::optional<LuaArgs> results = lua.CallFunction(name, args);
    // No return value reads as no answer.
    if (results && results->empty()) results.reset();
    return results;
}
}  // namespace

::LuaManager* Util::CurrentLuaManager() {
    // The registered manager, looked up again whenever the registry changed
    // or the object went.
    static const std::string kLuaManager = ManagerName::Lua;
    static engine::Ref<::LuaManager> cached;
    static uint64_t cachedVersion = 0;
    ::LuaManager* lua = cached.Get();
    if (!lua || cachedVersion != Facade::RegistryVersion()) {
        cached = nullptr;
        lua = AppFacade::Instance().GetManager<::LuaManager>(kLuaManager);
        cached = lua;
        cachedVersion = Facade::RegistryVersion();
    }
    return lua;
}

std::optional<LuaArgs> Util::CallMethod(std::string_view module, std::string_view func,
                                        std::span<const engine::lua::LuaValue> args) {
    try {
        ::LuaManager* lua = CurrentLuaManager();
        if (!lua) return std::nullopt;
        return CallJoined(*lua, module, func, args);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    } catch (...) {
        engine::Log::Exception(std::current_exception());
    }
    return std::nullopt;
}

MethodCallsBase::MethodCallsBase(std::string_view module, std::string_view func) {
    name_.reserve(module.size() + 1 + func.size());
    name_.append(module).append(1, '.').append(func);
}

MethodCallsBase::~MethodCallsBase() = default;

engine::lua::LuaCallRun* MethodCallsBase::Run(bool& fresh) {
    fresh = false;
    ::LuaManager* lua = manager_.Get();
    if (lua && version_ == Facade::RegistryVersion() && lua->HasState() && lua->Lua() == state_ && run_ &&
        run_->Live())
        return &*run_;
    run_.reset();
    manager_ = lua = Util::CurrentLuaManager();
    version_ = Facade::RegistryVersion();
    state_ = nullptr;
    if (!lua || !lua->HasState()) return nullptr;
    state_ = lua->Lua();
    run_.emplace(*state_, name_);
    fresh = true;
    return &*run_;
}

void MethodCallsBase::Failed(const std::exception& e) {
    // A script error is the manager's to report, as for a single call.
    if (::LuaManager* lua = manager_.Get(); lua && dynamic_cast<const engine::lua::LuaException*>(&e))
        engine::Log::Exception(e, lua);
    else
        engine::Log::Exception(e);
}

void MethodCallsBase::Failed() { engine::Log::Exception(std::current_exception()); }

}  // namespace Tovrel
