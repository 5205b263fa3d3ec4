#pragma once
// The static utility class of the script framework: the one path by which
// native code calls a global Lua function, conversions, scene-object helpers,
// paths and files, and environment probes. Main thread only.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "client/script/Manager/LuaManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaCallRun.h"
#include "engine/lua/LuaValue.h"

namespace engine {
class Camera;
}
namespace MemoryInfo {
struct MemoryInfo;
}

namespace Tovrel {

class Util {
public:
    // ---- conversion ----
    // Numbers round to the nearest integer (halves to even); numeric text is
    // parsed; nil is 0. Other values, bad text and overflow throw.
    static int32_t Int(const engine::lua::LuaValue& o);
    static float Float(const engine::lua::LuaValue& o);
    static int64_t Long(const engine::lua::LuaValue& o);
    static float Random(float min, float max);
    static int32_t Random(int32_t min, int32_t max);
    static std::string Uid(const std::string& uid);

    // ---- time ----
    static int64_t GetTime();
    // `fmt` formatted with one date-time whose time of day is `seconds` mod 86400.
    static std::string ConvertSecondToFormatString(const std::string& fmt, int64_t seconds);

    // ---- scene objects ----
    static engine::GameObject* Child(engine::GameObject* go, const std::string& subnode);
    static engine::GameObject* Child(engine::Transform* go, const std::string& subnode);
    static engine::GameObject* Peer(engine::GameObject* go, const std::string& subnode);
    static engine::GameObject* Peer(engine::Transform* go, const std::string& subnode);
    static void ClearChild(engine::Transform* go);
    static engine::Transform* FindInChildren(engine::Transform* trans, const std::string& goName);
    static engine::GameObject* FindObjectInChildren(engine::Transform* trans, const std::string& goName);
    static void SetLayer(engine::GameObject* go, int32_t layer);
    // Throws std::invalid_argument without a white list.
    static void SetLayer(engine::GameObject* go, int32_t layer, const std::vector<std::string>* whiteList);
    static engine::GameObject* GetOrCreateObjByPath(const std::string& path);
    static engine::GameObject* CreateSubObj(engine::GameObject* parent, const std::string& name);
    // The component type by its registered name; null for a missing object.
    static engine::Component* GetOrAddComponent(const std::string& path, const std::string& typeName);
    static engine::Component* GetOrAddComponent(engine::GameObject* go, const std::string& typeName);
    template <class T>
    static T* GetOrAddComponent(engine::GameObject* go) {
        if (!go) return nullptr;
        if (T* t = go->GetComponent<T>()) return t;
        return go->AddComponent<T>();
    }
    template <class T>
    static T* Get(engine::GameObject* go, const std::string& subnode) {
        engine::GameObject* child = go ? Child(go, subnode) : nullptr;
        return child ? child->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* Add(engine::GameObject* go) {
        if (!go) return nullptr;
        for (T* t : go->GetComponents<T>()) engine::Object::Destroy(t);
        return go->AddComponent<T>();
    }
    static std::string GetGameObjectNodePath(engine::GameObject* go);
    static void SetAllSubNodeComponentsState(engine::GameObject* go, bool enabled, const std::string& typeName);
    // The interface camera object of the interface root (made when missing).
    // The interface camera (made under "UICanvas" when the root has none).
    static engine::Camera* GetUICamera();

    // ---- paths ----
    static std::string DataPath();
    static std::string GetRelativePath();
    static std::string AppContentPath();

    // ---- files ----
    // Throws std::runtime_error for a missing or unreadable file.
    static std::string GetFileText(const std::string& path);
    static void CreateFile(const std::string& file, std::string_view bytes);
    static void CheckAndDeleteAllFilesInDir(const std::string& dir);
    static std::string GetFileExtName(const std::string& name);
    static std::optional<std::string> GetFileNameFromUrl(const std::string& url);
    static bool IsAbsoluteHttpPath(const std::string& url);
    static std::string md5(const std::string& source);
    static std::string md5file(const std::string& file, int64_t& size);
    static std::string EncryptBuff(std::string_view bytes, int32_t code);

    // ---- environment ----
    static bool NetAvailable();
    static bool IsWifi();
    static bool IsEditor();
    static bool IsDebugMode();
    static bool CheckEnvironment() { return true; }
    static int32_t CheckRuntimeFile();
    static std::string GetVersionCodeOrBuildNumber();
    static ::MemoryInfo::MemoryInfo GetMemoryInfo();
    static void ClearMemory();
    static int32_t ClientCode() { return 1; }

    // ---- Lua ----
    // Calls `module.func` with the arguments. Never throws: no Lua manager,
    // no state, no function, a Lua error or no return values all give nullopt.
    static std::optional<LuaArgs> CallMethod(std::string_view module, std::string_view func,
                                             std::span<const engine::lua::LuaValue> args);
    static std::optional<LuaArgs> CallMethod(std::string_view module, std::string_view func,
                                             std::initializer_list<engine::lua::LuaValue> args) {
        return CallMethod(module, func, std::span<const engine::lua::LuaValue>(args.begin(), args.size()));
    }
    static std::optional<LuaArgs> CallMethod(std::string_view module, std::string_view func, const LuaArgs& args) {
        return CallMethod(module, func, std::span<const engine::lua::LuaValue>(args.data(), args.size()));
    }
    // The registered Lua manager (null when there is none).
    static ::LuaManager* CurrentLuaManager();
};

// Many calls of one script function `module.func` in a row, each as
// Util::CallMethod makes it (no manager, state or function: nothing happens; a
// Lua error is logged and the next call still runs), without its per-call
// costs: the name, the error handler and the leading arguments are set up
// once and every argument is pushed straight from its C++ type. Results are
// not kept. A local of one native frame.
class MethodCallsBase {
public:
    MethodCallsBase(std::string_view module, std::string_view func);
    ~MethodCallsBase();
    MethodCallsBase(const MethodCallsBase&) = delete;
    MethodCallsBase& operator=(const MethodCallsBase&) = delete;

protected:
    // The run on the current manager's state, begun again when the manager or
    // its state changed; `fresh` tells that its fixed arguments are due.
    engine::lua::LuaCallRun* Run(bool& fresh);
    void Failed(const std::exception& e);
    void Failed();

private:
    std::string name_;
    std::optional<engine::lua::LuaCallRun> run_;
    engine::Ref<::LuaManager> manager_;
    engine::lua::LuaState* state_ = nullptr;
    uint64_t version_ = 0;
};

template <class... Fixed>
class MethodCalls : public MethodCallsBase {
public:
    MethodCalls(std::string_view module, std::string_view func, const Fixed&... fixed)
        : MethodCallsBase(module, func), fixed_(fixed...) {}

    template <class... A>
    void Call(const A&... args) {
        try {
            bool fresh = false;
            engine::lua::LuaCallRun* run = Run(fresh);
            if (!run) return;
            if (fresh) {
                pinned_ = false;
                try {
                    std::apply([run](const Fixed&... f) { (run->Fix(f), ...); }, fixed_);
                } catch (...) {
                    run->Unfix();
                    throw;
                }
                pinned_ = true;
            }
            // Leading arguments that could not be pinned are pushed (and fail) with every call, as single calls do.
            if (pinned_) run->Call(args...);
            else std::apply([&](const Fixed&... f) { run->Call(f..., args...); }, fixed_);
        } catch (const std::exception& e) {
            Failed(e);
        } catch (...) {
            Failed();
        }
    }

private:
    std::tuple<Fixed...> fixed_;
    bool pinned_ = false;
};

}  // namespace Tovrel
