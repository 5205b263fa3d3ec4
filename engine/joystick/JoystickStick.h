#pragma once
// The joystick package's stick: pressed on its object, dragged, it deflects the axes by the pointer's offset
// from the press point over its movement range (screen pixels), the deflection held within the unit circle.
// Released, disabled or destroyed, it lets the axes go back to 0.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class JoystickStick : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    JoystickStick();
    ~JoystickStick() override;

    float movementRange() const { return movementRange_; }
    void SetMovementRange(float v);
    bool held() const { return held_; }
    Vector2 deflection() const { return deflection_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    template <class F, class C>
    friend void DeclareJoystickStickFields(F& field, C& c);
    void Deflect(Vector2 offset);
    void Let();
    float movementRange_ = 100;
    bool held_ = false;
    int pointerId_ = -1;
    Vector2 origin_;
    Vector2 deflection_;
};

// Registers the package's stick with the component registry (idempotent).
void RegisterJoystickTypes();

}  // namespace engine
