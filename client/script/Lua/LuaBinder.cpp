/*
 * Registers the native classes, functions, enums and delegate types that Lua scripts can reach,
 * working through a table of binder functions called pieces. Bind runs the whole table in order
 * with the Lua collector paused and logs the time taken, while PieceCount and BindPiece let a
 * caller run the same table one entry at a time. Each piece opens one or more modules on the
 * shared LuaState and chains class registrations onto them, mostly as small lambdas that adapt
 * script arguments to the native call. Some wrap values on the way: script callbacks become native
 * ones, missing lists become empty ones, and login records are copied. Pieces may name base
 * classes that a later piece registers, and every piece leaves the Lua stack at the height it
 * found.
 */
#include "client/script/Lua/LuaBinder.h"

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/content/resource/FileCacheManager.h"
#include "client/content/resource/KrelPlayerPrefs.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/ResourceModuleHelper.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/net/login/LoginRecord.h"
#include "client/net/login/RoleController.h"
#include "client/net/netutil/DownloadManager.h"
#include "client/platform/Audio/AudioManager.h"
#include "client/platform/Device/DeviceRating.h"
#include "client/platform/Device/DeviceTool.h"
#include "client/platform/Device/MemoryInfo.h"
#include "client/scene/Camera/CameraModule.h"
#include "engine/ui/Camera.h"
#include "client/scene/Gestry/GYInputManager.h"
#include "client/scene/SceneSchedulerNative.h"
#include "client/script/Framework/Core/Base.h"
#include "client/script/Framework/Core/Manager.h"
#include "client/script/Framework/Core/View.h"
#include "client/script/GameModule/GameModule.h"
#include "client/script/Lua/CDUnit.h"
#include "client/script/Lua/DelayLuaFun.h"
#include "client/script/Lua/LuaBinderActor.h"
#include "client/script/Lua/LuaBinderTimeLine.h"
#include "client/script/Lua/LuaBinderAnimation.h"
#include "client/script/Lua/LuaBinderAudio.h"
#include "client/script/Lua/LuaBinderBaseWidget.h"
#include "client/script/Lua/LuaBinderBattle.h"
#include "client/script/Lua/LuaBinderCamera.h"
#include "client/script/Lua/LuaBinderCameraPaths.h"
#include "client/script/Lua/LuaBinderHeadLook.h"
#include "client/script/Lua/LuaBinderCanvas.h"
#include "client/script/Lua/LuaBinderDevice.h"
#include "client/script/Lua/LuaBinderDragWidgets.h"
#include "client/script/Lua/LuaBinderRender.h"
#include "client/script/Lua/LuaBinderResource.h"
#include "client/script/Lua/LuaBinderScene.h"
#include "client/script/Lua/LuaBinderSceneTools.h"
#include "client/script/Lua/LuaBinderSceneEffects.h"
#include "client/script/Lua/LuaBinderPlayer.h"
#include "client/script/Lua/LuaBinderStartUp.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Lua/LuaBinderHelpers.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/script/Utility/Util.h"
#include "client/startup/Client/DebugConfig.h"
#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "client/script/Lua/LuaBinderPackageCustom.h"
#include "client/script/Lua/LuaBinderPushShare.h"
#include "client/ui/Other/BlurShotManager.h"
#include "client/ui/Other/UI_FadeInOut_Manager.h"
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "client/script/Lua/LuaBinderPanel.h"
#include "client/script/Lua/LuaBinderUITools.h"
#include "client/script/Lua/LuaBinderFTPTool.h"
#include "client/script/Lua/LuaBinderGestry.h"
#include "client/script/Lua/LuaBinderTween.h"
#include "client/script/Lua/LuaBinderTimerWidgets.h"
#include "client/script/Lua/LuaBinderTutorial.h"
#include "client/ui/PanelManager.h"
#include "client/ui/ScrollRect/ListSupport.h"
#include "client/ui/ScrollRect/UIWarpContent.h"
#include "client/script/Lua/LuaBinderListsTwo.h"
#include "client/script/Lua/LuaBinderMapScene.h"
#include "client/script/Lua/LuaBinderModel.h"
#include "client/script/Lua/LuaBinderNavigation.h"
#include "client/ui/ScrollRect/UI_ScrollRectPileUp.h"
#include "client/ui/ScrollRect/UI_ScrollRectPileUpY.h"
#include "client/ui/ScrollRect/UI_ScrollRectSingleTab.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace {

using engine::lua::LuaFunction;
using engine::lua::LuaModule;
using engine::lua::LuaState;
using engine::lua::LuaTable;
using engine::lua::LuaValue;

// Script-side stand-in for the engine's static debug log.
struct DebugLog {};

// The scripts' record list: the native list shared, not copied into a table.
struct LoginRecordList {
    // Starts as an empty list rather than null, and ScriptList replaces it only with a non-null
    // one. The list methods bound for scripts dereference it without a check, so this member has
    // to stay non-null.
    std::shared_ptr<KrelGame::StartUp::Login::LoginRecord::List> list =
        std::make_shared<KrelGame::StartUp::Login::LoginRecord::List>();
};
// Wraps a native list for the scripts without copying its records. Because the pointer is shared,
// an Add or Clear from a script changes the same list the native side holds, if the native side
// kept its pointer.
std::shared_ptr<LoginRecordList> ScriptList(std::shared_ptr<KrelGame::StartUp::Login::LoginRecord::List> list) {
    auto out = std::make_shared<LoginRecordList>();
    // A null list leaves the fresh empty one in place, so a script gets a list with Count 0
    // instead of nil.
    if (list) out->list = std::move(list);
    return out;
}

// Util.CallMethod(module, func, ...) -> the results, or nil.
int CallMethodFromLua(lua_State* L) {
    // The message is copied here and raised only after the try block. By then the caught
    // exception, the argument vector and the result are already destroyed, and only this string is
    // still alive when RaiseError is called.
    std::string error;
    try {
        size_t ml = 0, fl = 0;
        // An explicit nil counts as an empty name, with the length left at 0. A missing argument
        // is not nil to lua_isnil, so it goes to lua_tolstring, which returns null for it as it
        // does for a table, and that ends in the error below. A number is accepted, since
        // lua_tolstring turns it into text.
        const char* mod = lua_isnil(L, 1) ? "" : lua_tolstring(L, 1, &ml);
        const char* fn = lua_isnil(L, 2) ? "" : lua_tolstring(L, 2, &fl);
        if (!mod || !fn) throw std::invalid_argument("CallMethod takes a module and a function name");
        // Arguments for the called function start at stack index 3. With five values on the stack,
        // three are passed on, from indexes 3, 4 and 5. The test before the subtraction keeps a
        // short call from turning a negative count into a huge size_t.
        int n = lua_gettop(L);
        std::vector<LuaValue> args;
        args.reserve(size_t(n > 2 ? n - 2 : 0));
        for (int i = 3; i <= n; ++i) args.push_back(engine::lua::detail::ToLuaValue(L, i));
        auto r = Tovrel::Util::CallMethod(std::string_view(mod, ml), std::string_view(fn, fl), args);
        // No result and an empty result differ here: a missing one gives the script a single nil,
        // while an engaged but empty list returns zero values.
        if (!r) {
            lua_pushnil(L);
            return 1;
        }
        // A C function starts with only a small guaranteed number of free stack slots
        // (LUA_MINSTACK), and the number of results is not known beforehand. Room is reserved for
        // all of them plus one spare, so 30 results ask for 31 slots before the first push.
        if (!lua_checkstack(L, int(r->size()) + 1)) throw std::runtime_error("stack overflow");
        for (const LuaValue& v : *r) engine::lua::detail::PushLuaValue(L, v);
        // The values were pushed in list order, so this count makes Lua hand them to the caller as
        // multiple results in that same order.
        return int(r->size());
    } catch (const std::exception& e) {
        error = e.what();
    }
    return engine::lua::detail::RaiseError(L, error);
}

// Strings go out through ToStringRef and other kinds through ToString. This is why the three Debug
// functions can take a LuaValue instead of demanding text.
std::string LogText(const LuaValue& v) { return v.IsString() ? v.ToStringRef() : v.ToString(); }

// A script callback as a native one: a Lua error is logged, never passed to the native caller.
std::function<void()> NativeAction(const LuaFunction& fn) {
    // A dead function becomes an empty std::function, so the overlay receives the same nullptr as
    // in the FadeIn and FadeOut overloads that take no callback.
    if (!fn.IsAlive()) return nullptr;
    // The handle is captured by value because the closure is called later, after the binding call
    // and its own arguments are gone.
    return [fn] {
        try {
            fn.Call();
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        }
    };
}

