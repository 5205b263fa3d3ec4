// Cut-scene timelines from packed templates: the frame clock on the module's ticks, windows, loops, camera modes,
// pause and stop events, re-entrant callbacks, failing commands and the mutual exclusion of commands.
#include <gtest/gtest.h>

#include "client/content/resource/Pool/GameObjectPool.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/ui/Renderers.h"
#include "tests/client/actor/TimelineFixture.h"

namespace krel::test {
namespace {

using KrelGame::CameraAnimMode;
using KrelGame::PlayTimeLineMode;
using KrelGame::QuorlBattleEngine;
using KrelGame::QuorlCmtTimeLineCtrl;

// A time is multiplied by the frame rate of 30 and rounded, and an exact half goes to the even
// neighbour: 0.05 s is 1.5 and becomes 2, 0.15 s is 4.5 and becomes 4, 0.75 s is 22.5 and becomes
// 22. Negative times follow the same rule.
TEST(TimelineFrames, TimesBecomeFramesWithHalvesToEven) {
    struct Case {
        float seconds;
        int32_t frame;
    };
    for (Case c : {Case{0.05f, 2}, Case{0.15f, 4}, Case{0.25f, 8}, Case{0.26f, 8}, Case{0.75f, 22}, Case{1.0f, 30},
                   Case{0.0f, 0}, Case{-0.05f, -2}})
        EXPECT_EQ(QuorlCmtTimeLineCtrl::FrameOf(c.seconds), c.frame) << c.seconds;
    EXPECT_EQ(QuorlCmtTimeLineCtrl::FrameOf(std::nanf("")), INT32_MIN) << "such a window never opens";
    // The result is clamped, since converting a float beyond the int range is undefined in C++.
    EXPECT_EQ(QuorlCmtTimeLineCtrl::FrameOf(1e30f), INT32_MAX);
}

class TimelineTest : public TimelineFixture {};

// GetCurrentFrame names the next frame to run, so it is 1 as soon as Play has run frame 0. The
// module ticks on every second step: 59 steps make 29 ticks and run frames 1 to 29, and step 60
// runs frame 30, the length, which ends the run.
TEST_F(TimelineTest, ADefaultRunPlaysFrameZeroInTheCallAndEndsAtItsLengthBackInItsPool) {
    AddTemplate("TL_Basic", {{"Length", 30}}, {{"a", 0, 0.5f}});
    Start();
    int completions = 0;
    QuorlCmtTimeLineCtrl* t = Play("TL_Basic");
    ASSERT_NE(t, nullptr);
    t->CompleteCallFunc = [&] { ++completions; };
    EXPECT_EQ(Take(), "a:Init@0 a:Play@0");
    EXPECT_EQ(t->GetCurrentFrame(), 1);
    EXPECT_EQ(module->ActionCount(), 1u);
    Steps(59);
    EXPECT_TRUE(t->IsPlaying());
    EXPECT_EQ(t->GetCurrentFrame(), 30);
    EXPECT_EQ(Take(), "a:Stop@15");
    Steps(1);  // the 30th module tick
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_FALSE(t->IsInitialized());
    EXPECT_EQ(t->GetCurrentFrame(), 30);
    EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_EQ(Pool("TL_Basic")->GetAvailableCount(), 1);
    EXPECT_EQ(module->ActionCount(), 0u);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(QuorlBattleEngine::OnStop.Empty());
    EXPECT_TRUE(QuorlBattleEngine::OnPause.Empty());
    EXPECT_EQ(t->PersistTime(), 1.0f);
    // More ticks after the end must not complete the run a second time, as its action has left the
    // module.
    Ticks(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Errors(), 0u);
}

// In DUNGEON_MODE the play call only initializes the commands, and frame 0 waits for the module.
// In the default mode a template of length 0 has its first and last frame inside the call.
TEST_F(TimelineTest, DungeonModeWaitsForTheNextTickAndAOneFrameTemplateComesBackStopped) {
    AddTemplate("TL_Dungeon", {{"Length", 5}}, {{"a", 0, 0.1f}});
    AddTemplate("TL_Instant", {{"Length", 0}}, {{"b", 0, 1}});
    Start();
    QuorlCmtTimeLineCtrl* t = Play("TL_Dungeon", PlayTimeLineMode::DUNGEON_MODE);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Take(), "a:Init@0");
    EXPECT_EQ(t->GetCurrentFrame(), 0);
    Ticks(1);
    EXPECT_EQ(Take(), "a:Play@0");

