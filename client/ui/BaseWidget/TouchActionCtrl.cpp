/*
 * Forwards pointer events to optional script callbacks and manages the life of a long-press
 * recognizer. Awake creates the recognizer, and OnEnable and OnDisable add it to and remove it
 * from Gestry. The pointer callbacks work independently of it.
 */
#include "client/ui/BaseWidget/TouchActionCtrl.h"
#include "engine/scene/ComponentRegistry.h"

#include "client/scene/Gestry/GYLongPressRecognizer.h"
#include "client/scene/Gestry/Gestry.h"
#include "engine/ui/Input.h"

// Compares names, not objects, so any element that shares this object's name passes too.
bool TouchActionCtrl::IsTouchValid(const GYLongPressRecognizer& recognizer) const {
    engine::GameObject* over = recognizer.isOnQUIX_Obj.Get();
    return recognizer.isOnQUIX && over && gameObject() && over->name() == gameObject()->name();
}

void TouchActionCtrl::OnPointerEnter(engine::PointerEventData&) {
    // With a second finger down, enter is not reported; OnPointerExit applies the same rule.
    if (engine::Input::touchCount() > 1) return;
    if (OnTouchEnter) OnTouchEnter();
}

void TouchActionCtrl::OnPointerExit(engine::PointerEventData&) {
    if (engine::Input::touchCount() > 1) return;
    if (OnTouchExit) OnTouchExit();
}

void TouchActionCtrl::OnPointerUp(engine::PointerEventData& eventData) {
    // The release of a second or later click in a quick series is not reported, so a double tap
    // gives one OnTouchUp.
    if (eventData.clickCount > 1) return;
    if (OnTouchUp) OnTouchUp();
}

void TouchActionCtrl::Awake() {
    // longPressTime is read here, so it has to be set before Awake.
    _pressRecognizer = std::make_shared<GYLongPressRecognizer>(longPressTime, 1.0f, -1);
    // Only the validity test runs: what a long press should do is not settled.
    _pressRecognizer->gestureRecognizedEvent.Add(this, [this](GYLongPressRecognizer& r) { (void)IsTouchValid(r); });
    _pressRecognizer->gestureCompleteEvent.Add(this, [this](GYLongPressRecognizer& r) { (void)IsTouchValid(r); });
}

void TouchActionCtrl::OnEnable() {
    if (_pressRecognizer) Gestry::addGestureRecognizer(_pressRecognizer);
}

void TouchActionCtrl::OnDisable() {
    if (_pressRecognizer) Gestry::removeGestureRecognizer(_pressRecognizer);
}

void TouchActionCtrl::OnDestroy() {
    // The recognizer's handlers capture `this`, so it must not stay registered once the object is
    // gone.
    if (_pressRecognizer) Gestry::removeGestureRecognizer(_pressRecognizer);
}

void RegisterTouchActionCtrl() {
    if (engine::ComponentRegistry::Instance().Find("TouchActionCtrl")) return;
    engine::RegisterComponentFields<TouchActionCtrl>(
        "TouchActionCtrl", [](auto& field, auto& c) { field("longPressTime", c.longPressTime); });
}