// The native overlays the scripts drive: the fade, the spinner and its kinds.
void BindOverlays(LuaModule& g) {
    using Fade = UI_FadeInOut_Manager;
    using Waiting = UI_Waiting_Panel_Manager;
    // Scripts pass these numbers to ShowUI and HideUI, which cast them straight to the native
    // FloatType. The values here must therefore stay equal to those of the native enum.
    g.Enum<int>("FloatType", {{"NETCONNECTING", 0}, {"NORMALWAITTING", 1}});
    // Shared handles: a script's manager stays valid after the panel closed for good.
    g.Class<Fade>("UI_FadeInOut_Manager")
        .Static("GetInst", [] { return Fade::GetInstShared(); })
        .Static("IsExist", [] { return Fade::IsExist(); })
        .Method("FadeIn", [](Fade* f, float s, LuaFunction fn) { f->FadeIn(s, fn, nullptr); })
        .Method("FadeIn", [](Fade* f, float s, LuaFunction fn, LuaFunction cb) { f->FadeIn(s, fn, NativeAction(cb)); })
        .Method("FadeOut", [](Fade* f, float s, LuaFunction fn) { f->FadeOut(s, fn, nullptr); })
        .Method("FadeOut", [](Fade* f, float s, LuaFunction fn, LuaFunction cb) { f->FadeOut(s, fn, NativeAction(cb)); })
        .Method("CloseUI", &Fade::CloseUI);
    // One cast shared by both ShowUI overloads and HideUI, captured by copy in each. ShowUI(1)
    // from a script arrives as int32_t 1 and leaves as the FloatType with value 1.
    auto type = [](int32_t t) { return static_cast<FloatType>(t); };
    // The manager's _netConnectingState crosses as a plain integer in both directions, so a script
    // compares and assigns numbers. Preload wraps its callback in NativeAction, which means an
    // error in the script's function is logged and does not travel into the preload code.
    g.Class<Waiting>("UI_Waiting_Panel_Manager")
        .Static("GetInstance", [] { return Waiting::GetInstanceShared(); })
        .Static("IsExist", [] { return Waiting::IsExist(); })
        .Property("_netConnectingState", [](Waiting* w) { return int32_t(w->_netConnectingState); },
                  [](Waiting* w, int32_t v) { w->_netConnectingState = static_cast<Waiting::NetConnectingState>(v); })
        .Method("Preload", [](Waiting* w, LuaFunction cb) { w->Preload(NativeAction(cb)); })
        .Method("ShowUI", [type](Waiting* w, int32_t t) { w->ShowUI(type(t)); })
        .Method("ShowUI", [type](Waiting* w, int32_t t, float delay) { w->ShowUI(type(t), delay); })
        .Method("HideUI", [type](Waiting* w, int32_t t) { w->HideUI(type(t)); })
        .Method("SetSilentMode", &Waiting::SetSilentMode)
        .Method("SetForceSilentMode", &Waiting::SetForceSilentMode)
        .Method("CheckAndHideFloatUI", &Waiting::CheckAndHideFloatUI)
        .Method("ClosedUI", &Waiting::ClosedUI)
        .Method("IsShowing", &Waiting::IsShowing)
        .Method("ShowImageBG", &Waiting::ShowImageBG)
        .Method("OnSnapShotBegin", &Waiting::OnSnapShotBegin)
        .Method("OnSnapShotEnd", &Waiting::OnSnapShotEnd);
    // Blurred panel backgrounds.
    g.Class<BlurShotManager, engine::Behaviour>("BlurShotManager")
        .StaticProperty("Instance", [] { return BlurShotManager::Instance(); })
        .Static("Lua_Snapshot", [](bool ignoreUI) { BlurShotManager::Lua_Snapshot(ignoreUI); })
        .Static("Lua_Snapshot", [](int32_t n, float spread, int32_t iterations, bool ignoreUI) {
            BlurShotManager::Lua_Snapshot(n, spread, iterations, ignoreUI);
        })
        .Static("Lua_Mount", [](engine::GameObject* target, float z) { BlurShotManager::Lua_Mount(target, z); })
        .Static("Lua_Remove", [] { BlurShotManager::Lua_Remove(); })
        .Method("Snapshot", [](BlurShotManager* m, bool ignoreUI) { m->Snapshot(ignoreUI); })
        .Method("Mount", [](BlurShotManager* m, engine::GameObject* target, float z) { m->Mount(target, z); })
        .Method("Remove", [](BlurShotManager* m, bool flag) { m->Remove(flag); })
        .Property("curTexture", [](BlurShotManager* m) { return std::shared_ptr<engine::Texture>(m->curTexture); });
}

// The engine classes the scripts use, in a module of our own name.
void BindEngine(LuaState& state) {
    // The chunk at the end of this function replaces the __index of this module's metatable and
    // keeps the former one as a fallback. A value type that is found is stored in the module with
    // rawset, so later reads no longer reach __index. A miss is not stored: asking for
    // KrelEngine.Vector3 before the script library is loaded falls through, and asking again
    // afterwards finds the global.
    LuaModule m = state.Module("KrelEngine");
    // The root of the engine classes registered here. Both forms of Destroy share one script name
    // and differ in the number of arguments, the second adding a delay.
    m.Class<engine::Object>("Object")
        .Property("name", [](engine::Object* o) { return o->name(); }, [](engine::Object* o, std::string n) { o->SetName(std::move(n)); })
        .Static("Destroy", [](engine::Object* o) { engine::Object::Destroy(o); })
        .Static("Destroy", [](engine::Object* o, float delay) { engine::Object::Destroy(o, delay); })
        .Static("DestroyImmediate", [](engine::Object* o) { engine::Object::DestroyImmediate(o); })
        .Static("DontDestroyOnLoad", [](engine::Object* o) { engine::Object::DontDestroyOnLoad(o); });
    // Scripts create objects through GameObject::Create, with or without a name, and not through a
    // bound constructor. Activity can be read in two ways but is changed only by SetActive, since
    // activeSelf and activeInHierarchy have no setter.
    m.Class<engine::GameObject, engine::Object>("GameObject")
        .Factory([] { return engine::GameObject::Create(); })
        .Factory([](std::string name) { return engine::GameObject::Create(std::move(name)); })
        .Static("Find", [](std::string_view name) { return engine::GameObject::Find(name); })
        .Property("transform", [](engine::GameObject* g) { return g->transform(); })
        .Property("activeSelf", [](engine::GameObject* g) { return g->activeSelf(); })
        .Property("activeInHierarchy", [](engine::GameObject* g) { return g->activeInHierarchy(); })
        .Property("layer", [](engine::GameObject* g) { return g->layer(); }, [](engine::GameObject* g, int l) { g->SetLayer(l); })
        .Property("tag", [](engine::GameObject* g) { return g->tag(); }, [](engine::GameObject* g, std::string t) { g->SetTag(std::move(t)); })
        .Method("SetActive", &engine::GameObject::SetActive)
        .Method("CompareTag", [](engine::GameObject* g, std::string_view t) { return g->CompareTag(t); });
    // The transform is reached through the game object, so a component without one answers with
    // null instead of dereferencing a null pointer. Classes registered with Component as an
    // ancestor, such as Behaviour, inherit both properties.
    m.Class<engine::Component, engine::Object>("Component")
        .Property("gameObject", [](engine::Component* c) { return c->gameObject(); })
        .Property("transform", [](engine::Component* c) { return c->gameObject() ? c->gameObject()->transform() : nullptr; });
    // The getters return vectors and quaternions by value, and the setters take a whole one.
    // Changing x on a position that was read does not move the transform; the script has to assign
    // the changed vector back. SetParent comes in two forms, the longer one passing the extra flag
    // on to the engine.
    m.Class<engine::Transform, engine::Component>("Transform")
        .Property("parent", [](engine::Transform* t) { return t->parent(); }, [](engine::Transform* t, engine::Transform* p) { t->SetParent(p); })
        .Property("childCount", [](engine::Transform* t) { return t->childCount(); })
        .Property("localPosition", [](engine::Transform* t) { return t->localPosition(); }, [](engine::Transform* t, engine::Vector3 v) { t->SetLocalPosition(v); })
        .Property("position", [](engine::Transform* t) { return t->position(); }, [](engine::Transform* t, engine::Vector3 v) { t->SetPosition(v); })
        .Property("localScale", [](engine::Transform* t) { return t->localScale(); }, [](engine::Transform* t, engine::Vector3 v) { t->SetLocalScale(v); })
        .Property("localRotation", [](engine::Transform* t) { return t->localRotation(); }, [](engine::Transform* t, engine::Quaternion q) { t->SetLocalRotation(q); })
        .Property("rotation", [](engine::Transform* t) { return t->rotation(); }, [](engine::Transform* t, engine::Quaternion q) { t->SetRotation(q); })
        .Property("localEulerAngles", [](engine::Transform* t) { return t->localEulerAngles(); }, [](engine::Transform* t, engine::Vector3 v) { t->SetLocalEulerAngles(v); })
        .Method("GetChild", &engine::Transform::GetChild)
        .Method("Find", [](engine::Transform* t, std::string_view path) { return t->Find(path); })
        .Method("SetParent", [](engine::Transform* t, engine::Transform* p) { t->SetParent(p); })
        .Method("SetParent", [](engine::Transform* t, engine::Transform* p, bool stays) { t->SetParent(p, stays); })
        .Method("GetSiblingIndex", &engine::Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &engine::Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &engine::Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &engine::Transform::SetAsLastSibling);
    // Behaviour is the parent named by many registrations in the pieces, from Camera and Base to
    // the scroll lists, so a member added here appears on all of those. Scripts may write enabled,
    // while isActiveAndEnabled can only be read.
    m.Class<engine::Behaviour, engine::Component>("Behaviour")
        .Property("enabled", [](engine::Behaviour* b) { return b->enabled(); }, [](engine::Behaviour* b, bool e) { b->SetEnabled(e); })
        .Property("isActiveAndEnabled", [](engine::Behaviour* b) { return b->isActiveAndEnabled(); });
    // aspect and main are read-only, and the other properties can be set. The conversion methods
    // take and return vectors by value, so the point a script passes in is not changed.
    m.Class<engine::Camera, engine::Behaviour>("Camera")
        .Property("orthographic", [](engine::Camera* c) { return c->orthographic(); }, [](engine::Camera* c, bool v) { c->SetOrthographic(v); })
        .Property("orthographicSize", [](engine::Camera* c) { return c->orthographicSize(); }, [](engine::Camera* c, float v) { c->SetOrthographicSize(v); })
        .Property("fieldOfView", [](engine::Camera* c) { return c->fieldOfView(); }, [](engine::Camera* c, float v) { c->SetFieldOfView(v); })
        .Property("aspect", [](engine::Camera* c) { return c->aspect(); })
        .Property("depth", [](engine::Camera* c) { return c->depth(); }, [](engine::Camera* c, float v) { c->SetDepth(v); })
        .Method("WorldToScreenPoint", [](engine::Camera* c, engine::Vector3 p) { return c->WorldToScreenPoint(p); })
        .Method("ScreenToWorldPoint", [](engine::Camera* c, engine::Vector3 p) { return c->ScreenToWorldPoint(p); })
        .Method("ViewportToWorldPoint", [](engine::Camera* c, engine::Vector3 p) { return c->ViewportToWorldPoint(p); })
        .StaticProperty("main", [] { return engine::Camera::main(); });
    // Scripts can write fixedDeltaTime, timeScale and maximumDeltaTime; the other values are
    // read-only. frameCount is converted to double so that the script gets an ordinary Lua number,
    // which stays exact up to 2^53 frames.
    m.Class<engine::Time>("Time")
        .StaticProperty("deltaTime", [] { return engine::Time::deltaTime(); })
        .StaticProperty("unscaledDeltaTime", [] { return engine::Time::unscaledDeltaTime(); })
        .StaticProperty("time", [] { return engine::Time::time(); })
        .StaticProperty("unscaledTime", [] { return engine::Time::unscaledTime(); })
        .StaticProperty("fixedDeltaTime", [] { return engine::Time::fixedDeltaTime(); }, [](float v) { engine::Time::SetFixedDeltaTime(v); })
        .StaticProperty("timeScale", [] { return engine::Time::timeScale(); }, [](float v) { engine::Time::SetTimeScale(v); })
        .StaticProperty("maximumDeltaTime", [] { return engine::Time::maximumDeltaTime(); }, [](float v) { engine::Time::SetMaximumDeltaTime(v); })
        .StaticProperty("frameCount", [] { return double(engine::Time::frameCount()); })
        .StaticProperty("realtimeSinceStartup", [] { return engine::Time::realtimeSinceStartup(); });
    // The lambdas ask the engine on every read, so a script sees the current size after a resize
    // unless it cached the value itself. Only sleepTimeout can be written.
    m.Class<engine::Screen>("Screen")
        .StaticProperty("width", [] { return engine::Screen::width(); })
        .StaticProperty("height", [] { return engine::Screen::height(); })
        .StaticProperty("dpi", [] { return engine::Screen::dpi(); })
        .StaticProperty("safeArea", [] { return engine::Screen::safeArea(); })
        .StaticProperty("sleepTimeout", [] { return engine::Screen::sleepTimeout(); }, [](int v) { engine::Screen::SetSleepTimeout(v); });
    // The platform and the reachability state are converted to int because no enum is registered
    // for them in this module. Scripts compare them with numbers that must match the native enum
    // values. All properties of this class are read-only.
    m.Class<engine::Application>("Application")
        .StaticProperty("dataPath", [] { return engine::Application::dataPath(); })
        .StaticProperty("streamingAssetsPath", [] { return engine::Application::streamingAssetsPath(); })
        .StaticProperty("persistentDataPath", [] { return engine::Application::persistentDataPath(); })
        .StaticProperty("temporaryCachePath", [] { return engine::Application::temporaryCachePath(); })
        .StaticProperty("platform", [] { return int(engine::Application::platform()); })
        .StaticProperty("isMobilePlatform", [] { return engine::Application::isMobilePlatform(); })
        .StaticProperty("isEditor", [] { return engine::Application::isEditor(); })
        .StaticProperty("version", [] { return engine::Application::version(); })
        .StaticProperty("identifier", [] { return engine::Application::identifier(); })
        .StaticProperty("internetReachability", [] { return int(engine::Application::internetReachability()); })
        .Static("OpenURL", [](std::string_view url) { engine::Application::OpenURL(url); })
        // The exit code is the process's when the run ends (0 when none is given).
        .Static("Quit", [] { engine::Application::Quit(0); })
        .Static("Quit", [](int32_t exitCode) { engine::Application::Quit(exitCode); });
    // Each getter has two forms: with one argument the engine's own default applies for a missing
    // key, and with two the script supplies it. KrelPlayerPrefs, bound further down, is a separate
    // class with extra flag arguments, and a script has to choose between the two deliberately.
    m.Class<engine::PlayerPrefs>("PlayerPrefs")
        .Static("SetInt", [](std::string_view k, int32_t v) { engine::PlayerPrefs::SetInt(k, v); })
        .Static("GetInt", [](std::string_view k) { return engine::PlayerPrefs::GetInt(k); })
        .Static("GetInt", [](std::string_view k, int32_t d) { return engine::PlayerPrefs::GetInt(k, d); })
        .Static("SetFloat", [](std::string_view k, float v) { engine::PlayerPrefs::SetFloat(k, v); })
        .Static("GetFloat", [](std::string_view k) { return engine::PlayerPrefs::GetFloat(k); })
        .Static("GetFloat", [](std::string_view k, float d) { return engine::PlayerPrefs::GetFloat(k, d); })
        .Static("SetString", [](std::string_view k, std::string_view v) { engine::PlayerPrefs::SetString(k, v); })
        .Static("GetString", [](std::string_view k) { return engine::PlayerPrefs::GetString(k); })
        .Static("GetString", [](std::string_view k, std::string_view d) { return engine::PlayerPrefs::GetString(k, d); })
        .Static("HasKey", [](std::string_view k) { return engine::PlayerPrefs::HasKey(k); })
        .Static("DeleteKey", [](std::string_view k) { engine::PlayerPrefs::DeleteKey(k); })
        .Static("DeleteAll", [] { engine::PlayerPrefs::DeleteAll(); })
        .Static("Save", [] { engine::PlayerPrefs::Save(); });
    // DebugLog is an empty type that only gives the three static functions a class to hang on. It
    // has to be registered before the chunk below runs, because that chunk reads KrelEngine.Debug
    // and publishes it as the global Debug.
    m.Class<DebugLog>("Debug")
        .Static("Log", [](LuaValue v) { engine::Log::Info(LogText(v)); })
        .Static("LogWarning", [](LuaValue v) { engine::Log::Warning(LogText(v)); })
        .Static("LogError", [](LuaValue v) { engine::Log::Error(LogText(v)); });
    // The value types live in the script library, which the host may load
    // after binding: the module looks them up when first asked.
    state.DoString(R"(
        local valueTypes = {Vector2 = true, Vector3 = true, Vector4 = true, Color = true, Quaternion = true, Rect = true}
        local mt = getmetatable(KrelEngine) or {}
        local fallback = mt.__index
        mt.__index = function(t, k)
          if valueTypes[k] then
            local v = rawget(_G, k)
            if v ~= nil then rawset(t, k, v) return v end
          end
          if type(fallback) == "function" then return fallback(t, k) end
          if type(fallback) == "table" then return fallback[k] end
          return nil
        end
        setmetatable(KrelEngine, mt)
        -- the fixed traceback chunks of the native side name it globally
        Debug = KrelEngine.Debug
    )", "=LuaBinder");
}

