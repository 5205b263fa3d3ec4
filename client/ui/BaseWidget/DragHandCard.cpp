/*
 * Sorts the pointer events of one card into two courses: scrolling the list above it, or dragging
 * an object under the finger. OnBeginDrag stores the start point, and OnDrag tests the total
 * movement from there until it passes once; isCanDrag then stays set until OnEndDrag. The first
 * passing event makes the dragged object through MakeDraggedObject, and later ones move it. The
 * callbacks may destroy the card, so members are used after the begin and end callbacks only if a
 * reference to the card still holds.
 */
#include "client/ui/BaseWidget/DragHandCard.h"

#include <cmath>

#include "client/ui/BaseWidget/WidgetCallback.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void DragHandCard::Update() {
    if (isClick) clickDownTime += engine::Time::deltaTime();
}

void DragHandCard::OnPointerDown(engine::PointerEventData&) { isClick = true; }

void DragHandCard::OnPointerUp(engine::PointerEventData&) {
    isClick = false;
    clickDownTime = 0;
}

// Climbs from the parent at most two more levels, so the list must sit on the third ancestor. The
// result is kept while it lives; an empty reference causes a new search.
engine::ScrollRect* DragHandCard::GrandRect() {
    if (engine::ScrollRect* found = m_grandRect.Get()) return found;
    engine::Transform* t = transform()->parent();
    for (int up = 0; up < 2 && t; ++up) t = t->parent();
    if (t) m_grandRect = t->gameObject()->GetComponent<engine::ScrollRect>();
    return m_grandRect.Get();
}

// With isDragX alone and the defaults 1 and 2, a movement of (5, 1) passes, while (5, 3) fails
// because 3 is not below 2. With both axes on, even no movement passes.
bool DragHandCard::AxisAllows(engine::Vector2 position) const {
    const float dx = std::fabs(position.x - beginPos.x), dy = std::fabs(position.y - beginPos.y);
    if (isDragX && isDragY) return true;
    if (isDragX) return dy < maxConstraintOffset && dx >= minDragOffset;
    if (isDragY) return dx < maxConstraintOffset && dy >= minDragOffset;
    return minDragOffset <= 0;
}

void DragHandCard::OnBeginDrag(engine::PointerEventData& eventData) {
    beginPos = eventData.position;
    if (hasScroll)
        if (engine::ScrollRect* list = GrandRect()) list->OnBeginDrag(eventData);
}

bool DragHandCard::MakeDraggedObject(engine::PointerEventData&) {
    engine::Transform* parent = m_Parent.Get();
    engine::GameObject* dragged = nullptr;
    if (isSelf) {
        dragged = gameObject();
        // Under itself the card would vanish from the hierarchy: it stays where it is.
        if (parent) dragged->transform()->SetParent(parent, false);
        else engine::Log::Warning(engine::Format("[DragHandCard]no parent set for a self drag: {0}", gameObject()->name()), this);
        // The card has left the list, so this drag no longer concerns it; OnEndDrag sets the flag
        // again.
        hasScroll = false;
    } else {
        dragged = engine::Instantiate(gameObject(), parent ? parent : transform(), false);
        if (!dragged) return false;
    }
    dragged->transform()->SetAsLastSibling();
    auto* group = dragged->GetComponent<engine::CanvasGroup>();
    if (!group) group = dragged->AddComponent<engine::CanvasGroup>();
    // Drop targets under the dragged object must still be hit.
    if (group) group->SetBlocksRaycasts(false);
    m_DraggingIcon = dragged;
    const engine::Ref<DragHandCard> alive(this);
    CallWidgetCallback(this, DragBeginFun, Param(DragParam), Param(DropParam), dragged);
    return bool(alive);
}

void DragHandCard::OnDrag(engine::PointerEventData& eventData) {
    // Once passed, the test is not repeated, so moving back towards the start does not return the
    // drag to the list.
    if (!isCanDrag) isCanDrag = AxisAllows(eventData.position);
    if (!isCanDrag) {
        if (hasScroll)
            if (engine::ScrollRect* list = GrandRect()) list->OnDrag(eventData);
        return;
    }
    // Also makes a new object if the previous one was destroyed in mid-drag.
    if (!m_DraggingIcon && !MakeDraggedObject(eventData)) return;
    if (engine::GameObject* dragged = m_DraggingIcon.Get()) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(dragged->transform())) {
            const engine::Vector2 centre(0.5f, 0.5f);
            // Centred anchors and pivot put the middle of the object on the finger.
            rect->SetAnchors(centre, centre);
            rect->SetPivot(centre);
            engine::Vector3 world;
            if (engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, eventData.position,
                                                                                 eventData.pressEventCamera(), world))
                rect->SetPosition(world);
        }
    }
    isDragItem = true;
    CallWidgetCallback(this, OnDragStay, DragParam, DropParam);
}

void DragHandCard::OnEndDrag(engine::PointerEventData& eventData) {
    const engine::Ref<DragHandCard> alive(this);
    if (isDragItem) {
        // Runs before the destruction, so the callback still finds the dragged object. In a self
        // drag that object is the card's own.
        CallWidgetCallback(this, DragEndFun, Param(DragParam), DropParam);
        if (!alive) return;
        if (engine::GameObject* dragged = m_DraggingIcon.Get()) engine::Object::Destroy(dragged);
        m_DraggingIcon = nullptr;
        isDragItem = false;
    } else if (hasScroll) {
        if (engine::ScrollRect* list = GrandRect()) list->OnEndDrag(eventData);
        if (!alive) return;
    }
    beginPos = engine::Vector2::zero;
    if (isSelf) hasScroll = true;
    isCanDrag = false;
}
