/*
 * Sends the start and end of a drag to both the item control and the list, but each move in
 * between to just one of them, as chosen at the start.
 */
#include "client/ui/BaseWidget/UI_ScrollItemDragCtrl.h"

#include <cmath>

#include "client/ui/BaseWidget/WidgetCallback.h"

void UI_ScrollItemDragCtrl::OnBeginDrag(engine::PointerEventData& eventData) {
    engine::Vector2 move = eventData.delta;
    const float length = move.magnitude();
    move = length > 0.00001f ? move / length : engine::Vector2::zero;
    // A first move of (3, 4) normalises to (0.6, 0.8) and drags the item; (4, 3) scrolls the list,
    // as does an exact diagonal.
    isDragItem = std::fabs(move.y) > 0.05f && std::fabs(move.y) > std::fabs(move.x) && isActive;
    UIDragCtrl::OnBeginDrag(eventData);
    if (engine::ScrollRect* list = scrollRect.Get()) list->OnBeginDrag(eventData);
    _eventData = eventData;
}

void UI_ScrollItemDragCtrl::OnDrag(engine::PointerEventData& eventData) {
    if (isDragItem && isActive) {
        UIDragCtrl::OnDrag(eventData);
        CallWidgetCallback(this, OnDragging, FstParam);
    } else if (engine::ScrollRect* list = scrollRect.Get()) {
        list->OnDrag(eventData);
    }
    _eventData = eventData;
}

void UI_ScrollItemDragCtrl::OnEndDrag(engine::PointerEventData& eventData) {
    UIDragCtrl::OnEndDrag(eventData);
    if (engine::ScrollRect* list = scrollRect.Get()) list->OnEndDrag(eventData);
    _eventData.reset();
}

void UI_ScrollItemDragCtrl::OnDisable() {
    // Stored data exists only during a drag, so a finished one is not ended twice.
    if (!_eventData) return;
    // A copy: the end step clears the stored one.
    engine::PointerEventData last = *_eventData;
    OnEndDrag(last);
}