// Registers the classes that scripts name without a module prefix. It is the first entry of the
// piece table, so some bases it mentions, such as engine::Behaviour, are registered only later by
// BindEngine.
void BindGlobal(LuaState& state) {
    LuaModule g = state.Global();
    // These three carry no members of their own. They are registered so that other classes can
    // name them as a parent and reach Behaviour's members through them; SceneSchedulerNative,
    // GameManager, PanelManager and DownloadManager all derive from Manager this way.
    g.Class<Base, engine::Behaviour>("Base");
    g.Class<Manager, Base>("Manager");
    g.Class<View, Base>("View");
    g.Class<GameModule>("GameModule")
        .Constructor<>()
        .Method("OnStart", &GameModule::OnStart)
        .Method("OnUpdate", &GameModule::OnUpdate)
        .Method("OnScaledFixedUpdate", &GameModule::OnScaledFixedUpdate)
        .Method("OnUnscaledFixedUpdate", &GameModule::OnUnscaledFixedUpdate)
        .Method("OnLateUpdate", &GameModule::OnLateUpdate)
        .Method("Close", &GameModule::Close);
    // Registered after the module that derives from it: the tree links when used.
    g.Class<CameraModule, GameModule>("CameraModule").StaticProperty("Instance", [] { return CameraModule::Instance(); });
    // A script can create a unit with no argument or with an interval. The factory returns a
    // shared_ptr, so the script's handle takes part in owning the object. Interval is bound as a
    // field, so a script can also change it after construction.
    g.Class<CDUnit>("CDUnit")
        .Constructor<>()
        .Factory([](float interval) { return std::make_shared<CDUnit>(interval); })
        .Method("Trigger", &CDUnit::Trigger)
        .Method("Reset", &CDUnit::Reset)
        .Method("IsInCountDown", &CDUnit::IsInCountDown)
        .Field("Interval", &CDUnit::Interval);
    // Scripts get Trigger, Reset, IsInCountDown and Interval from CDUnit. The two times added here
    // can be read but not written: one comes from a getter function, the other from a field bound
    // as read-only.
    g.Class<DelayLuaFun, CDUnit>("DelayLuaFun")
        .Constructor<>()
        .Property("LastTriggerTime", [](DelayLuaFun* f) { return f->LastTriggerTime(); })
        .ReadOnlyField("LastToggleTime", &DelayLuaFun::LastToggleTime);
    // ShowClearCacheBtn and show_clear_cache_btn are two separate bindings. The first calls a
    // static function and cannot be written, while the second reads and writes the member of one
    // DebugConfig object. The other fields also bind straight to native members, so a script's
    // write takes effect on the object without passing through a setter.
    g.Class<DebugConfig>("DebugConfig")
        .StaticProperty("Instance", [] { return DebugConfig::Instance(); })
        .StaticProperty("ShowClearCacheBtn", [] { return DebugConfig::ShowClearCacheBtn(); })
        .Static("Init", [](std::string_view bytes) { return DebugConfig::Init(bytes); })
        .Field("log_view_flag", &DebugConfig::log_view_flag)
        .Field("show_log_view_year_before", &DebugConfig::show_log_view_year_before)
        .Field("gm_view_flag", &DebugConfig::gm_view_flag)
        .Field("pay_debug_flag", &DebugConfig::pay_debug_flag)
        .Field("pay_debug_flag_value", &DebugConfig::pay_debug_flag_value)
        .Field("max_mb_download_silently", &DebugConfig::max_mb_download_silently)
        .Field("show_clear_cache_btn", &DebugConfig::show_clear_cache_btn)
        .Field("is_review_mode", &DebugConfig::is_review_mode);
    using KrelGame::Resource::FileCacheManager;
    // Instance returns the address of the native singleton, so the script holds a plain pointer
    // and does not own the manager. No constructor or factory is bound, which leaves Instance as
    // the way in.
    g.Class<FileCacheManager>("FileCacheManager")
        .StaticProperty("Instance", [] { return &FileCacheManager::Instance(); })
        .Method("GetFolderPath", [](FileCacheManager* f, std::string_view n) { return f->GetFolderPath(n); })
        .Method("GetFilePathByFolderPath", [](FileCacheManager* f, std::string_view p, std::string_view n) { return f->GetFilePathByFolderPath(p, n); })
        .Method("GetFilePath", [](FileCacheManager* f, std::string_view d, std::string_view n) { return f->GetFilePath(d, n); })
        .Method("DeleteFile", [](FileCacheManager* f, std::string_view d, std::string_view n) { f->DeleteFile(d, n); })
        .Method("DeleteFolder", [](FileCacheManager* f, std::string_view d) { f->DeleteFolder(d); })
        .Method("GetChildFolders", [](FileCacheManager* f, std::string_view d) { return f->GetChildFolders(d); })
        .Method("GetContent", [](FileCacheManager* f, std::string_view p) { return f->GetContent(p); })
        .Method("WriteContent", [](FileCacheManager* f, std::string_view p, std::string_view t) { f->WriteContent(p, t); });
    // The overlays go into the same global table. They are registered through this call and have
    // no entry of their own in the piece table.
    BindOverlays(g);
    g.Class<GYInputManager, engine::Behaviour>("GYInputManager");
    // GCMode crosses as an integer and is cast back to the native enum on a write, so the numbers
    // used by scripts must match that enum. IsUnloadDuring has no setter. Both getters read the
    // static variable at the time of the call.
    g.Class<SceneSchedulerNative, Manager>("SceneSchedulerNative")
        .StaticProperty("IsUnloadDuring", [] { return SceneSchedulerNative::IsUnloadDuring; })
        .StaticProperty(
            "GCMode", [] { return int32_t(SceneSchedulerNative::GCMode); },
            [](int32_t mode) { SceneSchedulerNative::GCMode = static_cast<SceneSchedulerGCMode>(mode); });
}

