#include "client/script/Lua/LuaBinderTutorial.h"

#include <string>
#include <vector>

#include "client/ui/UIScript/Tutorial/HollowOutMask.h"
#include "client/ui/UIScript/Tutorial/TutorialCircle.h"
#include "client/ui/UIScript/Tutorial/TutorialHelper.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaStack.h"
#include "engine/ui/Graphic.h"

void BindTutorial(engine::lua::LuaState& state) {
    using engine::GameObject;
    using engine::RectTransform;
    using engine::lua::LuaFunction;
    auto g = state.Global();

    g.Enum<int>("ElementSide", {{"Top", 0}, {"RightTop", 1}, {"Right", 2}, {"RightBottom", 3}, {"Bottom", 4},
                                {"LeftBottom", 5}, {"Left", 6}, {"LeftTop", 7}});

    using C = TutorialCircle;
    g.Class<C, engine::Behaviour>("TutorialCircle")
        .Field("IsHollowEvent", &C::IsHollowEvent)
        .Field("MaxRadius", &C::MaxRadius)
        .Field("AnimTime", &C::AnimTime)
        .Method("FocusTarget", [](C* c) { c->FocusTarget(); })
        .Method("RefreshCenter", [](C* c) { c->RefreshCenter(); })
        .Method("HideCirlce", [](C* c) { c->HideCirlce(); });

    using T = TutorialHelper;
    g.Class<T, engine::Behaviour>("TutorialHelper")
        .Field("FindAction", &T::FindAction)
        .Field("AnyClickAction", &T::AnyClickAction)
        .Field("EventAction", &T::EventAction)
        .Property("Circle", [](T* t) { return t->Circle.Get(); }, [](T* t, C* c) { t->Circle = c; })
        .Method("FindGameObject", [](T* t, std::string path, float waitTime, float timeout, bool ignoreActive) {
            t->FindGameObject(path, waitTime, timeout, ignoreActive);
        })
        .Method("Wait", [](T* t, float seconds, LuaFunction fn) { t->Wait(seconds, std::move(fn)); })
        .Method("SetTarget", [](T* t, RectTransform* target, bool hollowEvent) { t->SetTarget(target, hollowEvent); })
        .Method("ArrowFollow", [](T* t, int32_t side) { t->ArrowFollow(ElementSide(side)); })
        .Method("ReleaseFollow", [](T* t) { t->ReleaseFollow(); })
        .Method("ForwardEvent", [](T* t, GameObject* target, int32_t type) {
            // Kinds the forwarder does not know are ignored.
            if (type < 0 || type > int32_t(EventForward::ForwardType::Drag)) return;
            t->ForwardEvent(target, EventForward::ForwardType(type));
        })
        .Method("CoypBatch", [](T* t, std::vector<std::string> paths, engine::Transform* parent) {
            t->CoypBatch(paths, parent);
        });

    using H = HollowOutMask;
    state.Module("KrelEngine.UI")
        .Class<H, engine::Graphic>("HollowOutMask")
        .Field("IsHollowEvent", &H::IsHollowEvent)
        .Method("SetTarget", [](H* h, RectTransform* target) { h->SetTarget(target); });
}
