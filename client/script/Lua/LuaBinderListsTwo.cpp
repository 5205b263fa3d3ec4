/*
 * Binds a family of scrolling list widgets for scripts, one helper function per widget, all run by
 * BindScrollListsTwo. The pointer event class is made available first, because some delegate types
 * of ReScrollRect carry such an event. Each helper binds the class, and most then add nested enums
 * or the function types of its callbacks. Lambdas are used where an enum travels as an int, a game
 * object is held in a handle, or a script may leave an argument out; the rest is bound by member
 * pointer.
 */
#include "client/script/Lua/LuaBinderListsTwo.h"

#include <map>
#include <string>
#include <vector>

#include "client/ui/ScrollRect/ReScrollRect.h"
#include "client/ui/ScrollRect/UIAnnular.h"
#include "client/ui/ScrollRect/UIDiffSizeWarpContent.h"
#include "client/ui/ScrollRect/UIGroupWarpContent.h"
#include "client/ui/ScrollRect/UIRingWrapContent.h"
#include "client/ui/ScrollRect/UIScrollRect.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaClassMeta.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using engine::GameObject;
using engine::PointerEventData;
using engine::lua::LuaFunction;
using engine::lua::LuaModule;
using engine::lua::LuaState;
using engine::lua::LuaTable;
using engine::lua::LuaValue;

