#include "client/script/Lua/LuaBinderDragWidgets.h"

#include "client/ui/BaseWidget/ClickHandCard.h"
#include "client/ui/BaseWidget/DragHandCard.h"
#include "client/ui/BaseWidget/DropHandCard.h"
#include "client/ui/BaseWidget/MyDragObject.h"
#include "client/ui/BaseWidget/SmoothTranslateSortObj.h"
#include "client/ui/BaseWidget/UIDragCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/EventSystem.h"

namespace {

using engine::GameObject;
using engine::PointerEventData;
using engine::lua::LuaState;
using engine::lua::LuaValue;

// Pointer methods take the canvas system's event data when the script hands one over, else a fresh one.
template <class T, class H>
auto PointerMethod(void (H::*fn)(PointerEventData&)) {
    return [fn](T* t, LuaValue e) {
        PointerEventData fresh;
        PointerEventData* data = e.ToObjectAs<PointerEventData>();
        (t->*fn)(data ? *data : fresh);
    };
}

// Untyped callback parameters: the base library's generic delegate types ("Action_Vector3" is bound with the
// camera paths).
void BindDelegates(LuaState& state) {
    state.Module("KrelBase")
        .Delegate<void(const LuaValue&)>("Action_object")
        .Delegate<void(const LuaValue&, const LuaValue&)>("Action_object_object")
        .Delegate<void(engine::Vector3, const LuaValue&, const LuaValue&)>("Action_Vector3_object_object")
        .Delegate<void(const LuaValue&, const LuaValue&, GameObject*)>("Action_object_object_GameObject")
        .Delegate<void(const LuaValue&, int32_t)>("Action_object_int")
        .Delegate<void(int32_t, int32_t)>("Action_int_int")
        .Delegate<void(const LuaValue&, engine::Transform*)>("Action_object_Transform");
}

void BindDragCtrl(LuaState& state) {
    using T = UIDragCtrl;
    state.Global()
        .Class<T, engine::Behaviour>("UIDragCtrl")
        .Method("OnBeginDrag", PointerMethod<T>(&T::OnBeginDrag))
        .Method("OnDrag", PointerMethod<T>(&T::OnDrag))
        .Method("OnEndDrag", PointerMethod<T>(&T::OnEndDrag))
        .Property("SweepLayer", [](T* c) { return c->SweepLayer.value; }, [](T* c, int32_t v) { c->SweepLayer.value = v; })
        .Property("Viewport", [](T* c) { return c->Viewport.Get(); }, [](T* c, engine::RectTransform* r) { c->Viewport = r; })
        .Field("FstParam", &T::FstParam)
        .Field("OnSweepObject", &T::OnSweepObject)
        .Field("OnDragEnd", &T::OnDragEnd)
        .Field("OnDragging", &T::OnDragging)
        .Field("OnDragBegin", &T::OnDragBegin)
        .Field("isActive", &T::isActive)
        .Field("BeginPosition", &T::BeginPosition);
}

void BindMyDragObject(LuaState& state) {
    using T = MyDragObject;
    state.Module("KrelUITween")
        .Class<T, engine::Behaviour>("MyDragObject")
        .Method("OnEnable", [](T* c) { c->OnEnable(); })
        .Method("OnBeginDrag", PointerMethod<T>(&T::OnBeginDrag))
        .Method("OnDrag", PointerMethod<T>(&T::OnDrag))
        .Method("OnEndDrag", PointerMethod<T>(&T::OnEndDrag))
        .Method("OnPointerUp", PointerMethod<T>(&T::OnPointerUp))
        .Field("currPos", &T::currPos)
        .Field("DropGoBackTime", &T::DropGoBackTime)
        .Field("StartDragFunc", &T::StartDragFunc)
        .Field("StartFuncParam1", &T::StartFuncParam1)
        .Field("DestroyFunc", &T::DestroyFunc)
        .Field("DestroyFuncParam1", &T::DestroyFuncParam1)
        .Field("DestroyFuncParam2", &T::DestroyFuncParam2)
        .Field("DistanceFunc", &T::DistanceFunc)
        .Field("DistanceFuncParam1", &T::DistanceFuncParam1)
        .Field("DistanceFuncParam2", &T::DistanceFuncParam2)
        .Field("MouseUpFunc", &T::MouseUpFunc)
        .Field("MouseUpParam", &T::MouseUpParam)
        .Field("isTrigger", &T::isTrigger)
        .Field("DragUpFunc", &T::DragUpFunc);
}

void BindHandCards(LuaState& state) {
    auto g = state.Global();
    {
        using T = ClickHandCard;
        g.Class<T, engine::Behaviour>("ClickHandCard")
            .Method("OnEnable", [](T* c) { c->OnEnable(); })
            .Method("OnPointerEnter", PointerMethod<T>(&T::OnPointerEnter))
            .Method("OnPointerDown", PointerMethod<T>(&T::OnPointerDown))
            .Method("OnPointerUp", PointerMethod<T>(&T::OnPointerUp))
            .Method("OnPointerClick", PointerMethod<T>(&T::OnPointerClick))
            .Method("OnPointerExit", PointerMethod<T>(&T::OnPointerExit))
            .Field("OnPointerClickFun", &T::OnPointerClickFun)
            .Field("OnPointerClickParam1", &T::OnPointerClickParam1)
            .Field("OnPointerClickParam2", &T::OnPointerClickParam2)
            .Property("receivingObject", [](T* c) { return c->receivingObject.Get(); },
                      [](T* c, GameObject* go) { c->receivingObject = go; })
            .Field("OnPointerEnterFun", &T::OnPointerEnterFun)
            .Field("OnPointerEnterParam1", &T::OnPointerEnterParam1)
            .Field("OnPointerEnterParam2", &T::OnPointerEnterParam2)
            .Field("OnPointerExitFun", &T::OnPointerExitFun)
            .Field("OnPointerExitParam1", &T::OnPointerExitParam1)
            .Field("OnPointerExitParam2", &T::OnPointerExitParam2);
    }
    {
        using T = DragHandCard;
        g.Class<T, engine::Behaviour>("DragHandCard")
            .Method("OnEnable", [](T* c) { c->OnEnable(); })
            .Method("SetParent", [](T* c, engine::Transform* parent) { c->SetParent(parent); })
            .Method("OnBeginDrag", PointerMethod<T>(&T::OnBeginDrag))
            .Method("OnDrag", PointerMethod<T>(&T::OnDrag))
            .Method("OnEndDrag", PointerMethod<T>(&T::OnEndDrag))
            .Method("OnPointerDown", PointerMethod<T>(&T::OnPointerDown))
            .Method("OnPointerUp", PointerMethod<T>(&T::OnPointerUp))
            .Property("m_DraggingIcon", [](T* c) { return c->m_DraggingIcon.Get(); },
                      [](T* c, GameObject* go) { c->m_DraggingIcon = go; })
            .Field("hasScroll", &T::hasScroll)
            .Field("isDragX", &T::isDragX)
            .Field("isDragY", &T::isDragY)
            .Field("minDragOffset", &T::minDragOffset)
            .Field("maxConstraintOffset", &T::maxConstraintOffset)
            .Field("isSelf", &T::isSelf)
            .Field("timeDelay", &T::timeDelay)
            .Field("DragParam", &T::DragParam)
            .Field("DropParam", &T::DropParam)
            .Field("DragBeginFun", &T::DragBeginFun)
            .Field("DragEndFun", &T::DragEndFun)
            .Field("OnDragStay", &T::OnDragStay);
    }
    {
        using T = DropHandCard;
        g.Class<T, engine::Behaviour>("DropHandCard")
            .Method("OnEnable", [](T* c) { c->OnEnable(); })
            .Method("OnDrop", PointerMethod<T>(&T::OnDrop))
            .Method("OnPointerEnter", PointerMethod<T>(&T::OnPointerEnter))
            .Method("OnPointerExit", PointerMethod<T>(&T::OnPointerExit))
            .Property("receivingObject", [](T* c) { return c->receivingObject.Get(); },
                      [](T* c, GameObject* go) { c->receivingObject = go; })
            .Field("GetDropFun", &T::GetDropFun)
            .Field("DropParam", &T::DropParam)
            .Field("OnPointerEnterFun", &T::OnPointerEnterFun)
            .Field("OnPointerEnterParam1", &T::OnPointerEnterParam1)
            .Field("OnPointerEnterParam2", &T::OnPointerEnterParam2)
            .Field("OnPointerExitFun", &T::OnPointerExitFun)
            .Field("OnPointerExitParam1", &T::OnPointerExitParam1)
            .Field("OnPointerExitParam2", &T::OnPointerExitParam2);
    }
    {
        using T = SmoothTranslateSortObj;
        g.Class<T, engine::Behaviour>("SmoothTranslateSortObj")
            .Method("SmoothTranslateSort", [](T* c, bool immediate) { c->SmoothTranslateSort(immediate); });
    }
}

}  // namespace

void BindDragWidgets(LuaState& state) {
    BindDelegates(state);
    BindDragCtrl(state);
    BindMyDragObject(state);
    BindHandCards(state);
}
