/*
 * Turns a pan gesture into a joystick direction and power. Enabling registers a recognizer whose
 * events drive everything: the first pan of a touch places and shows the ring, each pan moves the
 * knob, and completion resets and hides them. Touch points are converted to the ring's local
 * space, where the offset from the centre is limited to the radius. The images must be resolved
 * into cached transforms before any of this has a visible effect, which Awake and SetImage both
 * do.
 */
#include "client/ui/BaseWidget/UI_Joystick_Ctrl.h"

#include <cmath>

#include "client/scene/Gestry/Gestry.h"
#include "client/ui/BaseWidget/WidgetCallback.h"
#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr float kMinPanCm = 0.1f;
// Both the fade in and the fade out start from this alpha.
constexpr float kShownAlpha = 0.15f;

// The tween package ends a fade of no length at once; the joystick's take a sliver of time. A fade still
// running from the last touch would write over the new one's start, so it goes first.
void Fade(engine::Image* image, float from, float to, float duration) {
    if (!image) return;
    engine::Tweens::Kill(image);
    engine::Tweens::Fade(image, from, to, duration == 0 ? 0.001f : duration);
}

void SetActive(engine::Graphic* g, bool on) {
    // Objects already in the wanted state are left alone, since this runs on each drag step.
    if (g && g->gameObject()->activeSelf() != on) g->gameObject()->SetActive(on);
}

}  // namespace

void UI_Joystick_Ctrl::Awake() {
    UpdateTransAndCollider();
    // Fading from 0 to 0 makes the ring and knob invisible until the first touch.
    Fade(Image_Bg.Get(), 0, 0, 0);
    Fade(Image_Fg.Get(), 0, 0, 0);
    SetActive(Image_Point.Get(), false);
    // Read from an interface root that exists; the joystick does not build one.
    if (UIManager::UICanvasObj())
        if (UIManager* ui = UIManager::GetInst()) Camera_UI = ui->UICamera();
}

// Refreshes the cached transforms and fits the touch box to the rectangle of the ring's parent. It
// has to run again whenever the images change; a missing image leaves its earlier cached transform
// in place.
void UI_Joystick_Ctrl::UpdateTransAndCollider() {
    if (engine::Image* ring = Image_Bg.Get()) {
        m_Trans_Bg = ring->transform();
        engine::BoxCollider* box = GetComponent<engine::BoxCollider>();
        if (!box) box = gameObject()->AddComponent<engine::BoxCollider>();
        m_Collider = box;
        if (box)
            if (auto* parent = dynamic_cast<engine::RectTransform*>(ring->transform()->parent())) {
                const engine::Rect r = parent->rect();
                box->SetSize(engine::Vector3(r.width, r.height, 0));
            }
    }
    if (engine::Image* knob = Image_Fg.Get()) m_Trans_Fg = knob->transform();
    if (engine::Image* pointer = Image_Point.Get()) m_RcTrans_Point = pointer->rectTransform();
}

void UI_Joystick_Ctrl::SetImage(engine::Image* ring, engine::Image* knob, engine::Image* pointer) {
    Image_Bg = ring;
    Image_Fg = knob;
    Image_Point = pointer;
    UpdateTransAndCollider();
}

bool UI_Joystick_Ctrl::CheckValid(engine::Vector3 point) const {
    const engine::BoxCollider* box = m_Collider.Get();
    if (!box) return false;
    const engine::Bounds b = box->bounds();
    const engine::Vector3 c = b.center, e = b.extents;
    return point.x >= c.x - e.x && point.x <= c.x + e.x && point.y >= c.y - e.y && point.y <= c.y + e.y;
}

void UI_Joystick_Ctrl::OnEnable() {
    // A recognizer already held means the gesture is registered, so a second one is not added.
    if (m_PanRecognizer) return;
    auto pan = std::make_shared<GYPanRecognizer>(kMinPanCm);
    pan->minimumNumberOfTouches = 1;
    pan->maximumNumberOfTouches = 2;
    pan->MoveIsCheckStationary = true;
    pan->gestureRecognizedEvent.Add(this, [this](GYPanRecognizer& r) { OnPan(r); });
    pan->gestureCompleteEvent.Add(this, [this](GYPanRecognizer& r) { OnRelease(r); });
    m_PanRecognizer = pan;
    Gestry::addGestureRecognizer(pan);
}

void UI_Joystick_Ctrl::OnDisable() {
    if (!m_PanRecognizer) return;
    // Held while it leaves: this may run inside its own event.
    const std::shared_ptr<GYPanRecognizer> pan = std::move(m_PanRecognizer);
    m_PanRecognizer.reset();
    Gestry::removeGestureRecognizer(pan);
}

