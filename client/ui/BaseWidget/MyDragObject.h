/*
 * Holds the callback slots and drag state of a movable interface object, set up from outside
 * through public fields. DragUpFunc and DistanceFunc do double duty: each is called at the end of
 * a drag and, by being set, also enables its own kind of movement during it.
 */
#pragma once
// A drag handler with script callbacks that puts its object back where the
// drag began. `isTrigger` makes the destroy and mouse-up callbacks fire at
// most once between two enables.
#include <functional>

#include "engine/core/Ref.h"
#include "engine/lua/LuaValue.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

class MyDragObject : public engine::UIBehaviour,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler,
                     public engine::IPointerUpHandler {
public:
    using Param = engine::lua::LuaValue;

    // What the drag moves; when null, the object moves itself.
    engine::Ref<engine::RectTransform> target;
    // Local position of this object, not of `target`, after the latest move; DragUpFunc and
    // DistanceFunc receive it.
    engine::Vector3 currPos;
    // Local position taken in OnBeginDrag, so it is stale until a drag has begun.
    engine::Vector3 startPos;
    bool isDragStart = false;
    float DropGoBackTime = 0.5f;
    std::function<void(const Param&)> StartDragFunc;
    Param StartFuncParam1;
    std::function<void(const Param&, const Param&)> DestroyFunc;
    Param DestroyFuncParam1;
    Param DestroyFuncParam2;
    std::function<void(engine::Vector3, const Param&, const Param&)> DistanceFunc;
    Param DistanceFuncParam1;
    Param DistanceFuncParam2;
    std::function<void(const Param&)> MouseUpFunc;
    Param MouseUpParam;
    bool isTrigger = false;
    std::function<void(engine::Vector3)> DragUpFunc;

    void OnEnable() override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    engine::Transform* Target();
};
