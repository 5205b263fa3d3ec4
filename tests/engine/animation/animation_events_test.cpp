// Animation events reach the registered receivers of the animated object's enabled behaviours.
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/animation/AnimationEvents.h"

using namespace engine;

namespace krel::test {
namespace {

// One list for all sinks, in call order, with entries such as "a:int 7". Sharing it is what lets a
// test check the order between receivers as well as within one.
struct Calls {
    std::vector<std::string> seen;
};
// Kept outside the sinks so that the entries of a sink destroyed during a test can still be read
// afterwards.
Calls g_calls;

class EventSink : public Behaviour {
public:
    std::string tag = "sink";
    std::function<void()> onInt;  // runs inside the receiver
    // The call is recorded before onInt runs, so it is in the list even when the hook destroys
    // this very object.
    void TriggerAnimationEvent(int32_t id) {
        g_calls.seen.push_back(tag + ":int " + std::to_string(id));
        if (onInt) onInt();
    }
    // std::to_string prints six decimals, so 0.5 is recorded as "0.500000".
    void OnFloat(float v) { g_calls.seen.push_back(tag + ":float " + std::to_string(v)); }
    void OnText(const std::string& v) { g_calls.seen.push_back(tag + ":text " + v); }
    void OnNothing() { g_calls.seen.push_back(tag + ":none"); }
};

class AnimationEventsTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        // The list outlives each test, so it has to be emptied before the next one counts its
        // calls.
        g_calls = {};
        // The name given here is what a clip's functionName is matched against. The receiver's
        // parameter type decides which value arrives: intParameter, floatParameter,
        // stringParameter or none.
        AnimationEvents::Register<EventSink>("TriggerAnimationEvent", &EventSink::TriggerAnimationEvent);
        AnimationEvents::Register<EventSink>("OnFloat", &EventSink::OnFloat);
        AnimationEvents::Register<EventSink>("OnText", &EventSink::OnText);
        AnimationEvents::Register<EventSink>("OnNothing", &EventSink::OnNothing);
    }
    // Sinks on one object are called in the order they were added, and the expected lists rely on
    // that.
    EventSink* Sink(Animation* a, const std::string& tag) {
        auto* s = a->gameObject()->AddComponent<EventSink>();
        s->tag = tag;
        return s;
    }
};

TEST_F(AnimationEventsTest, IntEventReachesEveryEnabledReceiverOnceInTimeOrder) {
    // The records are deliberately out of order: 0.5, 0.4, 0.45, 0.5. They must fire by time, and
    // the two at 0.5 keep their order in the record, so the int comes before the empty call.
    Animation* a = Animated({MakeClip("Hit", {{"length", 1.0},
                                              {"events",
                                               {{{"time", 0.5}, {"functionName", "TriggerAnimationEvent"}, {"intParameter", 7}},
                                                {{"time", 0.4}, {"functionName", "OnFloat"}, {"floatParameter", 0.5}},
                                                {{"time", 0.45}, {"functionName", "OnText"}, {"stringParameter", "hey"}},
                                                {{"time", 0.5}, {"functionName", "OnNothing"}}}}})});
    Sink(a, "a");
    Sink(a, "b")->SetEnabled(false);
    Sink(a, "c");
    a->Play("Hit");
    Step(0.25);
    EXPECT_TRUE(g_calls.seen.empty());
    // This frame ends at exactly 0.5, and an event at the end of the span just covered belongs to
    // it, not to the next frame.
    Step(0.25);
    // Calls are grouped by event and then by receiver: a and c both get the float before either
    // gets the text. The disabled b appears nowhere.
    const std::vector<std::string> want = {"a:float 0.500000", "c:float 0.500000", "a:text hey", "c:text hey",
                                           "a:int 7",          "c:int 7",          "a:none",     "c:none"};
    EXPECT_EQ(g_calls.seen, want);
    // Four more frames lead to 1.5 s, well past the length of 1, where a looping clip would have
    // started to fire again.
    Step(0.25, 4);
    EXPECT_EQ(g_calls.seen.size(), want.size()) << "a Once clip passes its events once";
    EXPECT_EQ(log->Count(LogType::Warning), 0u);
}

