#include "client/script/Lua/LuaBinderTimerWidgets.h"

#include <functional>
#include <optional>
#include <string>

#include "client/ui/BaseWidget/AnimationEventToLua.h"
#include "client/ui/BaseWidget/CountDownTimer.h"
#include "client/ui/BaseWidget/DelayTimeRemove.h"
#include "client/ui/BaseWidget/EffectPlayer.h"
#include "client/ui/BaseWidget/HPBarFollow.h"
#include "client/ui/BaseWidget/RedMarker.h"
#include "client/ui/Other/UIReplaceDisplayItem.h"
#include "client/ui/Other/UI_MessageInfo_Update.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaStack.h"

namespace {

using engine::GameObject;
using engine::lua::LuaFunction;
using engine::lua::LuaModule;
using engine::lua::LuaState;
using engine::lua::LuaTable;

void BindCountDown(LuaModule& g) {
    using T = CountDownTimer;
    auto c = g.Class<T, engine::Behaviour>("CountDownTimer");
    c.Field("OnTimerFinished", &T::OnTimerFinished)
        .Field("OnTimerProgressUpdated", &T::OnTimerProgressUpdated)
        .Method("StartTimer", [](T* t, int32_t seconds, int32_t param) { t->StartTimer(seconds, param); })
        .Method("SetTime", [](T* t, int32_t seconds) { t->SetTime(seconds); })
        .Method("GetSavedTime", [](T* t) { return t->GetSavedTime(); })
        .Method("PauseTimer", [](T* t) { t->PauseTimer(); })
        .Method("SetSelf", [](T* t, LuaTable self) { t->SetSelf(std::move(self)); });
    LuaModule nested = c.Nested();
    nested.Enum<int>("TimerFormat", {{"Second", 0}, {"SecondMinute", 1}, {"SecondHour", 2}, {"SecondDay", 3},
                                     {"Minute", 4}, {"MinuteHour", 5}, {"MinuteDay", 6}, {"Hour", 7},
                                     {"HourDay", 8}, {"Day", 9}, {"SecondDayChinese", 10}, {"SecondDayShort", 11}});
    nested.Enum<int>("TimeType", {{"Second", 0}, {"Minute", 1}, {"Hour", 2}, {"Day", 3}, {"DayChinese", 4}});

    using D = DelayTimeRemove;
    g.Class<D, engine::Behaviour>("DelayTimeRemove")
        .Field("Func", &D::Func)
        .Method("SetDelayCallBack", [](D* d, float seconds, std::function<void()> cb) {
            d->SetDelayCallBack(seconds, std::move(cb));
        })
        .Method("SetDelayCallBackById", [](D* d, float seconds, std::function<void()> cb, int32_t id) {
            d->SetDelayCallBackById(seconds, std::move(cb), id);
        });
}

void BindRewardAndToasts(LuaModule& g) {
    using E = EffectPlayer;
    g.Class<E, engine::Behaviour>("EffectPlayer")
        .Method("PlayEffect", [](E* e, engine::Vector3 to, float playTime, float delay, float highlight) {
            e->PlayEffect(to, playTime, delay, highlight);
        });

    using R = UIReplaceDisplayItem;
    g.Class<R, engine::Behaviour>("UIReplaceDisplayItem")
        .Field("MaxCount", &R::MaxCount)
        .Field("RemainSeconds", &R::RemainSeconds)
        .Field("MinSeconds", &R::MinSeconds)
        .Property("Prefab", [](R* r) { return r->Prefab.Get(); }, [](R* r, GameObject* go) { r->Prefab = go; })
        .Field("OnShowNext", &R::OnShowNext)
        .Field("OnHide", &R::OnHide)
        .Method("AddOne", [](R* r) { r->AddOne(); })
        .Method("ForceHide", [](R* r, GameObject* go) { r->ForceHide(go); });

    g.Enum<int>("CompleteEventTypeEnum", {{"None", 0}, {"Hide", 1}, {"Destory", 2}});
    using M = UI_MessageInfo_Update;
    g.Class<M, engine::Behaviour>("UI_MessageInfo_Update")
        .Field("m_CompleteType", &M::m_CompleteType)
        .Method("SetMessageInfoText", [](M* m, std::string text) { m->SetMessageInfoText(text); })
        .Method("SetMessageInfoIcon", [](M* m, std::string name) { m->SetMessageInfoIcon(name); })
        .Method("SetMessageTaskIcon", [](M* m, std::string name) { m->SetMessageTaskIcon(name); })
        .Method("SetMessageHeadIcon", [](M* m, std::string name) { m->SetMessageHeadIcon(name); })
        .Method("SetMessageButton", [](M* m, std::string icon, LuaFunction fn) { m->SetMessageButton(icon, fn); })
        .Method("SetCompleteFunc", [](M* m, LuaFunction fn) { m->SetCompleteFunc(std::move(fn)); })
        .Method("FinishEvent", [](M* m) { m->FinishEvent(); })
        .Method("Update", [](M* m) { m->Update(); });
}

void BindBridges(LuaModule& g) {
    g.Enum<int>("RedMarkType", {{"Notice", 0}, {"Number", 1}});
    using R = RedMarker;
    g.Class<R, engine::Behaviour>("RedMarker")
        .Field("markType", &R::markType)
        .Field("markID", &R::markID)
        .Field("withExtID", &R::withExtID)
        .Field("extID", &R::extID)
        .Field("customCallback", &R::customCallback)
        .Method("SetMarkID", [](R* r, int32_t id) { r->SetMarkID(id); })
        .Method("SetExtID", [](R* r, std::optional<std::string> ext) { r->SetExtID(std::move(ext)); })
        .Method("SetExtID", [](R* r, int32_t id, std::optional<std::string> ext) { r->SetExtID(id, std::move(ext)); })
        .Method("Click", [](R* r) { r->Click(); })
        .Method("Clear", [](R* r) { r->Clear(); });

    using A = AnimationEventToLua;
    g.Class<A, engine::Behaviour>("AnimationEventToLua")
        .Field("animationEvent", &A::animationEvent)
        .Method("InitLuaSelf", [](A* a, LuaTable self) { a->InitLuaSelf(std::move(self)); })
        .Method("TriggerAnimationEvent", [](A* a, int32_t id) { a->TriggerAnimationEvent(id); });

    using H = HPBarFollow;
    g.Class<H, engine::Behaviour>("HPBarFollow")
        .Property("FollowGameObject", [](H* h) { return h->FollowGameObject.Get(); },
                  [](H* h, GameObject* go) { h->FollowGameObject = go; })
        .Field("offsetY", &H::offsetY)
        .Method("Delete", [](H* h) { h->Delete(); });
}

}  // namespace

void BindTimerWidgets(LuaState& state) {
    LuaModule g = state.Global();
    BindCountDown(g);
    BindRewardAndToasts(g);
    BindBridges(g);
    // The toast callbacks take Lua functions through the base library's action of a scene object.
    state.Module("KrelBase").Delegate<void(GameObject*)>("Action_GameObject");
}
