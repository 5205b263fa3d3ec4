#pragma once
// A card that can be dragged out of a scrolling hand: a copy (or the card
// itself) follows the finger once the movement passes the axis test; until
// then the drag goes to the scroll view three levels up.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaValue.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIBehaviour.h"

class DragHandCard : public engine::UIBehaviour,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
public:
    using Param = engine::lua::LuaValue;

    engine::Ref<engine::GameObject> m_DraggingIcon;
    bool hasScroll = false;
    bool isDragX = true;
    bool isDragY = true;
    float minDragOffset = 1;
    float maxConstraintOffset = 2;
    bool isSelf = false;
    engine::Vector2 beginPos;
    bool isCanDrag = false;
    engine::Ref<engine::Transform> m_Parent;
    float clickDownTime = 0;
    bool isClick = false;
    float timeDelay = 0.5f;
    bool isDragItem = false;
    engine::Ref<engine::ScrollRect> m_grandRect;
    int32_t DragParam = 0;
    int32_t DropParam = 0;
    std::function<void(const Param&, const Param&, engine::GameObject*)> DragBeginFun;
    std::function<void(const Param&, int32_t)> DragEndFun;
    std::function<void(int32_t, int32_t)> OnDragStay;

    void OnEnable() override {}
    void SetParent(engine::Transform* parent) { m_Parent = parent; }
    void Update() override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // Whether the movement from `beginPos` to `position` allows the drag.
    bool AxisAllows(engine::Vector2 position) const;

private:
    engine::ScrollRect* GrandRect();
    // Makes the object that follows the finger; false when the card went meanwhile.
    bool MakeDraggedObject(engine::PointerEventData& eventData);
};
