// The memory side of scene switching: when a switch runs the memory pass, the forced check and its limit, the
// low-memory notice, the serialised passes, the forced clean-up, and the statics without a scheduler.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SchedulerFixture.h"
#include "client/scene/SceneSchedulerImpl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace krel::test {
namespace {

using S = SceneSchedulerNative;

// Runs real switches between two one-scene groups, Town as alias 1 and Island as alias 2, and
// judges the memory work by the lines it leaves in the log and by the engine's cache-clear
// counter. The starting mode is BELOW_THRESHOLD, in which a plain switch runs no pass, so a pass
// seen in a test comes from what that test switched on. The scheduler's settings are statics,
// which is why they are set here for each test.
class SceneMemoryTest : public SchedulerFixture {
protected:
    void SetUp() override {
        SchedulerFixture::SetUp();
        Start();
        WriteScene("Town", {"TownRoot"});
        WriteScene("Island", {"IslandRoot"});
        S::GCMode = SceneSchedulerGCMode::BELOW_THRESHOLD;
        S::AddScene(1, "Town");
        S::SetMainScene(1, "Town");
        S::AddScene(2, "Island");
        S::SetMainScene(2, "Island");
    }
    S::SceneSchedulerImpl& impl() { return *scheduler->m_kScheduler; }
    // Switches back and forth; answers how many memory passes the switch ran.
    size_t Switch() {
        // Takes the difference of two counts, so passes logged earlier do not matter. The log must
        // not be cleared between the two readings, or the unsigned subtraction would wrap.
        const size_t before = log->CountPart("[Goto]gc start");
        // Any current alias other than 1 leads to 1, so the first call in a test goes to Town and
        // the next to Island.
        Goto(impl().m_sCurrSceneAlias == 1 ? 2 : 1);
        EXPECT_TRUE(Finish());
        return log->CountPart("[Goto]gc start") - before;
    }
};

TEST_F(SceneMemoryTest, WhenASwitchRunsThePass) {
    EXPECT_EQ(Switch(), 0u) << "BELOW_THRESHOLD, no notice, no check";
    S::GCMode = SceneSchedulerGCMode::ALWAYS;
    EXPECT_EQ(Switch(), 1u);
    EXPECT_EQ(engine::Caching::clearCount(), 1) << "each pass clears the download cache once";
    // The flag beats even ALWAYS, but it is used up by the switch that honours it.
    S::SetForceCloseCGFlag();
    EXPECT_EQ(Switch(), 0u) << "skipped once";
    EXPECT_EQ(Switch(), 1u) << "and only once";

    // The forced check with no limit set: the limit is 1 byte, so every switch runs a forced pass.
    S::GCMode = SceneSchedulerGCMode::BELOW_THRESHOLD;
    S::SetForceMemoryCheck(true);
    // Two rounds show that the forced check stays on, unlike the one-time flags. Clearing the log
    // in each round makes both messages prove themselves again.
    for (int i = 0; i < 2; ++i) {
        log->Clear();
        EXPECT_EQ(Switch(), 1u);
        EXPECT_TRUE(log->Has("[GOTO]超过当前设置的内存上限，会强制清空延迟卸载列表"));
        EXPECT_TRUE(log->HasPart("[场景GOTO]Quorl内存:512MB,设备内存:4GB, Limit:"));
    }
    S::SetForceMemoryCheck(false);
    EXPECT_FALSE(S::CheckIsNeedReleaseResource());
}

TEST_F(SceneMemoryTest, TheMemoryLimitIsSetInGigabytesAndRefusesNonsense) {
    // 1.5 GB is 1.5 * 1024 * 1024 * 1024 = 1610612736 bytes, which a float holds exactly, so the
    // test can compare with EXPECT_EQ.
    S::SetDeviceMemoryLimit(1.5f, true);
    EXPECT_EQ(S::switchSceneMemoryLimit, 1610612736.0f);
    EXPECT_TRUE(S::forceOpenMemoryCheck);
    EXPECT_TRUE(log->Has(engine::LogType::Warning,
                         "[场景GOTO]设置切换场景内存上限,forceOpenMemoryCheck=True,switchSceneMemoryLimit=1.5GB"));
    EXPECT_FALSE(S::CheckIsNeedReleaseResource()) << "512 MB is below 1.5 GB";
    // 1536 MB / 1024 = 1.5 GB, exactly the limit, which pins the comparison as "at or above".
    engine::Profiler::SetTotalReservedMemory(1536 * kMB);
    EXPECT_TRUE(S::CheckIsNeedReleaseResource()) << "at the limit counts";
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "[场景GOTO]Quorl内存:1536MB,设备内存:4GB, Limit:1536MB"));

    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), -1.0f}) {
        log->Clear();
        // Passing false as well shows that a refused limit drops the whole call: neither the old
        // limit nor the forced check changes.
        S::SetDeviceMemoryLimit(bad, false);
        EXPECT_EQ(log->Count(engine::LogType::Error), 1u) << bad;
        EXPECT_EQ(S::switchSceneMemoryLimit, 1610612736.0f) << bad;
        EXPECT_TRUE(S::forceOpenMemoryCheck) << bad;
    }
}

