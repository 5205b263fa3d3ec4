/*
 * Checks how axis values reach game code during a frame, whether set directly for that frame or
 * produced by a held on-screen stick. A test sets an axis or sends pointer events, calls Step, and
 * then reads what the probe saw in its Update. The probe is needed because a directly set value is
 * gone by the next frame. Names, clamping, release and the priority between the two sources are
 * covered.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/joystick/JoystickAxes.h"
#include "engine/joystick/JoystickStick.h"
#include "engine/ui/Input.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using krel::test::EngineFixture;

namespace {

// Reads both axes from inside the frame, in an every-frame callback.
class AxisProbe : public Behaviour {
public:
    void Update() override {
        h = JoystickAxes::GetAxis("Horizontal");
        v = JoystickAxes::GetAxis("Vertical");
        inputH = Input::GetAxis("Horizontal");
        inputV = Input::GetAxis("Vertical");
    }
    // -9 lies outside the axis range, so a probe whose Update did not run cannot pass for a
    // centred axis.
    float h = -9, v = -9, inputH = -9, inputV = -9;
};

PointerEventData Pointer(Vector2 press, Vector2 at, int id = 0) {
    PointerEventData e;
    e.pointerId = id;
    e.pressPosition = press;
    e.position = at;
    return e;
}

}  // namespace

class JoystickTest : public EngineFixture {};

TEST_F(JoystickTest, AxesSetForAFrameReadInThatFrameOnly) {
    RegisterJoystickTypes();
    auto* probe = GameObject::Create("Probe")->AddComponent<AxisProbe>();
    EXPECT_TRUE(JoystickAxes::SetAxis("Horizontal", 0.5f));
    // A value out of range is still accepted, so the call returns true while the axis reads -1.
    EXPECT_TRUE(JoystickAxes::SetAxis("Vertical", -3));  // clamped
    Step(1.0 / 60);
    EXPECT_FLOAT_EQ(probe->h, 0.5f);
    EXPECT_FLOAT_EQ(probe->v, -1);
    // The input source answers the same names.
    EXPECT_FLOAT_EQ(probe->inputH, 0.5f);
    EXPECT_FLOAT_EQ(probe->inputV, -1);
    Step(1.0 / 60);
    EXPECT_EQ(probe->h, 0);
    EXPECT_EQ(probe->v, 0);
    EXPECT_FALSE(JoystickAxes::SetAxis("Sideways", 1));
    // NaN is refused instead of being stored, and the next frame still reads 0.
    EXPECT_FALSE(JoystickAxes::SetAxis("Horizontal", std::nanf("")));
    EXPECT_EQ(JoystickAxes::GetAxis("Sideways"), 0);
    Step(1.0 / 60);
    EXPECT_EQ(probe->h, 0);
}

TEST_F(JoystickTest, AHeldStickDeflectsTheAxesWithinTheUnitCircleUntilReleased) {
    auto* probe = GameObject::Create("Probe")->AddComponent<AxisProbe>();
    auto* stick = GameObject::Create("Stick")->AddComponent<JoystickStick>();
    stick->SetMovementRange(100);
    auto down = Pointer({200, 200}, {200, 200});
    stick->OnPointerDown(down);
    // The drag is (50, -50) from the press point; divided by the range of 100 it gives 0.5 and
    // -0.5.
    auto drag = Pointer({200, 200}, {250, 150});
    stick->OnDrag(drag);
    Step(1.0 / 60);
    EXPECT_FLOAT_EQ(probe->h, 0.5f);
    EXPECT_FLOAT_EQ(probe->v, -0.5f);
    Step(1.0 / 60);  // held: still deflected
    EXPECT_FLOAT_EQ(probe->h, 0.5f);
    // The offset (300, 400) has length 500, far beyond the range. It is shortened to length 1 with
    // its direction kept, about (0.6, 0.8), hence the ratio 4/3.
    auto far = Pointer({200, 200}, {500, 600});
    stick->OnDrag(far);
    Step(1.0 / 60);
    EXPECT_NEAR(std::hypot(probe->h, probe->v), 1, 1e-5);
    EXPECT_NEAR(probe->v / probe->h, 4.0f / 3.0f, 1e-4);
    // A value set for the frame wins over the stick in that frame.
    JoystickAxes::SetAxis("Horizontal", -0.25f);
    Step(1.0 / 60);
    EXPECT_FLOAT_EQ(probe->h, -0.25f);
    auto other = Pointer({0, 0}, {0, 0}, 7);
    stick->OnPointerUp(other);  // another finger: ignored
    Step(1.0 / 60);
    // The direct value lasted one frame, so the stick shows through again with about 0.6.
    EXPECT_GT(probe->h, 0.5f);
    auto up = Pointer({200, 200}, {500, 600});
    stick->OnPointerUp(up);
    Step(1.0 / 60);
    EXPECT_EQ(probe->h, 0);
    EXPECT_EQ(probe->v, 0);

    stick->OnPointerDown(down);
    stick->OnDrag(drag);
    // No pointer-up is sent here; disabling alone must centre the axis.
    stick->SetEnabled(false);  // a disabled stick lets go
    Step(1.0 / 60);
    EXPECT_EQ(probe->h, 0);
}