namespace {

// A pointer event from a script: the object it passes, or a fresh one.
template <class T, class F>
auto PointerMethod(F f) {
    // Lets scripts call a pointer handler with or without an event. F is the lambda that makes the
    // actual call, and T has to be named at the call site because it cannot be deduced.
    return [f](T* t, LuaValue e) {
        // A default event on the stack, used when the argument is nil or some other type. It ends
        // with the call, so a handler must not keep its address.
        PointerEventData fresh;
        PointerEventData* data = e.ToObjectAs<PointerEventData>();
        // The event is passed by reference, so changes the handler makes to a script's own event
        // are seen by that script.
        f(t, data ? *data : fresh);
    };
}

// Builds plain rows that Lua receives as a list of tables. Changing a row in a script does not
// touch the widget's data; AddItem, UpdateItem and DelItem are the calls for that.
std::vector<std::map<std::string, LuaValue>> Records(const std::vector<ListItemData>& list) {
    std::vector<std::map<std::string, LuaValue>> out;
    // The final size is known, so the outer vector is allocated once.
    out.reserve(list.size());
    for (const ListItemData& r : list) {
        std::map<std::string, LuaValue> row;
        row["index"] = LuaValue(r.index);
        row["itemSize"] = LuaValue(r.itemSize);
        // The row is moved, since its map is not needed again in this round.
        out.push_back(std::move(row));
    }
    return out;
}

// The delegates with event data hand it on; its class is bound here unless someone already did.
void EnsurePointerEventData(LuaState& state) {
    // The metadata registry is shared by the whole process while bound classes belong to one
    // state. Metadata alone may stem from another state, so both have to be found before binding
    // is skipped; binding twice is thereby avoided.
    const auto* meta = engine::lua::ClassMetaRegistry::Find(typeid(PointerEventData));
    if (meta && state.FindClass(meta)) return;
    using E = PointerEventData;
    // The button is handed out as an int and has no setter, while the three positions can be read
    // and written.
    state.Module("KrelEngine.EventSystems")
        .Class<E>("PointerEventData")
        .Field("position", &E::position)
        .Field("delta", &E::delta)
        .Field("pressPosition", &E::pressPosition)
        .Property("button", [](E* e) { return int(e->button); });
}

void BindGroupList(LuaState& state) {
    using G = UIGroupWarpContent;
    // The class binder is kept in a variable because the nested enum is added through it after the
    // method chain ends.
    auto c = state.Global().Class<G, engine::Behaviour>("UIGroupWarpContent");
    // The counts arrive as a fresh vector converted from the Lua table and are moved into the
    // list, one number per group.
    c.Method("Init", [](G* g, std::vector<int> counts) { g->Init(std::move(counts)); })
        .Method("GetItemIndexInGroup", &G::GetItemIndexInGroup)
        .Method("GetItemGroupId", &G::GetItemGroupId)
        .Method("AddInitFunction", [](G* g, LuaTable t) { g->AddInitFunction(std::move(t)); })
        .Method("SetGroupOpen", &G::SetGroupOpen)
        .Method("GetGroupCount", &G::GetGroupCount)
        .Method("AddHeader", &G::AddHeader)
        .Method("AddItem", &G::AddItem)
        .Method("DelItem", &G::DelItem)
        .Method("ResetPos", &G::ResetPos)
        .Method("ClickHeader", &G::ClickHeader)
        .Method("RefreshHeader", &G::RefreshHeader)
        .Method("RefreshGroup", &G::RefreshGroup)
        .Method("RefreshAll", &G::RefreshAll)
        .Method("SetContentPosition", &G::SetContentPosition)
        .Field("onInitializeItemLua", &G::onInitializeItemLua)
        .Field("onBeginDragLua", &G::onBeginDragLua)
        .Field("onStopLua", &G::onStopLua)
        .Field("cellHeight", &G::cellHeight)
        .Field("headerHeight", &G::headerHeight)
        .Field("onInitializeItem", &G::onInitializeItem)
        .Field("onStop", &G::onStop)
        .Field("onBeginDrag", &G::onBeginDrag)
        .Property("GetCurrentLerpIndex", [](G* g) { return g->GetCurrentLerpIndex(); });
    // Nested under the class, so the names cannot clash with enums of the same name elsewhere.
    c.Nested().Enum<int>("LerpType", {{"Horizontal", 0}, {"Vertical", 1}, {"Grid", 2}});
    // These names describe the signatures of the callback fields. A script function used for
    // OnInitializeItem receives the game object, a string, an int and a bool, in that order.
    state.Module("UIGroupWarpContent")
        .Delegate<void(GameObject*, std::string, int, bool)>("OnInitializeItem")
        .Delegate<void()>("OnStopFun")
        .Delegate<void()>("OnStartDragFun");
}

void BindDiffSizeList(LuaState& state) {
    using D = UIDiffSizeWarpContent;
    // AddItem without a type leaves the default to the native overload. layout takes only 0 or 1
    // and alignment only 0 to 4: a script that sets alignment to 7 gets no error, and the old
    // value stays. The range tests keep the casts from making enum values that the list does not
    // know.
    state.Global()
        .Class<D, engine::Behaviour>("UIDiffSizeWarpContent")
        .Method("SetSelf", [](D* d, LuaTable t) { d->SetSelf(std::move(t)); })
        .Method("DelItem", &D::DelItem)
        .Method("AddItem", [](D* d, int index, engine::Vector2 size) { d->AddItem(index, size); })
        .Method("AddItem", [](D* d, int index, engine::Vector2 size, int type) { d->AddItem(index, size, type); })
        .Method("UpdateItem", &D::UpdateItem)
        .Method("Refresh", &D::Refresh)
        .Method("SetDataNow", &D::SetDataNow)
        .Method("ClearItems", &D::ClearItems)
        .Method("SetForceUpdate", &D::SetForceUpdate)
        .Method("OnPointerClick", PointerMethod<D>([](D* d, PointerEventData& e) { d->OnPointerClick(e); }))
        .Method("OnClick", [](D* d, int index) { d->OnClick(index); })
        .Method("OnProgress", [](D* d, float progress) { d->OnProgress(progress); })
        .Method("LocateTo", &D::LocateTo)
        .Property("layout", [](D* d) { return int(d->layout); }, [](D* d, int v) { if (v == 0 || v == 1) d->layout = Layout(v); })
        .Field("spacing", &D::spacing)
        .Field("needMoveTop", &D::needMoveTop)
        // Copies of the records: {index, itemSize} each.
        .Property("lstData", [](D* d) { return Records(d->lstData); })
        .Property("lstTopData", [](D* d) { return Records(d->lstTopData); })
        .Property("itemPrefab", [](D* d) { return d->itemPrefab.Get(); }, [](D* d, GameObject* go) { d->itemPrefab = go; })
        .Property("alignment", [](D* d) { return int(d->alignment); }, [](D* d, int v) { if (v >= 0 && v <= 4) d->alignment = Alignment(v); })
        .Field("onInitializeItemLua", &D::onInitializeItemLua)
        .Field("onLoadHistoryItemLua", &D::onLoadHistoryItemLua)
        .Field("onHistoryAddLua", &D::onHistoryAddLua)
        .Field("onLoadNewItemLua", &D::onLoadNewItemLua)
        .Field("onNewItemAddLua", &D::onNewItemAddLua)
        .Field("onInitializeItem", &D::onInitializeItem)
        .Property("_ScrollRect", [](D* d) { return d->_ScrollRect(); })
        .Property("_Content", [](D* d) { return d->_Content(); });
    // Function types go into a module with the same name as the class bound just above.
    state.Module("UIDiffSizeWarpContent")
        .Delegate<void(GameObject*, int)>("OnInitializeItem")
        // Named by the binding table; no field holds one.
        .Delegate<void()>("OnLoadHistoryItem");
}

void BindReScrollRect(LuaState& state) {
    using R = ReScrollRect;
    // Names the engine's ScrollRect as base, so its members are reached through this class too.
    // The On… methods deliver an event to the widget, while the OnPointer… and OnExit fields hold
    // the callbacks a script sets.
    state.Global()
        .Class<R, engine::ScrollRect>("ReScrollRect")
        .Method("OnBeginDrag", PointerMethod<R>([](R* r, PointerEventData& e) { r->OnBeginDrag(e); }))
        .Method("OnEndDrag", PointerMethod<R>([](R* r, PointerEventData& e) { r->OnEndDrag(e); }))
        .Method("OnDrag", PointerMethod<R>([](R* r, PointerEventData& e) { r->OnDrag(e); }))
        .Method("OnPointerExit", PointerMethod<R>([](R* r, PointerEventData& e) { r->OnPointerExit(e); }))
        .Field("OnPointerDown", &R::OnPointerDown)
        .Field("OnPointerDownWithParam", &R::OnPointerDownWithParam)
        .Field("OnPointerUp", &R::OnPointerUp)
        .Field("OnPointerUpWithParam", &R::OnPointerUpWithParam)
        .Field("OnPointerDrag", &R::OnPointerDrag)
        .Field("OnPointerDragWithParam", &R::OnPointerDragWithParam)
        .Field("OnExit", &R::OnExit)
        .Field("OnExitWithParam", &R::OnExitWithParam);
    // The types come in pairs, one without arguments and one that receives the event. A script
    // that does not need the event can use the plain one.
    state.Module("ReScrollRect")
        .Delegate<void()>("OnScrollBeginDrag")
        .Delegate<void(PointerEventData*)>("OnScrollBeginDragWithParam")
        .Delegate<void()>("OnScrollEndDrag")
        .Delegate<void(PointerEventData*)>("OnScrollEndDragWithParam")
        .Delegate<void()>("OnScrollDrag")
        .Delegate<void(PointerEventData*)>("OnScrollDragWithParam")
        .Delegate<void()>("OnScrollExit")
        .Delegate<void(PointerEventData*)>("OnScrollExitWithParam");
}

void BindRingList(LuaState& state) {
    using W = UIRingWrapContent;
    auto c = state.Global().Class<W, engine::Behaviour>("UIRingWrapContent");
    // UpdateItemData without a function passes an empty LuaFunction, so both forms end in the same
    // native call. The angle and radius properties write straight to the members: the setters
    // themselves do not move items that are already placed.
    c.Method("SetDirection", &W::SetDirection)
        .Method("SetShowType", &W::SetShowType)
        .Method("UpdateItemData", [](W* w, int index, LuaFunction fn) { w->UpdateItemData(index, std::move(fn)); })
        .Method("UpdateItemData", [](W* w, int index) { w->UpdateItemData(index, LuaFunction()); })
        .Method("InitItem", &W::InitItem)
        .Method("ReCreateAll", &W::ReCreateAll)
        .Method("AddItem", &W::AddItem)
        .Method("DelItem", &W::DelItem)
        .Method("ClearItems", &W::ClearItems)
        .Method("RemoveItem", &W::RemoveItem)
        .Method("UpdateItemPostion", &W::UpdateItemPostion)
        .Field("onInitializeItemLua", &W::onInitializeItemLua)
        .Field("onInitializeItemLuaSelf", &W::onInitializeItemLuaSelf)
        .Field("onInitializeItem", &W::onInitializeItem)
        .Property("Radius", [](W* w) { return w->m_Radius; }, [](W* w, float v) { w->m_Radius = v; })
        .Property("ItemRadius", [](W* w) { return w->m_ItemRadius; }, [](W* w, float v) { w->m_ItemRadius = v; })
        .Property("StartAngle", [](W* w) { return w->m_StartAngle; }, [](W* w, float v) { w->m_StartAngle = v; })
        .Property("StartOffsetAngle", [](W* w) { return w->m_StartOffsetAngle; }, [](W* w, float v) { w->m_StartOffsetAngle = v; })
        .Property("EndOffsetAngle", [](W* w) { return w->m_EndOffsetAngle; }, [](W* w, float v) { w->m_EndOffsetAngle = v; })
        .Property("OneItemAngle", [](W* w) { return w->m_OneItemAngle; }, [](W* w, float v) { w->m_OneItemAngle = v; })
        .Property("ItemOffsetAngle", [](W* w) { return w->m_ItemOffsetAngle; }, [](W* w, float v) { w->m_ItemOffsetAngle = v; })
        .Property("ViewItemNum", [](W* w) { return w->m_ViewItemNum; }, [](W* w, int v) { w->m_ViewItemNum = v; });
    // Both enums are numbered from 0 and seen by scripts as ints, so clockwise and Normal are both
    // 0.
    c.Nested()
        .Enum<int>("Direction", {{"clockwise", 0}, {"contraclockwise", 1}})
        .Enum<int>("ShowType", {{"Normal", 0}, {"Loop", 1}});
    state.Module("UIRingWrapContent").Delegate<void(GameObject*, int)>("OnInitializeItem");
}

void BindAnnular(LuaState& state) {
    using A = UIAnnular;
    // The object references go through handles: reading calls Get for the raw pointer and writing
    // assigns the handle from one. The numeric settings are plain fields, and writing them runs no
    // code of the widget.
    state.Global()
        .Class<A, engine::Behaviour>("UIAnnular")
        .Method("ChangeDataCount", &A::ChangeDataCount)
        .Method("IsDragging", &A::IsDragging)
        .Property("dragRoot", [](A* a) { return a->dragRoot.Get(); }, [](A* a, GameObject* go) { a->dragRoot = go; })
        .Property("rootGo", [](A* a) { return a->rootGo.Get(); }, [](A* a, GameObject* go) { a->rootGo = go; })
        .Property("itemGo", [](A* a) { return a->itemGo.Get(); }, [](A* a, GameObject* go) { a->itemGo = go; })
        .Field("Radius", &A::Radius)
        .Field("angle", &A::angle)
        .Field("angle1", &A::angle1)
        .Field("image_angle", &A::image_angle)
        .Field("data_count", &A::data_count)
        .Field("view_count", &A::view_count)
        .Property("canvas", [](A* a) { return a->canvas.Get(); }, [](A* a, engine::Canvas* c) { a->canvas = c; })
        .Field("rang", &A::rang)
        .Field("child_root_name", &A::child_root_name);
}

// S is the widget class and is given by the caller; C, the type of the class binder, is deduced
// from the argument. The binder is taken by reference, so the members are added to the caller's
// own object.
template <class S, class C>
void BindVirtualCommon(C& c) {
    // The members are looked up in S at compile time, so a class used here must have all of them.
    // HeadIdx and TailIdx are wrapped as properties without setters, so scripts can watch the
    // visible range but not move it that way.
    c.Method("RefillCells", &S::RefillCells)
        .Method("RefillCellsFromEnd", &S::RefillCellsFromEnd)
        .Method("AppendCells", &S::AppendCells)
        .Method("RefreshCells", &S::RefreshCells)
        .Method("RefreshDataCount", &S::RefreshDataCount)
        .Method("ClearCells", &S::ClearCells)
        .Method("ResetThreshold", &S::ResetThreshold)
        .Method("ResetPos", &S::ResetPos)
        .Property("Prefab", [](S* s) { return s->Prefab.Get(); }, [](S* s, GameObject* go) { s->Prefab = go; })
        .Field("DataCount", &S::DataCount)
        .Field("FillCellAction", &S::FillCellAction)
        .Property("HeadIdx", [](S* s) { return s->HeadIdx(); })
        .Property("TailIdx", [](S* s) { return s->TailIdx(); });
}

void BindVirtualScrollViews(LuaState& state) {
    // Both views go into the engine's UI module and not the global table, so scripts reach them by
    // the longer name.
    LuaModule ui = state.Module("KrelEngine.UI");
    auto view = ui.Class<UIScrollRect, engine::Behaviour>("UIScrollRect");
    // Needs a named variable, since a temporary binder could not be bound to the reference
    // parameter.
    BindVirtualCommon<UIScrollRect>(view);
    view.Nested()
        .Enum<int>("MoveAxis", {{"X", 0}, {"Y", 1}, {"Both", 2}})
        .Enum<int>("MovementType", {{"Elastic", 0}, {"Clamped", 1}});
    using B = UIScrollRectWithBar;
    // Bound after UIScrollRect, which it names as its base. The common list members are therefore
    // not bound a second time here.
    auto bar = ui.Class<B, UIScrollRect>("UIScrollRectWithBar");
    // The two scroll positions can be read but not set from a script.
    bar.Property("HorizontalNormalizedPosition", [](B* b) { return b->HorizontalNormalizedPosition(); })
        .Property("VerticalNormalizedPosition", [](B* b) { return b->VerticalNormalizedPosition(); });
    bar.Nested().Enum<int>("ScrollbarVisibility", {{"Permanent", 0}, {"AutoHide", 1}, {"ShowOnDragingOrMoving", 2}});
}

}  // namespace

void BindScrollListsTwo(LuaState& state) {
    // Runs before the widget binders because the ReScrollRect delegates hand scripts a
    // PointerEventData pointer, whose class has to be known in this state.
    EnsurePointerEventData(state);
    BindGroupList(state);
    BindDiffSizeList(state);
    BindReScrollRect(state);
    BindRingList(state);
    BindAnnular(state);
    BindVirtualScrollViews(state);
}
