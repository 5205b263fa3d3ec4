/*
 * Binds the push notification wrapper and the screenshot sharing component as global Lua classes.
 * Most entries forward straight to the native object, while notice ids first pass through IdText,
 * because scripts may give them in several Lua types and the native side takes text. Replies come
 * back through callbacks that scripts assign, and the nested delegate type lets a Lua function
 * stand in for the native callback.
 */
#include "client/script/Lua/LuaBinderPushShare.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "client/platform/SDK/KrelPusherAction.h"
#include "client/platform/SDK/ScreenShotHelper.h"
#include "engine/core/Format.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"

namespace {

using engine::lua::LuaFunction;
using engine::lua::LuaState;
using engine::lua::LuaTable;
using engine::lua::LuaValue;

// Scripts pass notice ids as numbers or texts; whole numbers read without a fraction.
std::string IdText(const LuaValue& v) {
    // A notice without an id gets empty text, not the word a general conversion might give for
    // nil.
    if (v.IsNil()) return "";
    // Text is returned untouched and is tested before numbers, so an id such as "007" keeps its
    // zeros.
    if (v.IsString()) return v.ToStringRef();
    if (v.IsNumber()) {
        const double d = v.ToNumber();
        // An id of 42.0 becomes "42", while 1.5 fails the floor test and goes to the general
        // format below. The limit of 9.0e15 lies just under 2^53, where a double still holds each
        // whole number exactly, and it also keeps the cast to int64_t in range. NaN and infinity
        // are turned away by isfinite.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return std::to_string(int64_t(d));
        return engine::Format("{0}", d);
    }
    return v.ToString();
}

}  // namespace

// The two PushLocalNotice forms differ in the fourth argument, a number of seconds or a timestamp
// text, and both convert the id the same way.
void BindPushAndShare(LuaState& state) {
    auto g = state.Global();
    using P = KrelPusherAction;
    g.Class<P>("KrelPusherAction")
        .StaticProperty("Instance", [] { return P::Instance(); })
        .Field("token", &P::token)
        .Field("phoneType", &P::phoneType)
        .Field("reveiveCallBack", &P::reveiveCallBack)
        .Method("SetSelf", [](P* p, LuaTable self) { p->SetSelf(std::move(self)); })
        .Method("OnAppStart", [](P* p) { p->OnAppStart(); })
        .Method("OnClickLogin", [](P* p) { p->OnClickLogin(); })
        .Method("OnAppPause", [](P* p, bool paused) { p->OnAppPause(paused); })
        .Method("OnAppQuit", [](P* p) { p->OnAppQuit(); })
        .Method("GetToken", [](P* p) { p->GetToken(); })
        .Method("BindAccount", [](P* p, std::string a) { p->BindAccount(a); })
        .Method("UnBindAccount", [](P* p, std::string a) { p->UnBindAccount(a); })
        .Method("BindTag", [](P* p, std::string t) { p->BindTag(t); })
        .Method("UnBindTag", [](P* p, std::string t) { p->UnBindTag(t); })
        .Method("ClearAllAccount", [](P* p) { p->ClearAllAccount(); })
        .Method("ClearAllTags", [](P* p) { p->ClearAllTags(); })
        .Method("ClearAllPush", [](P* p) { p->ClearAllPush(); })
        .Method("PushLocalNotice",
                [](P* p, std::string title, std::string subtitle, std::string body, int64_t second, LuaValue id) {
                    p->PushLocalNotice(title, subtitle, body, second, IdText(id));
                })
        .Method("PushLocalNotice",
                [](P* p, std::string title, std::string subtitle, std::string body, std::string timestamp,
                   LuaValue id) { p->PushLocalNotice(title, subtitle, body, timestamp, IdText(id)); })
        .Method("Receive", [](P* p, std::string action, std::string message, bool ok) { p->Receive(action, message, ok); });

    using S = ScreenShotHelper;
    // The builder is kept in a variable because the nested delegate type is added to the same
    // class at the end.
    auto share = g.Class<S, engine::Behaviour>("ScreenShotHelper");
    // ReceiveCall is static and shared by all helpers, whereas reveiveCallBack belongs to one
    // instance. GetShareImgPath is static in C++ too but is bound as a method, so its instance
    // argument goes unused.
    share.StaticProperty(
             "ReceiveCall", [] { return S::ReceiveCall; },
             [](S::ReceiveCallBack callback) { S::ReceiveCall = std::move(callback); })
        .Field("reveiveCallBack", &S::reveiveCallBack)
        .Method("SetSelf", [](S* s, LuaTable self) { s->SetSelf(std::move(self)); })
        .Method("CallGetPrivacyRights", [](S* s) { s->CallGetPrivacyRights(); })
        .Method("GetShareImgPath", [](S*) { return S::GetShareImgPath(); })
        .Method("StartShot", [](S* s) { s->StartShot(); })
        .Method("StartShare", [](S* s, std::string title, std::string text, int32_t type, std::string url) {
            s->StartShare(title, text, type, url);
        });
    // Lua functions stand for the reply callback: `ScreenShotHelper.ReceiveCallBack(fn [, self])`.
    share.Nested().Delegate<void(std::string, std::string, bool)>("ReceiveCallBack");
}