    QuorlCmtTimeLineCtrl* instant = Play("TL_Instant");
    ASSERT_NE(instant, nullptr);
    // The returned pointer is not null, but its run is over and the object is back in the pool. A
    // completion callback set now comes too late for that run.
    EXPECT_FALSE(instant->IsPlaying());
    EXPECT_FALSE(instant->gameObject()->activeSelf());
    EXPECT_EQ(Pool("TL_Instant")->GetAvailableCount(), 1);
    EXPECT_EQ(Take(), "b:Init@0 b:Play@0 b:Stop@0");
    EXPECT_EQ(Errors(), 0u);
}

// The windows become frames 2 to 4, 8 to 8 and 0 to 30. For `empty`, 0.25 s is 7.5 and 0.26 s is
// 7.8, and both round to 8, so it gets a Stop on that frame without ever having had a Play.
TEST_F(TimelineTest, WindowsOpenAndCloseOnTheirFrames) {
    AddTemplate("TL_Windows", {{"Length", 30}},
                {{"early", 0.05f, 0.15f}, {"empty", 0.25f, 0.26f}, {"whole", 0, 1}});
    Start();
    QuorlCmtTimeLineCtrl* t = Play("TL_Windows");
    ASSERT_NE(t, nullptr);
    Ticks(30);
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_EQ(Take(),
              "early:Init@0 empty:Init@0 whole:Init@0 whole:Play@0 early:Play@2 early:Stop@4 empty:Stop@8 "
              "whole:Stop@30")
        << "the stop pass ends `whole` at the length; the timeline's own stop finds nothing running";
}

TEST_F(TimelineTest, LoopsWrapAfterTheirEndUntilStopLoopLetsTheRunFinish) {
    AddTemplate("TL_Loop", {{"Length", 30}, {"IsLoop", true}, {"LoopStart", 10}, {"LoopEnd", 20}},
                {{"mid", 0.5f, 0.6f}});
    Start();
    QuorlCmtTimeLineCtrl* t = Play("TL_Loop");
    ASSERT_NE(t, nullptr);
    // Frame 0 is entered by hand because it already ran inside Play. The loop below notes each
    // later frame just before the tick that runs it.
    std::vector<int32_t> frames{0};
    std::vector<size_t> wraps;
    // The size at the wrap shows when it happens: frames 0 to 20 make 21 entries, and the second
    // pass over 10 to 20 adds 11, giving 32.
    t->RoundCallFunc = [&] { wraps.push_back(frames.size()); };
    for (int i = 0; i < 31; ++i) {
        frames.push_back(t->GetCurrentFrame());
        Ticks(1);
    }
    std::vector<int32_t> expected;
    for (int f = 0; f <= 20; ++f) expected.push_back(f);
    for (int f = 10; f <= 20; ++f) expected.push_back(f);
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(wraps, (std::vector<size_t>{21, 32})) << "after frame 20 ran each time";
    EXPECT_EQ(Take(), "mid:Init@0 mid:Play@15 mid:Stop@18 mid:Play@15 mid:Stop@18");

    t->StopLoop();
    EXPECT_TRUE(t->IsStopLoop());
    // The second wrap left the run at frame 10. Frames 10 to 30 need 21 ticks, so 25 are enough to
    // reach the end, and frame 20 no longer wraps.
    Ticks(25);
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_EQ(t->GetCurrentFrame(), 30);
    EXPECT_EQ(wraps.size(), 2u);
}

// The run starts at frame 10 instead of 0. The window of `before` ends at frame 6 and is skipped
// altogether. The window of `across` is 6 to 15, so it is played late, at frame 10, and hidden
// straight after, when the counter already shows 11.
TEST_F(TimelineTest, StartingFromTheLoopStartHidesWhatRunsThere) {
    AddTemplate("TL_FromLoop", {{"Length", 30}, {"IsLoop", true}, {"LoopStart", 10}, {"LoopEnd", 20}},
                {{"before", 0, 0.2f}, {"across", 0.2f, 0.5f}});
    Start();
    QuorlCmtTimeLineCtrl* t = Play("TL_FromLoop", PlayTimeLineMode::DEFAULT_MODE, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Take(), "before:Init@0 across:Init@0 across:Play@10 across:Hide@11");
}

// Initialize settles RANDOM once for each run: the mode either stays RANDOM or becomes SKIP. One
// in five of 9900 runs is 1980, and the bounds leave room for chance around it.
TEST_F(TimelineTest, RandomCameraModeKeepsAboutOneRunInFive) {
    AddTemplate("TL_Random", {{"Length", 30}}, {});
    Start();
    QuorlCmtTimeLineCtrl* t = Play("TL_Random");
    ASSERT_NE(t, nullptr);
    t->Stop();
    // A fixed seed makes the count the same on every run of the test.
    engine::Random::InitState(62);
    int kept = 0;
    for (int i = 0; i < 9900; ++i) {
        t->Initialize(owner, target, PlayTimeLineMode::DUNGEON_MODE, false, CameraAnimMode::RANDOM);
        kept += t->CameraMode == CameraAnimMode::RANDOM;
        EXPECT_TRUE(t->CameraMode == CameraAnimMode::RANDOM || t->CameraMode == CameraAnimMode::SKIP);
        // A release function that does nothing stands in for the return to the pool, so the loop
        // can go on using this one instance.
        t->SetReleaseFunc([](engine::GameObject*) {});
        t->Stop();
    }
    EXPECT_GT(kept, 1850);
    EXPECT_LT(kept, 2150);
    // PLAY and SKIP are kept as given; only RANDOM is drawn.
    for (CameraAnimMode m : {CameraAnimMode::PLAY, CameraAnimMode::SKIP}) {
        t->Initialize(owner, target, PlayTimeLineMode::DUNGEON_MODE, false, m);
        EXPECT_EQ(t->CameraMode, m);
        t->Stop();
    }
}

// Frame 0 in the call and four ticks bring both runs to frame 5. During the pause the steady one
// goes on to 8 and its command hears nothing of the pause, while the other stays at 5 and goes on
// to 6 after the resume.
TEST_F(TimelineTest, PauseHoldsPausableTimelinesAndResumeGoesOnFromTheSameFrame) {
    AddTemplate("TL_Pausable", {{"Length", 30}}, {{"p", 0, 0.5f}});
    AddTemplate("TL_Steady", {{"Length", 30}, {"IsCanPause", false}}, {{"s", 0, 0.5f}});
    Start();
    QuorlCmtTimeLineCtrl* pausable = Play("TL_Pausable");
    QuorlCmtTimeLineCtrl* steady = Play("TL_Steady");
    ASSERT_TRUE(pausable && steady);
    Ticks(4);
    Take();
    QuorlBattleEngine::Pause(true);
    EXPECT_EQ(Take(), "p:Pause@5");
    Ticks(3);
    EXPECT_EQ(pausable->GetCurrentFrame(), 5);
    EXPECT_EQ(steady->GetCurrentFrame(), 8);
    QuorlBattleEngine::Pause(false);
    EXPECT_EQ(Take(), "p:Resume@5");
    Ticks(1);
    EXPECT_EQ(pausable->GetCurrentFrame(), 6);
}

TEST_F(TimelineTest, StopAllStopsEachPlayingTimelineOnceAndEmptiesBothEvents) {
    AddTemplate("TL_A", {{"Length", 30}}, {{"a", 0, 1}});
    AddTemplate("TL_B", {{"Length", 30}}, {{"b", 0, 1}});
    Start();
    std::vector<QuorlCmtTimeLineCtrl*> runs{Play("TL_A"), Play("TL_B"), Play("TL_A")};
    QuorlCmtTimeLineCtrl* early = Play("TL_B");
    std::vector<int> completions(4, 0);
    for (size_t i = 0; i < runs.size(); ++i) {
        ASSERT_NE(runs[i], nullptr);
        runs[i]->CompleteCallFunc = [&completions, i] { ++completions[i]; };
    }
    early->CompleteCallFunc = [&] { ++completions[3]; };
    // This run completes through its own stop and leaves the stop event, so three listeners remain
    // and StopAllTimeLine must not complete it again.
    early->Stop();
    EXPECT_EQ(QuorlBattleEngine::OnStop.Count(), 3u);
    Take();
    QuorlBattleEngine::StopAllTimeLine();
    // The stops come in the order in which the runs were started.
    EXPECT_EQ(Take(), "a:Stop@1 b:Stop@1 a:Stop@1");
    EXPECT_EQ(completions, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(QuorlBattleEngine::OnStop.Empty());
    EXPECT_TRUE(QuorlBattleEngine::OnPause.Empty());
    for (QuorlCmtTimeLineCtrl* t : runs) EXPECT_FALSE(t->gameObject()->activeSelf());
    // With the events empty a second call has nobody to reach, so the completion counts stay as
    // they are.
    QuorlBattleEngine::StopAllTimeLine();
    EXPECT_EQ(completions, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(TimelineTest, TimelinesStartedOrStoppedInsideATickJoinOrLeaveAfterIt) {
    AddTemplate("TL_Outer", {{"Length", 30}}, {{"outer", 0.1f, 0.2f}});
    AddTemplate("TL_Inner", {{"Length", 2}}, {{"inner", 0, 1}});
    Start();
    QuorlCmtTimeLineCtrl* inner = nullptr;
    // The callback sees the Play of every probe command. Without the check on the tag, the inner
    // run's own Play would start another inner run, and so on without end.
    ProbeCommand::onPlay = [&](ProbeCommand* c) {
        if (c->Tag == "outer") inner = Play("TL_Inner");
    };
    QuorlCmtTimeLineCtrl* outer = Play("TL_Outer");
    ASSERT_NE(outer, nullptr);
    Ticks(3);  // frame 3 starts the inner run, whose frame 0 runs inside that call
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetCurrentFrame(), 1) << "not run again by the tick it joined in";
    EXPECT_EQ(module->ActionCount(), 2u);
    Ticks(2);  // the inner run's frames 1 and 2; it stops inside the second tick
    EXPECT_FALSE(inner->IsPlaying());
    EXPECT_EQ(module->ActionCount(), 1u) << "taken off after the tick";
    EXPECT_TRUE(outer->IsPlaying());
}

// The fourth value of a command names the method that throws. An exception is logged and the walk
// over the commands goes on, so the neighbours still get their calls.
TEST_F(TimelineTest, FailingCommandsDoNotHoldBackTheOthers) {
    AddTemplate("TL_InitFails", {{"Length", 30}}, {{"one", 0, 1}, {"two", 0, 1, "Init"}, {"three", 0, 1}});
    AddTemplate("TL_StopFails", {{"Length", 30}}, {{"one", 0, 1, "Stop"}, {"two", 0, 1}, {"three", 0, 1}});
    Start();
    QuorlCmtTimeLineCtrl* t = Play("TL_InitFails");
    ASSERT_NE(t, nullptr);
    // Command `two` failed in Init but is still played when its window opens.
    EXPECT_EQ(Take(), "one:Init@0 two:Init@0 three:Init@0 one:Play@0 two:Play@0 three:Play@0");
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[QuorlCmtTimeLineCtrl.Initialize]TL_InitFails(Clone) error"));
    EXPECT_TRUE(log->Has(engine::LogType::Error, "probe two failed to start"));
    t->Stop();

    QuorlCmtTimeLineCtrl* s = Play("TL_StopFails");
    ASSERT_NE(s, nullptr);
    int completions = 0;
    s->CompleteCallFunc = [&] { ++completions; };
    Take();
    // Although the first command throws in its Stop, the others are stopped, the object is
    // released and the completion callback runs.
    s->Stop();
    EXPECT_EQ(Take(), "one:Stop@1 two:Stop@1 three:Stop@1");
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[TimelineCtrl] Stop Error:TL_StopFails(Clone)"));
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_EQ(completions, 1);
}

// The counter moves on only after a frame has run through. The window opens at frame 3, so the
// five ticks run frames 1, 2, 3, 3 and 3, and the last three each log an error. The run does not
// give up by itself; Stop still ends it.
TEST_F(TimelineTest, AFrameThatThrowsRunsAgainAtTheNextTick) {
    AddTemplate("TL_Stuck", {{"Length", 30}}, {{"stuck", 0.1f, 1, "Play"}});
    Start();
    QuorlCmtTimeLineCtrl* t = Play("TL_Stuck");
    ASSERT_NE(t, nullptr);
    Ticks(5);
    EXPECT_EQ(t->GetCurrentFrame(), 3) << "held on the frame whose Play keeps throwing";
    EXPECT_EQ(log->CountPart("[QuorlCmtTimeLineCtrl]TL_Stuck(Clone) error"), 3u);
    t->Stop();
    EXPECT_FALSE(t->gameObject()->activeSelf());
}

TEST_F(TimelineTest, ACallbackRestartingItsTemplateKeepsItsOwnCompletion) {
    AddTemplate("TL_Chain", {{"Length", 2}}, {{"c", 0, 1}});
    Start();
    std::vector<std::string> done;
    QuorlCmtTimeLineCtrl* second = nullptr;
    QuorlCmtTimeLineCtrl* first = Play("TL_Chain");
    ASSERT_NE(first, nullptr);
    // The instance is back in the pool before this callback runs, so Play returns the same object.
    // The assignment below then writes to the very member whose function is being called, so the
    // ending run must be done with that member before the call and must not clear it afterwards.
    first->CompleteCallFunc = [&] {
        done.push_back("first");
        second = Play("TL_Chain");
        ASSERT_NE(second, nullptr);
        second->CompleteCallFunc = [&] { done.push_back("second"); };
    };
    Ticks(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, first) << "the pool hands the same instance back";
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_EQ(second->GetCurrentFrame(), 1) << "the finished run does not advance the new one";
    // Frame 0 of the second run was played inside the callback, so two ticks for frames 1 and 2
    // bring it to its length.
    Ticks(2);
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(second->IsPlaying());
}

TEST_F(TimelineTest, CommandPreloadsAndTemplateNamesComeFromTheCommandList) {
    AddTemplate("TL_List", {{"Length", 30}}, {{"x", 0, 1}, {"y", 0, 1}});
    Start();
    QuorlCmtTimeLineCtrl* t = Play("TL_List");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TimeLines.size(), 2u);
    EXPECT_TRUE(t->GetTimelineSubPrefabList().empty());
    // The authoring refresh finds the same commands in search order.
    t->TimeLines.clear();
    // The list was emptied first, so both entries found below come from the refresh and not from
    // the template.
    t->RefreshTimeLines();
    ASSERT_EQ(t->TimeLines.size(), 2u);
    EXPECT_EQ(static_cast<ProbeCommand*>(t->TimeLines[0].Get())->Tag, "x");
    EXPECT_EQ(static_cast<ProbeCommand*>(t->TimeLines[1].Get())->Tag, "y");
    t->Stop();
}

TEST_F(TimelineTest, DestroyingAPlayingTimelineIsReported) {
    AddTemplate("TL_Lost", {{"Length", 30}}, {});
    Start();
    QuorlCmtTimeLineCtrl* t = Play("TL_Lost");
    ASSERT_NE(t, nullptr);
    // Destroying the object skips Stop and with it the release to the pool. The timeline still has
    // to leave the stop event, or the event would keep calling into a destroyed object.
    engine::Object::DestroyImmediate(t->gameObject());
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[TimelineCtrl] Destroy TL_Lost(Clone) bypass Release!!!"));
    EXPECT_TRUE(QuorlBattleEngine::OnStop.Empty());
    // Ticks after the destruction show that the module can run on without the lost timeline.
    Ticks(2);
}

// A node and a mutex type together hold at most one restore action. Starting another runs the one
// in place first, and stopping runs the current one and forgets it, so the second of two stops
// does nothing.
TEST_F(TimelineTest, MutuallyExclusiveCommandsRestoreOnce) {
    Start();
    std::vector<std::string> restored;
    const int32_t node = 77;
    module->StartMutexCmt(node, TimelineModule::MutexType::Material, [&] { restored.push_back("first"); });
    module->StartMutexCmt(node, TimelineModule::MutexType::Material, [&] { restored.push_back("second"); });
    EXPECT_EQ(restored, std::vector<std::string>{"first"}) << "the second start undoes the first";
    module->StopMutexCmt(node, TimelineModule::MutexType::Material);
    module->StopMutexCmt(node, TimelineModule::MutexType::Material);
    EXPECT_EQ(restored, (std::vector<std::string>{"first", "second"}));
    // A restore action may start the next one itself.
    module->StartMutexCmt(node, 1, [&] {
        // By now the entry has to be gone already. If it were removed only after its restore
        // action, this nested stop would find it and call the action again without end.
        module->StopMutexCmt(node, 1);
        restored.push_back("inner");
    });
    // This start runs the first action, which records "inner", and then puts its own in place. The
    // stop below therefore restores "last".
    module->StartMutexCmt(node, 1, [&] { restored.push_back("last"); });
    module->StopMutexCmt(node, 1);
    EXPECT_EQ(restored, (std::vector<std::string>{"first", "second", "inner", "last"}));
}

TEST_F(TimelineTest, ModuleRunsActionsEverySecondStepAndDefersChangesMadeDuringATick) {
    Start();
    std::vector<std::string> calls;
    // Declared ahead of `a`, whose lambda takes it by reference, and filled in afterwards.
    // Registering and unregistering go by this shared pointer, so both calls must be given the
    // same one.
    TimelineModule::Action b;
    auto a = std::make_shared<const std::function<void()>>([&] {
        calls.push_back("a");
        module->RegisterUpdate(b);
        module->UnRegisterUpdate(b);
    });
    b = std::make_shared<const std::function<void()>>([&] { calls.push_back("b"); });
    // A null action is ignored: the count further down is 1, for `a` alone.
    module->RegisterUpdate(nullptr);
    module->RegisterUpdate(a);
    Steps(1);
    EXPECT_TRUE(calls.empty());
    Steps(1);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    EXPECT_EQ(module->ActionCount(), 1u) << "b came and went within the tick";
    module->UnRegisterUpdate(a);
    // Four steps are two ticks, and the unregistered action is called in neither.
    Steps(4);
    EXPECT_EQ(calls.size(), 1u);
}


// A pool made by a command carries the command's instance id in its name, so two commands using
// the same prefab name do not meet in one pool. Its second argument decides the parent of the
// spawned objects: 1 gave the skill root, 0 the actor root.
TEST_F(TimelineTest, CommandsShareEffectPoolsOfTheirOwnAndPauseEffectsInPlace) {
    Start();
    auto* command = engine::GameObject::Create("Cmd")->AddComponent<KrelGame::QuorlCmtBase>();
    engine::GameObject* fx = engine::GameObject::Create("Fx");
    auto* skillPool = command->CreatePoolByPrefab("Fx", 1, fx);
    auto* actorPool = command->CreatePoolByPrefab("FxActor", 0, fx);
    ASSERT_TRUE(skillPool && actorPool);
    EXPECT_EQ(skillPool->Name(), "Fx" + std::to_string(command->GetInstanceID()));
    engine::GameObject* spawned = skillPool->Spawn(engine::Vector3::zero, engine::Quaternion::identity);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->transform()->parent(), QuorlBattleEngine::GetSkillRoot()->transform());
    engine::GameObject* other = actorPool->Spawn(engine::Vector3::zero, engine::Quaternion::identity);
    EXPECT_EQ(other->transform()->parent(), QuorlBattleEngine::GetActorRoot()->transform());
    KrelGame::QuorlCmtBase::ClearPrefabPool(skillPool);
    KrelGame::QuorlCmtBase::ClearPrefabPool(nullptr);
    // ClearPrefabPool removes the pool itself, so a lookup by its name finds nothing; a null pool
    // is accepted and ignored.
    EXPECT_EQ(Pool("Fx" + std::to_string(command->GetInstanceID())), nullptr);

    engine::GameObject* effect = engine::GameObject::Create("Effect");
    auto* ps = effect->AddComponent<engine::ParticleSystem>();
    auto* animator = effect->AddComponent<engine::Animator>();
    engine::GameObject* tail = engine::GameObject::Create("Tail");
    tail->transform()->SetParent(effect->transform(), false);
    auto* trail = tail->AddComponent<engine::TrailRenderer>();
    // The trail sits on a child of the effect, so pausing has to search the whole hierarchy. Its
    // length is put aside in m_kPauseTrailMap and replaced by a very long one, which keeps the
    // trail from fading while the effect stands still.
    trail->SetTime(0.4f);
    command->PasuseEffect(effect, true);
    command->PasuseEffect(effect, true);  // a second pause keeps the trail's own length
    EXPECT_EQ(ps->main().simulationSpeed, 0.0f);
    EXPECT_EQ(animator->speed(), 0.0f);
    EXPECT_EQ(trail->time(), 1000000.0f);
    // Resuming gives the trail its 0.4 s back and empties the map. Had the second pause stored the
    // length again, 1000000 would come back instead.
    command->PasuseEffect(effect, false);
    EXPECT_EQ(ps->main().simulationSpeed, 1.0f);
    EXPECT_EQ(animator->speed(), 1.0f);
    EXPECT_FLOAT_EQ(trail->time(), 0.4f);
    EXPECT_TRUE(command->m_kPauseTrailMap.empty());
}

// The first run has no owner at all and the second an owner without the actor component. Each case
// logs its own message, and both runs still play their command and reach their end.
TEST_F(TimelineTest, ACommandWithoutActorsLogsAndStillRuns) {
    AddTemplate("TL_NoOwner", {{"Length", 2}}, {{"n", 0, 1}});
    Start();
    QuorlCmtTimeLineCtrl* t = QuorlBattleEngine::PlayTimeLine("TL_NoOwner", nullptr, nullptr,
                                                              PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[QuorlCmtAnimation.Play]no OwnerActor on QuorlCmtTimeLineCtrl"));
    QuorlCmtTimeLineCtrl* bare = QuorlBattleEngine::PlayTimeLine("TL_NoOwner", engine::GameObject::Create("Plain"), owner,
                                                                 PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::PLAY);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[QuorlCmtAnimation.Play]no QuorlActorCtrl on OwnerActor"));
    EXPECT_EQ(Take(), "n:Init@0 n:Play@0 n:Init@0 n:Play@0");
    Ticks(2);
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_FALSE(bare->IsPlaying());
}

}  // namespace
}  // namespace krel::test

