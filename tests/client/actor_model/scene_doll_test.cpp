// The scene-doll base: dolls keyed by node name, removals deferred until a loading model arrives, script timers
// on scaled time, and what the component leaves behind when it goes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/scene/MapScene/SceneDollBase.h"
#include "engine/core/Object.h"
#include "tests/client/actor_model/ModelFixture.h"

namespace krel::test {
namespace {

using engine::GameObject;

// Gives every test a live scene component that Lua sees as the global scene, and a Lua function f
// that counts its runs in the global calls. That Lua counter is separate from the C++ int of the
// same name that tests pass to Add, which counts doll callbacks.
class SceneDollTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        GameObject* go = GameObject::Create("Scene");
        scene = go->AddComponent<SceneDollBase>();
        manager->Lua()->Set("scene", scene.Get());
        Run("calls = 0 function f() calls = calls + 1 end");
    }
    // The reference reads as null once a test has destroyed the scene object itself, so only a
    // scene that is still alive is destroyed here, ahead of the base fixture's teardown.
    void TearDown() override {
        if (SceneDollBase* s = scene.Get()) engine::DestroyImmediate(s->gameObject());
        ModelFixture::TearDown();
    }
    // The callback writes through the pointer in a later frame, so the counter must stay alive for
    // as long as the load can still finish.
    DollControl* Add(const std::string& model, const std::string& node, int* calls) {
        return scene->AddModelDollAsync(model, 100, node, nullptr, DollTypeEnum::Player, false, false, {0, 0, 0}, false,
                                        [calls](DollControl*) { ++*calls; });
    }
    int Calls() { return std::stoi(Run("return tostring(calls)")); }
    engine::Ref<SceneDollBase> scene;
};

TEST_F(SceneDollTest, OneDollPerNodeAndAnUnknownKeyIsIgnored) {
    int calls = 0;
    engine::Ref<DollControl> first = Add("m01", "Hero", &calls);
    // The key comes from the node alone, so asking for another model under the same node returns
    // the existing doll and leaves its model as m01.
    DollControl* second = Add("m02", "Hero", &calls);
    EXPECT_EQ(second, first.Get());
    EXPECT_EQ(first->gameObject()->name(), "Hero_doll");
    EXPECT_EQ(scene->FindDoll("Hero_doll"), first.Get());
    ASSERT_TRUE(Until([&] { return calls > 0; }));
    // Extra frames after the first callback give a second one time to show up before the count is
    // checked.
    Frames(3);
    EXPECT_EQ(calls, 1) << "the second request calls nothing";
    EXPECT_EQ(first->ModelName, "m01");
    // The second argument says whether "_doll" is appended to the name, and the third whether the
    // doll is released as well as removed.
    scene->RemoveModelDoll("Nobody", true, true);
    scene->RemoveModelDoll("Hero", false, true) /* the key needs its suffix here */;
    EXPECT_EQ(scene->FindDoll("Hero_doll"), first.Get());
    scene->RemoveModelDoll("Hero", true, false);
    EXPECT_EQ(scene->FindDoll("Hero_doll"), nullptr);
    EXPECT_TRUE(first.Get()) << "a loaded doll removed without release is the caller's";
    first->Release();
}

TEST_F(SceneDollTest, ARemovalDuringTheLoadWaitsForTheModelAndFreesTheKeyAtOnce) {
    int calls = 0;
    engine::Ref<DollControl> doll = Add("m01", "Hero", &calls);
    // A non-zero id means the load is still running, which is the precondition for the removal
    // below to be deferred.
    ASSERT_NE(doll->m_LoadPrefabAsyncAndCreateActorCtrl_id, 0);
    scene->RemoveModelDoll("Hero", true, true);
    EXPECT_TRUE(doll.Get()) << "deferred, not cancelled";
    ASSERT_EQ(scene->m_DollCtrlRemoveList.size(), 1u);
    engine::Ref<DollControl> next = Add("m02", "Hero", &calls);
    EXPECT_NE(next.Get(), doll.Get()) << "the key takes a new doll at once";
    // The frame in which the model arrives may run the base's update before or after the arrival; the doll goes
    // in the first update that sees it.
    ASSERT_TRUE(Until([&] { return doll.Get() == nullptr || doll->ModelObj() != nullptr; }));
    if (doll.Get()) Frames(1);
    EXPECT_FALSE(doll.Get());
    EXPECT_TRUE(scene->m_DollCtrlRemoveList.empty());
    // Finishing the deferred removal must not touch the key, which by now belongs to the newer
    // doll.
    EXPECT_EQ(scene->FindDoll("Hero_doll"), next.Get());
}

