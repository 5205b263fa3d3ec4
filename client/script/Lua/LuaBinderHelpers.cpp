/*
 * Gives scripts their helper API: component names are registered first, then the native classes,
 * the stored preferences and the large LuaHelper table are bound. Most entries are thin lambdas
 * that turn a missing argument into an empty string or an empty callback before calling the native
 * function. PlayerPrefsX.Set and Get are raw C functions instead, because they take a Lua value of
 * varying type: ToJson turns the value on the Lua stack into JSON for storage, and PushJson builds
 * it again on the way back. Errors in those two travel as C++ exceptions up to the C function,
 * which raises them as Lua errors.
 */
#include "client/script/Lua/LuaBinderHelpers.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/actor/Dialogue/DialogueMgr.h"
#include "client/actor/Model/ShowCharacterModel.h"
#include "client/content/resource/Pool/ResourceModuleHelper.h"
#include "client/net/netutil/DownloadManager.h"
#include "client/net/player/Guild.h"
#include "client/net/player/Player.h"
#include "client/platform/Audio/AudioManager.h"
#include "client/scene/Effects/GameTownShaderControl.h"
#include "client/scene/Effects/SceneEffectComponents.h"
#include "client/scene/Guild/GameGuildSceneControl.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Utility/DailyFlag.h"
#include "client/script/Utility/KrelBehaviour.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/script/Utility/PlayerPrefsX.h"
#include "client/script/Utility/QuorlWebRequestHelper.h"
#include "client/script/Utility/UpdateBehaviour.h"
#include "client/ui/Other/UI_FadeInOut_Manager.h"
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "client/ui/PanelManager.h"
#include "engine/content/Texture2D.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaState.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

using engine::lua::LuaFunction;
using engine::lua::LuaModule;
using engine::lua::LuaState;

namespace {

// Shared by both directions, with the outermost value at depth 0, so depth 64 still passes and 65
// is refused. The limit also ends a table that contains itself, which would otherwise recurse
// until the native stack ran out.
constexpr int kMaxJsonDepth = 64;

// A Lua value as JSON: a table with keys 1..n only is an array, any other
// table an object (keys as text). Functions and native objects are refused.
nlohmann::json ToJson(lua_State* L, int idx, int depth) {
    // Checked on entry, before this level has pushed anything onto the Lua stack.
    if (depth > kMaxJsonDepth) throw std::invalid_argument("value nested too deeply for JSON");
    // Makes a relative index absolute, because the pushes below would shift what it points at.
    // With 5 values on the stack, -1 becomes 5. Pseudo-indices, at or below LUA_REGISTRYINDEX, do
    // not depend on the top and stay as they are.
    if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
        // An argument left out counts as nil, so a Set call with only a key stores a JSON null.
        case LUA_TNONE:
            return nullptr;
        case LUA_TBOOLEAN:
            return bool(lua_toboolean(L, idx));
        case LUA_TNUMBER: {
            const double d = lua_tonumber(L, idx);
            // Whole numbers below 2^53 in size become JSON integers, so 3 is written as 3 and not
            // 3.0, while 2.5 stays a double. The size test also keeps infinity and huge values out
            // of the cast to int64_t, which could not hold them; NaN already fails the comparison
            // with its floor.
            if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0) return int64_t(d);
            return d;
        }
        case LUA_TSTRING: {
            // The length is taken along with the pointer because a Lua string may hold zero bytes,
            // which would cut a plain C string short.
            size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            return std::string(s, len);
        }
        case LUA_TTABLE: {
            // For a table without gaps this is the number of its array items; keys that are text
            // do not count towards it.
            const size_t n = lua_objlen(L, idx);
            size_t count = 0;
            // A first pass counts every entry, and comparing that count with n picks the form.
            // {7,8,9} gives 3 and 3, an array. {7,8,x=1} gives n = 2 but 3 entries, so it becomes
            // an object with the keys "1", "2" and "x".
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                ++count;
                // Drops the value but leaves the key, which lua_next needs to find the following
                // entry.
                lua_pop(L, 1);
            }
            // An empty table has n = 0 and therefore becomes an empty object, not an empty array.
            if (count == n && n > 0) {
                nlohmann::json arr = nlohmann::json::array();
                for (size_t i = 1; i <= n; ++i) {
                    // Lua items run from 1 and are appended in order, so item 1 lands at JSON
                    // position 0. The item is popped after the recursive call, which keeps the
                    // stack level from one round to the next.
                    lua_rawgeti(L, idx, int(i));
                    arr.push_back(ToJson(L, -1, depth + 1));
                    lua_pop(L, 1);
                }
                return arr;
            }
            nlohmann::json obj = nlohmann::json::object();
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                std::string key;
                // The type is tested first, so lua_tolstring reads the key here without converting
                // it.
                if (lua_type(L, -2) == LUA_TSTRING) {
                    size_t len = 0;
                    const char* s = lua_tolstring(L, -2, &len);
                    key.assign(s, len);
                } else if (lua_type(L, -2) == LUA_TNUMBER) {
                    // Works on a copy of the key: lua_tostring turns a number into text in place,
                    // and a changed key would confuse the next lua_next call. The number 10 gives
                    // the key "10".
                    lua_pushvalue(L, -2);
                    key = lua_tostring(L, -1);
                    lua_pop(L, 1);
                } else {
                    // Takes the key and the value of this level off the stack before leaving the
                    // loop early.
                    lua_pop(L, 2);
                    throw std::invalid_argument("a table key is neither text nor number");
                }
                // A number key and a text key with the same spelling, such as 1 and "1", meet in
                // one JSON member. The one visited later wins, and lua_next promises no order.
                obj[key] = ToJson(L, -1, depth + 1);
                lua_pop(L, 1);
            }
            return obj;
        }
        default:
            // Reached by functions, userdata and threads; the type name goes into the message, as
            // in "a function has no JSON form".
            throw std::invalid_argument(std::string("a ") + lua_typename(L, lua_type(L, idx)) + " has no JSON form");
    }
}