// Fills the Tovrel module with the utility functions and the game, panel and download managers.
// Where a native function uses an out parameter, a pointer to an optional list or a native
// callback type, the lambda converts between that and what Lua can express.
void BindTovrel(LuaState& state) {
    LuaModule m = state.Module("Tovrel");
    using Tovrel::Util;
    using engine::GameObject;
    using engine::Transform;
    // Int, Float and Long take a LuaValue, which leaves the conversion to Util instead of to the
    // argument check of the binding. Child, Peer, SetLayer and GetOrAddComponent have overloads,
    // and each native variant is registered under the same script name.
    m.Class<Util>("Util")
        .Constructor<>()
        .Static("Int", [](LuaValue o) { return Util::Int(o); })
        .Static("Float", [](LuaValue o) { return Util::Float(o); })
        .Static("Long", [](LuaValue o) { return Util::Long(o); })
        .Static("Random", [](float a, float b) { return Util::Random(a, b); })
        .Static("Uid", &Util::Uid)
        .Static("GetTime", &Util::GetTime)
        .Static("ConvertSecondToFormatString", [](std::string fmt, double seconds) {
            // A Lua number arrives as a double, but the native formatter wants a 64-bit integer. A
            // value that FromDouble cannot convert raises an error in the script and is not
            // formatted.
            auto s = engine::lua::LuaInt64::FromDouble(seconds);
            if (!s) throw std::invalid_argument("seconds out of range");
            return Util::ConvertSecondToFormatString(fmt, *s);
        })
        .Static("Child", [](GameObject* go, std::string n) { return Util::Child(go, n); })
        .Static("Child", [](Transform* t, std::string n) { return Util::Child(t, n); })
        .Static("Peer", [](GameObject* go, std::string n) { return Util::Peer(go, n); })
        .Static("Peer", [](Transform* t, std::string n) { return Util::Peer(t, n); })
        .Static("ClearChild", [](Transform* t) { Util::ClearChild(t); })
        .Static("FindInChildren", [](Transform* t, std::string n) { return Util::FindInChildren(t, n); })
        .Static("FindObjectInChildren", [](Transform* t, std::string n) { return Util::FindObjectInChildren(t, n); })
        .Static("SetLayer", [](GameObject* go, int32_t layer) { Util::SetLayer(go, layer); })
        .Static("SetLayer", [](GameObject* go, int32_t layer, std::optional<std::vector<std::string>> white) {
            // Util receives a null pointer when no list was given and a pointer to an empty vector
            // when the script passed an empty table, so it can tell the two apart. The vector is a
            // parameter of this lambda and lives only until the call returns, so the pointer must
            // not be kept.
            Util::SetLayer(go, layer, white ? &*white : nullptr);
        })
        .Static("GetOrCreateObjByPath", [](std::string p) { return Util::GetOrCreateObjByPath(p); })
        .Static("GetOrAddComponent", [](std::string p, std::string type) { return Util::GetOrAddComponent(p, type); })
        .Static("GetOrAddComponent", [](GameObject* go, std::string type) { return Util::GetOrAddComponent(go, type); })
        .Static("GetGameObjectNodePath", [](GameObject* go) { return Util::GetGameObjectNodePath(go); })
        .Static("SetAllSubNodeComponentsState", [](GameObject* go, bool e, std::string type) { Util::SetAllSubNodeComponentsState(go, e, type); })
        .Static("GetUICamera", [] { return Util::GetUICamera(); })
        .StaticProperty("DataPath", [] { return Util::DataPath(); })
        .Static("GetRelativePath", &Util::GetRelativePath)
        .Static("AppContentPath", &Util::AppContentPath)
        .Static("GetFileText", [](std::string p) { return Util::GetFileText(p); })
        .Static("CreateFile", [](std::string f, std::string_view bytes) { Util::CreateFile(f, bytes); })
        .Static("CheckAndDeleteAllFilesInDir", [](std::string d) { Util::CheckAndDeleteAllFilesInDir(d); })
        .Static("GetFileExtName", [](std::string n) { return Util::GetFileExtName(n); })
        .Static("GetFileNameFromUrl", [](std::optional<std::string> u) { return u ? Util::GetFileNameFromUrl(*u) : std::nullopt; })
        .Static("IsAbsoluteHttpPath", [](std::string u) { return Util::IsAbsoluteHttpPath(u); })
        .Static("md5", [](std::string s) { return Util::md5(s); })
        .Static("md5file", [](std::string f) {
            // The native function reports the size through an out parameter, which Lua does not
            // have. Hash and size are returned together as a tuple instead, and size starts at 0
            // in case the call does not set it.
            int64_t size = 0;
            std::string h = Util::md5file(f, size);
            return std::make_tuple(h, size);
        })
        .Static("EncryptBuff", [](std::string_view bytes, int32_t code) { return Util::EncryptBuff(bytes, code); })
        .StaticProperty("NetAvailable", [] { return Util::NetAvailable(); })
        .StaticProperty("IsWifi", [] { return Util::IsWifi(); })
        .StaticProperty("IsEditor", [] { return Util::IsEditor(); })
        .Static("IsDebugMode", &Util::IsDebugMode)
        .Static("CheckEnvironment", &Util::CheckEnvironment)
        .Static("CheckRuntimeFile", &Util::CheckRuntimeFile)
        .Static("GetVersionCodeOrBuildNumber", &Util::GetVersionCodeOrBuildNumber)
        .Static("GetMemoryInfo", [] { return std::make_shared<::MemoryInfo::MemoryInfo>(Util::GetMemoryInfo()); })
        .Static("ClearMemory", &Util::ClearMemory)
        ;
    // Variable arguments: a plain C function on the class table.
    lua_State* L = state.L();
    // Pushes the module table and then its Util entry, so this must come after the registration of
    // Util above. CallMethod is attached by hand because it accepts any number of arguments and
    // returns any number of results, while the typed lambdas have a fixed signature.
    m.table().Push(L);
    lua_getfield(L, -1, "Util");
    lua_pushstring(L, "CallMethod");
    lua_pushcfunction(L, CallMethodFromLua);
    // At this point the stack holds the module, Util, the key and the function, so index -3 is
    // Util. The raw write stores the function in that table directly without calling a __newindex
    // metamethod. It removes the key and the function.
    lua_rawset(L, -3);
    // Drops Util and the module table, which returns the stack to the height it had before the
    // push.
    lua_pop(L, 2);
    using Tovrel::GameManager;
    // OnClearCache is written through SetOnClearCache, whereas LoicFrameTime and ExecuteFrameTime
    // are assigned directly to the static variables. LuaOK also accepts a call without names and
    // then passes an empty list on, so the native side does not have to deal with a missing one.
    m.Class<GameManager, Manager>("GameManager")
        .StaticProperty("initialize", [] { return GameManager::initialize; })
        .StaticProperty("LoicFrameTime", [] { return GameManager::LoicFrameTime; }, [](float v) { GameManager::LoicFrameTime = v; })
        // Writes reach the native step length that the next frame reads.
        .StaticProperty("ExecuteFrameTime", [] { return GameManager::ExecuteFrameTime; }, [](float v) { GameManager::ExecuteFrameTime = v; })
        .StaticProperty("OnReseting", [] { return GameManager::OnReseting(); })
        .StaticProperty("OnClearCache", [] { return GameManager::OnClearCache(); }, [](bool v) { GameManager::SetOnClearCache(v); })
        .Method("Init", &GameManager::Init)
        // Shared with the registry, so a script's handle never outlives its module.
        .Method("GetGameModule", [](GameManager* gm, const std::string& name) { return gm->FindGameModule(name); })
        .Method("LuaOK", [](GameManager* gm, std::optional<std::vector<std::string>> names) { gm->LuaOK(names ? *names : std::vector<std::string>{}); })
        .Method("GetLogicFrame", &GameManager::GetLogicFrame)
        .Method("GetBattleLogicFrame", &GameManager::GetBattleLogicFrame)
        .Method("SetTimeScale", &GameManager::SetTimeScale)
        .Method("GetTimeScale", &GameManager::GetTimeScale);
    using Tovrel::PanelManager;
    // CreatePanel and ClosePanelUI are static on the native side but are bound as methods, so
    // scripts call them on the instance from GetInst and the instance itself is ignored.
    // CreatePanel passes the script's function together with the table that serves as its self.
    m.Class<PanelManager, Manager>("PanelManager")
        .Static("GetInst", [] { return PanelManager::GetInst(); })
        .Static("GetInst", [](GameObject* root) { return PanelManager::GetInst(root); })
        .Static("Clear", [] { PanelManager::Clear(); })
        .Method("CreatePanel", [](PanelManager*, std::string path, LuaFunction fn, LuaTable self) {
            PanelManager::CreatePanel(path, fn, self);
        })
        .Method("ClosePanelUI", [](PanelManager*, GameObject* panel) { PanelManager::ClosePanelUI(panel); });
    using Tovrel::DownloadManager;
    // nil reaches the script's callback after a failure without retry box.
    auto textCallback = [](LuaFunction fn) -> DownloadManager::TextCallback {
        // Without a live function the download gets an empty callback, not a wrapper that would
        // try to call a dead one.
        if (!fn.IsAlive()) return nullptr;
        return [fn](const std::optional<std::string>& text) {
            try {
                // The script's function is called with one argument in both cases. Text that is
                // present but empty arrives as an empty string, so only nil marks the failed case.
                // An error raised inside the function is logged below and does not reach the
                // download code.
                if (text) fn.Call(*text);
                else fn.Call(LuaValue());
            } catch (const std::exception& e) {
                engine::Log::Exception(e);
            }
        };
    };
    // Both download methods pass the script's function through textCallback and hand back the
    // native return value unchanged. Each lambda holds its own copy of textCallback, because the
    // local variable ends with this function.
    m.Class<DownloadManager, Manager>("DownloadManager")
        .Method("HttpDownload", [textCallback](DownloadManager* d, std::string url, std::string file, LuaFunction cb, int32_t hint) {
            return d->HttpDownload(url, file, textCallback(cb), hint);
        })
        .Method("HttpDownloadWithoutWaitting", [textCallback](DownloadManager* d, std::string url, std::string file, LuaFunction cb, int32_t hint) {
            return d->HttpDownloadWithoutWaitting(url, file, textCallback(cb), hint);
        })
        .Method("CloseCallBack", &DownloadManager::CloseCallBack);
}

