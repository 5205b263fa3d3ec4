/*
 * Publishes display dolls, render cameras, scene dolls, interface models and speech bubbles to
 * Lua. BindModels registers the native components and then passes one global module through four
 * helpers, each of which binds a family of classes. Script functions that native code calls later
 * as doll or bubble callbacks are wrapped in lambdas that go through CallContained, so a failing
 * script ends in the log. Enum values cross the border as integers, and the doll and bubble types
 * are range checked on the way in.
 */
#include "client/script/Lua/LuaBinderModel.h"

#include <memory>
#include <optional>
#include <string>

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Bubble/BubbleInfo.h"
#include "client/actor/Model/DollControl.h"
#include "client/actor/Model/ModelComponents.h"
#include "client/actor/Model/RTCameraCtrl.h"
#include "client/actor/Model/ShowCharacterModel.h"
#include "client/actor/Model/ShowUIModelBase.h"
#include "client/scene/MapScene/SceneDollBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaTable.h"
#include "engine/lua/LuaValue.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Light.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichLabel.h"

namespace {
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::lua::LuaFunction;

// A script callback run from native code: its error is logged here, never carried back through Lua frames.
template <class... A>
void CallContained(const char* tag, const LuaFunction& fn, const A&... args) {
    // A function that is empty or no longer alive is skipped silently, with nothing logged. The
    // test belongs here, at call time, because a callback may run long after it was stored.
    if (!fn.IsAlive()) return;
    try {
        // Results of the script function are dropped; these callbacks only notify.
        fn.Call(args...);
    } catch (const std::exception& e) {
        // The tag is joined to the message with no separator, so tag "[DollControl]" and error
        // "bad arg" log as "[DollControl]bad arg".
        engine::Log::Error(std::string(tag) + e.what());
    }
}

// Turns a script function into the native callback type used by CreateDollAsync.
DollControl::Callback DollCallback(LuaFunction fn) {
    // Without a live function the result is an empty Callback, not a wrapper that does nothing, so
    // native code can tell that no callback was given.
    if (!fn.IsAlive()) return {};
    // The lambda captures its own copy of the function, because the parameter is gone by the time
    // an asynchronous load completes.
    return [fn](DollControl* d) { CallContained("[DollControl]", fn, d); };
}

// Maps a script integer to a doll type. Values from 0 to kDollTypeCount - 1 are cast; anything
// else, such as -1 or kDollTypeCount itself, becomes None, so no out of range enum value reaches a
// doll.
DollTypeEnum DollType(int32_t t) { return t >= 0 && t < kDollTypeCount ? DollTypeEnum(t) : DollTypeEnum::None; }

void BindDolls(engine::lua::LuaModule& g) {
    engine::lua::LuaModule types = g.Module("DollTypeEnum");
    // Names and numbers come from the native list, so a new doll type shows up in Lua once
    // kDollTypeCount and DollTypeName cover it. The numbers are the ones DollType accepts back.
    for (int32_t t = 0; t < kDollTypeCount; ++t) types.Value(DollTypeName(t), t);

    using D = DollControl;
    // SetLayerID takes either a number or a name, through two overloads. The DollType property
    // reads as an integer and writes through the range check, so assigning an unknown number sets
    // None instead of keeping the old type. Equality compares addresses: two script references are
    // equal only when they stand for the same doll.
    g.Class<D, engine::Behaviour>("DollControl")
        .Static("CreateDollAsync",
                [](const std::string& name, int32_t scale, const std::string& node, Transform* root, int32_t type,
                   bool nav, bool uiShow, bool collider, Vector3 pos, Vector3 rot, LuaFunction cb, bool rt,
                   int32_t w, int32_t h) {
                    // The argument order here is the script's calling contract. Only the type and
                    // the callback are converted; the rest is forwarded as it came, and the native
                    // return value goes back to the script.
                    return D::CreateDollAsync(name, scale, node, root, DollType(type), nav, uiShow, collider, pos, rot,
                                              DollCallback(std::move(cb)), rt, w, h);
                })
        .Static("ReDoReleaseResource", [] { D::ReDoReleaseResource(); })
        .Property("ActorCtrl", [](D* d) { return d->ActorCtrl(); })
        .Property("ModelObj", [](D* d) { return d->ModelObj(); })
        .Property("NavAgent", [](D* d) { return d->NavAgent(); })
        .Property("TextureRTObj", [](D* d) { return std::shared_ptr<engine::Texture>(d->m_texRT); })
        .Property("DollType", [](D* d) { return int32_t(d->DollType); },
                  [](D* d, int32_t t) { d->DollType = DollType(t); })
        .Field("IsUpdate", &D::IsUpdate)
        .Field("ModelScale", &D::ModelScale)
        .Field("HPOffsetY", &D::HPOffsetY)
        .Field("IsUIShow", &D::IsUIShow)
        .Field("IsCustomCtrlModel", &D::IsCustomCtrlModel)
        .Field("ModelName", &D::ModelName)
        .Property("m_imageRT", [](D* d) { return d->m_imageRT.Get(); },
                  [](D* d, engine::RawImage* i) { d->m_imageRT = i; })
        .Method("SetLayerID", [](D* d, int32_t id) { d->SetLayerID(id); })
        .Method("SetLayerID", [](D* d, const std::string& name) { d->SetLayerID(name); })
        .Method("SetRTWidthAndHeight", [](D* d, int32_t w, int32_t h) { d->SetRTWidthAndHeight(w, h); })
        .Method("SetImageRT", [](D* d, engine::RawImage* i, bool mask) { d->SetImageRT(i, mask); })
        .Method("SetPosOffset", [](D* d, Vector3 o) { d->SetPosOffset(o); })
        .Method("SetPosRotScale", [](D* d, Vector3 p, Quaternion r, Vector3 s) { d->SetPosRotScale(p, r, s); })
        .Method("SetRot", [](D* d, Vector3 e) { d->SetRot(e); })
        .Method("SetPosRot", [](D* d, Vector3 p, Quaternion r, bool off) { d->SetPosRot(p, r, off); })
        .Method("SetModelActive", [](D* d, bool a) { d->SetModelActive(a); })
        .Method("SetCustomCtrlModel", [](D* d, bool c, bool s) { d->SetCustomCtrlModel(c, s); })
        .Method("SetBornPos", [](D* d, Vector3 p, float y) { d->SetBornPos(p, y); })
        .Method("DeleteModel", [](D* d) { d->DeleteModel(); })
        .Method("Release", [](D* d) { d->Release(); })
        .Equals([](const D& a, const D& b) { return &a == &b; });
    // Adds the delegate type under the class's own name, so scripts reach it as
    // DollControl.Callback. Its signature matches the lambda built in DollCallback.
    g.Module("DollControl").Delegate<void(DollControl*)>("Callback");

    using R = RTCameraCtrl;
    // These properties are static, so a write from one script changes the settings for every user
    // of the class. The texture format is cast to and from its integer value, so scripts pass the
    // number of the native enum member.
    g.Class<R>("RTCameraCtrl")
        .StaticProperty("OneOffset", [] { return R::OneOffset; }, [](int32_t v) { R::OneOffset = v; })
        .StaticProperty("antiAliasing", [] { return R::antiAliasing; }, [](int32_t v) { R::antiAliasing = v; })
        .StaticProperty("texture_depth", [] { return R::texture_depth; }, [](int32_t v) { R::texture_depth = v; })
        .StaticProperty("Name", [] { return R::Name; }, [](const std::string& v) { R::Name = v; })
        .StaticProperty("rt_texture_format", [] { return int32_t(R::texture_format); },
                        [](int32_t v) { R::texture_format = engine::RenderTextureFormat(v); })
        .Static("AddRTCamrea", [](int32_t id, int32_t n) { R::AddRTCamrea(id, n); })
        .Static("GetRTCamreaObj", [](int32_t id) { return R::GetRTCamreaObj(id); })
        .Static("GetRTCamrea", [](int32_t id) { return R::GetRTCamrea(id); })
        .Static("HideRTCameraObj", [](int32_t id) { R::HideRTCameraObj(id); })
        .Static("DeleteRTCameraObj", [](int32_t id) { R::DeleteRTCameraObj(id); });
}

void BindSceneDolls(engine::lua::LuaModule& g) {
    using S = SceneDollBase;
    // Timer has no factory here, so scripts can't construct one through this binding; they can
    // only stop or query a timer that native code hands them.
    g.Module("GameBase").Class<GameBase::Timer>("Timer")
        .Method("Stop", [](GameBase::Timer* t) { t->Stop(); })
        .Method("IsFinish", [](GameBase::Timer* t) { return t->IsFinish(); });
    // Of the three timing methods only SetCDTimeCallback passes a native result back to the
    // script; the delay form and the combined form return nothing. In the combined form the delay
    // comes before the cooldown time.
    g.Class<S, engine::Behaviour>("SceneDollBase")
        .Method("ReleaseAll", [](S* s) { s->ReleaseAll(); })
        .Method("SetDelayTimeCallback", [](S* s, float t, LuaFunction f) { s->SetDelayTimeCallback(t, std::move(f)); })
        .Method("SetCDTimeCallback", [](S* s, float t, LuaFunction f) { return s->SetCDTimeCallback(t, std::move(f)); })
        .Method("SetCDTimeCallbackWithDelay",
                [](S* s, float d, float t, LuaFunction f) { s->SetCDTimeCallbackWithDelay(d, t, std::move(f)); })
        .Equals([](const S& a, const S& b) { return &a == &b; });
}

// Unlike the dolls and bubbles, these two classes are not bound as behaviours and have factories,
// so scripts create them directly.
void BindInterfaceModels(engine::lua::LuaModule& g) {
    using C = ShowCharacterModel;
    // The factory returns a shared_ptr, so the instance is held by reference counting and not by a
    // game object.
    g.Class<C>("ShowCharacterModel")
        .Factory([] { return std::make_shared<C>(); })
        .Method("ShowPlayerModel", [](C* c, const std::string& n, int32_t s, const std::string& node, Transform* root) {
            c->ShowPlayerModel(n, s, node, root);
        })
        .Method("HidePlayerModel", [](C* c) { c->HidePlayerModel(); });

    using U = ShowUIModelBase;
    // m_RT_side is one static value shared by all users and can be written from Lua. UICanvasObj
    // has a getter only.
    g.Class<U>("ShowUIModelBase")
        .Factory([] { return std::make_shared<U>(); })
        .Static("CreateLight", [](int32_t side, int32_t id, bool rt) { return U::CreateLight(side, id, rt); })
        .Static("GetUICanvasSubTrans", [](const std::string& p) { return U::GetUICanvasSubTrans(p); })
        .StaticProperty("m_RT_side", [] { return U::m_RT_side; }, [](int32_t v) { U::m_RT_side = v; })
        .StaticProperty("UICanvasObj", [] { return U::UICanvasObj(); });
}

void BindBubbles(engine::lua::LuaModule& g) {
    using B = BubbleInfo;
    // The class binding is kept in a variable because the nested enum is added to it after the
    // method chain ends.
    auto cls = g.Class<B, engine::Behaviour>("BubbleInfo");
    cls.Static("SetUICanvas3DObjShow", [](bool s) { B::SetUICanvas3DObjShow(s); })
        .Static("ReleaseAllSubNode", [] { B::ReleaseAllSubNode(); })
        .Static("InitLuaBubbleInfo", [](engine::lua::LuaTable t) { B::InitLuaBubbleInfo(t); })
        .Static("GetLuaBubbleInfoValue", [](int32_t type, const std::string& key) { return B::GetLuaBubbleInfoValue(type, key); })
        .Method("Create3DUIByCustomPrefab", [](B* b, const std::string& n, const std::string& p, bool o, LuaFunction f) {
            // Same rule as for dolls: a function that is not alive gives an empty CustomCall.
            // Otherwise the lambda keeps its own copy of the function and later passes it the
            // GameObject it is called with.
            b->Create3DUIByCustomPrefab(n, p, o, f.IsAlive() ? B::CustomCall([f](GameObject* go) { CallContained("[BubbleInfo]", f, go); }) : B::CustomCall());
        })
        .Method("Create3DUIByCustomPrefab",
                [](B* b, const std::string& n, const std::string& p, bool o, LuaFunction f, bool autoSize, bool customSize) {
                    // The longer overload differs only in passing on the two size flags; the
                    // callback is wrapped in the same way.
                    b->Create3DUIByCustomPrefab(
                        n, p, o, f.IsAlive() ? B::CustomCall([f](GameObject* go) { CallContained("[BubbleInfo]", f, go); }) : B::CustomCall(),
                        autoSize, customSize);
                })
        .Method("SetCustomTrans", [](B* b, Transform* t) { b->SetCustomTrans(t); })
        .Method("SetText", [](B* b, const std::string& t, const std::string& m) { b->SetText(t, m); })
        .Method("SetTextID", [](B* b, int32_t t, int32_t m) { b->SetTextID(t, m); })
        .Method("Release3DUI", [](B* b, bool d) { b->Release3DUI(d); })
        .Method("Set3DUIShowState", [](B* b, bool s) { b->Set3DUIShowState(s); })
        .Method("SetTitleGray", [](B* b, bool g) { b->SetTitleGray(g); })
        .Method("SetTransToHeadMarkPos", [](B* b, bool s) { b->SetTransToHeadMarkPos(s); })
        .Method("RunUIObjLoadCompleteCallback", [](B* b) { b->RunUIObjLoadCompleteCallback(); })
        .Method("CheckMainCameraCanView", [](B* b) { return b->CheckMainCameraCanView(); })
        .Property("EBubbleType", [](B* b) { return int32_t(b->EBubbleType); },
                  [](B* b, int32_t t) {
                      // An out of range number leaves the bubble's type as it was, whereas a doll
                      // would fall back to None. Num is the exclusive upper bound, so it can't be
                      // assigned as a type itself.
                      if (t >= 0 && t < int32_t(BubbbleTypeEnum::Num)) b->EBubbleType = BubbbleTypeEnum(t);
                  })
        .Field("RotateSameCamera", &B::RotateSameCamera)
        .Field("IsAutoSize", &B::IsAutoSize)
        .Field("IsCustomSize", &B::IsCustomSize)
        .Field("CustomScale", &B::CustomScale)
        .Field("CanvasOrderLayer", &B::CanvasOrderLayer)
        .Field("UIOffset", &B::UIOffset)
        .Field("UIRotation", &B::UIRotation)
        .Field("UIScale", &B::UIScale)
        .Property("LoadUIObjCompleteCall", [](B*) { return LuaFunction(); },
                  [](B* b, LuaFunction f) {
                      // Assigning a function that is not alive clears the callback. Otherwise the
                      // stored lambda passes on the bubble it is called with, not the one it was
                      // assigned through. The getter always yields an empty function, so scripts
                      // can't read the handler back.
                      if (!f.IsAlive()) b->LoadUIObjCompleteCall = nullptr;
                      else b->LoadUIObjCompleteCall = [f](B* me) { CallContained("[BubbleInfo]", f, me); };
                  })
        .Field("CheckCameraCanViewLength", &B::CheckCameraCanViewLength)
        .Field("CheckCameraCanViewBound", &B::CheckCameraCanViewBound)
        .Field("isShowDebugLine", &B::isShowDebugLine)
        .Property("TextTitle", [](B* b) { return b->TextTitle(); }, [](B* b, engine::RichLabel* l) { b->SetTextTitle(l); })
        .Property("ImageBG", [](B* b) { return b->m_Image_BG.Get(); }, [](B* b, engine::Image* i) { b->m_Image_BG = i; })
        .Property("ImageBGGray", [](B* b) { return b->m_Image_BGGray.Get(); },
                  [](B* b, engine::Image* i) { b->m_Image_BGGray = i; })
        .Property("ImageIcon", [](B* b) { return b->m_Image_Icon.Get(); }, [](B* b, engine::Image* i) { b->m_Image_Icon = i; })
        .Field("RedMarkId", &B::m_RedMarkId)
        .Field("IsLoadOk", &B::m_isLoadOk)
        .Property("UIRootObj", [](B* b) { return b->UIRootObj(); })
        .Property("RedMarkTrans", [](B* b) { return b->RedMarkTrans(); })
        .Equals([](const B& a, const B& b) { return &a == &b; });
    engine::lua::LuaModule nested = cls.Nested();
    // These numbers are written out by hand and must stay equal to the native enum, because the
    // EBubbleType property casts them directly. Types run from 0 to 3, and Num is their count.
    nested.Enum<int>("BubbbleTypeEnum", {{"BUBBLE_INFO", 0}, {"BUBBLE_PLAYERNAME", 1}, {"BUBBLE_WORD", 2},
                                         {"BUBBLE_CUSTOM", 3}, {"Num", 4}});
    // Publishes the delegate as BubbleInfo.LoadCompleteCall, with the same shape as the callback
    // stored by LoadUIObjCompleteCall.
    g.Module("BubbleInfo").Delegate<void(BubbleInfo*)>("LoadCompleteCall");
}
}  // namespace

void BindModels(engine::lua::LuaState& state) {
    // Component registration comes before the Lua classes are bound, as in the map scene binder.
    RegisterModelComponents();
    // All four helpers share this handle to the global table, so their classes are visible to
    // scripts without a module prefix, apart from Timer, which sits in GameBase.
    engine::lua::LuaModule g = state.Global();
    BindDolls(g);
    BindSceneDolls(g);
    BindInterfaceModels(g);
    BindBubbles(g);
}