TEST_F(AnimationEventsTest, LoopsFireAgainAndAnEventAtZeroFiresOnTheFirstAdvance) {
    Animation* a = Animated({MakeClip("Walk", {{"length", 1.0},
                                               {"wrapMode", "Loop"},
                                               {"events",
                                                {{{"time", 0.0}, {"functionName", "TriggerAnimationEvent"}, {"intParameter", 0}},
                                                 {{"time", 0.5}, {"functionName", "TriggerAnimationEvent"}, {"intParameter", 5}}}}})});
    Sink(a, "s");
    a->Play("Walk");
    Step(0.25);
    EXPECT_EQ(g_calls.seen, std::vector<std::string>{"s:int 0"});
    Step(0.25, 4);  // to 1.25: 0.5, then the wrap through 0
    EXPECT_EQ(g_calls.seen, (std::vector<std::string>{"s:int 0", "s:int 5", "s:int 0"}));
    // From 1.25 to 2.25 the clip passes 1.5 and 2.0, which adds two calls to the three before.
    Step(0.25, 4);  // to 2.25
    EXPECT_EQ(g_calls.seen.size(), 5u);
    // Backwards: no events.
    a->GetState("Walk")->SetSpeed(-1);
    // Going from 2.25 back to 1.25 crosses the same two event times, yet the count stays at 5.
    Step(0.25, 4);
    EXPECT_EQ(g_calls.seen.size(), 5u);
}

TEST_F(AnimationEventsTest, AMissingReceiverWarnsOncePerClipAndName) {
    Animation* a = Animated({MakeClip("Spin", {{"length", 0.5},
                                               {"wrapMode", "Loop"},
                                               {"events", {{{"time", 0.25}, {"functionName", "Nobody"}}}}})},
                            "Spinner");
    a->Play("Spin");
    // Twelve frames make 3 s, six rounds of a 0.5 s clip. The event comes due six times and is
    // warned about once.
    Step(0.25, 12);
    EXPECT_EQ(log->Count(LogType::Warning), 1u);
    EXPECT_TRUE(log->Has(LogType::Warning, "AnimationEvent 'Nobody' on 'Spinner' has no receiver"));
}

TEST_F(AnimationEventsTest, AReceiverMayStopRemoveOrDestroyWhatFiredIt) {
    // Two events share the time 0.5, and the hook acts during the first. Whether "int 2" follows
    // shows if the pass went on after the hook's change.
    auto clip = [] {
        return MakeClip("Hit", {{"length", 1.0},
                                {"wrapMode", "Loop"},
                                {"events",
                                 {{{"time", 0.5}, {"functionName", "TriggerAnimationEvent"}, {"intParameter", 1}},
                                  {{"time", 0.5}, {"functionName", "TriggerAnimationEvent"}, {"intParameter", 2}}}}});
    };
    Animation* stopped = Animated({clip()});
    Sink(stopped, "stop")->onInt = [stopped] { stopped->Stop(); };
    Animation* removed = Animated({clip()});
    Sink(removed, "remove")->onInt = [removed] { removed->RemoveClip("Hit"); };
    Animation* destroyed = Animated({clip()});
    Sink(destroyed, "destroy")->onInt = [destroyed] { Object::DestroyImmediate(destroyed->gameObject()); };
    Animation* disabled = Animated({clip()});
    Sink(disabled, "disable")->onInt = [disabled] { disabled->SetEnabled(false); };
    for (Animation* a : {stopped, removed, destroyed, disabled}) a->Play("Hit");
    // The events fire in the second frame. The third shows that nothing is called again
    // afterwards.
    Step(0.25, 3);
    // The destroyed animation is left out of these checks because its pointer no longer leads to
    // an object; only its recorded call can be read.
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_EQ(removed->GetClipCount(), 0);
    EXPECT_FALSE(disabled->enabled());
    // Stopping and removing let the pass finish; disabling or destroying ends it.
    EXPECT_EQ(g_calls.seen, (std::vector<std::string>{"stop:int 1", "stop:int 2", "remove:int 1", "remove:int 2",
                                                      "destroy:int 1", "disable:int 1"}));
}

}  // namespace
}  // namespace krel::test
