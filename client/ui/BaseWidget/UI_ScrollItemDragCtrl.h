#pragma once
// A list item's drag control: the first movement decides whether the finger
// drags the item (mostly vertical) or scrolls the list, which then gets the
// drag events.
#include <optional>

#include "client/ui/BaseWidget/UIDragCtrl.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScrollRect.h"

class UI_ScrollItemDragCtrl : public UIDragCtrl {
public:
    engine::Ref<engine::ScrollRect> scrollRect;
    bool isDragItem = false;
    // The drag in progress, kept to end it when the control is disabled mid-drag.
    std::optional<engine::PointerEventData> _eventData;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDisable() override;
};