// Leaves exactly one new value on the stack when it returns normally. When it throws, half-built
// tables may remain, and the caller has to restore the top.
void PushJson(lua_State* L, const nlohmann::json& j, int depth) {
    // Four slots cover the table, key and value that one level holds at a time. Lua does not grow
    // its stack by itself for pushes from C, so each level asks before pushing.
    if (depth > kMaxJsonDepth || !lua_checkstack(L, 4)) throw std::runtime_error("JSON nested too deeply");
    switch (j.type()) {
        // Lua tables cannot hold nil, so a null member of an object disappears and a null in an
        // array leaves a gap at its position.
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            lua_pushnil(L);
            break;
        case nlohmann::json::value_t::boolean:
            lua_pushboolean(L, j.get<bool>());
            break;
        // All three JSON number kinds become a Lua number, a double. Integers written by ToJson
        // lie below 2^53 and come back exactly.
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            lua_pushnumber(L, j.get<double>());
            break;
        case nlohmann::json::value_t::string: {
            // Borrowed by reference; lua_pushlstring makes Lua's own copy, zero bytes included.
            const auto& s = j.get_ref<const std::string&>();
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case nlohmann::json::value_t::array: {
            // The size is only a hint that saves regrowing the table; the items are then stored
            // from index 1.
            lua_createtable(L, int(j.size()), 0);
            int i = 1;
            for (const auto& e : j) {
                PushJson(L, e, depth + 1);
                lua_rawseti(L, -2, i++);
            }
            break;
        }
        case nlohmann::json::value_t::object: {
            lua_createtable(L, 0, int(j.size()));
            for (const auto& [k, v] : j.items()) {
                lua_pushlstring(L, k.data(), k.size());
                // The value goes on top of its key, and lua_rawset takes both off, leaving the
                // table on top for the next member. Keys stay text: a table saved with a number
                // key among others returns with "1", not 1.
                PushJson(L, v, depth + 1);
                lua_rawset(L, -3);
            }
            break;
        }
        // Binary data has no counterpart on the ToJson side and reads as nil.
        case nlohmann::json::value_t::binary:
            lua_pushnil(L);
            break;
    }
}

// PlayerPrefsX.Set(key, value)
int PrefsSet(lua_State* L) {
    // Declared outside the try block so the message outlives the exception. The Lua error is
    // raised after the handler has ended, not from inside it.
    std::string error;
    try {
        size_t len = 0;
        // Yields null for anything but text or a number. A number is accepted as a key and turned
        // into its text, so 5 and "5" name the same entry.
        const char* key = lua_tolstring(L, 1, &len);
        if (!key) throw std::invalid_argument("PlayerPrefsX.Set takes a key");
        // The conversion is finished before the store is touched, so a refused value leaves the
        // old entry as it was.
        nlohmann::json value = ToJson(L, 2, 0);
        PlayerPrefsX::Set(std::string(key, len), value);
        return 0;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return engine::lua::detail::RaiseError(L, error);
}

// PlayerPrefsX.Get(key) -> value or nil
int PrefsGet(lua_State* L) {
    std::string error;
    try {
        size_t len = 0;
        const char* key = lua_tolstring(L, 1, &len);
        if (!key) throw std::invalid_argument("PlayerPrefsX.Get takes a key");
        // Read as optional: a key without a value gives nil to the script and is not an error.
        auto value = PlayerPrefsX::Get(std::string(key, len));
        // Remembers the level before the result is built. If PushJson throws inside a nested
        // table, settop removes the partial tables, and the exception goes on to the outer
        // handler.
        const int top = lua_gettop(L);
        try {
            if (value)
                PushJson(L, *value, 0);
            else
                lua_pushnil(L);
        } catch (...) {
            lua_settop(L, top);
            throw;
        }
        return 1;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return engine::lua::detail::RaiseError(L, error);
}

// Puts a plain C function into a class table that is already bound, past the typed argument
// conversion of Static. The class must exist by then, since lua_getfield has to find its table.
void SetRaw(LuaState& state, LuaModule& module, const char* cls, const char* name, lua_CFunction fn) {
    lua_State* L = state.L();
    module.table().Push(L);
    lua_getfield(L, -1, cls);
    lua_pushstring(L, name);
    lua_pushcfunction(L, fn);
    // A raw write skips any metamethod on the class table. At this point the stack holds class
    // table, name and function, so -3 is the class table.
    lua_rawset(L, -3);
    // Removes the class table and the module table, leaving the stack as it was found.
    lua_pop(L, 2);
}

// A script function as a native action; none for nil. A released function is skipped.
std::function<void()> Action(LuaFunction fn) {
    // Returning an empty std::function, not a wrapper that does nothing, lets native code tell
    // that no callback was given.
    if (!fn) return nullptr;
    // The closure takes over the LuaFunction, and the test is made again at call time because the
    // action may run long after it was created.
    return [fn = std::move(fn)] {
        if (fn) fn.Call();
    };
}

// The mask of FilterWord: its first character (a byte), '*' for an empty text.
char Mask(std::string_view mask) { return mask.empty() ? '*' : mask[0]; }

}  // namespace

// BindScriptHelpers calls this first, so the names are in place before its classes are bound. The
// scene effect components register themselves through their own function.
void RegisterScriptHelperComponents() {
    engine::RegisterComponent<KrelBehaviour>("KrelBehaviour");
    engine::RegisterComponent<UpdateBehaviour>("UpdateBehaviour");
    engine::RegisterComponent<QuorlWebRequestHelper>("QuorlWebRequestHelper");
    RegisterSceneEffectComponents();
    engine::RegisterComponent<GameGuildSceneControl>("GameGuildSceneControl");
    engine::RegisterComponent<DialogueMgr>("DialogueMgr");
}

void BindScriptHelpers(LuaState& state) {
    RegisterScriptHelperComponents();
    using Tovrel::LuaHelper;

    LuaModule engineModule = state.Module("KrelEngine");
    engineModule.Class<engine::Texture2D, engine::Texture>("Texture2D")
        .Property("width", [](engine::Texture2D* t) { return t->width(); })
        .Property("height", [](engine::Texture2D* t) { return t->height(); })
        .Method("GetPixel", [](engine::Texture2D* t, int x, int y) {
            // Pixels hold bytes from 0 to 255 while Color takes floats from 0 to 1: 255 becomes
            // 1.0 and 51 becomes 0.2. Dividing by a float avoids integer division, which would
            // turn everything below 255 into 0.
            const auto p = t->GetPixel(x, y);
            return engine::Color(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f);
        });
    // Read-only for scripts: the corners have getters and no setters. GetColorGradientByFourColor
    // below returns such an object.
    LuaModule rich = state.Module("RichText");
    rich.Class<engine::VertexGradient>("VertexGradient")
        .Property("topLeft", [](engine::VertexGradient* g) { return g->topLeft; })
        .Property("topRight", [](engine::VertexGradient* g) { return g->topRight; })
        .Property("bottomLeft", [](engine::VertexGradient* g) { return g->bottomLeft; })
        .Property("bottomRight", [](engine::VertexGradient* g) { return g->bottomRight; });

    LuaModule g = state.Global();
    // LuaPlayer and LuaGuild, with their members, come with the mirrors' own binder.
    g.Class<GameGuildSceneControl, engine::Behaviour>("GameGuildSceneControl");
    g.Class<DialogueMgr, engine::Behaviour>("DialogueMgr").Static("GetInst", [] { return DialogueMgr::GetInst(); });
    g.Class<ShowCharacterModel>("ShowCharacterModel").Static("GetInst", [] { return ShowCharacterModel::GetInst(); });
    g.Class<UpdateBehaviour, engine::Behaviour>("UpdateBehaviour")
        .Method("Register", [](UpdateBehaviour* u, LuaFunction fn) { u->Register(std::move(fn)); })
        .Method("Unregister", &UpdateBehaviour::Unregister);
    // Both arguments may be absent, and each absence reaches the native call as an empty callback
    // or a null pointer.
    g.Class<QuorlWebRequestHelper, engine::Behaviour>("QuorlWebRequestHelper")
        .Method("SendRequest", [](QuorlWebRequestHelper* h, LuaFunction callback, std::optional<std::vector<std::string>> urls) {
            QuorlWebRequestHelper::RequestCallback cb;
            // The function is captured by value, so it outlives this call and is there when the
            // answer arrives. It gets the code and then the text.
            if (callback) cb = [callback](int32_t code, const std::string& text) { callback.Call(code, std::string_view(text)); };
            // The pointer leads into this lambda's own parameter and is valid only until
            // SendRequest returns.
            h->SendRequest(std::move(cb), urls ? &*urls : nullptr);
        });
    // GetString and GetInt come in two forms, with and without a fallback value; the number of
    // arguments picks the native overload.
    g.Class<PlayerPrefsX>("PlayerPrefsX")
        .Static("GetString", [](std::string k) { return PlayerPrefsX::GetString(k); })
        .Static("GetString", [](std::string k, std::string d) { return PlayerPrefsX::GetString(k, d); })
        .Static("SetString", [](std::string k, std::string v) { PlayerPrefsX::SetString(k, v); })
        .Static("GetInt", [](std::string k) { return PlayerPrefsX::GetInt(k); })
        .Static("GetInt", [](std::string k, int32_t d) { return PlayerPrefsX::GetInt(k, d); })
        .Static("SetInt", [](std::string k, int32_t v) { PlayerPrefsX::SetInt(k, v); })
        .Static("HasKey", [](std::string k) { return PlayerPrefsX::HasKey(k); })
        .Static("DeleteKey", [](std::string k) { PlayerPrefsX::DeleteKey(k); })
        .Static("SaveNowTickByKey", [](std::string k) { PlayerPrefsX::SaveNowTickByKey(k); })
        .Static("ChecIsNewDayByKey", [](std::string k) { return PlayerPrefsX::ChecIsNewDayByKey(k); });
    // Has to follow the Class call above, which creates the table these two functions are written
    // into.
    SetRaw(state, g, "PlayerPrefsX", "Set", PrefsSet);
    SetRaw(state, g, "PlayerPrefsX", "Get", PrefsGet);
    // ZeroClickRemained is bound as a property, so scripts read it without parentheses and the
    // native function runs again at each read.
    g.Class<DailyFlag>("DailyFlag")
        .Static("HasFlag", [](std::string k) { return DailyFlag::HasFlag(k); })
        .Static("SetFlag", [](std::string k) { DailyFlag::SetFlag(k); })
        .StaticProperty("ZeroClickRemained", [] { return DailyFlag::ZeroClickRemained(); })
        // Seconds since 1970 of 1970-01-01 00:00.
        .StaticProperty("BeginTime", [] { return DailyFlag::BeginTime; });

    LuaModule t = state.Module("Tovrel");
    // Optional parameters mark the arguments a script may pass as nil. Those declared as plain
    // std::string have no such fallback in the lambda.
    t.Class<LuaHelper>("LuaHelper")
        .Static("GetType", [](std::string name) { return LuaHelper::GetType(name); })
        .Static("GetPanelManager", [] { return LuaHelper::GetPanelManager(); })
        .Static("GetResManager", [] { return LuaHelper::GetResManager(); })
        .Static("GetAudioManager", [] { return LuaHelper::GetAudioManager(); })
        .Static("GetGameManager", [] { return LuaHelper::GetGameManager(); })
        .Static("GetLuaManager", [] { return LuaHelper::GetLuaManager(); })
        .Static("GetDownloadManager", [] { return LuaHelper::GetDownloadManager(); })
        .Static("GetMe", [] { return LuaHelper::GetMe(); })
        .Static("GetMyGuild", [] { return LuaHelper::GetMyGuild(); })
        .Static("GetGameTownShaderControl", [] { return LuaHelper::GetGameTownShaderControl(); })
        .Static("GetGuildSceneControl", [] { return LuaHelper::GetGuildSceneControl(); })
        .Static("GetFadeInOutControl", [] { return LuaHelper::GetFadeInOutControl(); })
        .Static("GetNetConnectingControl", [] { return LuaHelper::GetNetConnectingControl(); })
        .Static("GetDialogueMgr", [] { return LuaHelper::GetDialogueMgr(); })
        .Static("GetShowCharacterModel", [] { return LuaHelper::GetShowCharacterModel(); })
        .Static("OnCallLuaFunc", [](std::optional<std::string> data, LuaFunction fn) { LuaHelper::OnCallLuaFunc(data, fn); })
        .Static("OnJsonCallFunc", [](std::string data, LuaFunction fn) { LuaHelper::OnJsonCallFunc(data, fn); })
        .Static("GetServerNameByID", [](int32_t id) { return LuaHelper::GetServerNameByID(id); })
        .Static("GetServerDebugFileContent", [] { return LuaHelper::GetServerDebugFileContent(); })
        .Static("GetServerPackageConfigContent", [] { return LuaHelper::GetServerPackageConfigContent(); })
        .Static("GetNoticeContent", [] { return LuaHelper::GetNoticeContent(); })
        .Static("GetServerNoticeInfo", [](int32_t type) { return LuaHelper::GetServerNoticeInfo(type); })
        .Static("LoadFile", [](std::string name, std::string ext) { return LuaHelper::LoadFile(name, ext); })
        .Static("DecodeBase64", [](std::string text) { return LuaHelper::DecodeBase64(text); })
        .Static("IsLoadingAB", [] { return LuaHelper::IsLoadingAB(); })
        .Static("IsDownloadingAB", [](bool specify) { return LuaHelper::IsDownloadingAB(specify); })
        .Static("GetTickCount", [] { return LuaHelper::GetTickCount(); })
        .Static("GetCurTime", [] { return LuaHelper::GetCurTime(); })
        .Static("GetCurLocalTime", [] { return LuaHelper::GetCurLocalTime(); })
        .Static("RegisterNormalTimePoint", [](int32_t delay) { return LuaHelper::RegisterNormalTimePoint(delay); })
        .Static("RegisterScalableTimePoint", [](int32_t delay) { return LuaHelper::RegisterScalableTimePoint(delay); })
        .Static("RegesiterTimerCallBack", [](LuaFunction fn) {
            // Nil from the script clears the callback: nullptr is passed on, where a wrapper
            // around an empty function would look like a real one.
            if (!fn) {
                LuaHelper::RegesiterTimerCallBack(nullptr);
                return;
            }
            // One native callback serves both kinds of time point, and the second argument tells
            // the script which kind came due.
            LuaHelper::RegesiterTimerCallBack([fn](double point, bool scalable) { fn.Call(point, scalable); });
        })
        .Static("SetReconnectSilentModel", [](bool silent) { LuaHelper::SetReconnectSilentModel(silent); })
        .Static("SetReconnectForceSilentModel", [](bool silent) { LuaHelper::SetReconnectForceSilentModel(silent); })
        .Static("CreateWaitOperation", [](std::string key, int32_t type, float time, LuaFunction onTimeOut) {
            // The timeout function goes through Action, so nil means that nothing is called when
            // the time runs out.
            return LuaHelper::CreateWaitOperation(key, type, time, Action(std::move(onTimeOut)));
        })
        .Static("CloseWaitOperation", [](int32_t key) { LuaHelper::CloseWaitOperation(key); })
        .Static("ShowMessageBoxOK", [](std::optional<std::string> hint, LuaFunction ok) {
            LuaHelper::ShowMessageBoxOK(hint.value_or(""), Action(std::move(ok)));
        })
        .Static("ShowMessageBox_OKCancel", [](std::optional<std::string> hint, LuaFunction ok, LuaFunction cancel,
                                              std::optional<std::string> okText, std::optional<std::string> cancelText) {
            // A missing hint or button text is handed on as an empty string, and a missing handler
            // as an empty action. The two buttons are independent, so a script may give only one
            // handler.
            LuaHelper::ShowMessageBox_OKCancel(hint.value_or(""), Action(std::move(ok)), Action(std::move(cancel)),
                                               okText.value_or(""), cancelText.value_or(""));
        })
        .Static("PayItem", [](std::string item, LuaFunction fn) { LuaHelper::PayItem(item, std::move(fn)); })
        .Static("GiftIcon", [](LuaFunction fn) { LuaHelper::GiftIcon(std::move(fn)); })
        .Static("GiftRed", [](LuaFunction fn) { LuaHelper::GiftRed(std::move(fn)); })
        .Static("GetPlatformFlag", [] { return LuaHelper::GetPlatformFlag(); })
        .Static("GetPlatform", [] { return LuaHelper::GetPlatform(); })
        .Static("DoAnyFunction", [](std::string f, std::string p) { return LuaHelper::DoAnyFunction(f, p); })
        .Static("SetStatisticsPlugin", [](std::string a, std::string d) { LuaHelper::SetStatisticsPlugin(a, d); })
        .Static("SetReviewStatisticsPlugin", [](std::string t, std::string i) { LuaHelper::SetReviewStatisticsPlugin(t, i); })
        .Static("CallUpLoadGameInfo", [](std::string k, std::optional<std::string> i) { LuaHelper::CallUpLoadGameInfo(k, i.value_or("")); })
        .Static("CheckIsOpenGMESDK", [] { return LuaHelper::CheckIsOpenGMESDK(); })
        .Static("GetCurChannel", [] { return LuaHelper::GetCurChannel(); })
        .Static("IsSupporThirdPay", [] { return LuaHelper::IsSupporThirdPay(); })
        .Static("IsSupportWebActivity", [] { return LuaHelper::IsSupportWebActivity(); })
        .Static("SetGameData", [](std::optional<std::string>, std::optional<std::string>, std::optional<std::string>) {})
        .Static("SetEconomy", [](std::optional<std::string>, std::optional<double>, std::optional<double>) {})
        .Static("OpenNoticeInGame", [](std::optional<std::string>) {})
        .Static("IsReviewMode", [] { return LuaHelper::IsReviewMode(); })
        .Static("CheckPkgCustomCfgField", [](std::optional<std::string> key) { return LuaHelper::CheckPkgCustomCfgField(key.value_or("")); })
        .Static("CheckIsCloseCDK", [] { return LuaHelper::CheckIsCloseCDK(); })
        .Static("SetPkgContentImageIcon", [](engine::Image* img, LuaFunction result) {
            std::function<void(bool)> cb;
            // Wrapped by hand because Action makes only functions without arguments, and this one
            // has to carry the bool result to the script.
            if (result) cb = [result](bool ok) { result.Call(ok); };
            LuaHelper::SetPkgContentImageIcon(img, std::move(cb));
        })
        .Static("GetPkgContentImagePos", [] { return LuaHelper::GetPkgContentImagePos(); })
        .Static("HasFilterWord", [](std::string text) { return LuaHelper::HasFilterWord(text); })
        .Static("FilterWord", [](std::string text, std::string mask) { return LuaHelper::FilterWord(text, Mask(mask)); })
        .Static("IsValidName", [](std::string text) { return LuaHelper::IsValidName(text); })
        .Static("GetSystemLanguageName", [] { return LuaHelper::GetSystemLanguageName(); })
        .Static("DeviceVibrate", [] { LuaHelper::DeviceVibrate(); })
        .Static("Url2Pixels32", [](std::optional<std::string> url, int32_t size, float ratio) {
            return LuaHelper::Url2Pixels32(url.value_or(""), size, ratio);
        })
        .Static("GetColorGradientByFourColor", [](engine::Color tl, engine::Color tr, engine::Color bl, engine::Color br) {
            // The native function returns the gradient by value, so it is moved into a shared
            // object that can live on for as long as the script holds it.
            return std::make_shared<engine::VertexGradient>(LuaHelper::GetColorGradientByFourColor(tl, tr, bl, br));
        })
        .Static("LuaTraceback", [] { LuaHelper::LuaTraceback(); });
}