TEST_F(SceneMemoryTest, LowMemoryNotices) {
    // Two notices: one logged, one pending; on this tier no pass yet.
    engine::Application::RaiseLowMemory();
    engine::Application::RaiseLowMemory();
    EXPECT_EQ(log->CountPart("Quorl触发了低内存事件，当前内存：512MB"), 1u);
    EXPECT_TRUE(S::isTriggerLowMemory);
    EXPECT_FALSE(log->HasPart("[Goto]gc start"));
    // The next switch consumes it with a forced pass, even in BELOW_THRESHOLD mode...
    EXPECT_EQ(Switch(), 1u);
    EXPECT_TRUE(log->Has("<color=#FF0000>[GOTO]Quorl触发了低内存事件，会强制清空延迟卸载列表</color>"));
    EXPECT_FALSE(S::isTriggerLowMemory);
    // ...unless the pass is switched off once; the notice is consumed all the same.
    engine::Application::RaiseLowMemory();
    S::SetForceCloseCGFlag();
    EXPECT_EQ(Switch(), 0u);
    EXPECT_FALSE(S::isTriggerLowMemory);
    // Would be 1 if the notice had outlived the switch that skipped its pass.
    EXPECT_EQ(Switch(), 0u);

    // On the lowest tier two notices give one immediate pass, forced and not from a switch.
    engine::SystemInfo::SetSystemMemorySize(1024);
    log->Clear();
    engine::Application::RaiseLowMemory();
    engine::Application::RaiseLowMemory();
    // A pass takes several frames. Ten steps let it end and would also bring out a second pass if
    // the second notice had queued one.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(log->CountPart("[Goto]gc start"), 1u);
    EXPECT_EQ(log->CountPart("[Goto]gc end."), 1u);

    // Unsubscribed, notices go unheard.
    S::UnRegisterLowMemoryEvent();
    EXPECT_TRUE(log->Has("<color=#FF0000>UnRegisterLowMemoryEvent低内存事件</color>"));
    // Reset by hand, so that a true value below could only come from the notice that follows.
    S::isTriggerLowMemory = false;
    engine::Application::RaiseLowMemory();
    EXPECT_FALSE(S::isTriggerLowMemory);
    S::RegisterLowMemoryEvent();
    engine::Application::RaiseLowMemory();
    EXPECT_TRUE(S::isTriggerLowMemory);
}

