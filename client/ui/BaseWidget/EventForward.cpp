/*
 * Takes pointer events on its own object and, while Target resolves and EventType matches, hands
 * them to that target. A click, a long enough press or a handled end of a drag counts as success
 * and goes through DoSuccess, which disarms the forwarder and runs the caller's action. A press is
 * timed from down to up, so those two share the kept start time. An event that does not fit leaves
 * Target and SuccessAction as they were.
 */
#include "client/ui/BaseWidget/EventForward.h"
#include "engine/scene/ComponentRegistry.h"

#include "client/ui/BaseWidget/LongPressEventTrigger.h"
#include "engine/core/Time.h"

using engine::ExecuteEvents;
using engine::PointerEventData;

// Runs the action from a local copy, so the function object stays alive while SuccessAction is
// emptied or replaced.
void EventForward::DoSuccess() {
    // Cleared before the call: the action may arm the forwarder again.
    auto action = SuccessAction;
    if (!AlwaydForward) {
        SuccessAction = nullptr;
        Target = nullptr;
    }
    if (action) action();
}

void EventForward::OnPointerClick(PointerEventData& eventData) {
    engine::GameObject* target = Target.Get();
    if (!target) return;
    if (EventType == ForwardType::Click) {
        if (auto* trigger = target->GetComponent<LongPressEventTrigger>()) {
            // A press trigger on the target gets its OnPress directly, with no hold needed, and
            // this counts as success at once.
            trigger->OnPress.Raise();
            DoSuccess();
            return;
        }
        // On the target itself, not its parents.
        if (ExecuteEvents::Execute<engine::IPointerClickHandler>(target, eventData,
                                                                  &engine::IPointerClickHandler::OnPointerClick))
            DoSuccess();
    } else if (EventType == ForwardType::LongClick) {
        if (auto* trigger = target->GetComponent<LongPressEventTrigger>()) {
            trigger->OnPress.Raise();
            DoSuccess();
        }
    }
}

void EventForward::OnPointerDown(PointerEventData& eventData) {
    engine::GameObject* target = Target.Get();
    if (!target || EventType != ForwardType::LongPress) return;
    if (auto* trigger = target->GetComponent<LongPressEventTrigger>()) {
        beginExact_ = engine::Time::unscaledTimeAsDouble();
        _beginTime = float(beginExact_);
        trigger->OnPointerDown(eventData);
    }
}

// With PressTime 0.3f, stored as about 0.300000012, a hold of exactly 0.3 s would fall short by
// 1.2e-8 without the 1e-6 allowance.
void EventForward::OnPointerUp(PointerEventData& eventData) {
    engine::GameObject* target = Target.Get();
    if (!target || EventType != ForwardType::LongPress) return;
    auto* trigger = target->GetComponent<LongPressEventTrigger>();
    if (!trigger) return;
    // Held at least PressTime, give or take the rounding of the float setting itself.
    if (engine::Time::unscaledTimeAsDouble() - beginExact_ >= double(PressTime) - 1e-6) {
        trigger->OnPointerUp(eventData);
        DoSuccess();
    } else {
        // Too short: the target's press is ended as an exit, and the forwarder stays armed for
        // another try.
        trigger->OnPointerExit(eventData);
    }
}

void EventForward::OnBeginDrag(PointerEventData& eventData) {
    if (engine::GameObject* target = Target.Get(); target && EventType == ForwardType::Drag)
        ExecuteEvents::Execute<engine::IBeginDragHandler>(target, eventData, &engine::IBeginDragHandler::OnBeginDrag);
}

void EventForward::OnDrag(PointerEventData& eventData) {
    if (engine::GameObject* target = Target.Get(); target && EventType == ForwardType::Drag)
        ExecuteEvents::Execute<engine::IDragHandler>(target, eventData, &engine::IDragHandler::OnDrag);
}

// Only the end of a drag can succeed; disarming at the begin would clear Target and cut off the
// moves that follow.
void EventForward::OnEndDrag(PointerEventData& eventData) {
    engine::GameObject* target = Target.Get();
    if (!target || EventType != ForwardType::Drag) return;
    if (ExecuteEvents::Execute<engine::IEndDragHandler>(target, eventData, &engine::IEndDragHandler::OnEndDrag))
        DoSuccess();
}

void RegisterEventForward() {
    if (engine::ComponentRegistry::Instance().Find("EventForward")) return;
    engine::RegisterComponentFields<EventForward>("EventForward", [](auto& field, auto& c) {
        field("Target", c.Target);
        field("EventType", c.EventType);
        field("AlwaydForward", c.AlwaydForward);
        field("PressTime", c.PressTime);
    });
}
