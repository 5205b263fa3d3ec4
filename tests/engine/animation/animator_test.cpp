// Animators: states on layers, parameters, instant transitions tested after time moved, controller records.
#include <gtest/gtest.h>

#include <limits>

#include "AnimFixture.h"
#include "engine/content/AssetReaders.h"

using namespace engine;

namespace krel::test {
namespace {

using Json = nlohmann::json;

// An opening panel: "Open" once, then "Default" when "Stop" is set; "Go" hops along a chain; "Hold" leaves at
// its end.
Json DoorRecord() {
    // "Default" is listed first, so defaultState is needed to begin in "Open". A transition
    // without "from" may be taken from any state. Level starts at 2, which keeps the way from Hot
    // to Low closed until a test changes it, and Heat starts at 0.5, below the 0.9 that leads to
    // Hot.
    return Json::parse(R"({
      "parameters": [{"name": "Stop", "type": "bool"}, {"name": "Go", "type": "trigger"},
                     {"name": "Level", "type": "int", "default": 2}, {"name": "Heat", "type": "float", "default": 0.5}],
      "layers": [{"name": "Base", "defaultState": "Open",
                  "states": [{"name": "Default", "length": 1, "loop": true}, {"name": "Open", "length": 0.5},
                             {"name": "A", "length": 1}, {"name": "B", "length": 1}, {"name": "C", "length": 1},
                             {"name": "Hold", "length": 0.5}, {"name": "Hot", "length": 1}, {"name": "Low", "length": 1}],
                  "transitions": [
                    {"from": "Open", "to": "Default", "conditions": [{"parameter": "Stop", "mode": "true"}]},
                    {"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]},
                    {"from": "B", "to": "C", "conditions": [{"parameter": "Go"}]},
                    {"from": "Hold", "to": "Default", "exitTime": 1.0},
                    {"to": "Hot", "conditions": [{"parameter": "Heat", "mode": "greater", "value": 0.9}]},
                    {"from": "Hot", "to": "Low", "conditions": [{"parameter": "Level", "mode": "notEqual", "value": 2}]}]}]})");
}

class AnimatorTest : public AnimFixture {
protected:
    // Each call parses a new controller, so tests cannot affect one another through a shared one.
    Animator* Door() {
        auto* a = GameObject::Create("Door")->AddComponent<Animator>();
        a->SetRuntimeAnimatorController(MakeController(DoorRecord()));
        return a;
    }
    // Reads layer 0, the only layer of the records used in this file.
    static std::string State(Animator* a) { return a->GetCurrentAnimatorStateInfo(0).name; }
};

TEST_F(AnimatorTest, OpenThenDefaultWhenStopIsSet) {
    Animator* a = Door();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Open"));
    Step(0.25);
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_FALSE(info.loop);
    Step(0.25);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    // "Open" does not loop, but its time is not held at the end: 0.75 s over a length of 0.5 gives
    // 1.5.
    Step(0.25);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f) << "grows past 1";
    // The parameter changes at once while the state waits for the next advance, so the name
    // checked right after is still "Open".
    a->SetBool("Stop", true);
    EXPECT_TRUE(a->GetBool("Stop"));
    EXPECT_EQ(State(a), "Open");
    // Time moves first and transitions are tested afterwards. The frame's 1/60 s is therefore
    // spent in "Open", and "Default" begins at exactly 0.
    Step(1.0 / 60);
    EXPECT_EQ(State(a), "Default");
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).loop);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("Open"));
}

