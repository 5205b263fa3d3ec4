/*
 * Registers the touch helpers, clipping masks and effect attachers for scripts, mostly in the
 * global module. BindBaseWidgets runs one function per group. Two templates carry the shared work:
 * PointerMethod lets scripts call pointer handlers with or without event data, and Parents turns a
 * list of object references into a property that both attacher kinds use.
 */
#include "client/script/Lua/LuaBinderBaseWidget.h"

#include <memory>
#include <vector>

#include "client/ui/BaseWidget/EffectMask.h"
#include "client/ui/BaseWidget/KrelEffectMask.h"
#include "client/ui/BaseWidget/NoDrawBlock.h"
#include "client/ui/BaseWidget/NormalItemEffect.h"
#include "client/ui/BaseWidget/TouchActionCtrl.h"
#include "client/ui/BaseWidget/UIEffAttacher.h"
#include "client/ui/BaseWidget/UIEvent.h"
#include "client/ui/BaseWidget/UIMultiEffAttacher.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaStack.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace {

using engine::GameObject;
using engine::lua::LuaFunction;
using engine::lua::LuaState;
using engine::lua::LuaValue;

// Pointer methods take the canvas system's event data when the script hands one over, else a fresh one.
template <class T, class F>
auto PointerMethod(F f) {
    // The event is taken as a plain value, so nil or an unrelated object is accepted too; the
    // conversion then gives null and the fresh data is used.
    return [f](T* t, LuaValue e) {
        // This object lasts for the one call, so a handler must not keep its address. With the
        // script's own event data, the handler works on the original by reference, and its changes
        // remain visible there.
        engine::PointerEventData fresh;
        engine::PointerEventData* data = e.ToObjectAs<engine::PointerEventData>();
        f(t, data ? *data : fresh);
    };
}

// Builds a getter and a setter for one member vector; callers unpack the pair with a structured
// binding.
template <class T>
auto Parents(std::vector<engine::Ref<GameObject>> T::*member) {
    return std::make_pair(
        [member](T* t) {
            // The getter fills a new list with one entry per reference, in the same order.
            // Changing that list does not touch the component: a script must assign it back, and
            // the setter then replaces the whole vector.
            std::vector<GameObject*> out;
            for (auto& r : t->*member) out.push_back(r.Get());
            return out;
        },
        [member](T* t, std::vector<GameObject*> v) {
            (t->*member).assign(v.begin(), v.end());
        });
}

void BindPointerHelpers(LuaState& state) {
    auto g = state.Global();
    using T = TouchActionCtrl;
    g.Class<T, engine::Behaviour>("TouchActionCtrl")
        .Method("OnPointerEnter", PointerMethod<T>([](T* t, engine::PointerEventData& e) { t->OnPointerEnter(e); }))
        .Method("OnPointerExit", PointerMethod<T>([](T* t, engine::PointerEventData& e) { t->OnPointerExit(e); }))
        .Method("OnPointerUp", PointerMethod<T>([](T* t, engine::PointerEventData& e) { t->OnPointerUp(e); }))
        .Field("longPressTime", &T::longPressTime)
        .Field("OnTouchEnter", &T::OnTouchEnter)
        .Field("OnTouchExit", &T::OnTouchExit)
        .Field("OnTouchUp", &T::OnTouchUp);
    using U = UIEvent;
    // ListenType is a property and not a plain field, so that an assignment runs SetListenType
    // just as the method does. Reading gives the value as a number.
    g.Class<U, engine::Behaviour>("UIEvent")
        .Method("SetListenType", [](U* u, int32_t type) { u->SetListenType(type); })
        .Method("OnDrag", PointerMethod<U>([](U* u, engine::PointerEventData& e) { u->OnDrag(e); }))
        .Method("OnPointerClick", PointerMethod<U>([](U* u, engine::PointerEventData& e) { u->OnPointerClick(e); }))
        .Property("ListenType", [](U* u) { return int32_t(u->ListenType); },
                  [](U* u, int32_t v) { u->SetListenType(v); })
        .Field("OnEvent", &U::OnEvent);
    // Has no members of its own here; the registration makes the type known to scripts with
    // Graphic as its base.
    g.Class<NoDrawBlock, engine::Graphic>("NoDrawBlock");
}

