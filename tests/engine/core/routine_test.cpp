/*
 * Checks in which frame, and at which point of it, coroutines resume and when they end. A test
 * starts a Routine on a component, which runs it at once up to its first wait; Step then advances
 * the loop, and the checks compare counters or recorded frame numbers. Most expected numbers
 * follow from 0.125 s frames counted from frame 0, so adding or removing a Step shifts the values
 * after it. Later tests drive routines without a host, and cover the named delayed calls that
 * share the same clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Adds nothing to Behaviour; it is there because coroutines and delayed calls are started on a
// component.
class Host : public Behaviour {};

class RoutineTest : public krel::test::EngineFixture {
protected:
    // Creates a new object for each call. The pointer is not owned by the test and dangles once
    // the object is destroyed. The name matters where log entries are checked, since it appears as
    // their context.
    Host* MakeHost(const char* name = "Host") { return GameObject::Create(name)->AddComponent<Host>(); }
};

// Writes the number of the frame that resumed it. The pointer has to stay valid until then, and a
// value still at its initial -1 means the wait has not ended.
Routine WaitThenMark(float seconds, bool realtime, int64_t* resumedAt) {
    if (realtime) co_await WaitForSecondsRealtime{seconds};
    else co_await WaitForSeconds{seconds};
    *resumedAt = Time::frameCount();
}

TEST_F(RoutineTest, TimedWaitResumesInFourthFrameAfterStart) {
    Host* h = MakeHost();
    Step();  // frame 1
    int64_t between = -1, inUpdate = -1;
    h->StartCoroutine(WaitThenMark(0.5f, false, &between));
    // Starts the same wait from inside Update, once only, to compare it with a wait started
    // between frames.
    struct Starter : Behaviour {
        int64_t* out;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            StartCoroutine(WaitThenMark(0.5f, false, out));
        }
    };
    h->gameObject()->AddComponent<Starter>()->out = &inUpdate;
    // Frames 2 to 4 add 0.375 s, short of the 0.5 s, so neither wait has ended.
    Step(0.125, 3);  // frames 2-4; Starter starts its wait in frame 2
    EXPECT_EQ(between, -1);
    Step();  // frame 5
    EXPECT_EQ(between, 5);
    EXPECT_EQ(inUpdate, -1);
    // The time of frame 2 had already been counted when Update began this wait, so its four frames
    // are 3 to 6, one later than the wait begun between frames.
    Step();
    EXPECT_EQ(inUpdate, 6);
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsOnly) {
    Host* h = MakeHost();
    int64_t scaled = -1, real = -1;
    Time::SetTimeScale(0);
    h->StartCoroutine(WaitThenMark(0.5f, false, &scaled));
    h->StartCoroutine(WaitThenMark(0.5f, true, &real));
    // 4 x 0.125 = 0.5 s of real time, so the unscaled wait ends in frame 4 while scaled time
    // stands still.
    Step(0.125, 4);
    EXPECT_EQ(real, 4);
    EXPECT_EQ(scaled, -1);
    Step(0.125, 20);
    EXPECT_EQ(scaled, -1);
    Time::SetTimeScale(1);
    Step(0.125, 4);
    // The 24 frames at scale 0 added nothing. The full 0.5 s is counted from the change of scale:
    // 24 + 4 = 28.
    EXPECT_EQ(scaled, 28);
}

// Takes exactly one frame, so the tests can count frames by counting calls.
Task<int> Twice(int v) {
    co_await NextFrame{};
    co_return v * 2;
}
// Two calls one after the other: 5 gives 10 and 10 gives 20, so the text is "10,20" after two
// frames.
Task<std::string> Describe(int v) {
    int a = co_await Twice(v);
    int b = co_await Twice(a);
    co_return std::to_string(a) + "," + std::to_string(b);
}
Routine Caller(std::string* out) { *out = co_await Describe(5); }

TEST_F(RoutineTest, NestedResultReachesCaller) {
    Host* h = MakeHost();
    std::string out;
    auto handle = h->StartCoroutine(Caller(&out));
    EXPECT_TRUE(handle.IsRunning());
    // Frame 1 ends the first Twice and starts the second in the same resume. Frame 2 ends the
    // second, and Describe and Caller finish with it, so handing a result up costs no extra frame.
    Step();
    EXPECT_EQ(out, "");
    Step();
    EXPECT_EQ(out, "10,20");
    EXPECT_FALSE(handle.IsRunning());
}

// Waits first, so that the exception is raised while the loop resumes the task and not inside
// StartCoroutine.
Task<int> Failing() {
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
    co_return 1;
}
Routine AwaitsFailing(bool* after) {
    co_await Failing();
    *after = true;
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndLoopGoesOn) {
    Host* h = MakeHost("Thrower");
    bool after = false;
    int ticks = 0;
    auto handle = h->StartCoroutine(AwaitsFailing(&after));
    // The pointer is passed as a parameter because parameters are copied into the coroutine's
    // frame, while captures stay in the lambda object and would be read through it after each
    // wait. Other lambdas here do the same.
    auto counter = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame{};
        }
    };
    h->StartCoroutine(counter(&ticks));
    Step(0.125, 3);
    EXPECT_FALSE(after);
    EXPECT_FALSE(handle.IsRunning());
    // One count at the start and one in each of the 3 frames, so the failure of the other routine
    // cost this one nothing.
    EXPECT_EQ(ticks, 4);
    // The failing task and the routine awaiting it both log.
    EXPECT_EQ(log->CountPart("routine broke"), 2u);
    for (auto& e : log->Entries()) {
        if (e.message == "routine broke") {
            EXPECT_EQ(e.type, LogType::Exception);
            EXPECT_EQ(e.context, "Thrower");
        }
    }
}

// Never ends by itself. Its count is 1 for the start plus 1 for each time it was resumed, which
// makes a stopped routine visible as a count that stands still.
Routine Ticker(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, HostDeactivationAndDestructionStopRoutines) {
    Host* h = MakeHost();
    int n = 0;
    auto handle = h->StartCoroutine(Ticker(&n));
    EXPECT_EQ(n, 1);  // ran at once to its first wait
    Step();
    EXPECT_EQ(n, 2);
    h->SetEnabled(false);  // a disabled component keeps its routines
    Step();
    EXPECT_EQ(n, 3);
    h->gameObject()->SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    // Activating the object again does not bring back routines that ended with its deactivation,
    // so n stays at 3.
    h->gameObject()->SetActive(true);
    Step(0.125, 2);
    EXPECT_EQ(n, 3);

    h->SetEnabled(true);
    int m = 0;
    auto second = h->StartCoroutine(Ticker(&m));
    Ref<GameObject> go(h->gameObject());
    Destroy(h->gameObject());
    // Destroy takes effect during this frame and not at the call, so the routine ticks once more,
    // from 1 to 2, before it ends.
    Step();
    EXPECT_FALSE(go);
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(m, 2);
    Step();
    EXPECT_EQ(m, 2);

    Host* inactive = MakeHost("Off");
    inactive->gameObject()->SetActive(false);
    ScopedLogCapture cap;
    // The refused start gives an empty handle, which tests as false, and logs one error.
    EXPECT_FALSE(inactive->StartCoroutine(Ticker(&m)));
    EXPECT_EQ(cap->Count(LogType::Error), 1u);
}

// Next-frame waiters are resumed in place; these change the list while it runs.
TEST_F(RoutineTest, NextFrameListSurvivesStopsStartsAndOtherWaits) {
    Host* h = MakeHost();
    int a = 0, b = 0, c = 0, late = 0, mixed = 0;
    RoutineHandle hb, hc;
    // Works through pointers because hb is assigned only after this routine has started. The
    // handle is first read in the second pass, when it is filled.
    auto stopper = [](int* n, RoutineHandle* victim, Host* host, int* late) -> Routine {
        for (;;) {
            ++*n;
            if (*n == 2) {
                victim->Stop();  // not resumed yet in this pass
                host->StartCoroutine(Ticker(late));
            }
            co_await NextFrame{};
        }
    };
    // Leaves the list for other waits and comes back to it.
    auto hopper = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame{};
            ++*n;
            co_await WaitForSeconds{0.1f};
            ++*n;
            co_await WaitForEndOfFrame{};
        }
    };
    // The order of starting matters: the stopper is resumed before b, so it removes an entry the
    // running pass has not reached yet.
    h->StartCoroutine(stopper(&a, &hb, h, &late));
    hb = h->StartCoroutine(Ticker(&b));
    hc = h->StartCoroutine(Ticker(&c));
    h->StartCoroutine(hopper(&mixed));
    EXPECT_EQ(mixed, 1);
    Step();  // stopper stops b and starts late (which runs at once)
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(hb.IsRunning());
    EXPECT_EQ(c, 2);
    // Started in the middle of the pass, it runs once at its start and is not resumed again in the
    // same frame.
    EXPECT_EQ(late, 1);
    EXPECT_EQ(mixed, 2);  // next frame, then waits 0.1 s
    Step();
    EXPECT_EQ(mixed, 4);  // seconds, then end of frame
    // Up to frame 5, a and c have 1 + 5 = 6, and late, begun in frame 1, has 1 + 4 = 5. The hopper
    // goes to 5 in frame 3, to 6 and 7 in frame 4, and to 8 in frame 5.
    Step(0.125, 3);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 6);
    EXPECT_EQ(late, 5);
    EXPECT_EQ(mixed, 8);  // one round of three waits every two frames
    hc.Stop();
    Step();
    EXPECT_EQ(c, 6);
    EXPECT_EQ(a, 7);
}

TEST_F(RoutineTest, NextFrameWaitBegunDuringFrameSkipsThatFrame) {
    // Each starter begins its routine at a different point of frame 1.
    struct Starter : Behaviour {
        std::vector<int64_t>* out;
        bool inStart = false, inUpdate = false, inLate = false;
        void Begin() {
            // The lambda is a temporary that is gone after this statement, while the coroutine
            // still has to wait. The vector is therefore passed as an argument, which the
            // coroutine's frame keeps.
            StartCoroutine([](std::vector<int64_t>* o) -> Routine {
                co_await NextFrame{};
                o->push_back(Time::frameCount());
            }(out));
        }
        void Start() override {
            if (inStart) Begin();
        }
        void Update() override {
            // Update is called again in later frames; the frame number limits this to one start.
            if (inUpdate && Time::frameCount() == 1) Begin();
        }
        void LateUpdate() override {
            if (inLate && Time::frameCount() == 1) Begin();
        }
    };
    struct Case {
        const char* where;
        // A pointer to a bool member of Starter, so that one loop can switch on a different
        // starting point in each round.
        bool Starter::*flag;
    };
    for (const Case& k : {Case{"Start", &Starter::inStart}, Case{"Update", &Starter::inUpdate},
                          Case{"LateUpdate", &Starter::inLate}}) {
        SCOPED_TRACE(k.where);
        // Brings the frame count back to 0, so the same frame numbers hold in each round.
        loop().Reset();
        std::vector<int64_t> resumed;
        auto* s = GameObject::Create("S")->AddComponent<Starter>();
        s->out = &resumed;
        // Set before the first Step, because Start and the first Update both read the flags in
        // frame 1.
        s->*k.flag = true;
        Step();  // frame 1
        EXPECT_TRUE(resumed.empty());
        Step(0.125, 2);
        // Resumed in frame 2 and only there, whichever callback of frame 1 began the wait.
        EXPECT_EQ(resumed, (std::vector<int64_t>{2}));
    }
}

TEST_F(RoutineTest, HandlesOutliveTheirRoutineAndHost) {
    // The routine's state lives with its frame; handles keep it readable.
    std::vector<RoutineHandle> handles;
    int n = 0;
    {
        Host* h = MakeHost();
        auto once = []() -> Routine { co_await NextFrame{}; };
        handles.push_back(h->StartCoroutine(once()));
        handles.push_back(h->StartCoroutine(Ticker(&n)));
        // A copy refers to the same routine, so it still compares equal after that routine has
        // ended.
        handles.push_back(handles[0]);
        EXPECT_TRUE(handles[0].IsRunning());
        Step();
        EXPECT_FALSE(handles[0].IsRunning());
        EXPECT_TRUE(handles[1].IsRunning());
        // Unlike Destroy, this ends the routines at once, so the handle can be checked without
        // another Step.
        DestroyImmediate(h->gameObject());
    }
    EXPECT_FALSE(handles[1].IsRunning());
    EXPECT_TRUE(handles[2] == handles[0]);
    handles[1].Stop();  // harmless once ended
    Step();
    handles.clear();  // the last references free the routines' memory
}

// The next-frame run resumes whichever nested routine waits, and a routine
// that stops itself there ends at its next wait, whatever that wait is.
TEST_F(RoutineTest, NextFrameRunResumesNestedWaitsAndEndsSelfStopped) {
    Host* h = MakeHost();
    std::vector<int> trace;
    // Records id, then id + 1, and returns id + 2, so the trace shows which part ran in which
    // frame.
    auto child = [](std::vector<int>* t, int id) -> Task<int> {
        t->push_back(id);
        co_await NextFrame{};
        t->push_back(id + 1);
        co_await NextFrame{};
        co_return id + 2;
    };
    // child is read from this lambda object after a wait, so parent has to stay in scope until the
    // routine has ended.
    auto parent = [child](std::vector<int>* t) -> Routine {
        for (int id = 10; id <= 20; id += 10) {
            int last = co_await child(t, id);
            t->push_back(last);
            co_await NextFrame{};
        }
    };
    // Lives in the coroutine's frame, so its destructor shows that the frame was really freed and
    // not just left waiting.
    struct Guard {
        bool* freed;
        ~Guard() { *freed = true; }
    };
    auto selfStop = [](RoutineHandle* self, bool* freed, int* resumed, bool timed) -> Routine {
        Guard g{freed};
        co_await NextFrame{};
        ++*resumed;
        // The routine is running at this moment, so its frame cannot be destroyed yet; the stop
        // takes effect when it reaches the next wait.
        self->Stop();
        if (timed) co_await WaitForSeconds{0};
        else co_await NextFrame{};
        ++*resumed;  // never reached
    };
    RoutineHandle p = h->StartCoroutine(parent(&trace));
    RoutineHandle s[2];
    bool freed[2] = {false, false};
    int resumed[2] = {0, 0};
    // Passes the address of a handle that is assigned only when the call returns; the routine
    // first reads it after its wait. The second round uses the timed wait.
    for (int k = 0; k < 2; ++k) s[k] = h->StartCoroutine(selfStop(&s[k], &freed[k], &resumed[k], k == 1));
    EXPECT_EQ(trace, (std::vector<int>{10}));
    Step();
    EXPECT_EQ(trace, (std::vector<int>{10, 11}));
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(resumed[k], 1);
        EXPECT_TRUE(freed[k]);  // its frame went at its next wait
        EXPECT_FALSE(s[k].IsRunning());
    }
    // Frame 2 adds 12, frames 3 to 5 add 20, 21 and 22, and frame 6 resumes the parent once more,
    // whose loop then ends.
    Step(0.125, 5);
    EXPECT_EQ(trace, (std::vector<int>{10, 11, 12, 20, 21, 22}));
    EXPECT_FALSE(p.IsRunning());
    EXPECT_EQ(resumed[0] + resumed[1], 2);
}

// A frame resumed by hand outside of any runner cannot wait; it says so.
TEST_F(RoutineTest, DetachedFrameResumedByHandCannotWait) {
    int n = 0;
    // Detach hands over the bare coroutine handle, so the test has to destroy the frame itself at
    // the end.
    auto h = Ticker(&n).Detach();
    h.resume();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(log->CountPart("outside of any runner"), 1u);
    h.destroy();
}

TEST_F(RoutineTest, StopOneStopAllAndStopFromInside) {
    Host* h = MakeHost();
    int a = 0, b = 0, c = 0;
    auto ha = h->StartCoroutine(Ticker(&a));
    auto hb = h->StartCoroutine(Ticker(&b));
    h->StopCoroutine(ha);
    Step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    h->StopAllCoroutines();
    Step();
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(hb.IsRunning());
    // Stopping from inside works as above: c is 1 at the start and 2 after one frame, and the
    // following wait is never left.
    auto selfStop = [](Host* host, int* n) -> Routine {
        ++*n;
        co_await NextFrame{};
        ++*n;
        host->StopAllCoroutines();
        co_await NextFrame{};
        ++*n;  // never reached
    };
    h->StartCoroutine(selfStop(h, &c));
    Step(0.125, 3);
    EXPECT_EQ(c, 2);
}

TEST_F(RoutineTest, WaitsFollowFrameOrder) {
    std::vector<std::string> order;
    struct Rec : Behaviour {
        std::vector<std::string>* out;
        void FixedUpdate() override { out->push_back("FixedUpdate"); }
        void Update() override { out->push_back("Update"); }
        void LateUpdate() override { out->push_back("LateUpdate"); }
    };
    auto* go = GameObject::Create("R");
    go->AddComponent<Rec>()->out = &order;
    Step();  // start callbacks
    // With this fixed step, FixedUpdate runs once in each of the two frames checked below.
    Time::SetFixedDeltaTime(0.125f);
    order.clear();
    auto* h = go->AddComponent<Host>();
    auto waits = [](std::vector<std::string>* out) -> Routine {
        co_await WaitForFixedUpdate{};
        out->push_back("after fixed");
        co_await NextFrame{};
        out->push_back("next frame");
        co_await WaitForEndOfFrame{};
        out->push_back("end of frame");
    };
    loop().onRender.Add([&] { order.push_back("render"); });
    h->StartCoroutine(waits(&order));
    Step();
    // The wait for the next frame began during the fixed phase of this frame, so "next frame" must
    // not appear yet.
    EXPECT_EQ(order, (std::vector<std::string>{"FixedUpdate", "after fixed", "Update", "LateUpdate", "render"}));
    order.clear();
    Step();
    // Next-frame waits resume after Update and before LateUpdate; end-of-frame waits come after
    // rendering.
    EXPECT_EQ(order, (std::vector<std::string>{"FixedUpdate", "Update", "next frame", "LateUpdate", "render",
                                               "end of frame"}));
}

TEST_F(RoutineTest, ConditionWaits) {
    Host* h = MakeHost();
    bool flag = true;
    int stage = 0;
    auto r = [](bool* f, int* s) -> Routine {
        co_await WaitUntil{[f] { return *f; }};  // already true: no frame passes
        *s = 1;
        co_await WaitWhile{[f] { return *f; }};
        *s = 2;
    };
    h->StartCoroutine(r(&flag, &stage));
    EXPECT_EQ(stage, 1);
    Step(0.125, 3);
    EXPECT_EQ(stage, 1);
    flag = false;
    Step();
    EXPECT_EQ(stage, 2);

    // Serves only as a routine that never ends by itself, for the one below to wait on.
    auto inner = h->StartCoroutine(Ticker(&stage));
    auto waiter = [](RoutineHandle target, bool* done) -> Routine {
        co_await target;
        *done = true;
    };
    bool done = false;
    h->StartCoroutine(waiter(inner, &done));
    Step();
    EXPECT_FALSE(done);
    // Being stopped counts as ending, so the waiting routine goes on in the next frame.
    inner.Stop();
    Step();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, HandDrivenWithoutHost) {
    bool ready = false;
    auto work = [](bool* r) -> Task<int> {
        co_await NextFrame{};
        co_await WaitUntil{[r] { return *r; }};
        int v = co_await Twice(21);
        co_return v;
    };
    // MoveNext resumes the task up to its next wait and returns false once it has ended. No frame
    // passes here, so each call stands for one chance to go on, and a condition is tested again on
    // each call.
    Task<int> t = work(&ready);
    EXPECT_TRUE(t.MoveNext());   // to the first wait
    EXPECT_TRUE(t.MoveNext());   // past next-frame, waiting on the condition
    EXPECT_TRUE(t.MoveNext());   // still waiting
    ready = true;
    EXPECT_TRUE(t.MoveNext());   // into the nested task's wait
    EXPECT_FALSE(t.MoveNext());  // done
    EXPECT_TRUE(t.ended());
    EXPECT_EQ(t.Result(), 42);
    EXPECT_FALSE(t.MoveNext());

    Task<int> bad = Failing();
    EXPECT_TRUE(bad.MoveNext());
    // The exception does not leave MoveNext; the task ends and keeps it for the caller. It is
    // logged once, as no other routine awaits this one.
    EXPECT_FALSE(bad.MoveNext());
    EXPECT_TRUE(bad.exception() != nullptr);
    EXPECT_EQ(log->CountPart("routine broke"), 1u);
    // Dropping an unfinished hand-driven routine frees it (sanitizers watch).
    Task<int> dropped = work(&ready);
    dropped.MoveNext();
}

TEST_F(RoutineTest, DelayedCalls) {
    Host* h = MakeHost();
    std::vector<std::string> calls;
    // Even a delay of zero waits for the loop, so this runs in frame 1. InvokeRepeating below
    // differs: with a zero delay its first call happens at once, in frame 0.
    h->Invoke("zero", 0, [&] { calls.push_back("zero@" + std::to_string(Time::frameCount())); });
    EXPECT_TRUE(h->IsInvoking("zero"));
    EXPECT_TRUE(calls.empty());
    h->InvokeRepeating("rep", 0, 0.25f, [&] { calls.push_back("rep@" + std::to_string(Time::frameCount())); });
    EXPECT_EQ(calls, (std::vector<std::string>{"rep@0"}));  // first call at once
    h->Invoke("half", 0.5f, [&] { calls.push_back("half@" + std::to_string(Time::frameCount())); });
    h->Invoke("gone", 0.25f, [&] { calls.push_back("gone"); });
    h->CancelInvoke("gone");
    EXPECT_FALSE(h->IsInvoking("gone"));
    Step(0.125, 4);
    // The 0.25 s period is two frames, which gives frames 0, 2 and 4. The 0.5 s call also falls in
    // frame 4 and comes after the repeat.
    EXPECT_EQ(calls, (std::vector<std::string>{"rep@0", "zero@1", "rep@2", "rep@4", "half@4"}));
    EXPECT_FALSE(h->IsInvoking("zero"));
    h->CancelInvoke();
    EXPECT_FALSE(h->IsInvoking());
    Step(0.125, 4);
    EXPECT_EQ(calls.size(), 5u);

    // A zero delay asked for during a frame runs in a later one.
    struct Asker : Behaviour {
        std::vector<int64_t>* ran;
        bool asked = false;
        void Update() override {
            if (asked) return;
            asked = true;
            // Copies the pointer into the closure, so the delayed call does not read it through
            // the component.
            Invoke("later", 0, [r = ran] { r->push_back(Time::frameCount()); });
        }
    };
    std::vector<int64_t> ran;
    h->gameObject()->AddComponent<Asker>()->ran = &ran;
    // Eight frames have passed, so these are frames 9 to 11: the request is made in 9 and runs in
    // 10.
    Step(0.125, 3);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], 10);  // asked in frame 9

    ScopedLogCapture cap;
    // A repeat interval of zero is refused with an error, and its function is not called even
    // once.
    h->InvokeRepeating("bad", 0, 0, [&] { calls.push_back("bad"); });
    EXPECT_EQ(cap->Count(LogType::Error), 1u);
    Ref<Host> ref(h);
    h->Invoke("after-destroy", 0, [&] { calls.push_back("after-destroy"); });
    DestroyImmediate(h->gameObject());
    Step();
    // Still the five calls from before: destroying the host dropped its pending call, and the
    // refused repeat added none.
    EXPECT_EQ(calls.size(), 5u);
}

}  // namespace
