/*
 * Spends a countdown while the pointer is held and decides which press event the gesture becomes.
 * OnPointerDown arms it, Update runs it down and raises OnLongPress, and release or exit disarms
 * it. lastInvokeTime doubles as the mark that a long press was raised, with 0 meaning not yet.
 */
#include "client/ui/BaseWidget/LongPressEventTrigger.h"

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

void LongPressEventTrigger::Start() { m_Delay = TimeDelay; }

void LongPressEventTrigger::OnPointerDown(engine::PointerEventData&) {
    isPointDown = true;
    m_Delay = TimeDelay;
    lastInvokeTime = 0;
    OnDown.Raise();
}

void LongPressEventTrigger::Update() {
    if (!isPointDown) return;
    m_Delay -= engine::Time::deltaTime();
    if (m_Delay > 0) return;
    const float now = engine::Time::time();
    if (IsRepeat) {
        // With the default fields, a press at time 10.0 raises first near 11.0 (11.0 - 0 > 0.1),
        // then again whenever more than 0.1 has passed. A frame longer than the interval still
        // raises only once.
        if (now - lastInvokeTime > TimeInterval) {
            lastInvokeTime = now;
            OnLongPress.Raise();
        }
    } else if (lastInvokeTime == 0) {
        lastInvokeTime = now;
        OnLongPress.Raise();
    }
}

void LongPressEventTrigger::OnPointerUp(engine::PointerEventData& eventData) {
    // This test needs lastInvokeTime and isPointDown as the press left them, so it must stay ahead
    // of the resets below.
    if (isPointDown && !IsRepeat && lastInvokeTime == 0 && !eventData.dragging) OnPress.Raise();
    OnUp.Raise();
    lastInvokeTime = 0;
    isPointDown = false;
    m_Delay = TimeDelay;
    isPointUp = true;
}

void LongPressEventTrigger::OnPointerExit(engine::PointerEventData&) {
    isPointDown = false;
    lastInvokeTime = 0;
    m_Delay = TimeDelay;
}

void LongPressEventTrigger::OnPointerClick(engine::PointerEventData&) {
    // OnPointerUp sets isPointUp, so a click that follows a release raises no second OnPress.
    if (!isPointUp) OnPress.Raise();
    isPointUp = false;
}

void RegisterLongPressEventTrigger() {
    if (engine::ComponentRegistry::Instance().Find("LongPressEventTrigger")) return;
    engine::RegisterComponentFields<LongPressEventTrigger>("LongPressEventTrigger", [](auto& field, auto& c) {
        field("TimeInterval", c.TimeInterval);
        field("TimeDelay", c.TimeDelay);
        field("IsRepeat", c.IsRepeat);
    });
}