void BindClipping(LuaState& state) {
    auto g = state.Global();
    state.Module("KrelEngine.UI").Class<engine::RectMask2D, engine::Behaviour>("RectMask2D");
    using M = KrelEffectMask;
    // The stencil clearing is static and takes the object to work on, while the other methods need
    // a mask instance. rectMask2D is stored as a reference wrapper, so its getter unwraps it to a
    // pointer.
    g.Class<M, engine::Behaviour>("KrelEffectMask")
        .Static("ClearMatStencilValueByGo", [](GameObject* go) { M::ClearMatStencilValueByGo(go); })
        .Method("Refresh", [](M* m) { m->Refresh(); })
        .Method("SetImageClipByGO", [](M* m, GameObject* go) { m->SetImageClipByGO(go); })
        .Method("SetParticleClipByGO", [](M* m, GameObject* go) { m->SetParticleClipByGO(go); })
        .Property("rectMask2D", [](M* m) { return m->rectMask2D.Get(); },
                  [](M* m, engine::RectMask2D* r) { m->rectMask2D = r; })
        .Field("effectStencilOffset", &M::effectStencilOffset);
    g.Class<EffectMask, engine::Behaviour>("EffectMask");
}

void BindAttachers(LuaState& state) {
    auto g = state.Global();
    using A = UIEffAttacher;
    auto [getA, setA] = Parents<A>(&A::EffectParents);
    // The script name "Awake" runs Setup. Play and Stop pass the index on unchanged, with no shift
    // for Lua's habit of counting from 1.
    g.Class<A, engine::Behaviour>("UIEffAttacher")
        .Method("Play", [](A* a, int index) { a->Play(index); })
        .Method("Stop", [](A* a, int index) { a->Stop(index); })
        .Method("PlayAll", [](A* a) { a->PlayAll(); })
        .Method("StopAll", [](A* a) { a->StopAll(); })
        .Method("Refill", [](A* a) { a->Refill(); })
        .Method("Awake", [](A* a) { a->Setup(); })
        .Field("ChangeEffTransform", &A::ChangeEffTransform)
        .Field("EffectPos", &A::EffectPos)
        .Field("EffectScale", &A::EffectScale)
        .Field("GameObjectCtrl", &A::GameObjectCtrl)
        .Property("EffectParents", getA, setA);

    using Mu = UIMultiEffAttacher;
    using N = UIMultiEffAttacher::Node;
    // Reading Nodes copies the list but shares the nodes. A change to a node shows in the
    // component at once, while adding or removing one needs the list assigned back.
    g.Class<Mu, engine::Behaviour>("UIMultiEffAttacher")
        .Method("Play", [](Mu* m, bool play, int node, int effect) { m->Play(play, node, effect); })
        .Method("PlayAll", [](Mu* m, bool play, int node) { m->PlayAll(play, node); })
        .Property("Nodes", [](Mu* m) { return m->Nodes; },
                  [](Mu* m, std::vector<std::shared_ptr<N>> nodes) { m->Nodes = std::move(nodes); });
    auto [getN, setN] = Parents<N>(&N::EffectParents);
    // The module bears the name of the class above, so scripts reach this type as
    // UIMultiEffAttacher.Node. It has a constructor because scripts may build nodes themselves and
    // assign them through Nodes.
    state.Module("UIMultiEffAttacher")
        .Class<N>("Node")
        .Constructor<>()
        .Method("Play", [](N* n, int index) { n->Play(index); })
        .Method("Stop", [](N* n, int index) { n->Stop(index); })
        .Method("PlayAll", [](N* n) { n->PlayAll(); })
        .Method("StopAll", [](N* n) { n->StopAll(); })
        .Method("Refill", [](N* n) { n->Refill(); })
        .Method("Init", [](N* n) { n->Init(); })
        .Method("Clear", [](N* n) { n->Clear(); })
        .Field("ChangeEffTransform", &N::ChangeEffTransform)
        .Field("EffectPos", &N::EffectPos)
        .Field("EffectScale", &N::EffectScale)
        .Field("GameObjectCtrl", &N::GameObjectCtrl)
        .Property("EffectParents", getN, setN);

    using E = NormalItemEffect;
    g.Class<E, engine::Behaviour>("NormalItemEffect")
        .Method("Setup", [](E* e, int32_t effect, LuaFunction fn) { e->Setup(effect, std::move(fn)); });
}

}  // namespace

void BindBaseWidgets(LuaState& state) {
    BindPointerHelpers(state);
    BindClipping(state);
    BindAttachers(state);
}