namespace krel::test {
namespace {

// Windows are turned into frames anew at each frame and not fixed at the start. The command was
// due at frame 3, but after the change it plays at frame 4.
TEST_F(TimelineTest, TimesAndTheFrameRateChangedDuringARunCountFromTheNextFrame) {
    AddTemplate("TL_Changed", {{"Length", 30}}, {{"m", 0.1f, 0.2f}});
    Start();
    QuorlCmtTimeLineCtrl* t = Play("TL_Changed");
    ASSERT_NE(t, nullptr);
    auto* command = static_cast<ProbeCommand*>(t->TimeLines[0].Get());
    Ticks(1);
    command->Start = 0.15f;  // frame 4 (4.5 to even)
    Ticks(3);
    EXPECT_EQ(Take(), "m:Init@0 m:Play@4");
    // The rate is static and counts for other timelines too. At 60 the start of 0.15 s moves to
    // frame 9, ahead of the current frame 5, yet the command already playing is neither stopped
    // nor played again; only its end at 0.2 s, now frame 12, takes effect.
    QuorlCmtTimeLineCtrl::FRAME_RATE = 60;  // the end moves from frame 6 to frame 12
    Ticks(8);
    EXPECT_EQ(Take(), "m:Stop@12");
    t->Stop();
}

}  // namespace
}  // namespace krel::test