// One bool alone, its false test, and two bools that must both hold: each way out waits for exactly its values.
TEST_F(AnimatorTest, BoolConditionsHoldAloneAndTogether) {
    auto* a = GameObject::Create("Gate")->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(MakeController(Json::parse(R"({
      "parameters": [{"name": "A", "type": "bool"}, {"name": "B", "type": "bool"}],
      "layers": [{"states": [{"name": "S0", "length": 1, "loop": true}, {"name": "S1", "length": 1, "loop": true},
                             {"name": "S2", "length": 1, "loop": true}, {"name": "S3", "length": 1, "loop": true}],
                  "transitions": [{"from": "S0", "to": "S1", "conditions": [{"parameter": "A"}]},
                                  {"from": "S1", "to": "S2", "conditions": [{"parameter": "A", "mode": "false"}]},
                                  {"from": "S2", "to": "S3", "conditions": [{"parameter": "A"}, {"parameter": "B"}]}]}]})")));
    struct Case {
        bool a, b;
        const char* state;
    };
    // The animator is not reset between rows, so each row starts in the state the one before left
    // and the order matters. With A and B both true, S1 stays, because its way out needs A false;
    // the same values in the last row lead from S2 to S3. The two rows before that set only one of
    // the bools and must not move it.
    const Case cases[] = {{false, false, "S0"}, {true, false, "S1"}, {true, true, "S1"}, {false, true, "S2"},
                          {false, true, "S2"}, {true, false, "S2"}, {true, true, "S3"}};
    for (const Case& c : cases) {
        a->SetBool("A", c.a);
        a->SetBool("B", c.b);
        Step(0.1f);
        EXPECT_EQ(State(a), c.state) << "A=" << c.a << " B=" << c.b;
    }
}

TEST_F(AnimatorTest, ATriggerIsUsedUpByTheTransitionThatTakesIt) {
    Animator* a = Door();
    // Play enters "A" directly; no transition leads there from "Open".
    a->Play("A", 0, 0);
    a->SetTrigger("Go");
    // B also has a way out on Go, but the move from A to B has consumed the trigger, so the chain
    // does not run on to C in this frame or in the three after it.
    Step(0.25);
    EXPECT_EQ(State(a), "B");
    Step(0.25, 3);
    EXPECT_EQ(State(a), "B") << "one trigger, one move";
    // Set and reset between two frames, the trigger is never seen by a transition test.
    a->SetTrigger("Go");
    a->ResetTrigger("Go");
    Step(0.25);
    EXPECT_EQ(State(a), "B");
}

TEST_F(AnimatorTest, ExitTimeFloatAndIntConditionsAndPlayFromANormalisedTime) {
    Animator* a = Door();
    // Hold is 0.5 s long, so the first frame reaches normalised time 0.5 and the second reaches
    // 1.0, its exitTime. That transition has no conditions; time alone opens it.
    a->Play("Hold", 0, 0);
    Step(0.25);
    EXPECT_EQ(State(a), "Hold");
    Step(0.25);
    EXPECT_EQ(State(a), "Default") << "leaves at normalised time 1";

    a->SetFloat("Heat", 1.0f);
    Step(0.25);
    EXPECT_EQ(State(a), "Hot") << "from any state";
    // Heat is still above 0.9, so the transition from any state still matches, but it is skipped
    // while its target is the current state.
    Step(0.25);
    EXPECT_EQ(State(a), "Hot") << "not into itself again";
    // Level 3 differs from 2 and opens the way to Low. Heat is lowered as well, so that the
    // transition from any state no longer holds and cannot pull the animator back to Hot.
    a->SetInteger("Level", 3);
    a->SetFloat("Heat", 0.0f);
    Step(0.25);
    EXPECT_EQ(State(a), "Low");
    EXPECT_EQ(a->GetInteger("Level"), 3);

    // Layer -1 names no particular layer, and the state is still found by its name. The change
    // shows at once, without a frame in between, and starts half way through.
    a->Play("A", -1, 0.5f);
    EXPECT_EQ(State(a), "A");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStillAndGoesOnFromWhereItWas) {
    Animator* a = Door();
    // A frame of 0.125 s at speed 2 counts as 0.25 s, half of Open's 0.5 s.
    a->SetSpeed(2);
    Step(0.125);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // While disabled, four frames neither move time nor test transitions, although Stop now allows
    // one.
    a->SetEnabled(false);
    a->SetBool("Stop", true);
    Step(0.25, 4);
    EXPECT_EQ(State(a), "Open");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    a->SetEnabled(true);
    EXPECT_TRUE(a->GetBool("Stop")) << "parameters are kept";
    // The value set while disabled takes effect on the first advance after enabling.
    Step(0.125);
    EXPECT_EQ(State(a), "Default");
    // "Default" was entered with time 0 in the frame before, so at speed 0 it must still read 0.
    a->SetSpeed(0);
    Step(0.25);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "speed 0 holds time";
}

TEST_F(AnimatorTest, BadParametersAndNaNAreWarnedOrRefused) {
    Animator* a = Door();
    a->SetBool("Missing", true);
    EXPECT_TRUE(log->Has(LogType::Warning, "Animator parameter 'Missing' does not exist"));
    // Stop exists but is a bool. The message differs from the one for an unknown name, so a
    // misspelt parameter can be told from a mistyped one.
    a->SetFloat("Stop", 1.0f);
    EXPECT_TRUE(log->Has(LogType::Warning, "Animator parameter 'Stop' is not a float"));
    // Reading an unknown parameter gives false, and the earlier SetBool did not create it.
    EXPECT_FALSE(a->GetBool("Missing"));
    a->Play("Nowhere");
    EXPECT_TRUE(log->HasPart("'Nowhere'"));
    // A NaN taken into a running time would stay there, since every sum with it is NaN again. Each
    // of the three calls must log an error and leave the old value: speed 1, state "Open" and the
    // default Heat of 0.5.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    a->SetSpeed(nan);
    a->Play("A", 0, nan);
    a->SetFloat("Heat", nan);
    EXPECT_EQ(log->Count(LogType::Error), 3u);
    EXPECT_EQ(a->speed(), 1.0f);
    EXPECT_EQ(State(a), "Open");
    EXPECT_FLOAT_EQ(a->GetFloat("Heat"), 0.5f);
    // Without a controller everything is quiet.
    auto* bare = GameObject::Create("Bare")->AddComponent<Animator>();
    Step(0.25);
    EXPECT_EQ(bare->GetCurrentAnimatorStateInfo(0).name, "");
}

TEST_F(AnimatorTest, ControllerRecordsNameWhatIsWrong) {
    struct Case {
        const char* record;
        const char* error;
    };
    // Each record holds a single mistake, so the message can only be about that one. The first row
    // is used again below through the asset reader.
    const Case cases[] = {
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Gone"}]}]})",
         "controller transition names unknown state 'Gone'"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "Nope", "to": "A"}]}]})",
         "controller transition names unknown state 'Nope'"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "Run"}]}]}]})",
         "controller transition names unknown parameter 'Run'"},
        {R"({"parameters": [{"name": "F", "type": "float"}],
             "layers": [{"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "F", "mode": "true"}]}]}]})",
         "controller condition on 'F' has mode 'true' that does not fit its type"},
        {R"({"layers": [{"defaultState": "Z", "states": [{"name": "A"}]}]})", "controller default state 'Z' is unknown"},
        {R"({"parameters": [{"name": "P", "type": "vector"}]})", "controller parameter 'P' has unknown type 'vector'"},
        {R"({"layers": [{"states": [{"name": "A", "length": -1}]}]})",
         "controller state 'A' has a length that is not a number >= 0"},
    };
    for (const Case& c : cases) {
        std::string error;
        // A failed parse returns null and fills error. The string is new for each row, so a
        // message from an earlier row cannot pass for this one.
        EXPECT_EQ(RuntimeAnimatorController::Parse(Json::parse(c.record), error), nullptr) << c.record;
        EXPECT_EQ(error, c.error);
    }
    // Through the asset reader, the same words.
    AssetSource source;
    source.name = "Door";
    source.classId = ClassId::RuntimeAnimatorController;
    // The reader is given the raw text, so this way also covers turning bytes into JSON before the
    // record is checked.
    source.bytes = cases[0].record;
    std::string error;
    EXPECT_EQ(AssetReaders::Read(source, error), nullptr);
    EXPECT_EQ(error, cases[0].error);
}

TEST_F(AnimatorTest, StateClipsFireEventsOnEachLoop) {
    // The state has no length or loop of its own; both come from its clip, and wrapMode "Loop" is
    // what makes the state report loop below.
    Json record = Json::parse(R"({"layers": [{"states": [{"name": "Run",
        "clip": {"length": 1, "wrapMode": "Loop", "events": [{"time": 0.5, "functionName": "Step"}]}}]}]})");
    auto* a = GameObject::Create("Runner")->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(MakeController(record));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).loop);
    Step(0.25, 9);  // 2.25 s: two passes of 0.5
    // Nothing on this object receives "Step", so the warning itself shows that the event fired. It
    // comes due at 0.5 s and 1.5 s but is reported once.
    EXPECT_EQ(log->Count(LogType::Warning), 1u) << "no receiver: one warning for the clip";
    // A looping state also counts its rounds: 2.25 means two full passes and a quarter, not a time
    // wrapped back to 0.25.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.25f);
}

}  // namespace
}  // namespace krel::test
