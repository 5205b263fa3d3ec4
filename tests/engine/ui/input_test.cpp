/*
 * Drives the input layer with injected touches, keys, wheel turns and script lines, then checks
 * what a game would read back. An injected change shows up when Step runs a frame, so the tests
 * inject, step and then read. The later tests reach the same state through JSON:
 * InputScript::Apply takes a single line, while Load and CommandLine::RunFrames play a file. Input
 * is static and shared, so the loop over script cases resets it by hand before each line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "UiFixture.h"
#include "engine/core/CommandLine.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TempDir.h"

using namespace engine;
using krel::test::UiFixture;

class InputTest : public UiFixture {};

// A finger's clock restarts when its touch changes, not on frames where it rests, so deltaTime can
// span several frames.
TEST_F(InputTest, TouchesCarryTheTimeSinceTheirFingerLastChanged) {
    Input::BeginTouch(3, Vector2(10, 10));
    Step(0.1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).deltaTime, 0);
    Step(0.25);  // held still
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero);
    Input::MoveTouch(3, Vector2(20, 10));
    Input::MoveTouch(3, Vector2(30, 10));  // two moves in one frame: one change
    Step(0.5);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // Measured from the position last reported, not from the first of the two moves: 30 - 10 = 20.
    EXPECT_EQ(t.deltaPosition, Vector2(20, 0));
    // The resting frame counts too: 0.25 + 0.5 = 0.75. A clock restarted at Stationary would give
    // 0.5.
    EXPECT_NEAR(t.deltaTime, 0.75f, 1e-5f);
    Input::MoveTouch(3, Vector2(31, 10));
    Step(0.125);
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 0.125f, 1e-5f);
    Input::EndTouch(3);
    Step(0.125);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The move one frame earlier was the last change, so lifting the finger reports that single
    // frame of 0.125.
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 0.125f, 1e-5f);
    // An ended touch stays readable for one frame; the step after it takes the touch off the list.
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, WheelKeysAccelerometerAndCompositionLatchPerFrame) {
    EXPECT_TRUE(Input::touchSupported());
    Input::SetTouchSupported(false);
    EXPECT_FALSE(Input::touchSupported());

    Input::ScrollMouseWheel(0.5f);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);  // not before the input step
    Step();
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.5f);
    // An axis name that is not known reads as 0 instead of failing.
    EXPECT_EQ(Input::GetAxis("Horizontal Nonsense"), 0);
    // The wheel is an amount per frame, so a frame without scrolling reads 0 again. Acceleration
    // and the composition string, further down, hold their value instead.
    Step();
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);

    // Control+A: one key event carrying Control.
    Input::PressKey('a', u'a', KeyModifiers{.control = true});
    Step();
    ASSERT_EQ(Input::keyEvents().size(), 1u);
    const KeyEvent e = Input::keyEvents()[0];
    EXPECT_EQ(e.type, KeyEvent::Type::KeyDown);
    EXPECT_EQ(e.keyCode, 'a');
    EXPECT_EQ(e.character, u'a');
    EXPECT_TRUE(e.control);
    EXPECT_FALSE(e.command || e.alt || e.shift);
    EXPECT_TRUE(Input::GetKeyDown('a'));
    EXPECT_TRUE(Input::GetKey('a'));
    Input::PressKey('a');  // already held: nothing
    Step();
    EXPECT_TRUE(Input::keyEvents().empty());
    // GetKeyDown marks the frame of the press alone, while GetKey stays true until the release is
    // latched.
    EXPECT_FALSE(Input::GetKeyDown('a'));
    EXPECT_TRUE(Input::GetKey('a'));
    Input::ReleaseKey('a');
    Step();
    EXPECT_TRUE(Input::GetKeyUp('a'));
    EXPECT_FALSE(Input::GetKey('a'));
    ASSERT_EQ(Input::keyEvents().size(), 1u);
    EXPECT_EQ(Input::keyEvents()[0].type, KeyEvent::Type::KeyUp);

    Input::SetAcceleration(Vector3(0.1f, -0.2f, -1));
    Step();
    Step();
    EXPECT_EQ(Input::acceleration(), Vector3(0.1f, -0.2f, -1));  // holds until changed

    Input::SetCompositionString("ni hao");
    Step();
    EXPECT_EQ(Input::compositionString(), "ni hao");
    Step();
    EXPECT_EQ(Input::compositionString(), "ni hao");
    Input::SetCompositionString("");
    Step();
    EXPECT_EQ(Input::compositionString(), "");
}

TEST_F(InputTest, ScriptLinesAreCheckedWholeAndBadOnesAreDropped) {
    struct Case {
        const char* line;
        const char* error;  // part of the error line, or null when accepted
    };
    // The refusals come from different stages. NaN is not a JSON token, so that line already fails
    // to parse; 1e999 is well-formed JSON but too large for a double, so it is the check for
    // finite numbers that refuses it. The remaining lines parse, and fail on what their fields
    // mean.
    const Case cases[] = {
        {R"({"touches": [{"id": 0, "phase": "began", "x": 5, "y": 6}]})", nullptr},
        {"", nullptr},
        {"[1, 2]", "line 1: not a JSON object"},
        {"{not json", "line 1: not a JSON object"},
        {R"({"touches": [{"id": 0, "phase": "began", "x": NaN, "y": 6}]})", "line 1: not a JSON object"},
        {R"({"touches": [{"id": 0, "phase": "began", "x": 1e999, "y": 6}]})", "line 1: a number is not finite"},
        {R"({"wheel": -1e999})", "line 1: a number is not finite"},
        {R"({"touches": [{"id": 0, "phase": "pressed", "x": 5, "y": 6}]})", "line 1: unknown phase \"pressed\""},
        {R"({"touches": [{"id": -1, "phase": "began", "x": 5, "y": 6}]})", "line 1: finger id -1 is below 0"},
        {R"({"touches": [{"id": 0, "phase": "moved"}]})", "line 1: a moved touch has no x and y"},
        {R"({"keys": [{"code": 97, "char": "ab"}]})", "line 1: a key's char is not one character"},
        {R"({"mouse": {"down": [3]}})", "line 1: mouse down holds a button other than 0, 1 or 2"},
    };
    for (const Case& k : cases) {
        // Loop, input and log start afresh for each line, so the touches and errors counted below
        // belong to this case and not to the one before.
        loop().Reset();
        Input::ResetForTests();
        log->Clear();
        // A good touch first in the line: a refused line injects none of it.
        std::string line = k.line;
        const bool ok = InputScript::Apply(line, 1, "t.jsonl");
        // Events are latched by a frame. Without this step the checks for no touch and no wheel
        // would pass even if a refused line had injected something.
        Step();
        EXPECT_EQ(ok, k.error == nullptr) << k.line;
        if (k.error) {
            // The message is put together from the file name and line number handed to Apply, the
            // reason from the table, and a fixed ending.
            EXPECT_TRUE(log->HasPart("input script t.jsonl " + std::string(k.error) + "; its events are dropped"))
                << k.line;
            EXPECT_EQ(Input::touchCount(), 0) << k.line;
            EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0) << k.line;
        } else {
            EXPECT_EQ(log->Count(LogType::Error), 0u) << k.line;
        }
    }
    // One finger twice: the later entry, with a warning.
    loop().Reset();
    Input::ResetForTests();
    log->Clear();
    // A duplicate finger is not a refusal: Apply still returns true and the line's events count.
    EXPECT_TRUE(InputScript::Apply(
        R"({"touches": [{"id": 1, "phase": "began", "x": 1, "y": 1}, {"id": 1, "phase": "began", "x": 9, "y": 9}]})", 4,
        "t.jsonl"));
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(9, 9));
    EXPECT_TRUE(log->HasPart("input script t.jsonl line 4: finger 1 is listed twice; the later entry counts"));
}

TEST_F(InputTest, AScriptOfThreeFramesClicksAButtonInTheRunner) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Canvas* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    Image* img = MakeImage("Button", canvas->gameObject(), Vector2::zero, Vector2(400, 200));
    img->gameObject()->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });

    krel::test::TempDir dir;
    const std::string path = (dir.path() / "input.jsonl").string();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before Load opens it.
    std::ofstream(path) << R"({"touches": [{"id": 0, "phase": "began", "x": 540, "y": 960}]})" << "\n"
                        << "not a frame\n"
                        << R"({"touches": [{"id": 0, "phase": "ended", "x": 541, "y": 961}], "wheel": 0.5})" << "\n";
    CommandLineOptions options = CommandLine::Parse({"--input", path, "--frames", "4", "--fast"});
    ASSERT_TRUE(options.inputScript);
    // Load succeeds although the second line is bad; one bad line does not cost the whole script.
    ASSERT_TRUE(InputScript::Load(*options.inputScript));
    EXPECT_EQ(CommandLine::RunFrames(options), 4);
    // The finger goes down at (540, 960) and comes up at (541, 961), still on the button. The bad
    // line between them loses just its own events, so the press survives it and makes one click.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log->HasPart("input script " + path + " line 2: not a JSON object; its events are dropped"));

    // A file that cannot be read is reported by a false result and a log entry, not by an
    // exception.
    EXPECT_FALSE(InputScript::Load((dir.path() / "missing.jsonl").string()));
    EXPECT_TRUE(log->HasPart("missing.jsonl: cannot be read"));
    EXPECT_THROW(CommandLine::Parse({"--input", ""}), CommandLineError);
}
