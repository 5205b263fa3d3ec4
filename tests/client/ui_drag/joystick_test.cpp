// The on-screen joystick on a pan gesture: knob, ring placement by mode, reports, release and fades.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "DragFixture.h"
#include "client/ui/BaseWidget/UI_Joystick_Ctrl.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"

using namespace engine;

namespace krel::test {
namespace {

// One call of OnJoystickMoveFunc. They are kept in arrival order, so a test can read the latest
// one or compare the count before and after a step.
struct Report {
    Vector3 direction;
    float power;
};

// Compares axis by axis within a thousandth, because the expected values come out of float scaling
// and would rarely match bit for bit.
void ExpectNear(Vector3 a, Vector3 b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

class JoystickTest : public DragFixture {
protected:
    // A 400 x 400 joystick at the screen's centre with its ring, knob and pointer; configured before it wakes.
    UI_Joystick_Ctrl* Make(JoystickModeEnum mode, float radius = 80) {
        GameObject* root = Rect("Joystick", {0, 0}, {400, 400}, nullptr, false);
        // The root has to be inactive before AddComponent runs. Otherwise the joystick would wake
        // at once, with its default mode and radius and without images.
        root->SetActive(false);
        auto* stick = root->AddComponent<UI_Joystick_Ctrl>();
        stick->m_eMode = mode;
        stick->m_Radium = radius;
        ring = Rect("Bg", {0, 0}, {200, 200}, root)->GetComponent<Image>();
        // Knob and pointer hang under the ring, so KnobAt() is measured from the ring's centre and
        // stays the same when the ring itself moves.
        knob = Rect("Fg", {0, 0}, {60, 60}, ring->gameObject())->GetComponent<Image>();
        pointer = Rect("Point", {0, 0}, {10, 20}, ring->gameObject())->GetComponent<Image>();
        stick->Image_Bg = ring;
        stick->Image_Fg = knob;
        stick->Image_Point = pointer;
        stick->OnJoystickMoveFunc = [this](Vector3 d, float p) { reports.push_back({d, p}); };
        root->SetActive(true);
        return stick;
    }
    Vector3 RingAt() const { return ring->transform()->localPosition(); }
    Vector3 KnobAt() const { return knob->transform()->localPosition(); }

    Image* ring = nullptr;
    Image* knob = nullptr;
    Image* pointer = nullptr;
    std::vector<Report> reports;
};

TEST_F(JoystickTest, StartsInvisibleWithATouchBoxTheSizeOfItsRingsParent) {
    UI_Joystick_Ctrl* stick = Make(JoystickModeEnum::JME_Follow);
    Frame(2);
    EXPECT_FLOAT_EQ(ring->color().a, 0);
    EXPECT_FLOAT_EQ(knob->color().a, 0);
    EXPECT_FALSE(pointer->gameObject()->activeSelf());
    ASSERT_NE(stick->m_Collider.Get(), nullptr);
    EXPECT_EQ(stick->m_Collider->size(), Vector3(400, 400, 0));
    // The centre is (540, 960) and the box reaches 200 each way, so (740, 760) lies exactly on two
    // edges and still counts, while x = 741 is already out.
    EXPECT_TRUE(stick->CheckValid(Vector3(540 + 200, 960 - 200, 0))) << "bounds included";
    EXPECT_FALSE(stick->CheckValid(Vector3(540 + 201, 960, 0)));
    // New images rebuild the cached transforms and the box.
    GameObject* holder = Rect("Holder", {0, 0}, {300, 100}, nullptr, false);
    Image* other = Rect("Bg2", {0, 0}, {50, 50}, holder)->GetComponent<Image>();
    // The box follows the new ring's parent, so it goes from 400 x 400 to the holder's 300 x 100.
    // Null for the knob and the pointer is accepted here.
    stick->SetImage(other, nullptr, nullptr);
    EXPECT_EQ(stick->m_Trans_Bg.Get(), other->transform());
    EXPECT_EQ(stick->m_Collider->size(), Vector3(300, 100, 0));
    // The recognizer lives exactly while the joystick is enabled.
    ASSERT_NE(stick->m_PanRecognizer, nullptr);
    // Disabling drops the recognizer and enabling makes a new one, so a pointer to it must not be
    // kept across the switch.
    stick->SetEnabled(false);
    EXPECT_EQ(stick->m_PanRecognizer, nullptr);
    stick->SetEnabled(true);
    EXPECT_NE(stick->m_PanRecognizer, nullptr);
}

TEST_F(JoystickTest, TheKnobStaysOnTheRadiusAndTheRingMovesAsItsModeSays) {
    struct Case {
        JoystickModeEnum mode;
        float ringAfterFirst;  // x of the ring after the first pan event at +20
        float ringAfterFar;    // after the finger goes 120 past that
    };
    // With a radius of 80, the second move puts the finger 120 from the ring in each mode. Fix
    // leaves the ring at 0 and Free leaves it at 20, where the first event put it. Follow drags it
    // by the excess: 120 - 80 = 40, so 20 becomes 60 and the finger at 140 is again exactly 80
    // away.
    for (const Case& c : {Case{JoystickModeEnum::JME_Fix, 0, 0}, Case{JoystickModeEnum::JME_Free, 20, 20},
                          Case{JoystickModeEnum::JME_Follow, 20, 60}}) {
        // The framework runs SetUp once per test, so the loop restarts the fixture by hand for
        // each mode. The reports live in the fixture object and would carry over from the mode
        // before, hence the clear.
        loop().Reset();
        SetUp();
        reports.clear();
        UI_Joystick_Ctrl* stick = Make(c.mode);
        Down(Screen({0, 0}));
        MoveTo(Screen({20, 0}));  // past the 0.1 cm minimum: the first pan event
        EXPECT_NEAR(RingAt().x, c.ringAfterFirst, 1e-3f) << int(c.mode);
        // The target is counted from where the ring now stands, so x is 120 for Fix and 140 for
        // the other two.
        MoveTo(Screen({c.ringAfterFirst + 120, 0}));
        EXPECT_NEAR(RingAt().x, c.ringAfterFar, 1e-3f) << int(c.mode);
        ExpectNear(KnobAt(), Vector3(80, 0, 0), "knob on the rim");
        ASSERT_FALSE(reports.empty());
        // Power is a percentage of the radius and stops at 100, although the finger is at one and
        // a half times the radius.
        EXPECT_NEAR(reports.back().power, 100, 1e-3f);
        ExpectNear(reports.back().direction, Vector3(1, 0, 0));
        if (c.mode == JoystickModeEnum::JME_Follow) {
            EXPECT_NEAR(stick->m_Collider->center().x, 60, 1e-3f) << "the touch box moves with the ring";
        }
        // Purely horizontal: the pointer hides and the move is still reported.
        EXPECT_FALSE(pointer->gameObject()->activeSelf());
        Up();
    }
}

TEST_F(JoystickTest, ThePointerStretchesToTheKnobAndAFingerOnTheCentreReportsNothingToMove) {
    UI_Joystick_Ctrl* stick = Make(JoystickModeEnum::JME_Fix);
    Down(Screen({0, 0}));
    // The offset (72, 96) has length 120, so it is scaled by 80 / 120 to land on the rim.
    MoveTo(Screen({72, 96}));  // 120 out: the knob stops at (48, 64)
    ExpectNear(KnobAt(), Vector3(48, 64, 0));
    EXPECT_TRUE(pointer->gameObject()->activeSelf());
    // The pointer's width is the knob's distance from the centre: the root of 48² + 64² is 80.
    EXPECT_NEAR(pointer->rectTransform()->rect().width, 80, 1e-3f);
    // The angle to the knob is about 53.13 degrees. The pointer is turned half a circle from it,
    // to about -126.87.
    const float want = std::atan2(64.0f, 48.0f) * 57.29578f - 180;
    const Quaternion expected = Quaternion::Euler(Vector3(0, 0, want));
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is what has to be 1.
    EXPECT_NEAR(std::abs(Quaternion::Dot(pointer->transform()->localRotation(), expected)), 1, 1e-4f);
    // The screen's vertical axis is reported as z: 48 / 80 gives x = 0.6, 64 / 80 gives z = 0.8,
    // and y stays 0.
    ExpectNear(stick->Direction(), Vector3(0.6f, 0, 0.8f));
    MoveTo(Screen({24, 32}));  // inside: knob follows exactly
    ExpectNear(KnobAt(), Vector3(24, 32, 0));
    // The offset (24, 32) has length 40, half of the radius, hence 50.
    EXPECT_NEAR(stick->Power(), 50, 1e-3f);
    // At distance zero there is no direction to normalise, so the result must be a plain zero
    // vector and zero power.
    MoveTo(Screen({0, 0}));
    ExpectNear(stick->Direction(), Vector3::zero);
    EXPECT_FLOAT_EQ(stick->Power(), 0);
    EXPECT_FALSE(pointer->gameObject()->activeSelf());
}

TEST_F(JoystickTest, ReleaseZeroesTheDirectionKeepsThePowerAndFadesOut) {
    UI_Joystick_Ctrl* stick = Make(JoystickModeEnum::JME_Fix);
    Down(Screen({0, 0}));
    MoveTo(Screen({40, 0}));
    // The fade in starts at 0.15 on the first event and has run one frame of its half second.
    EXPECT_NEAR(ring->color().a, 0.15f + 0.85f / 30, 1e-3f);
    MoveTo(Screen({0, 40}));
    // Counted after the last move, so that a report sent by the release itself would show up as a
    // difference.
    const size_t before = reports.size();
    Up();
    EXPECT_EQ(reports.size(), before) << "no report on release";
    ExpectNear(stick->Direction(), Vector3::zero);
    // The last move was 40 out of 80, and that 50 outlives the release. A reader of Power()
    // therefore can't take a non-zero value as a sign that a finger is down.
    EXPECT_NEAR(stick->Power(), 50, 1e-3f);
    ExpectNear(KnobAt(), Vector3::zero);
    EXPECT_FALSE(stick->m_bInTouArea);
    EXPECT_FALSE(pointer->gameObject()->activeSelf());
    // Release frame plus 14 makes 15 of 30 frames, where the alpha is 0.075. The 16 frames that
    // follow go one past the end.
    Frame(14);  // with the release frame, a quarter second of the half-second fade
    EXPECT_NEAR(ring->color().a, 0.075f, 0.003f) << "half-way from 0.15 to 0";
    Frame(16);
    EXPECT_FLOAT_EQ(ring->color().a, 0);
    EXPECT_FLOAT_EQ(knob->color().a, 0);
}

TEST_F(JoystickTest, ADegenerateRadiusGivesNoPowerAndARaisingCallbackDoesNotStopTheJoystick) {
    // A radius of 0 leaves nothing to divide the distance by. Power has to come out as 0, not as
    // infinity or NaN.
    UI_Joystick_Ctrl* stick = Make(JoystickModeEnum::JME_Fix, 0);
    int calls = 0;
    // This replaces the recorder set by Make, so `reports` stays empty in this test and `calls`
    // does the counting.
    stick->OnJoystickMoveFunc = [&](Vector3, float) {
        ++calls;
        throw std::runtime_error("consumer broke");
    };
    // Set after the joystick woke, which is early enough, since the fade in starts with the first
    // pan event.
    stick->m_HideTime = 0;
    Down(Screen({0, 0}));
    MoveTo(Screen({30, 40}));
    MoveTo(Screen({60, 40}));
    // Two moves give two calls, so the exception from the first did not keep the second from being
    // sent.
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(stick->Power(), 0);
    EXPECT_TRUE(log->CountPart("consumer broke") >= 2);
    Frame();
    EXPECT_FLOAT_EQ(ring->color().a, 1) << "a fade of no length still ends";
    EXPECT_EQ(calls, 3) << "a finger held still is reported every frame";
    // Without images the joystick still follows and reports.
    stick->SetImage(nullptr, nullptr, nullptr);
    // This move makes the fourth call, although there is no ring, knob or pointer left to place.
    MoveTo(Screen({90, 40}));
    EXPECT_EQ(calls, 4);
    Up();
}

TEST_F(JoystickTest, AJoystickTemplateCarriesItsImagesModeAndRadius) {
    // Builds the JSON of one node. `rest` is pasted in as further members of the object, so it
    // must bring its own keys, such as components and children.
    auto rect = [](const char* name, const char* size, const std::string& rest) {
        return std::string(R"({"name":")") + name + R"(","transform":{"type":"RectTransform","fields":{"sizeDelta":)" +
               size + "}}," + rest + "}";
    };
    // The joystick's fields refer to the ids 11, 12 and 13, which appear only further down among
    // the children, so the references point forward in the document.
    const std::string doc =
        R"({"format":"krel-template","version":1,"root":)" +
        rect("Joystick", "[300,200]",
             R"("components":[{"type":"UI_Joystick_Ctrl","fields":{"m_eMode":0,"m_Radium":50,"m_HideTime":0.2,
                 "Image_Bg":{"ref":11},"Image_Fg":{"ref":12},"Image_Point":{"ref":13}}}],"children":[)" +
                 rect("Bg", "[200,200]",
                      R"("components":[{"type":"Image","id":11}],"children":[)" +
                          rect("Fg", "[60,60]", R"("components":[{"type":"Image","id":12}])") + "," +
                          rect("Point", "[10,20]", R"("components":[{"type":"Image","id":13}])") + "]") +
                 "]") +
        "}";
    auto proto = Prototype::Load(doc);
    ASSERT_NE(proto, nullptr);
    GameObject* go = Instantiate(proto.get(), canvas->transform(), false);
    auto* stick = go->GetComponent<UI_Joystick_Ctrl>();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->m_eMode, JoystickModeEnum::JME_Fix);
    EXPECT_FLOAT_EQ(stick->m_Radium, 50);
    EXPECT_FLOAT_EQ(stick->m_HideTime, 0.2f);
    // Nobody called SetImage, so the cached transforms must have been filled from the template's
    // image references.
    ASSERT_NE(stick->m_Trans_Bg.Get(), nullptr);
    EXPECT_EQ(stick->m_Trans_Bg->gameObject()->name(), "Bg");
    EXPECT_EQ(stick->m_Trans_Fg->gameObject()->name(), "Fg");
    EXPECT_EQ(stick->m_RcTrans_Point->gameObject()->name(), "Point");
    EXPECT_EQ(stick->m_Collider->size(), Vector3(300, 200, 0));
    std::vector<float> powers;
    stick->OnJoystickMoveFunc = [&](Vector3, float p) { powers.push_back(p); };
    Down(Screen({0, 0}));
    MoveTo(Screen({0, 100}));
    ASSERT_FALSE(powers.empty());
    // The finger is 100 up with a radius of 50, so power stops at 100 and the knob at 50.
    EXPECT_FLOAT_EQ(powers.back(), 100);
    ExpectNear(stick->m_Trans_Fg->localPosition(), Vector3(0, 50, 0));
    Up();
}

}  // namespace
}  // namespace krel::test