// Registers the login records and role controller with their message types, the record list, the
// saved preferences, the platform helper and the memory figures. It also calls BindPackageCustom,
// so running this one piece covers those bindings as well.
void BindKrelGame(LuaState& state) {
    using KrelGame::StartUp::Login::LoginRecord;
    using KrelGame::StartUp::Login::RoleController;
    using Record = LoginRecord::Data;
    using RecordList = std::shared_ptr<LoginRecord::List>;
    LuaModule login = state.Module("KrelGame.StartUp.Login");
    // Records reach the scripts as copies: a list may grow under a held element.
    auto copyOf = [](const Record* d) { return d ? std::make_shared<Record>(*d) : nullptr; };
    // Lists and single records behave differently. The lists returned here share the native
    // storage, while GetRecord returns a copy, or null when there is none. Changing a field on a
    // fetched record therefore leaves the stored one as it was.
    login.Class<LoginRecord>("LoginRecord")
        .StaticProperty("PlayerPrefsKey", [] { return LoginRecord::PlayerPrefsKey(); })
        .StaticProperty("LastUserACCID", [] { return LoginRecord::LastUserACCID(); })
        .Static("SaveLastUserACCID", [](uint64_t accid) { LoginRecord::SaveLastUserACCID(accid); })
        .Static("GetLocalTimeStamp", [] { return LoginRecord::GetLocalTimeStamp(); })
        .Static("Load", [](bool exclude) { LoginRecord::Load(exclude); })
        .Static("GetAllRecord", [](bool exclude) { return ScriptList(LoginRecord::GetAllRecord(exclude)); })
        .Static("GetRecord", [copyOf](std::string_view accid, int32_t zone) {
            return copyOf(LoginRecord::GetRecord(std::string(accid), zone));
        })
        .Static("AddRecord", [](int32_t zone) { LoginRecord::AddRecord(zone); })
        .Static("UpdateInfo", [](int32_t zone, int32_t level, uint64_t id, std::string_view nick, uint64_t timestamp,
                                 std::string_view accid) {
            LoginRecord::UpdateInfo(zone, level, id, std::string(nick), timestamp, std::string(accid));
        })
        .Static("UpdateInfo", [](int32_t zone, int32_t level, uint64_t id, std::string_view nick) {
            LoginRecord::UpdateInfo(zone, level, id, std::string(nick));
        })
        .Static("Save", [] { LoginRecord::Save(); })
        // The list that C# callers receive through their list variable is the result here.
        .Static("LoadFromLocal", [](bool exclude) {
            // The native function fills the list through its parameter. If it leaves the pointer
            // null, ScriptList turns that into an empty list, so the script can read Count without
            // testing for nil first.
            RecordList list;
            LoginRecord::LoadFromLocal(list, exclude);
            return ScriptList(list);
        })
        .Static("LoadFromServer", [] {
            RecordList list;
            // Same pattern as the local load: the list comes back through the parameter and is
            // wrapped before it reaches the script.
            LoginRecord::LoadFromServer(list);
            return ScriptList(list);
        })
        .Static("GetFromServer", [](bool save) { return ScriptList(LoginRecord::GetFromServer(save)); })
        .Static("ResetRecord", [] { LoginRecord::ResetRecord(); })
        .Static("PrintData", [] { LoginRecord::PrintData(); })
        .Nested()
        .Class<Record>("Data")
        .Constructor<>()
        .Field("zone", &Record::zone)
        .Field("level", &Record::level)
        .Field("id", &Record::id)
        .Field("nickname", &Record::nickname)
        .Field("timestamp", &Record::timestamp)
        .Field("accid", &Record::accid)
        .Field("role", &Record::role)
        .Field("headicon", &Record::headicon)
        .Field("headframe", &Record::headframe)
        .Method("SetData", [](Record* self, const Record* data) {
            // A null record is ignored and leaves this one unchanged. Otherwise the native SetData
            // receives a reference and can rely on there being an object behind it.
            if (data) self->SetData(*data);
        })
        .Method("ToString", [](const Record* self) { return self->ToString(); })
        .ToString([](const Record* self) { return self->ToString(); });
    // Instance gives the script a plain pointer to the native singleton. No constructor is bound,
    // so scripts work with the same controller as the native code. OnRemoveRoleResponse is exposed
    // too, which allows a script to deliver that response itself.
    login.Class<RoleController>("RoleController")
        .StaticProperty("Instance", [] { return &RoleController::Instance(); })
        .Property("roleId", [](const RoleController* self) { return self->roleId(); })
        .Method("ListRole", [](RoleController* self) { self->ListRole(); })
        .Method("SelectRoleToEnterGame", [](RoleController* self, uint64_t id) { self->SelectRoleToEnterGame(id); })
        .Method("CreateRole", [](RoleController* self, std::string_view nickname, int32_t role) {
            self->CreateRole(std::string(nickname), role);
        })
        .Method("RemoveRole", [](RoleController* self, uint64_t id) { self->RemoveRole(id); })
        .Method("OnRemoveRoleResponse", [](RoleController* self, uint64_t id) { self->OnRemoveRoleResponse(id); })
        .Method("SetFillCreateRoleReqCallBack",
                [](RoleController* self, std::function<void(Packet::CreateRoleReq*)> cb) {
                    // An empty function has to be passed on as null. Wrapped in the lambda below
                    // it would look like a set callback, and calling it would throw
                    // std::bad_function_call.
                    if (!cb) return self->SetFillCreateRoleReqCallBack(nullptr);
                    // The script gets a pointer to the caller's own request, not a copy, so a
                    // nickname or role it assigns ends up in the message the native side goes on
                    // with. The pointer refers to an object owned by the caller and should not be
                    // kept after the callback.
                    self->SetFillCreateRoleReqCallBack([cb](Packet::CreateRoleReq& req) { cb(&req); });
                })
        .Method("SetOnCreateRoleResponseCallBack",
                [](RoleController* self, std::function<void(const Packet::CreateRoleRep*)> cb) {
                    if (!cb) return self->SetOnCreateRoleResponseCallBack(nullptr);
                    // The reply is passed as a pointer to const, in line with CreateRoleRep below,
                    // which has getters only.
                    self->SetOnCreateRoleResponseCallBack([cb](const Packet::CreateRoleRep& rep) { cb(&rep); });
                });
    // The two messages the role controller's callbacks hand to the scripts.
    LuaModule packet = state.Module("Packet");
    // The two fields a script may read and fill in while the request callback runs. Both have
    // setters, and those write straight into the message object.
    packet.Class<Packet::CreateRoleReq>("CreateRoleReq")
        .Property("nickname", [](const Packet::CreateRoleReq* m) { return m->nickname(); },
                  [](Packet::CreateRoleReq* m, std::string_view v) { m->set_nickname(std::string(v)); })
        .Property("role", [](const Packet::CreateRoleReq* m) { return m->role(); },
                  [](Packet::CreateRoleReq* m, int32_t v) { m->set_role(v); });
    // Read-only view of the reply. The error code is converted to int32_t so that the script can
    // compare it with a number.
    packet.Class<Packet::CreateRoleRep>("CreateRoleRep")
        .Property("errcode", [](const Packet::CreateRoleRep* m) { return int32_t(m->errcode()); })
        .Property("roleid", [](const Packet::CreateRoleRep* m) { return m->roleid(); })
        .Property("nickname", [](const Packet::CreateRoleRep* m) { return m->nickname(); })
        .Property("create_time", [](const Packet::CreateRoleRep* m) { return m->create_time(); });
    // The module path is the full name of the RoleController class, so a script finds these two
    // delegate factories under that name. Their signatures must match the std::function parameters
    // of the two callback setters above.
    state.Module("KrelGame.StartUp.Login.RoleController")
        .Delegate<void(Packet::CreateRoleReq*)>("FillCreateRoleReqCallBack")
        .Delegate<void(const Packet::CreateRoleRep*)>("OnCreateRoleResponseCallBack");
    // The record list type, with the members a list offers to scripts (0-based).
    state.Module("KrelBase.Collections.Generic")
        .Class<LoginRecordList>("List_LoginRecord_Data")
        .Constructor<>()
        .Property("Count", [](const LoginRecordList* self) { return int32_t(self->list->size()); })
        .Method("get_Item", [](const LoginRecordList* self, int32_t i) {
            // Valid indexes run from 0 to Count - 1: in a list of three records, 2 is the last one
            // and 3 raises an error. The negative test comes first because the comparison with
            // size() is done on an unsigned value.
            if (i < 0 || size_t(i) >= self->list->size()) throw std::out_of_range("index out of range");
            // The script receives a copy, so its handle stays usable after the vector grows or the
            // element is erased. To change the stored record it has to write the copy back with
            // set_Item.
            return std::make_shared<Record>((*self->list)[size_t(i)]);
        })
        .Method("set_Item", [](LoginRecordList* self, int32_t i, const Record* d) {
            // A nil record is refused with the same error as a bad index, so the dereference below
            // always has an object. The given record is copied into the slot, and later changes to
            // the script's object do not reach the list.
            if (i < 0 || size_t(i) >= self->list->size() || !d) throw std::out_of_range("index out of range");
            (*self->list)[size_t(i)] = *d;
        })
        .Method("Add", [](LoginRecordList* self, const Record* d) {
            // Unlike set_Item, a nil record is skipped without an error and Count stays the same.
            // A real record is appended as a copy.
            if (d) self->list->push_back(*d);
        })
        .Method("RemoveAt", [](LoginRecordList* self, int32_t i) {
            if (i < 0 || size_t(i) >= self->list->size()) throw std::out_of_range("index out of range");
            // The records behind the erased one move down by one. After RemoveAt(0) on three
            // records, the former index 1 is at 0 and Count is 2, so a script that removes while
            // looping should run from the end to the start.
            self->list->erase(self->list->begin() + i);
        })
        .Method("Clear", [](LoginRecordList* self) { self->list->clear(); });

    LuaModule res = state.Module("KrelGame.Resource");
    using KrelGame::Resource::KrelPlayerPrefs;
    // The setters and DeleteKey have a second form with a flag that is passed on to the native
    // call, while the shorter form leaves the flag at the native default. The getters follow the
    // pattern of PlayerPrefs: an optional second argument is the value for a missing key.
    res.Class<KrelPlayerPrefs>("KrelPlayerPrefs")
        .Static("SetInt", [](std::string_view k, int32_t v) { KrelPlayerPrefs::SetInt(k, v); })
        .Static("SetInt", [](std::string_view k, int32_t v, bool ignore) { KrelPlayerPrefs::SetInt(k, v, ignore); })
        .Static("SetFloat", [](std::string_view k, float v) { KrelPlayerPrefs::SetFloat(k, v); })
        .Static("SetFloat", [](std::string_view k, float v, bool ignore) { KrelPlayerPrefs::SetFloat(k, v, ignore); })
        .Static("SetString", [](std::string_view k, std::string_view v) { KrelPlayerPrefs::SetString(k, v); })
        .Static("SetString", [](std::string_view k, std::string_view v, bool ignore) { KrelPlayerPrefs::SetString(k, v, ignore); })
        .Static("GetInt", [](std::string_view k) { return KrelPlayerPrefs::GetInt(k); })
        .Static("GetInt", [](std::string_view k, int32_t d) { return KrelPlayerPrefs::GetInt(k, d); })
        .Static("GetFloat", [](std::string_view k) { return KrelPlayerPrefs::GetFloat(k); })
        .Static("GetFloat", [](std::string_view k, float d) { return KrelPlayerPrefs::GetFloat(k, d); })
        .Static("GetString", [](std::string_view k) { return KrelPlayerPrefs::GetString(k); })
        .Static("GetString", [](std::string_view k, std::string_view d) { return KrelPlayerPrefs::GetString(k, d); })
        .Static("HasKey", [](std::string_view k) { return KrelPlayerPrefs::HasKey(k); })
        .Static("DeleteKey", [](std::string_view k) { KrelPlayerPrefs::DeleteKey(k); })
        .Static("DeleteKey", [](std::string_view k, bool remove) { KrelPlayerPrefs::DeleteKey(k, remove); })
        .Static("DeleteAll", [] { KrelPlayerPrefs::DeleteAll(); })
        .Static("Save", [] { KrelPlayerPrefs::Save(); })
        .Static("ClearAll", [] { KrelPlayerPrefs::ClearAll(); })
        ;

    using KrelGame::Utilities::PlatformHelper;
    // ForceWebPlatform can be changed by a script through its setter function. IsWebPlatform can
    // only be read and is asked from the native side on every access.
    state.Module("KrelGame.Utilities")
        .Class<PlatformHelper>("PlatformHelper")
        .Constructor<>()
        .StaticProperty("ForceWebPlatform", [] { return PlatformHelper::ForceWebPlatform(); }, [](bool v) { PlatformHelper::SetForceWebPlatform(v); })
        .StaticProperty("IsWebPlatform", [] { return PlatformHelper::IsWebPlatform(); });

    // Called from here and absent from the piece table, so this binder runs exactly when the
    // present piece does. Adding it to the table as well would register it twice.
    BindPackageCustom(state);

    // Util.GetMemoryInfo returns an object of this type, and these fields are how a script reads
    // it. The leading colons are needed to name the global namespace, which has the same name as
    // the class inside it.
    state.Module("MemoryInfo")
        .Class<::MemoryInfo::MemoryInfo>("MemoryInfo")
        .Constructor<>()
        .Field("TotalSize", &::MemoryInfo::MemoryInfo::TotalSize)
        .Field("UsedSize", &::MemoryInfo::MemoryInfo::UsedSize)
        .Field("TaskUsedSize", &::MemoryInfo::MemoryInfo::TaskUsedSize);
}

