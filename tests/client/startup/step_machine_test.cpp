/*
 * Tests the step machine frame by frame on a virtual clock, with the module's host callbacks
 * replaced by counters and recorders. StartUpModule starts a step as it registers it, ticks the
 * registered steps from newest to oldest, and takes a step out when it ends, except the login
 * step, which stays until a stop. A step holds its sub-steps in a list with an index; a sub-step
 * that finishes moves the index on, and moving past the last one calls stepEndCallBack. The
 * module, its registry and the trace are static, so the fixture resets them around a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/startup/Base/StartUpModule.h"
#include "client/startup/Base/StartUpStep.h"
#include "client/startup/Base/StartUpSubStep.h"
#include "client/startup/Base/SubStepForEnd.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace KrelGame::StartUp;
using engine::LogType;

namespace {

// Shared by the TracedStep classes, whose objects have no link to the fixture. Cleared in SetUp
// and between the phases of some tests.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Works until told to finish; finishes from its own tick as real sub-steps do.
class WorkSubStep : public StartUpSubStep {
public:
    using StartUpSubStep::StartUpSubStep;
    bool finishOnUpdate = false;
    int updates = 0;
    void OnUpdate() override {
        // A paused or stopped sub-step that is still ticked neither counts nor finishes.
        if (IsPause() || forceStopStart) return;
        ++updates;
        // Two ways to finish: the test's flag, or the End state that ContinueSubStep sets, which
        // takes effect here on the tick after it.
        if (state == SubStepState::End || finishOnUpdate) FinishAndPause();
    }
};
class OtherSubStep : public WorkSubStep {
public:
    using WorkSubStep::WorkSubStep;
};
class AskHostSubStep : public WorkSubStep {
public:
    using WorkSubStep::WorkSubStep;
    void Start() override {
        WorkSubStep::Start();
        // Comes after the base Start, which sets the state to Start and would overwrite Wait.
        state = SubStepState::Wait;
    }
};
// Its forced stop ends only when released.
class SlowStopSubStep : public WorkSubStep {
public:
    using WorkSubStep::WorkSubStep;
    bool hold = true;
    void OnStopStart() override {
        StartUpSubStep::OnStopStart();
        // A stop waits until the state is End, so putting Start back keeps it waiting until a test
        // sets End by hand.
        if (hold) state = SubStepState::Start;
    }
    // Ticks do nothing here, so the End that a test sets is left for the waiting stop to see.
    void OnUpdate() override {}
};
class ThrowingStopSubStep : public WorkSubStep {
public:
    using WorkSubStep::WorkSubStep;
    void OnStopStart() override { throw std::runtime_error("stop failed"); }
};

// Fails at once and reports through the host's box; OK un-pauses it and
// counts, as a retrying sub-step does.
class FailingSubStep : public WorkSubStep {
public:
    using WorkSubStep::WorkSubStep;
    int* oks = nullptr;
    void Start() override {
        WorkSubStep::Start();
        Pause();
        int* count = oks;
        // Captures this without owning it and also writes to a counter of the test.
        // BoxOkAfterTheSubStepIsRetiredDoesNothing checks that it does not run once the sub-step
        // is retired.
        ShowMessageOk(MessageType::NetworkError, 10301, [this, count] {
            UnPause();
            ++*count;
        });
    }
};

// The registry is keyed by class, so steps that are registered side by side need distinct types;
// each N makes one. Entries go into the trace before the base call, so the trace shows the order
// in which ticks began.
template <int N>
class TracedStep : public StartUpStep {
public:
    TracedStep() : StartUpStep("Step" + std::to_string(N)) {}
    void OnUpdate() override {
        Trace().push_back(ToString());
        StartUpStep::OnUpdate();
    }
    void OnDestroy() override {
        Trace().push_back("destroy " + ToString());
        StartUpStep::OnDestroy();
    }
};
using StepA = TracedStep<1>;
using StepB = TracedStep<2>;
using StepC = TracedStep<3>;

// The sub-step types are deduced from the pointers; their order in the call is the order in which
// the step runs them.
template <class S, class... Subs>
std::shared_ptr<S> MakeStep(std::shared_ptr<Subs>... subs) {
    auto step = std::make_shared<S>();
    step->BindSubSteps({subs...});
    return step;
}

class StepMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Instance().Reset();
        StartUpModule::ResetForTests();
        Trace().clear();
        InitModule();
    }
    void TearDown() override {
        engine::FrameLoop::Instance().Reset();
        StartUpModule::ResetForTests();
    }
    void InitModule() {
        // Plain OK boxes are recorded, and lastOk holds just the newest callback. A box with
        // cancel is ignored, and going back to step 2 is counted without calling the function that
        // comes with it.
        StartUpModule::Init([this](MessageType m, int32_t code, std::function<void()> ok) {
                                boxes.push_back({m, code});
                                lastOk = std::move(ok);
                            },
                            [](MessageType, int32_t, std::function<void()>, std::function<void()>) {},
                            [this] { ++logouts; }, [this](std::function<void()> cb) { ++gotoStep2; },
                            AppBuildInfo{"com.krel.test", 7});
    }
    void Frame() { engine::FrameLoop::Instance().Step(0.1); }

    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture log;
    std::vector<std::pair<MessageType, int32_t>> boxes;
    std::function<void()> lastOk;
    int logouts = 0;
    int gotoStep2 = 0;
};

}  // namespace

TEST_F(StepMachineTest, InitCreatesOnePersistentModuleAndReplacesCallbacks) {
    engine::GameObject* go = engine::GameObject::Find("StartUpModule");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<StartUpModule>(), StartUpModule::instance.Get());
    EXPECT_EQ(go->scene()->name(), "DontDestroyOnLoad");
    EXPECT_TRUE(log->Has("[StartUpModule]LoginModule不存在，创建LoginModule"));
    ASSERT_TRUE(StartUpUtility::BuildInfo().has_value());
    EXPECT_EQ(StartUpUtility::BuildInfo()->build_code, 7);

    int second = 0;
    // Replaces the callbacks of the existing module: the direct call below reaches the new
    // counter, not boxes. Passing nullopt also drops the earlier build info.
    StartUpModule::Init([&](MessageType, int32_t, std::function<void()>) { ++second; },
                        [](MessageType, int32_t, std::function<void()>, std::function<void()>) {}, [] {},
                        [](std::function<void()>) {}, std::nullopt);
    EXPECT_TRUE(log->Has("[StartUpModule]LoginModule已存在，跳过创建，刷新状态"));
    EXPECT_EQ(engine::GameObject::Find("StartUpModule"), go);
    EXPECT_EQ(StartUpModule::instance.Get(), go->GetComponent<StartUpModule>());
    StartUpModule::messageOkCallBack(MessageType::None, 0, nullptr);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(StartUpUtility::BuildInfo().has_value());
}

TEST_F(StepMachineTest, InitWithoutABoxCallbackStopsThere) {
    // SetUp has already installed callbacks; without this reset the checks that the others are
    // empty could not hold.
    StartUpModule::ResetForTests();
    // A missing first callback is an error that ends Init there, before the cancel and logout
    // callbacks are stored.
    StartUpModule::Init(nullptr, [](MessageType, int32_t, std::function<void()>, std::function<void()>) {}, [] {},
                        [](std::function<void()>) {}, std::nullopt);
    EXPECT_TRUE(log->Has(LogType::Error, "[StartUpModule]错误，初始化的时候没有传入MessageOkCallBack方法"));
    EXPECT_FALSE(StartUpModule::messageOkCancelCallBack);
    EXPECT_FALSE(StartUpModule::OnLogoutCallBack);

    // Missing logout and step 2 callbacks are logged too, but Init goes on: both errors appear and
    // the cancel callback is stored.
    StartUpModule::Init([](MessageType, int32_t, std::function<void()>) {},
                        [](MessageType, int32_t, std::function<void()>, std::function<void()>) {}, nullptr, nullptr,
                        std::nullopt);
    EXPECT_TRUE(log->Has(LogType::Error, "[StartUpModule]错误，初始化的时候没有传入LogoutCallBack方法"));
    EXPECT_TRUE(log->Has(LogType::Error, "[StartUpModule]错误，初始化的时候没有传入GotoCheckUpdateCallBack方法"));
    EXPECT_TRUE(StartUpModule::messageOkCancelCallBack);
}

TEST_F(StepMachineTest, TickGoesFromTheLastRegisteredStepDown) {
    StartUpModule::Step1_ShowLogo(MakeStep<StepA>(std::make_shared<WorkSubStep>()));
    StartUpModule::Step2_StartLanguageSystem1(MakeStep<StepB>(std::make_shared<WorkSubStep>()));
    StartUpModule::Step3_VersionLocation(MakeStep<StepC>(std::make_shared<WorkSubStep>()));
    Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Step3", "Step2", "Step1"}));
}

TEST_F(StepMachineTest, StepStartedFromAnEndCallbackIsTickedFromTheNextFrame) {
    auto last = std::make_shared<WorkSubStep>();
    auto a = MakeStep<StepA>(std::make_shared<SubStepForEnd>(), last);
    auto b = MakeStep<StepB>(std::make_shared<WorkSubStep>());
    int ends = 0;
    a->stepEndCallBack = [&] {
        ++ends;
        StartUpModule::Step2_StartLanguageSystem1(b);
    };
    auto c = MakeStep<StepC>(std::make_shared<WorkSubStep>());
    StartUpModule::Step1_ShowLogo(a);
    StartUpModule::Step3_VersionLocation(c);
    EXPECT_EQ(a->subStepIndex, 1);  // the first sub-step ended as it started

    last->finishOnUpdate = true;
    Frame();
    EXPECT_EQ(ends, 1);
    // The registry starts as A, C and is walked from the end: C, then A, which ends inside its
    // tick, is taken out and adds B behind C. B waits for the next frame, where the list C, B
    // gives Step2, Step3.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Step3", "Step1"}));
    EXPECT_EQ(StartUpModule::RunningSteps,
              (std::vector<std::type_index>{typeid(StepC), typeid(StepB)}));

    Trace().clear();
    Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Step2", "Step3"}));
}

TEST_F(StepMachineTest, LoginStepStaysRegisteredUntilAllStepsStop) {
    auto sub = std::make_shared<WorkSubStep>();
    sub->finishOnUpdate = true;
    auto login = MakeStep<StepA>(sub);
    int ends = 0;
    login->stepEndCallBack = [&] { ++ends; };
    StartUpModule::Step7_Login(login);
    Frame();
    // The step has ended on the first tick, yet the second frame ticks it again: ends stays 1
    // while the trace has two entries.
    Frame();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Step1", "Step1"}));

    // Nothing holds this stop, so it empties both the list and the map before StartCoroutine
    // returns.
    StartUpModule::instance->StartCoroutine(StartUpModule::OnStop());
    EXPECT_TRUE(StartUpModule::RunningSteps.empty());
    EXPECT_TRUE(StartUpModule::runnigStartUpSteps.empty());
    EXPECT_TRUE(log->Has("[StartUpModule]强制停止StartUp流程开始"));
    EXPECT_TRUE(log->Has("[StartUpModule]强制停止StartUp流程结束"));
    Trace().clear();
    Frame();
    EXPECT_TRUE(Trace().empty());
}

TEST_F(StepMachineTest, AdvancingPastTheEndCompletesAgain) {
    auto step = MakeStep<StepA>(std::make_shared<WorkSubStep>());
    int ends = 0;
    step->stepEndCallBack = [&] { ++ends; };
    step->Start();
    // The one sub-step has index 0, so this already leaves the list and completes the step. The
    // index is not held at the end: the next call makes it 2 and completes again.
    step->NextSubStep();
    EXPECT_EQ(step->subStepIndex, 1);
    EXPECT_EQ(step->CurrentSubStep(), nullptr);
    step->NextSubStep();
    EXPECT_EQ(step->subStepIndex, 2);
    EXPECT_EQ(ends, 2);
    // Outside the list the forwarding calls do nothing.
    EXPECT_NO_THROW(step->ContinueSubStep());
    step->Pause();
    step->OnUpdate();

    // An empty step starts nothing and never completes.
    StepB empty;
    int emptyEnds = 0;
    empty.stepEndCallBack = [&] { ++emptyEnds; };
    // Completion comes from advancing, and with no sub-steps there is nothing to advance.
    empty.Start();
    EXPECT_EQ(emptyEnds, 0);
}

TEST_F(StepMachineTest, GoStepJumpsByExactClassOnly) {
    auto first = std::make_shared<WorkSubStep>("first");
    auto derived = std::make_shared<OtherSubStep>("other");
    auto step = MakeStep<StepA>(first, derived);
    step->Start();

    // The caller ends up paused although the target is not found, and the index does not move, so
    // the step stands still.
    first->Go<AskHostSubStep>();  // not in the step
    EXPECT_TRUE(first->IsPause());
    EXPECT_EQ(step->subStepIndex, 0);
    EXPECT_EQ(derived->state, SubStepState::None);

    // The base class matches only itself, not the derived sub-step.
    EXPECT_EQ(step->GetSubStep<WorkSubStep>(), first.get());
    EXPECT_EQ(step->GetSubStep<OtherSubStep>(), derived.get());
    EXPECT_EQ(step->GetSubStep<AskHostSubStep>(), nullptr);

    first->Go<OtherSubStep>();
    EXPECT_EQ(step->subStepIndex, 1);
    EXPECT_EQ(derived->state, SubStepState::Start);
    EXPECT_TRUE(first->IsPause());

    derived->Pause();
    derived->Go<WorkSubStep>();  // back again: restarted and un-paused
    EXPECT_EQ(step->subStepIndex, 0);
    EXPECT_FALSE(first->IsPause());
    EXPECT_EQ(first->state, SubStepState::Start);
}

TEST_F(StepMachineTest, ContinueOnlyFromWaitAndTheSubStepFinishesOnItsNextTick) {
    auto ask = std::make_shared<AskHostSubStep>();
    auto next = std::make_shared<WorkSubStep>("next");
    auto step = MakeStep<StepA>(ask, next);
    StartUpModule::Step1_ShowLogo(step);
    EXPECT_EQ(ask->state, SubStepState::Wait);

    step->ContinueSubStep();
    EXPECT_EQ(ask->state, SubStepState::End);
    EXPECT_EQ(step->subStepIndex, 0);  // Continue alone does not advance
    // The state is now End, so a second Continue is an error. It is caught by hand rather than
    // with EXPECT_THROW so that the text can be compared as well.
    try {
        step->ContinueSubStep();
        FAIL() << "Continue outside Wait must throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[Login.Step7]流程错误，调用Continue的时候状态不是wait");
    }
    // The tick sees End, finishes the sub-step and so moves the index to 1, which starts the next
    // one.
    Frame();
    EXPECT_EQ(step->subStepIndex, 1);
    EXPECT_TRUE(ask->IsPause());
    EXPECT_EQ(next->state, SubStepState::Start);
}

TEST_F(StepMachineTest, ContinueAtTheWrongMomentInsideAFrameIsContained) {
    auto work = std::make_shared<WorkSubStep>();
    auto step = MakeStep<StepA>(work);
    StartUpModule::Step1_ShowLogo(step);
    // Calls Continue on a sub-step that is in Start, not Wait, so it throws from inside a frame.
    struct Caller : engine::Behaviour {
        std::shared_ptr<StartUpStep> step;
        void Update() override { step->ContinueSubStep(); }
    };
    auto* caller = engine::GameObject::Create("caller")->AddComponent<Caller>();
    caller->step = step;
    Frame();
    Frame();
    // The exception is logged instead of coming out of Frame(), and the step is still ticked in
    // both frames.
    EXPECT_GE(log->Count(LogType::Exception), 1u);
    EXPECT_EQ(StartUpModule::RunningSteps.size(), 1u);  // the machine goes on
    EXPECT_GE(work->updates, 2);
}

TEST_F(StepMachineTest, ForcedStopEndsWithoutAFrameUnlessTheSubStepHoldsIt) {
    WorkSubStep quick;
    quick.Start();
    engine::Routine stop = quick.Stop();
    EXPECT_FALSE(stop.MoveNext());  // done in its first run
    EXPECT_TRUE(quick.forceStopStart);
    EXPECT_TRUE(quick.forceStopEnd);

    SlowStopSubStep slow;
    slow.Start();
    // Needs a host because it lasts several frames: it waits as long as the state is not End, and
    // the frame after End is set finishes it.
    engine::RoutineHandle running = StartUpModule::instance->StartCoroutine(slow.Stop());
    EXPECT_TRUE(running.IsRunning());
    Frame();
    Frame();
    EXPECT_TRUE(running.IsRunning());
    EXPECT_FALSE(slow.forceStopEnd);
    slow.state = SubStepState::End;
    Frame();
    EXPECT_FALSE(running.IsRunning());
    EXPECT_TRUE(slow.forceStopEnd);
}

TEST_F(StepMachineTest, StepStopRunsEverySubStepInOrderIncludingUnstarted) {
    auto a = std::make_shared<WorkSubStep>("a");
    auto b = std::make_shared<SlowStopSubStep>("b");
    auto c = std::make_shared<WorkSubStep>("c");
    auto step = MakeStep<StepA>(a, b, c);
    step->Start();
    engine::RoutineHandle running = StartUpModule::instance->StartCoroutine(step->OnStop());
    EXPECT_TRUE(a->forceStopEnd);
    EXPECT_TRUE(b->forceStopStart);
    EXPECT_FALSE(c->forceStopStart);  // waits for b
    // One frame is enough for the rest: b's stop ends, and c, which has nothing to hold it, is
    // stopped in the same frame although it was never started.
    b->state = SubStepState::End;
    Frame();
    EXPECT_TRUE(c->forceStopEnd);
    EXPECT_FALSE(running.IsRunning());
}

TEST_F(StepMachineTest, RegistrationDuringAStopIsRefusedSilentlyThenAllowedAgain) {
    auto slow = std::make_shared<SlowStopSubStep>();
    StartUpModule::Step1_ShowLogo(MakeStep<StepA>(slow));
    // The slow sub-step keeps the stop open, so OnStopping stays set through the middle part of
    // the test.
    engine::RoutineHandle stopping = StartUpModule::instance->StartCoroutine(StartUpModule::OnStop());
    ASSERT_TRUE(StartUpModule::OnStopping);

    auto during = std::make_shared<WorkSubStep>("during");
    log->Clear();
    StartUpModule::Step2_StartLanguageSystem1(MakeStep<StepB>(during));
    EXPECT_EQ(during->state, SubStepState::Start);  // started all the same
    // Still 1, the step being stopped: the new one is started but not registered, so it gets no
    // ticks.
    EXPECT_EQ(StartUpModule::RunningSteps.size(), 1u);
    EXPECT_EQ(log->Count(LogType::Error), 0u);
    Trace().clear();
    Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Step1"}));

    slow->state = SubStepState::End;
    Frame();
    EXPECT_FALSE(stopping.IsRunning());
    EXPECT_FALSE(StartUpModule::OnStopping);
    EXPECT_TRUE(StartUpModule::RunningSteps.empty());
    StartUpModule::Step2_StartLanguageSystem1(MakeStep<StepB>(std::make_shared<WorkSubStep>()));
    EXPECT_EQ(StartUpModule::RunningSteps, (std::vector<std::type_index>{typeid(StepB)}));
}

TEST_F(StepMachineTest, AFailingOrAbandonedStopStillEmptiesTheRegistry) {
    StartUpModule::Step1_ShowLogo(MakeStep<StepA>(std::make_shared<ThrowingStopSubStep>()));
    StartUpModule::Step2_StartLanguageSystem1(MakeStep<StepB>(std::make_shared<WorkSubStep>()));
    // The exception from the first step's stop is logged, but the flag and the registry are
    // cleared all the same; a flag left set would have later registrations refused.
    StartUpModule::instance->StartCoroutine(StartUpModule::OnStop());
    EXPECT_TRUE(log->Has(LogType::Exception, "stop failed"));
    EXPECT_FALSE(StartUpModule::OnStopping);
    EXPECT_TRUE(StartUpModule::RunningSteps.empty());
    EXPECT_TRUE(StartUpModule::runnigStartUpSteps.empty());

    // Cut short: the host of the routine goes away in the middle of the stop.
    StartUpModule::Step1_ShowLogo(MakeStep<StepA>(std::make_shared<SlowStopSubStep>()));
    // A host of its own, so that destroying it cuts the stop short while the module lives on.
    auto* host = engine::GameObject::Create("host")->AddComponent<engine::Behaviour>();
    host->StartCoroutine(StartUpModule::OnStop());
    ASSERT_TRUE(StartUpModule::OnStopping);
    // No frame runs between this and the checks, so the clean-up has to happen as the routine is
    // destroyed.
    engine::DestroyImmediate(host->gameObject());
    EXPECT_FALSE(StartUpModule::OnStopping);
    EXPECT_TRUE(StartUpModule::RunningSteps.empty());
    StartUpModule::Step1_ShowLogo(MakeStep<StepA>(std::make_shared<WorkSubStep>()));
    EXPECT_EQ(StartUpModule::RunningSteps.size(), 1u);
}

TEST_F(StepMachineTest, SecondStepOfOneClassIsLoggedAndNotTicked) {
    auto firstSub = std::make_shared<WorkSubStep>();
    auto secondSub = std::make_shared<WorkSubStep>();
    auto first = MakeStep<StepA>(firstSub);
    auto second = MakeStep<StepA>(secondSub);
    StartUpModule::Step1_ShowLogo(first);
    // Another step slot but the same class, which is what the registry compares. The second step
    // is started, while the map keeps the first and the ticks go to that one alone.
    StartUpModule::Step5_AssetsUpdate(second);
    // The class's full name, namespaces joined with ".".
    EXPECT_TRUE(log->Has(LogType::Error,
                         "[StartUpModule.RegisterRunningStep]内部错误，模块已注册：(anonymous namespace).TracedStep<1>"));
    EXPECT_EQ(secondSub->state, SubStepState::Start);
    EXPECT_EQ(StartUpModule::runnigStartUpSteps.at(typeid(StepA)), first);
    Frame();
    EXPECT_EQ(firstSub->updates, 1);
    EXPECT_EQ(secondSub->updates, 0);

    // The second one's end takes the class out; the first's end then finds nothing.
    secondSub->Finish();
    EXPECT_TRUE(StartUpModule::RunningSteps.empty());
    firstSub->Finish();
    EXPECT_TRUE(log->Has(LogType::Error,
                         "[StartUpModule.UnregisterSubModule]内部错误，模块还未注册：(anonymous namespace).TracedStep<1>"));
}

TEST_F(StepMachineTest, DestroyingTheModuleDestroysRunningStepsNewestFirst) {
    StartUpModule::Step1_ShowLogo(MakeStep<StepA>(std::make_shared<WorkSubStep>()));
    StartUpModule::Step2_StartLanguageSystem1(MakeStep<StepB>(std::make_shared<WorkSubStep>()));
    engine::DestroyImmediate(StartUpModule::instance->gameObject());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"destroy Step2", "destroy Step1"}));
    EXPECT_FALSE(StartUpModule::instance);
}

TEST_F(StepMachineTest, SubStepStartLogsItsNameOrItsClass) {
    WorkSubStep unnamed;
    OtherSubStep named("Connect_WebServer");
    unnamed.Start();
    named.Start();
    EXPECT_TRUE(log->Has(LogType::Log, "StartUpSubStep:WorkSubStep,Start"));
    EXPECT_TRUE(log->Has(LogType::Log, "StartUpSubStep:Connect_WebServer,Start"));
    StepB step;
    EXPECT_EQ(step.ToString(), "Step2");
    // Without a name the class name stands in, here without its namespace, whereas the registry's
    // errors give the namespace too.
    step.name.clear();
    EXPECT_EQ(step.ToString(), "TracedStep<2>");
}

TEST_F(StepMachineTest, LogoutNoticeShowsItsKindAndOkStartsOneLogout) {
    // The slow sub-step holds the stop inside the logout, which leaves time to press OK a second
    // time.
    StartUpModule::Step7_Login(MakeStep<StepA>(std::make_shared<SlowStopSubStep>()));
    // The kind picks the box: 2 gives LogoutReplace and 0, at the end of the test, LogoutUnknown.
    // The code is passed on unchanged.
    StartUpModule::OnLogout(2, 10763);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (std::pair<MessageType, int32_t>{MessageType::LogoutReplace, 10763}));
    auto ok = lastOk;
    ok();
    EXPECT_TRUE(StartUpModule::OnLogouting);
    ok();  // pressed again while the flow runs
    Frame();
    StartUpModule::runnigStartUpSteps.at(typeid(StepA))->GetSubSteps()[0]->state = SubStepState::End;
    Frame();
    EXPECT_EQ(logouts, 1);
    EXPECT_FALSE(StartUpModule::OnLogouting);
    EXPECT_TRUE(StartUpModule::RunningSteps.empty());

    StartUpModule::OnLogout(0, 0);
    EXPECT_EQ(boxes.back(), (std::pair<MessageType, int32_t>{MessageType::LogoutUnknown, 0}));
}

TEST_F(StepMachineTest, StepOwnedOnlyByTheModuleOutlivesItsOwnCompletion) {
    auto sub = std::make_shared<WorkSubStep>();
    sub->finishOnUpdate = true;
    std::weak_ptr<StartUpStep> watch;
    {
        auto step = MakeStep<StepA>(sub, std::make_shared<WorkSubStep>());
        watch = step;
        // Moves the test's strong pointer into the module; the weak one then tells when the step
        // is freed.
        StartUpModule::Step1_ShowLogo(std::move(step));
    }
    Frame();  // the first sub-step ends; the second starts
    // Points at the second sub-step from here on. Holding a sub-step does not keep its step alive,
    // so the last check can still pass.
    sub = std::static_pointer_cast<WorkSubStep>(watch.lock()->GetSubSteps()[1]);
    sub->finishOnUpdate = true;
    Frame();  // completes and leaves the registry from inside its own tick
    EXPECT_TRUE(StartUpModule::RunningSteps.empty());
    Frame();
    EXPECT_TRUE(watch.expired());
}

// The box's OK holds the sub-step weakly: after a logout or a stop retired it
// (and a frame later freed it) pressing OK does nothing and reads nothing.
TEST_F(StepMachineTest, BoxOkAfterTheSubStepIsRetiredDoesNothing) {
    enum class End { StillRunning, LogoutSameFrame, LogoutThenFreed, StopThenFreed, StepEnded };
    for (End end : {End::StillRunning, End::LogoutSameFrame, End::LogoutThenFreed, End::StopThenFreed, End::StepEnded}) {
        SCOPED_TRACE(static_cast<int>(end));
        StartUpModule::ResetForTests();
        InitModule();
        int oks = 0;
        auto failing = std::make_shared<FailingSubStep>();
        failing->oks = &oks;
        std::weak_ptr<StartUpSubStep> watch = failing;
        auto tail = std::make_shared<WorkSubStep>();
        tail->finishOnUpdate = true;
        // Both pointers are moved, so the test keeps no strong one to the failing sub-step. Its
        // Start fails at once, so the box has been raised when the call returns.
        StartUpModule::Step7_Login(MakeStep<StepA>(std::move(failing), std::move(tail)));
        ASSERT_TRUE(lastOk);
        std::function<void()> ok = std::move(lastOk);

        switch (end) {
            case End::StillRunning: break;
            case End::LogoutSameFrame:
                // No frame passes between the logout and the press: the retirement itself has to
                // silence OK, not the release of the object.
                StartUpModule::Logout();
                break;
            case End::LogoutThenFreed:
                StartUpModule::Logout();
                // Gives the registry time to drop the step; the expired pointer then shows that
                // the callback held in ok does not keep the sub-step alive.
                for (int i = 0; i < 3; ++i) Frame();
                EXPECT_TRUE(watch.expired()) << "the registry let go of the step";
                break;
            case End::StopThenFreed:
                StartUpModule::instance->StartCoroutine(StartUpModule::OnStop());
                for (int i = 0; i < 3; ++i) Frame();
                EXPECT_TRUE(watch.expired());
                break;
            case End::StepEnded: {
                auto step = StartUpModule::runnigStartUpSteps.at(typeid(StepA));
                step->Retire();
                break;
            }
        }
        ok();
        EXPECT_EQ(oks, end == End::StillRunning ? 1 : 0);
    }
}