TEST_F(SceneMemoryTest, PassesNeverOverlapAndTheForcedCleanUpRunsBesideThem) {
    // The first pass logs its start within this call, while the second request has to wait for the
    // first to end. The forced clean-up does not join that queue and starts at once.
    impl().StartUnloadAssets(false, false);
    impl().StartUnloadAssets(true, false);
    Lua("SceneSchedulerNative.ForceUnloadUnusedAssets(function() Debug.Log('forced done') end)");
    EXPECT_EQ(log->CountPart("[Goto]gc start"), 1u) << "the second waits";
    EXPECT_TRUE(log->HasPart("ForceUnloadUnusedAssets Start"));
    int64_t firstEnd = -1, secondStart = -1;
    for (int i = 0; i < 20 && secondStart < 0; ++i) {
        Step();
        // Both frames are noted after the same Step, so a second pass starting in the frame where
        // the first ended would give equal numbers and fail the check for firstEnd + 1.
        if (firstEnd < 0 && log->CountPart("[Goto]gc end.") == 1) firstEnd = engine::Time::frameCount();
        if (log->CountPart("[Goto]gc start") == 2) secondStart = engine::Time::frameCount();
    }
    ASSERT_GE(firstEnd, 0);
    EXPECT_EQ(secondStart, firstEnd + 1) << "the second pass starts on the frame after the first ended";
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_TRUE(log->Has("forced done"));
    EXPECT_EQ(log->CountPart("[Goto]gc end."), 2u);
    EXPECT_EQ(engine::Caching::clearCount(), 3) << "two passes and the clean-up";
}

TEST_F(SceneMemoryTest, ThePassDropsTheBindingCacheEntriesOfDestroyedObjects) {
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 4; ++i) objects.push_back(engine::GameObject::Create("held" + std::to_string(i)));
    // The Lua globals go on referring to all four objects, so the three destroyed below are still
    // reachable from script as dead references.
    for (int i = 0; i < 4; ++i) manager->Lua()->Set("held" + std::to_string(i), objects[size_t(i)]);
    for (int i = 0; i < 3; ++i) engine::Object::DestroyImmediate(objects[size_t(i)]);
    S::GCMode = SceneSchedulerGCMode::ALWAYS;
    EXPECT_EQ(Switch(), 1u);
    // The sweep returns how many entries it dropped; without the pass it would still find the
    // three destroyed objects.
    EXPECT_EQ(manager->Lua()->SweepObjectCache(), 0) << "the pass swept them already";
    EXPECT_TRUE(Eval("IsNull(held0) and not IsNull(held3)").ToBool());
}

TEST_F(SceneMemoryTest, WithoutASchedulerTheStaticsReportItAndActionsRunAtOnce) {
    engine::Object::DestroyImmediate(scheduler);
    EXPECT_FALSE(S::m_isRegisterOk);
    log->Clear();
    EXPECT_FALSE(S::IsBusy());
    EXPECT_FALSE(log->HasPart("is not created")) << "IsBusy is asked by the tutorial and the reset: no noise";
    Goto(1);
    EXPECT_FALSE(S::IsLoaded());
    EXPECT_EQ(S::GetLoadProgress(), 0.0f);
    EXPECT_EQ(S::Find("TownRoot"), nullptr);
    // One error each from Goto, IsLoaded, GetLoadProgress and Find, and none from IsBusy. The
    // count has to be read before the clears below are called.
    EXPECT_EQ(log->Count(engine::LogType::Error), 4u);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[SceneLoad] SceneSchedulerNative is not created"));
    int ran = 0;
    S::ClearScene(1, [&] { ++ran; });
    S::ClearScene(1, "Town", [&] { ++ran; });
    S::ForceUnloadUnusedAssets([&] { ++ran; });
    // No Step has run, so the three actions were called inside their own calls.
    EXPECT_EQ(ran, 3);
    // The callbacks handed to Goto are dropped, unlike the actions of the clears, which callers
    // can count on.
    EXPECT_FALSE(log->HasPart("cb:"));
}

}  // namespace
}  // namespace krel::test
