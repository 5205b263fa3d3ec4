#pragma once
// Turns pointer events on an interface object into press, long-press (once
// or repeating while held), down and up events. Times are scaled game time,
// so a paused game never reaches the long press.
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

class LongPressEventTrigger : public engine::UIBehaviour,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IPointerExitHandler,
                              public engine::IPointerClickHandler {
public:
    float TimeInterval = 0.1f;
    float TimeDelay = 1.0f;
    bool IsRepeat = false;
    engine::Event<> OnLongPress;
    engine::Event<> OnPress;
    engine::Event<> OnUp;
    engine::Event<> OnDown;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    void Start() override;
    void Update() override;

    bool isPointDown = false;
    float lastInvokeTime = 0;
    float m_Delay = 0;
    bool isPointUp = false;
};

// Registers the trigger for templates (once).
void RegisterLongPressEventTrigger();
