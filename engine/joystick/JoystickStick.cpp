/*
 * Turns pointer events into a deflection and passes it to JoystickAxes. A press claims one pointer
 * and its press point, drags of that same pointer update the deflection, and Let clears both the
 * stick and its hold on the axes.
 */
#include "engine/joystick/JoystickStick.h"

#include <cmath>

#include "engine/joystick/JoystickAxes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Input.h"

namespace engine {

template <class F, class C>
void DeclareJoystickStickFields(F& field, C& c) {
    field("movementRange", c.movementRange_);
}

void RegisterJoystickTypes() {
    static bool done = false;
    if (done) return;
    // Set before registering, so a nested call returns at once.
    done = true;
    RegisterComponentFields<JoystickStick>("JoystickStick", [](auto& f, auto& c) { DeclareJoystickStickFields(f, c); });
    // The stick's axes are named axes of the input source too.
    Input::SetAxisReader(JoystickAxes::kHorizontal, &JoystickAxes::GetAxis);
    Input::SetAxisReader(JoystickAxes::kVertical, &JoystickAxes::GetAxis);
}

const bool kJoystickTypesRegistered = (RegisterJoystickTypes(), true);

JoystickStick::JoystickStick() { RegisterJoystickTypes(); }
// Otherwise JoystickAxes would keep this stick's address and last deflection after it is gone.
JoystickStick::~JoystickStick() { Let(); }

void JoystickStick::SetMovementRange(float v) {
    if (std::isfinite(v) && v > 0) movementRange_ = v;
}

void JoystickStick::OnPointerDown(PointerEventData& e) {
    // While one pointer holds the stick, presses of others are ignored.
    if (held_ || !isActiveAndEnabled()) return;
    held_ = true;
    pointerId_ = e.pointerId;
    origin_ = e.pressPosition;
    Deflect(e.position - origin_);
}

void JoystickStick::OnDrag(PointerEventData& e) {
    if (held_ && e.pointerId == pointerId_) Deflect(e.position - origin_);
}

void JoystickStick::OnPointerUp(PointerEventData& e) {
    if (held_ && e.pointerId == pointerId_) Let();
}

void JoystickStick::OnDisable() { Let(); }
void JoystickStick::OnDestroy() { Let(); }

void JoystickStick::Deflect(Vector2 offset) {
    Vector2 d = offset / movementRange_;
    // The registered field reaches movementRange_ without the setter's check. A range of 0 divides
    // to infinity or NaN, which counts as centred.
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) d = Vector2(0, 0);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // With range 100, an offset of (300, 400) gives (3, 4), length 5, and is cut to (0.6, 0.8).
    if (len > 1) d = d / len;
    deflection_ = d;
    JoystickAxes::SetHeld(this, d.x, d.y);
}

void JoystickStick::Let() {
    held_ = false;
    pointerId_ = -1;
    deflection_ = Vector2(0, 0);
    JoystickAxes::SetHeld(this, 0, 0);
}

}  // namespace engine