// Without an interface camera the screen point itself serves as the world point; without a ring
// the world point is returned unconverted.
engine::Vector3 UI_Joystick_Ctrl::RingLocal(engine::Vector2 screen) const {
    const engine::Camera* cam = Camera_UI.Get();
    const engine::Vector3 world = cam ? cam->ScreenToWorldPoint(engine::Vector3(screen.x, screen.y, 0))
                                      : engine::Vector3(screen.x, screen.y, 0);
    const engine::Transform* ring = m_Trans_Bg.Get();
    return ring ? ring->InverseTransformPoint(world) : world;
}

// The ring and its touch box shift by the same amount, so the touch area travels with the ring.
void UI_Joystick_Ctrl::MoveRing(engine::Vector3 by) {
    if (engine::Transform* ring = m_Trans_Bg.Get()) ring->SetLocalPosition(ring->localPosition() + by);
    if (engine::BoxCollider* box = m_Collider.Get()) box->SetCenter(box->center() + by);
}

void UI_Joystick_Ctrl::OnPan(GYPanRecognizer& pan) {
    const engine::Ref<UI_Joystick_Ctrl> alive(this);
    // True only for the first pan of a touch; OnRelease clears the flag for the next one.
    if (!m_bInTouArea) {
        if (m_eMode == JoystickModeEnum::JME_Free || m_eMode == JoystickModeEnum::JME_Follow) {
            // In the plane of the ring: the camera's depth is not a move.
            const engine::Vector3 local = RingLocal(pan.touchLocation());
            MoveRing(engine::Vector3(local.x, local.y, 0));
        }
        Fade(Image_Bg.Get(), kShownAlpha, 1, m_HideTime);
        Fade(Image_Fg.Get(), kShownAlpha, 1, m_HideTime);
        Fade(Image_Point.Get(), kShownAlpha, 1, m_HideTime);
        m_bInTouArea = true;
    }
    // The location is converted again here because the ring may just have moved under the finger,
    // which changes the local offset.
    DragStep(pan.touchLocation());
}

void UI_Joystick_Ctrl::DragStep(engine::Vector2 screen) {
    const engine::Vector3 local = RingLocal(screen);
    float dx = local.x, dy = local.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float r = m_Radium;
    // With radius 80 and the finger at (120, 160), d is 200 and the unit vector (0.6, 0.8). In
    // follow mode the ring moves by (72, 96), the 120 beyond the radius, and the knob sits at (48,
    // 64).
    if (d > r) {
        const float ux = dx / d, uy = dy / d;
        if (m_eMode == JoystickModeEnum::JME_Follow) MoveRing(engine::Vector3(ux * (d - r), uy * (d - r), 0));
        dx = ux * r;
        dy = uy * r;
    }
    if (engine::Transform* knob = m_Trans_Fg.Get()) knob->SetLocalPosition(engine::Vector3(dx, dy, 0));
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (dx == 0 || dy == 0) {
        SetActive(Image_Point.Get(), false);
    } else {
        if (engine::RectTransform* pointer = m_RcTrans_Point.Get()) {
            pointer->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, distance);
            const engine::Vector3 e = pointer->localEulerAngles();
            // For a knob at (48, 64) the angle is about 53.1 degrees, so z becomes about -126.9,
            // half a turn from the knob's direction.
            pointer->SetLocalEulerAngles(engine::Vector3(e.x, e.y, std::atan2(dy, dx) * engine::Mathf::Rad2Deg - 180));
        }
        SetActive(Image_Point.Get(), true);
    }
    OnMove(dx, dy, distance);
}

// Screen x and y become ground x and z. The direction has length one or zero, so the strength lies
// in the power alone: a distance of 20 with radius 80 gives 25.
void UI_Joystick_Ctrl::OnMove(float dx, float dy, float distance) {
    engine::Vector2 v(dx, dy);
    const float length = v.magnitude();
    v = length > 0.00001f ? v / length : engine::Vector2::zero;
    m_vDirection = engine::Vector3(v.x, 0, v.y);
    // No radius, no power: the knob cannot leave the centre.
    m_fPower = m_Radium > 0 ? distance * 100 / m_Radium : 0;
    // Direction and power are stored first, so a callback that reads them back gets the new
    // values.
    CallWidgetCallback(this, OnJoystickMoveFunc, m_vDirection, m_fPower);
}

void UI_Joystick_Ctrl::OnRelease(GYPanRecognizer&) {
    // A gesture that completes without having panned has nothing shown, so no fade out is started.
    if (!m_bInTouArea) return;
    m_bInTouArea = false;
    // Only the knob returns to its centre; the ring stays where the touch left it.
    if (engine::Transform* knob = m_Trans_Fg.Get()) knob->SetLocalPosition(engine::Vector3::zero);
    m_vDirection = engine::Vector3::zero;
    Fade(Image_Bg.Get(), kShownAlpha, 0, m_HideTime);
    Fade(Image_Fg.Get(), kShownAlpha, 0, m_HideTime);
    SetActive(Image_Point.Get(), false);
}