// --- scroll views and the scroll lists -------------------------------------------------------

// The scroll view and its bar in the engine's interface sub-module, each with
// its event type in a sub-module of its own name.
void BindScrollViews(LuaState& state) {
    using engine::ScrollRect;
    using engine::Scrollbar;
    using ScrollRectEvent = engine::UIEvent<engine::Vector2>;
    using ScrollEvent = engine::UIEvent<float>;
    // The lists hand out their content; nothing else has bound rect transforms yet.
    state.Module("KrelEngine")
        .Class<engine::RectTransform, engine::Transform>("RectTransform")
        .Property("anchoredPosition", [](engine::RectTransform* r) { return r->anchoredPosition(); }, [](engine::RectTransform* r, engine::Vector2 v) { r->SetAnchoredPosition(v); })
        .Property("sizeDelta", [](engine::RectTransform* r) { return r->sizeDelta(); }, [](engine::RectTransform* r, engine::Vector2 v) { r->SetSizeDelta(v); });
    // RectTransform was added to KrelEngine just above, while the widgets live in this sub-module.
    // Properties such as content and viewport hand out rect transforms, so a script using them
    // needs both registrations.
    LuaModule ui = state.Module("KrelEngine.UI");
    // The class handle is kept in a variable because Nested is called on it further down to hang
    // the enum and the event type under ScrollRect.
    auto scroll = ui.Class<ScrollRect, engine::Behaviour>("ScrollRect");
    // movementType crosses as an integer, and a write outside 0 to 2 is ignored: assigning 3
    // leaves the current type in place and raises no error. onValueChanged returns the address of
    // the widget's own event, so listeners a script adds are attached to the widget itself. It has
    // no setter, which means the event object cannot be replaced.
    scroll.Property("content", [](ScrollRect* s) { return s->content(); }, [](ScrollRect* s, engine::RectTransform* r) { s->SetContent(r); })
        .Property("viewport", [](ScrollRect* s) { return s->viewport(); }, [](ScrollRect* s, engine::RectTransform* r) { s->SetViewport(r); })
        .Property("horizontal", [](ScrollRect* s) { return s->horizontal(); }, [](ScrollRect* s, bool v) { s->SetHorizontal(v); })
        .Property("vertical", [](ScrollRect* s) { return s->vertical(); }, [](ScrollRect* s, bool v) { s->SetVertical(v); })
        .Property("movementType", [](ScrollRect* s) { return int(s->movementType()); }, [](ScrollRect* s, int v) { if (v >= 0 && v <= 2) s->SetMovementType(ScrollRect::MovementType(v)); })
        .Property("elasticity", [](ScrollRect* s) { return s->elasticity(); }, [](ScrollRect* s, float v) { s->SetElasticity(v); })
        .Property("inertia", [](ScrollRect* s) { return s->inertia(); }, [](ScrollRect* s, bool v) { s->SetInertia(v); })
        .Property("decelerationRate", [](ScrollRect* s) { return s->decelerationRate(); }, [](ScrollRect* s, float v) { s->SetDecelerationRate(v); })
        .Property("velocity", [](ScrollRect* s) { return s->velocity(); }, [](ScrollRect* s, engine::Vector2 v) { s->SetVelocity(v); })
        .Property("normalizedPosition", [](ScrollRect* s) { return s->normalizedPosition(); }, [](ScrollRect* s, engine::Vector2 v) { s->SetNormalizedPosition(v); })
        .Property("horizontalNormalizedPosition", [](ScrollRect* s) { return s->horizontalNormalizedPosition(); }, [](ScrollRect* s, float v) { s->SetHorizontalNormalizedPosition(v); })
        .Property("verticalNormalizedPosition", [](ScrollRect* s) { return s->verticalNormalizedPosition(); }, [](ScrollRect* s, float v) { s->SetVerticalNormalizedPosition(v); })
        .Property("horizontalScrollbar", [](ScrollRect* s) { return s->horizontalScrollbar(); }, [](ScrollRect* s, Scrollbar* b) { s->SetHorizontalScrollbar(b); })
        .Property("verticalScrollbar", [](ScrollRect* s) { return s->verticalScrollbar(); }, [](ScrollRect* s, Scrollbar* b) { s->SetVerticalScrollbar(b); })
        .Property("onValueChanged", [](ScrollRect* s) { return &s->onValueChanged(); })
        .Method("StopMovement", [](ScrollRect* s) { s->StopMovement(); });
    LuaModule scrollTypes = scroll.Nested();
    // The numbers must agree with the native MovementType, since the property above casts them
    // directly. A new entry also requires the upper bound of 2 in that setter to be raised.
    scrollTypes.Enum<int>("MovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    scrollTypes.Class<ScrollRectEvent>("ScrollRectEvent")
        .Method("AddListener", [](ScrollRectEvent* e, LuaFunction fn) {
            // A dead function is not added, so the event does not end up calling it. The listener
            // keeps its own handle to the function and stays attached until RemoveAllListeners, as
            // no way to remove a single listener is bound.
            if (fn.IsAlive()) e->AddListener([fn](engine::Vector2 v) { fn.Call(v); });
        })
        .Method("RemoveAllListeners", [](ScrollRectEvent* e) { e->RemoveAllListeners(); })
        .Method("Invoke", [](ScrollRectEvent* e, engine::Vector2 v) { e->Invoke(v); });

    auto bar = ui.Class<Scrollbar, engine::Behaviour>("Scrollbar");
    // direction accepts 0 to 3 and ignores other numbers, in the same way as movementType on the
    // scroll view. SetValueWithoutNotify is bound next to the value property so that a script can
    // move the bar without triggering its own listener.
    bar.Property("value", [](Scrollbar* b) { return b->value(); }, [](Scrollbar* b, float v) { b->SetValue(v); })
        .Property("size", [](Scrollbar* b) { return b->size(); }, [](Scrollbar* b, float v) { b->SetSize(v); })
        .Property("direction", [](Scrollbar* b) { return int(b->direction()); }, [](Scrollbar* b, int v) { if (v >= 0 && v <= 3) b->SetDirection(Scrollbar::Direction(v)); })
        .Property("onValueChanged", [](Scrollbar* b) { return &b->onValueChanged(); })
        .Method("SetValueWithoutNotify", [](Scrollbar* b, float v) { b->SetValueWithoutNotify(v); });
    LuaModule barTypes = bar.Nested();
    // These values are cast to the native Direction, so their order must match it, and the
    // setter's limit of 3 has to grow with any new entry.
    barTypes.Enum<int>("Direction", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    // The counterpart of ScrollRectEvent with a single float as its argument. It sits under
    // Scrollbar, so the two event types do not share a table.
    barTypes.Class<ScrollEvent>("ScrollEvent")
        .Method("AddListener", [](ScrollEvent* e, LuaFunction fn) {
            if (fn.IsAlive()) e->AddListener([fn](float v) { fn.Call(v); });
        })
        .Method("RemoveAllListeners", [](ScrollEvent* e) { e->RemoveAllListeners(); })
        .Method("Invoke", [](ScrollEvent* e, float v) { e->Invoke(v); });
}

// The pile-up lists share their members through a base the script layer does not know: each member is bound on the
// list's own type.
template <class L, class V, class B>
V L::*OnList(V B::*member) {
    // Taking the address of an inherited member yields a pointer typed for the base class. C++
    // converts it implicitly to a pointer to a member of the derived class, and this return does
    // just that, so the binding sees L as the owner.
    return member;
}
// Methods are wrapped in a lambda whose first parameter is the list type itself. The call through
// the base's method pointer then works because L converts to B. The explicit return type keeps a
// reference result a reference, which plain deduction would turn into a copy.
template <class L, class R, class B, class... A>
auto OnList(R (B::*method)(A...)) {
    return [method](L* l, A... a) -> R { return (l->*method)(a...); };
}
// A pointer to a const method has a different type and does not match the overload above, so const
// methods need this second version.
template <class L, class R, class B, class... A>
auto OnList(R (B::*method)(A...) const) {
    return [method](L* l, A... a) -> R { return (l->*method)(a...); };
}

// Binds the members that all three lists offer: both pile-up lists and the single-tab list. L is
// given explicitly by the caller, and C is deduced from the class handle, which is taken by
// reference so that the caller can go on chaining afterwards.
template <class L, class C>
void BindPileUpCommon(C& c) {
    c.Method("SetDataCount", OnList<L>(&L::SetDataCount))
        // A Lua function takes the first overload; a delegate built by the factory the second.
        .Method("RegisterRenderItemCallBack", [](L* l, LuaFunction fn) { l->RegisterRenderItemCallBack(std::move(fn)); })
        .Method("RegisterRenderItemCallBack", [](L* l, typename L::RenderItemCallBack fn) { l->RegisterRenderItemCallBack(std::move(fn)); })
        .Method("RegisterScrollValueChaneCallBack", [](L* l, LuaFunction fn) { l->RegisterScrollValueChaneCallBack(std::move(fn)); })
        .Method("SetLuaSelf", [](L* l, engine::lua::LuaTable t) { l->SetLuaSelf(std::move(t)); })
        .Method("RefreshView", OnList<L>(&L::RefreshView))
        .Method("RefreshContentSize", OnList<L>(&L::RefreshContentSize))
        .Method("ClearAllItem", OnList<L>(&L::ClearAllItem));
}

// Binds the members shared by UI_ScrollRectPileUp and UI_ScrollRectPileUpY. The single-tab list
// does not go through here and binds its own fields, so a member added here does not appear on it.
template <class L, class C>
void BindPileUpFields(C& c) {
    c.Field("prefab", OnList<L>(&L::prefab))
        .Field("viewCount", OnList<L>(&L::viewCount))
        .Property("space", [](L* l) { return l->space; },
                  [](L* l, engine::Vector2 v) {
                      // space is a property and not a plain field so that the value can be checked
                      // first. A refused vector leaves the old spacing in place. The other values
                      // in this group are written without such a check.
                      if (ListSupport::AcceptSize(v, "space", l)) l->space = v;
                  })
        .Field("preViewCount", OnList<L>(&L::preViewCount))
        .Field("preViewScale", OnList<L>(&L::preViewScale))
        .Field("preViewOffsetY", OnList<L>(&L::preViewOffsetY))
        .Field("preViewSpace", OnList<L>(&L::preViewSpace))
        .Field("preViewOffsetX", OnList<L>(&L::preViewOffsetX))
        .Field("isOpenPreviewOffset", OnList<L>(&L::isOpenPreviewOffset))
        .Field("isSymmetry", OnList<L>(&L::isSymmetry))
        .Field("isIncreasing", OnList<L>(&L::isIncreasing))
        .Method("RenderPreViewItem", OnList<L>(&L::RenderPreViewItem))
        .Method("GetHItemIndexByPos", OnList<L>(&L::GetHItemIndexByPos))
        .Method("GetHItemPosXByIndex", OnList<L>(&L::GetHItemPosXByIndex))
        .Method("GetOverViewOffsetX", OnList<L>(&L::GetOverViewOffsetX))
        .Method("CheckIsPreViewItemByIndex", OnList<L>(&L::CheckIsPreViewItemByIndex));
}

// A list size set by a script: refused unless finite.
template <float UIWarpContent::*Member>
auto WarpSize(const char* what) {
    // The member is a template argument, so each size gets its own setter and only the name has to
    // be captured. The name is kept as a pointer, which works because the callers pass string
    // literals. When the value is refused, the member keeps its former value.
    return [what](UIWarpContent* w, float v) {
        if (ListSupport::AcceptSize(v, what, w)) w->*Member = v;
    };
}

// Registers the scroll lists as globals: first UIWarpContent with its own members, then the two
// pile-up lists and the single-tab list, which draw on the shared templates above.
void BindScrollLists(LuaState& state) {
    LuaModule g = state.Global();
    // GetCurrentScrollPerLineIndex and GetCurrentLerpIndex are bound as properties despite their
    // names, so a script reads them without parentheses. Init, AddItem and ClearItems each have a
    // shorter form that leaves the last argument to the native default.
    auto warp = g.Class<UIWarpContent, engine::Behaviour>("UIWarpContent");
    warp.Method("Init", [](UIWarpContent* w, int n) { w->Init(n); })
        .Method("Init", [](UIWarpContent* w, int n, int aim) { w->Init(n, aim); })
        .Method("AddInitFunction", [](UIWarpContent* w, engine::lua::LuaTable t) { w->AddInitFunction(std::move(t)); })
        .Method("UpdateItem", &UIWarpContent::UpdateItem)
        .Method("setUpdateRectItem", &UIWarpContent::setUpdateRectItem)
        .Method("AddItem", [](UIWarpContent* w, int i) { w->AddItem(i); })
        .Method("AddItem", [](UIWarpContent* w, int i, bool update) { w->AddItem(i, update); })
        .Method("DelItem", &UIWarpContent::DelItem)
        .Method("getLocalPositionByIndex", &UIWarpContent::getLocalPositionByIndex)
        .Method("ContentPosY", &UIWarpContent::ContentPosY)
        .Method("ClearItems", [](UIWarpContent* w) { w->ClearItems(); })
        .Method("ClearItems", [](UIWarpContent* w, bool force) { w->ClearItems(force); })
        .Method("ResetPos", &UIWarpContent::ResetPos)
        .Method("ForceUpdateViewItems", &UIWarpContent::ForceUpdateViewItems)
        .Method("Refresh", &UIWarpContent::Refresh)
        .Method("AimAtFirstPos", &UIWarpContent::AimAtFirstPos)
        .Method("AimAtEndPos", &UIWarpContent::AimAtEndPos)
        .Method("AimAtLastPos", &UIWarpContent::AimAtLastPos)
        .Method("AimAtCenterPos", &UIWarpContent::AimAtCenterPos)
        .Method("SetItemInView", &UIWarpContent::SetItemInView)
        .Method("IsItemInView", &UIWarpContent::IsItemInView)
        .Method("GetEndIndex", &UIWarpContent::GetEndIndex)
        .Method("GetMaxGridViewCount", &UIWarpContent::GetMaxGridViewCount)
        .Field("onInitializeItemLua", &UIWarpContent::onInitializeItemLua)
        .Field("onBeginDragLua", &UIWarpContent::onBeginDragLua)
        .Field("onDragLua", &UIWarpContent::onDragLua)
        .Field("onStopLua", &UIWarpContent::onStopLua)
        .Field("onValueChangedLua", &UIWarpContent::onValueChangedLua)
        .Property("maxPerLine", [](UIWarpContent* w) { return w->maxPerLine; },
                  [](UIWarpContent* w, int v) {
                      // The count per line is assigned only after AcceptPerLine agrees, and
                      // otherwise the former count stays. The four cell sizes below are guarded in
                      // the same way through WarpSize, while viewCount and FixMaxCount are written
                      // directly.
                      if (ListSupport::AcceptPerLine(v, w)) w->maxPerLine = v;
                  })
        .Property("cellWidth", [](UIWarpContent* w) { return w->cellWidth; }, WarpSize<&UIWarpContent::cellWidth>("cellWidth"))
        .Property("cellHeight", [](UIWarpContent* w) { return w->cellHeight; }, WarpSize<&UIWarpContent::cellHeight>("cellHeight"))
        .Property("cellWidthSpace", [](UIWarpContent* w) { return w->cellWidthSpace; },
                  WarpSize<&UIWarpContent::cellWidthSpace>("cellWidthSpace"))
        .Property("cellHeightSpace", [](UIWarpContent* w) { return w->cellHeightSpace; },
                  WarpSize<&UIWarpContent::cellHeightSpace>("cellHeightSpace"))
        .Field("padding", &UIWarpContent::padding)
        .Field("viewCount", &UIWarpContent::viewCount)
        .Field("autoCaculateViewCount", &UIWarpContent::autoCaculateViewCount)
        .Field("FixMaxCount", &UIWarpContent::FixMaxCount)
        .Property("content", [](UIWarpContent* w) { return w->content.Get(); }, [](UIWarpContent* w, engine::RectTransform* r) { w->content = r; })
        .Property("GetCurrentScrollPerLineIndex", [](UIWarpContent* w) { return w->GetCurrentScrollPerLineIndex(); })
        .Property("GetCurrentLerpIndex", [](UIWarpContent* w) { return w->GetCurrentLerpIndex(); });
    // Both enums end up under UIWarpContent, so a script writes UIWarpContent.Arrangement.Vertical
    // and gets 1. Horizontal and Vertical have the same numbers in both, but 2 means Ignore in one
    // and Grid in the other, so the two should not be mixed.
    warp.Nested()
        .Enum<int>("Arrangement", {{"Horizontal", 0}, {"Vertical", 1}, {"Ignore", 2}})
        .Enum<int>("LerpType", {{"Horizontal", 0}, {"Vertical", 1}, {"Grid", 2}});

    auto pile = g.Class<UI_ScrollRectPileUp, engine::Behaviour>("UI_ScrollRectPileUp");
    // The list type is named explicitly because it cannot be deduced from the class handle, and
    // the members must be bound to this type and not to their common base.
    BindPileUpCommon<UI_ScrollRectPileUp>(pile);
    BindPileUpFields<UI_ScrollRectPileUp>(pile);
    auto pileY = g.Class<UI_ScrollRectPileUpY, engine::Behaviour>("UI_ScrollRectPileUpY");
    BindPileUpCommon<UI_ScrollRectPileUpY>(pileY);
    BindPileUpFields<UI_ScrollRectPileUpY>(pileY);
    // These three exist only on this list and are named through its own type, so they can be bound
    // directly without the OnList conversion.
    pileY.Method("GetVItemIndexByPos", &UI_ScrollRectPileUpY::GetVItemIndexByPos)
        .Method("GetVItemPosYByIndex", &UI_ScrollRectPileUpY::GetVItemPosYByIndex)
        .Method("GetOverViewOffsetY", &UI_ScrollRectPileUpY::GetOverViewOffsetY);

    using Tab = UI_ScrollRectSingleTab;
    auto tab = g.Class<Tab, engine::Behaviour>("UI_ScrollRectSingleTab");
    // Only the common members are shared with the pile-up lists. The single-tab list has its own
    // set of index and position methods, including separate ones for sub items, and its space is
    // bound as a plain field.
    BindPileUpCommon<Tab>(tab);
    tab.Method("SetSubCount", &Tab::SetSubCount)
        .Method("RefreshViewTitleView", &Tab::RefreshViewTitleView)
        .Method("RefreshViewSubTitleView", &Tab::RefreshViewSubTitleView)
        .Method("GetVItemPosXByIndex", &Tab::GetVItemPosXByIndex)
        .Method("GetSubVItemPosXByIndex", &Tab::GetSubVItemPosXByIndex)
        .Method("GetVItemIndexByPos", &Tab::GetVItemIndexByPos)
        .Method("GetSubVItemIndexByPos", &Tab::GetSubVItemIndexByPos)
        .Method("CheckIsOverViewBounds", &Tab::CheckIsOverViewBounds)
        .Method("GetOffSetY", &Tab::GetOffSetY)
        .Method("ScrollToPos", &Tab::ScrollToPos)
        .Field("title_prefab", &Tab::title_prefab)
        .Field("sub_title_prefab", &Tab::sub_title_prefab)
        .Field("space", &Tab::space);
}

// Delegate-only modules named after the lists (their tables are the classes' own).
void BindScrollListDelegates(LuaState& state) {
    // This piece comes after BindScrollLists in the table, so the class tables with these names
    // already exist. The factories turn a Lua function into a typed native delegate with the
    // listed signature.
    state.Module("UIWarpContent")
        .Delegate<void(engine::GameObject*, int)>("OnInitializeItem")
        .Delegate<void()>("OnStopFun")
        .Delegate<void()>("OnStartDragFun");
    // A delegate made here has the item object, an int and a bool as arguments. It selects the
    // second overload of RegisterRenderItemCallBack, while a bare Lua function selects the first.
    state.Module("UI_ScrollRectPileUp").Delegate<void(engine::GameObject*, int, bool)>("RenderItemCallBack");
    state.Module("UI_ScrollRectPileUpY").Delegate<void(engine::GameObject*, int, bool)>("RenderItemCallBack");
    state.Module("UI_ScrollRectSingleTab").Delegate<void(engine::GameObject*, int, bool)>("RenderItemCallBack");
}

}  // namespace

// Runs every piece in one call and returns when the script surface is complete. A host that wants
// to spread the work can call BindPiece for each index below PieceCount instead, but then it gets
// neither the collector pause nor the logged time.
void LuaBinder::Bind(LuaState& state) {
    double start = engine::Time::realtimeSinceStartupAsDouble();
    // Kept so that the stack can be put back to this height at the end, in addition to the reset
    // that BindPiece does after each piece.
    int top = lua_gettop(state.L());
    // Registration only adds reachable tables and closures: a collector running
    // meanwhile would walk the growing surface again and again and free nothing.
    struct CollectorPause {
        lua_State* L;
        // Holds whether the collector was running on entry. If the host had already stopped it,
        // the destructor does nothing and the collector stays stopped, as the host left it.
        bool was;
        ~CollectorPause() {
            // -1: the next cycle waits for the heap to grow by the pause as
            // after any cycle, instead of starting at once over all of it.
            if (was) lua_gc(L, LUA_GCRESTART, -1);
        }
    } pause{state.L(), lua_gc(state.L(), LUA_GCISRUNNING, 0) != 0};
    // The guard object exists before the collector is stopped. If a piece throws, the destructor
    // still runs during unwinding and starts the collector again.
    if (pause.was) lua_gc(state.L(), LUA_GCSTOP, 0);
    // Runs the table from index 0 upwards. The bound comes from PieceCount, so a new table entry
    // is picked up without a change here.
    for (size_t i = 0; i < PieceCount(); ++i) BindPiece(state, i);
    lua_settop(state.L(), top);
    // The guard is still alive at this point, so the measured time covers the registration but not
    // the restart of the collector, which happens when the function returns.
    LogCost(engine::Time::realtimeSinceStartupAsDouble() - start);
}

namespace {
using Piece = void (*)(LuaState&);
// The order is the order of execution, and a position in this table is the index BindPiece takes:
// 0 is BindGlobal, 1 is BindFTPTool and 2 is BindEngine. A new binder has to be listed here, or be
// called by a listed one as BindOverlays is, for Bind to reach it. BindScrollListDelegates stands
// after BindScrollLists because it adds to the tables of those classes.
constexpr Piece kPieces[] = {BindGlobal,           BindFTPTool,      BindEngine,          BindTovrel,
                             BindKrelGame,         BindStartUpAndLanguage, BindScrollLists, BindScrollViews,
                             BindScrollListDelegates, BindScrollListsTwo, BindResource,   BindScriptHelpers,
                             BindPanelBehaviour,   BindInterfaceTools, BindCanvas,        BindRender,        BindPlayerMirrors,
                             BindSceneScheduler,   BindTweens,        BindNavigation,    BindCamera,        BindAnimation,
                             BindGestry, BindSceneTools, BindDevice, BindAudio, BindBattleHud,
                             BindMapScene, BindCameraPaths, BindHeadLook, BindDragWidgets, BindTimerWidgets, BindActor, BindBaseWidgets,
                             BindTimeLine, BindTutorial, BindSceneEffects, BindPushAndShare, BindModels};
}  // namespace

// Computed from the array itself, so the count cannot drift from the table when entries are added
// or removed.
size_t LuaBinder::PieceCount() { return std::size(kPieces); }

// Runs a single piece by its index. An index at or beyond PieceCount is ignored without an error,
// so a caller that steps through the pieces should compare with PieceCount to know when it has
// finished.
void LuaBinder::BindPiece(LuaState& state, size_t piece) {
    if (piece >= PieceCount()) return;
    // Pieces may leave module or class tables on the stack. Resetting to this height after each
    // one keeps such leftovers from piling up over the whole table and using up the stack.
    const int top = lua_gettop(state.L());
    kPieces[piece](state);
    lua_settop(state.L(), top);
}

// Takes the elapsed time in seconds and writes it to the info log. Bind calls it once per full
// run; BindPiece does not call it.
void LuaBinder::LogCost(double seconds) {
    engine::Log::Info(engine::Format("Register lua type cost time: {0}", seconds));
}
