#pragma once
// Raises one script callback for one kind of pointer action: a click or a drag.
#include <cstdint>
#include <functional>

#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

class UIEvent : public engine::UIBehaviour, public engine::IDragHandler, public engine::IPointerClickHandler {
public:
    enum class EventType : int32_t { None = 0, Click = 1, Drag = 2 };

    EventType ListenType = EventType::None;
    std::function<void()> OnEvent;

    void SetListenType(int32_t type) { ListenType = EventType(type); }
    void _Call(int32_t event);

    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
};

// Registers the one-action reporter for templates (once).
void RegisterUIEvent();
