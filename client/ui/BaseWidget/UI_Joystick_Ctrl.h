#pragma once
// An on-screen joystick: a ring, a knob kept within a radius of the ring's
// centre and a pointer from the centre to the knob. It follows a pan gesture
// and reports a direction on the ground plane with a power of 0 to 100.
#include <functional>
#include <memory>

#include "client/scene/Gestry/GYPanRecognizer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

enum class JoystickModeEnum {
    JME_Fix = 0,     // the ring stays where it was laid out
    JME_Free = 1,    // the ring moves to the first touch
    JME_Follow = 2,  // and is dragged along beyond the radius
};

class UI_Joystick_Ctrl : public engine::Behaviour {
public:
    std::function<void(engine::Vector3 direction, float power)> OnJoystickMoveFunc;
    JoystickModeEnum m_eMode = JoystickModeEnum::JME_Follow;
    float m_HideTime = 0.5f;
    engine::Ref<engine::Camera> Camera_UI;
    engine::Ref<engine::Image> Image_Bg;
    engine::Ref<engine::Image> Image_Fg;
    engine::Ref<engine::Image> Image_Point;
    engine::Ref<engine::Transform> m_Trans_Bg;
    engine::Ref<engine::Transform> m_Trans_Fg;
    engine::Ref<engine::RectTransform> m_RcTrans_Point;
    engine::Ref<engine::BoxCollider> m_Collider;
    float m_Radium = 80;
    bool m_bInTouArea = false;
    engine::Vector3 m_vDirection;
    float m_fPower = 0;
    std::shared_ptr<GYPanRecognizer> m_PanRecognizer;

    engine::Vector3 Direction() const { return m_vDirection; }
    float Power() const { return m_fPower; }

    void SetImage(engine::Image* ring, engine::Image* knob, engine::Image* pointer);
    // Whether the point lies in the touch box's world bounds (x and y, bounds included).
    bool CheckValid(engine::Vector3 point) const;
    void UpdateTransAndCollider();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPan(GYPanRecognizer& pan);
    void OnRelease(GYPanRecognizer& pan);
    void DragStep(engine::Vector2 screen);
    void OnMove(float dx, float dy, float distance);
    // The screen point on the interface plane, in the ring's local space.
    engine::Vector3 RingLocal(engine::Vector2 screen) const;
    void MoveRing(engine::Vector3 by);
};
