// Legacy animation states on the virtual clock: wrap modes, fades, queues, speeds and the frame they end in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnimFixture.h"
#include "engine/animation/AnimationEvents.h"
#include "engine/scene/Instantiate.h"

using namespace engine;

namespace krel::test {
namespace {

using Json = nlohmann::json;

class LegacyAnimationTest : public AnimFixture {};

// Reads IsPlaying in its own Update and LateUpdate, every frame.
class PlayWatcher : public Behaviour {
public:
    // Set animation and state before the first Step, because both callbacks dereference the
    // pointer without a check.
    Animation* animation = nullptr;
    std::string state;
    // Each callback appends one answer, so back() is what was seen in the latest frame. The two
    // lists may differ in length, since a component added in mid-run can miss an Update.
    std::vector<bool> early, late;
    void Update() override { early.push_back(animation->IsPlaying(state)); }
    void LateUpdate() override { late.push_back(animation->IsPlaying(state)); }
};

TEST_F(LegacyAnimationTest, OnceEndsInTheFrameThatReachesItsLengthAndRewindPlaysFromZero) {
    Animation* a = Animated({MakeClip("Open", {{"length", 1.0}, {"wrapMode", "Once"}})});
    auto* w = a->gameObject()->AddComponent<PlayWatcher>();
    w->animation = a;
    w->state = "Open";
    ASSERT_TRUE(a->Play("Open"));
    // Three steps bring the state to 0.75 of its 1 s. The fourth step below reaches 1.0 exactly,
    // and that is enough to end it: the end does not wait for a frame beyond the length.
    Step(0.25, 3);
    EXPECT_TRUE(a->IsPlaying("Open"));
    EXPECT_FLOAT_EQ(a->GetState("Open")->time(), 0.75f);
    EXPECT_FLOAT_EQ(a->GetState("Open")->normalizedTime(), 0.75f);
    Step(0.25);
    EXPECT_FALSE(a->IsPlaying("Open"));
    EXPECT_FALSE(a->isPlaying());
    // Ending a Once state also rewinds it, so time reads 0 and not the 1.0 it reached.
    EXPECT_EQ(a->GetState("Open")->time(), 0.0f);
    // The watcher was added while playing: its first Update is in the second frame.
    ASSERT_EQ(w->late.size(), 4u);
    // The state ends between Update and LateUpdate of one frame, so the two callbacks disagree in
    // that frame. Code that polls IsPlaying in Update learns of the end one frame later.
    EXPECT_TRUE(w->early.back()) << "the every-frame callbacks of the last frame still see it playing";
    EXPECT_FALSE(w->late.back()) << "the late callbacks of that frame see it ended";

    a->Play("Open");
    Step(0.25, 2);
    // Two steps have moved the state to 0.5. With the rewind, the next step lands on 0.25; without
    // it, a state that ran on would read 0.75.
    a->Rewind();
    a->Play("Open");
    Step(0.25);
    EXPECT_FLOAT_EQ(a->GetState("Open")->time(), 0.25f);
}

TEST_F(LegacyAnimationTest, WrapModesOnTheStateOrTheClip) {
    struct Case {
        const char* clipWrap;
        // Default here means that the clip's own wrap mode decides; another value overrides the
        // clip.
        WrapMode stateWrap;
        // Number of 0.25 s steps, so 5 frames are 1.25 s on a clip of 1 s.
        int frames;
        bool playing;
        float time;
    };
    const Case cases[] = {
        {"Loop", WrapMode::Default, 5, true, 0.25f},          // 1.25 wraps to 0.25
        {"Once", WrapMode::Loop, 5, true, 0.25f},             // the state's own mode wins
        {"ClampForever", WrapMode::Default, 6, true, 1.0f},   // holds its end and plays on
        {"Default", WrapMode::Default, 4, false, 0.0f},       // a Default clip plays Once
        {"Loop", WrapMode::Once, 4, false, 0.0f},
        {"PingPong", WrapMode::Default, 5, true, 0.75f},      // turns back at 1
        {"PingPong", WrapMode::Default, 9, true, 0.25f},      // and again at 0
    };
    for (const Case& c : cases) {
        Animation* a = Animated({MakeClip("C", {{"length", 1.0}, {"wrapMode", c.clipWrap}})});
        a->GetState("C")->SetWrapMode(c.stateWrap);
        a->Play("C");
        // For PingPong, 5 frames give 1.25 s, which reflects at the end to 2 - 1.25 = 0.75. 9
        // frames give 2.25 s, which has turned again at 0 and reads 0.25.
        Step(0.25, c.frames);
        SCOPED_TRACE(std::string(c.clipWrap) + " state " + std::to_string(int(c.stateWrap)));
        EXPECT_EQ(a->IsPlaying("C"), c.playing);
        EXPECT_NEAR(a->GetState("C")->time(), c.time, 1e-5);
        // The object stays in the scene after its case, so it is switched off to keep it from
        // advancing while later cases step the same clock.
        a->gameObject()->SetActive(false);
    }
}

TEST_F(LegacyAnimationTest, CrossFadeMovesWeightsLinearlyAndStopsTheFadedState) {
    // Both clips last 5 s, far longer than the 0.75 s stepped here, so a state that stops was
    // stopped by the fade and not by its own end.
    Animation* a = Animated({MakeClip("a", {{"length", 5.0}}), MakeClip("b", {{"length", 5.0}})});
    a->Play("a");
    Step(0.25);
    a->CrossFade("b", 0.5f);
    // Half of the 0.5 s fade has passed: the old state has dropped from 1 to 0.5 while the new one
    // has risen from 0 to 0.5.
    Step(0.25);
    EXPECT_FLOAT_EQ(a->GetState("a")->weight(), 0.5f);
    EXPECT_FLOAT_EQ(a->GetState("b")->weight(), 0.5f);
    EXPECT_TRUE(a->IsPlaying("a"));
    // The fade is complete. The faded state is stopped, not left running at weight 0.
    Step(0.25);
    EXPECT_FALSE(a->IsPlaying("a"));
    EXPECT_TRUE(a->IsPlaying("b"));
    EXPECT_FLOAT_EQ(a->GetState("b")->weight(), 1.0f);
    // The new state's clock starts with the CrossFade call, so it reads two steps, 0.5 s, and not
    // the 0.75 s since the first Play.
    EXPECT_FLOAT_EQ(a->GetState("b")->time(), 0.5f);
}

TEST_F(LegacyAnimationTest, CrossFadeQueuedWaitsForTheOthersOrStartsAtOnce) {
    Animation* a = Animated({MakeClip("Born", {{"length", 1.0}}), MakeClip("Idle", {{"length", 2.0}, {"wrapMode", "Loop"}})});
    a->Play("Born");
    // The returned pointer is the component's own state, not a queued copy, so callers may set it
    // up before it starts.
    EXPECT_EQ(a->CrossFadeQueued("Idle", 0.0f), a->GetState("Idle"));
    // The clip ahead in the queue has played 0.75 of its 1 s, so the queued state must still be
    // waiting.
    Step(0.25, 3);
    EXPECT_FALSE(a->IsPlaying("Idle"));
    Step(0.25);
    EXPECT_FALSE(a->IsPlaying("Born"));
    EXPECT_TRUE(a->IsPlaying("Idle"));
    EXPECT_EQ(a->GetState("Idle")->time(), 0.0f) << "starts in the frame the other ended, from 0";

    a->Play("Born");
    // PlayNow skips the queue, and a fade of 0 s swaps the states inside the call: the checks
    // below pass without a Step.
    a->CrossFadeQueued("Idle", 0.0f, QueueMode::PlayNow);
    EXPECT_TRUE(a->IsPlaying("Idle"));
    EXPECT_FALSE(a->IsPlaying("Born"));
    EXPECT_EQ(a->CrossFadeQueued("Nope", 0.1f), nullptr);
}

TEST_F(LegacyAnimationTest, PlayStopsItsLayerAndStopByNameLeavesTheOthers) {
    Animation* a = Animated({MakeClip("Idle", {{"length", 1.0}, {"wrapMode", "Loop"}}),
                             MakeClip("Walk", {{"length", 1.0}, {"wrapMode", "Loop"}}),
                             MakeClip("Wave", {{"length", 1.0}, {"wrapMode", "Loop"}})});
    // The layer must be set before Play. States start in the same layer, where playing this one
    // would stop Idle.
    a->GetState("Wave")->SetLayer(1);
    a->Play("Idle");
    a->Play("Wave");
    EXPECT_TRUE(a->IsPlaying("Idle")) << "another layer";
    // Play with its default mode clears just the layer of the state it starts: Idle in layer 0
    // stops, Wave in layer 1 goes on.
    a->Play("Walk");
    EXPECT_FALSE(a->IsPlaying("Idle"));
    EXPECT_TRUE(a->IsPlaying("Wave"));
    a->Stop("Walk");
    EXPECT_FALSE(a->IsPlaying("Walk"));
    EXPECT_TRUE(a->IsPlaying("Wave"));
    // StopAll reaches across layers, so the state in layer 1 ends too.
    a->Play("Idle", PlayMode::StopAll);
    EXPECT_FALSE(a->IsPlaying("Wave"));
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    // An unknown name is reported twice: by the false result and by a log line that quotes the
    // name.
    EXPECT_FALSE(a->Play("Missing"));
    EXPECT_TRUE(log->HasPart("'Missing'"));
}

TEST_F(LegacyAnimationTest, SpeedScalesTimeAndZeroOrNegativeSpeedsHoldOrRewind) {
    Animation* a = Animated({MakeClip("Atk", {{"length", 1.0}})});
    a->GetState("Atk")->SetSpeed(1.5f);
    a->Play("Atk");
    // 39 frames at speed 1.5 make 39/60 x 1.5 = 0.975 s, just short of the end. Two more make
    // 1.025 s. The counts lie on either side of frame 40, where the sum is 1 s, so float rounding
    // cannot decide the result.
    Step(1.0 / 60, 39);
    EXPECT_TRUE(a->IsPlaying("Atk"));
    Step(1.0 / 60, 2);
    EXPECT_FALSE(a->IsPlaying("Atk")) << "1.5 x 40/60 reaches 1 s";

    a->Play("Atk");
    a->GetState("Atk")->SetTime(0.5f);
    // Speed 0 keeps the state playing with its time held, so a full second of steps leaves 0.5
    // unchanged.
    a->GetState("Atk")->SetSpeed(0);
    Step(0.25, 4);
    EXPECT_FLOAT_EQ(a->GetState("Atk")->time(), 0.5f);
    // Time now runs down from 0.5: one step gives 0.25 and the next reaches 0, which for a Once
    // state is an end just like its length.
    a->GetState("Atk")->SetSpeed(-1);
    Step(0.25);
    EXPECT_FLOAT_EQ(a->GetState("Atk")->time(), 0.25f);
    Step(0.25);
    EXPECT_FALSE(a->IsPlaying("Atk")) << "a Once state run backwards ends at 0";
}

TEST_F(LegacyAnimationTest, DefaultClipTemplateOrderAndClipList) {
    auto idle = MakeClip("Idle", {{"length", 1.0}});
    auto run = MakeClip("Run", {{"length", 1.0}});
    Animation* a = Animated({idle, run});
    // This counts states, not distinct clips: adding the same clip again below under a second name
    // raises it to 3.
    EXPECT_EQ(a->GetClipCount(), 2);
    EXPECT_EQ(a->GetStateAt(0)->name(), "Idle");
    EXPECT_EQ(a->GetState("Jump"), nullptr);
    a->Play();
    EXPECT_TRUE(a->IsPlaying("Idle")) << "the first state is the default";
    // SetClip changes what Play without a name starts; until then the first state in the list is
    // used.
    a->SetClip(run);
    a->Play();
    EXPECT_TRUE(a->IsPlaying("Run"));
    a->AddClip(idle, "Idle2");
    EXPECT_EQ(a->GetClipCount(), 3);
    EXPECT_EQ(a->GetState("Idle2")->clip(), idle.Get());
    // Removal goes by state name. Idle2 uses the same clip and stays, which leaves Run and Idle2.
    a->RemoveClip("Idle");
    EXPECT_EQ(a->GetClipCount(), 2);
    EXPECT_EQ(a->GetState("Idle"), nullptr);

    // Played when enabled.
    GameObject* go = GameObject::Create("Auto");
    // The object is inactive while the component is added and filled, so the clips are in place
    // when SetActive(true) enables it and starts the default state.
    go->SetActive(false);
    auto* b = go->AddComponent<Animation>();
    b->SetClips({idle});
    go->SetActive(true);
    EXPECT_TRUE(b->IsPlaying("Idle"));
}

TEST_F(LegacyAnimationTest, InactiveObjectsAndDisabledComponentsDoNotAdvance) {
    Animation* a = Animated({MakeClip("C", {{"length", 10.0}})});
    a->Play("C");
    Step(0.25);
    a->SetEnabled(false);
    Step(0.25);
    EXPECT_FLOAT_EQ(a->GetState("C")->time(), 0.25f);
    a->SetEnabled(true);
    GameObject* parent = GameObject::Create("Parent");
    a->transform()->SetParent(parent->transform());
    // The component's own object is still switched on; an inactive parent alone is enough to hold
    // the time.
    parent->SetActive(false);
    Step(0.25);
    EXPECT_FLOAT_EQ(a->GetState("C")->time(), 0.25f);
    parent->SetActive(true);
    Step(0.25);
    // Four steps ran but two were held. Held time is not made up afterwards, so 0.25 goes on to
    // 0.5.
    EXPECT_FLOAT_EQ(a->GetState("C")->time(), 0.5f);
}

TEST_F(LegacyAnimationTest, SampleIsRecordedAndZeroLengthClipsEndAtOnce) {
    Animation* a = Animated({MakeClip("Pose", {{"length", 2.0}}), MakeClip("Blink", {{"length", 0.0}})});
    a->Play("Pose");
    a->GetState("Pose")->SetTime(1.5f);
    // Sample records a pose at the current state time without a Step, so the 1.5 set above is read
    // back as it stands.
    a->Sample();
    ASSERT_EQ(AnimationSampler::Recorded().size(), 1u);
    EXPECT_EQ(AnimationSampler::Recorded()[0].target.Get(), a->gameObject());
    EXPECT_EQ(AnimationSampler::Recorded()[0].clip, a->GetState("Pose")->clip());
    EXPECT_FLOAT_EQ(AnimationSampler::Recorded()[0].time, 1.5f);

    // StopAll ends the pose that is still playing. The zero-length clip then ends in its first
    // step.
    a->Play("Blink", PlayMode::StopAll);
    Step(0.25);
    EXPECT_FALSE(a->IsPlaying("Blink"));
}

TEST_F(LegacyAnimationTest, NaNFromCallersIsRefusedWithAnErrorLine) {
    Animation* a = Animated({MakeClip("C", {{"length", 1.0}})});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AnimationState* s = a->GetState("C");
    // Each of the three calls with NaN is refused with one error line and changes nothing: speed
    // stays 1, time stays 0 and the cross fade does not start the state.
    s->SetSpeed(nan);
    s->SetTime(nan);
    a->CrossFade("C", nan);
    EXPECT_EQ(s->speed(), 1.0f);
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_FALSE(a->IsPlaying("C"));
    EXPECT_EQ(log->Count(LogType::Error), 3u);
    // A NaN that had been stored would spread into the time at the next step; a normal 0.25 shows
    // that none was kept.
    a->Play("C");
    Step(0.25);
    EXPECT_FLOAT_EQ(s->time(), 0.25f);
}

TEST_F(LegacyAnimationTest, CopiesKeepTheirStates) {
    Animation* a = Animated({MakeClip("Idle", {{"length", 1.0}}), MakeClip("Run", {{"length", 1.0}})});
    // The layer is set on the state and not on the clip, so the copy can show it only if states
    // are copied along with the clip list.
    a->GetState("Run")->SetLayer(1);
    GameObject* copy = Instantiate(a->gameObject());
    auto* b = copy->GetComponent<Animation>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->GetClipCount(), 2);
    EXPECT_EQ(b->GetState("Run")->layer(), 1);
    // The clip is shared: both states point to the same object.
    EXPECT_EQ(b->GetState("Run")->clip(), a->GetState("Run")->clip());
    EXPECT_FALSE(b->playAutomatically());
}

}  // namespace
}  // namespace krel::test