TEST_F(SceneDollTest, RepeatingCallsRunOnScaledTimeAndStopWithTheTimers) {
    Run("t = scene:SetCDTimeCallback(2, f)");
    EXPECT_EQ(Calls(), 0);
    Frames(1, 0.5);
    EXPECT_EQ(Calls(), 1) << "at once, on the next frame";
    // Three frames of 0.5 s make 1.5 s since the first call, still short of the 2 s interval; the
    // fourth frame reaches it.
    Frames(3, 0.5);
    EXPECT_EQ(Calls(), 1);
    Frames(1, 0.5);
    EXPECT_EQ(Calls(), 2) << "2 s later";
    // The time scale is global state, so it has to go back to 1 before the later steps count time
    // again.
    engine::Time::SetTimeScale(0);
    Frames(20, 0.5);
    EXPECT_EQ(Calls(), 2) << "no scaled time, no calls";
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(Run("t:Stop() return tostring(t:IsFinish())"), "true");
    Frames(10, 0.5);
    EXPECT_EQ(Calls(), 2);

    // The delay comes first and the interval second: one call after 1 s, then another 2 s later,
    // which is four frames of 0.5 s.
    Run("calls = 0 scene:SetCDTimeCallbackWithDelay(1, 2, f)");
    Frames(1, 0.5);
    EXPECT_EQ(Calls(), 0);
    Frames(2, 0.5);
    EXPECT_EQ(Calls(), 1) << "first after 1 s";
    Frames(4, 0.5);
    EXPECT_EQ(Calls(), 2);

    // ReleaseAll must also drop the repeating timer started above, or it would count during the
    // next 5 s.
    Run("calls = 0 scene:SetDelayTimeCallback(1, f) scene:ReleaseAll()");
    Frames(10, 0.5);
    EXPECT_EQ(Calls(), 0) << "dropped unrun";
    Run("scene:SetDelayTimeCallback(1, f)");
    Frames(10, 0.5);
    EXPECT_EQ(Calls(), 1) << "once";
}

TEST_F(SceneDollTest, TimesThatAreNotNumbersAndFailingScriptsAreContained) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf}) {
        EXPECT_EQ(scene->SetCDTimeCallback(bad, nullptr), nullptr);
        EXPECT_EQ(scene->SetDelayTimeCallback(bad, nullptr), nullptr);
    }
    // A valid delay does not rescue a bad interval. The timer list is checked because this call's
    // result is not used.
    scene->SetCDTimeCallbackWithDelay(1, nan, nullptr);
    EXPECT_TRUE(scene->m_kTimerMgr.Timers().empty());
    EXPECT_TRUE((*log).HasPart("[SceneDollBase]SetCDTimeCallback"));
    log->Clear();

    // An interval of 0 fires in each frame, so two frames give two counts. The failing timer is
    // set first to show that its error stays its own.
    Run("scene:SetCDTimeCallback(0, function() error('boom') end) scene:SetCDTimeCallback(0, f)");
    Frames(2);
    EXPECT_EQ(Calls(), 2) << "every frame, and the failure does not stop the next timer";
    EXPECT_TRUE((*log).HasPart("boom"));
    EXPECT_TRUE((*log).HasPart("stack traceback"));
}

TEST_F(SceneDollTest, GoingAwayReleasesEveryDollAndDropsTheScripts) {
    int calls = 0;
    engine::Ref<DollControl> loaded = Add("m01", "A", &calls);
    ASSERT_TRUE(Until([&] { return calls > 0; }));
    engine::Ref<GameObject> model = loaded->ModelObj();
    engine::Ref<DollControl> pending = Add("m02", "B", &calls);
    scene->RemoveModelDoll("B", true, true);
    ASSERT_EQ(scene->m_DollCtrlRemoveList.size(), 1u);
    // A weak key does not keep the function alive, so the entry disappears only when the timers
    // have let go of their reference too.
    Run("weak = setmetatable({}, {__mode = 'k'}) local g = function() end weak[g] = true "
        "scene:SetCDTimeCallback(1, g) scene:SetDelayTimeCallback(5, function() end)");
    engine::DestroyImmediate(scene->gameObject());
    EXPECT_FALSE(loaded.Get());
    EXPECT_FALSE(pending.Get()) << "the deferred doll goes too, its load cancelled";
    // Either outcome is accepted for the model object: destroyed, or kept but switched off.
    EXPECT_TRUE(!model.Get() || !model->activeSelf());
    // These frames would let an uncancelled load finish and raise the count above the 1 that came
    // from m01.
    Frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Run("collectgarbage() collectgarbage() return tostring(next(weak))"), "nil")
        << "no reference to the script's function is left";
}

TEST_F(SceneDollTest, ScriptsReachTheTimerCallsAndEquality) {
    for (const char* m : {"ReleaseAll", "SetDelayTimeCallback", "SetCDTimeCallback", "SetCDTimeCallbackWithDelay"})
        EXPECT_EQ(Run(std::string("return type(scene.") + m + ")"), "function") << m;
    EXPECT_EQ(Run("return tostring(scene == scene)"), "true");
    // Reading a name that is not bound raises an error instead of giving nil, so pcall returns
    // false, and tostring uses only that first result.
    EXPECT_EQ(Run("return tostring(pcall(function() return scene.AddModelDollAsync end))"), "false")
        << "the doll operations are the controllers'";
}

}  // namespace
}  // namespace krel::test
