// Queueing, merging, concurrency limits and saves of the download scheduler.
#include <algorithm>

#include "DownloadFixture.h"

using namespace downloadtest;

namespace {

class SchedulerTest : public DownloadFixture {};

TEST_F(SchedulerTest, NothingToFetchOrDownloadsOffEndAtOnce) {
    AddBundle("a.quorl3d", Payload(100, 1), 0);
    BuildTable();
    GroupProbe p;
    updater->UpdateAssetBundleByLevel(3, true, p.End(), p.Progress());
    EXPECT_EQ(p.ends, (std::vector<int32_t>{4}));
    EXPECT_TRUE(Log().Has("[UpdateAssetBundleByLevel]没有需要下载的等级[3]资源"));
    EXPECT_FALSE(updater->IsDownloadingAB(false));

    AssetBundleManager::IsNeedDownloadAssetBundle = false;
    updater->UpdateAssetBundleByLevel(0, true, p.End(), p.Progress());
    EXPECT_FALSE(updater->DownloadAssetBundleByGroup({"a.quorl3d"}, true, p.End(), p.Progress()));
    EXPECT_EQ(p.ends, (std::vector<int32_t>{4, 1, -1}));
    EXPECT_FALSE(updater->IsDownloadingAB(false));
    EXPECT_FALSE(updater->IsSpecialDownloaded("a.quorl3d"));
    // Missing callbacks are skipped.
    updater->UpdateAssetBundleByLevel(0, true, nullptr, nullptr);
    updater->DownloadAssetBundleByGroup({"a.quorl3d"}, true, nullptr, nullptr);
}

TEST_F(SchedulerTest, GroupZeroTakesOverAndTheLevelGroupContinuesWhereItStood) {
    for (int i = 0; i < 3; ++i) AddBundle("l2_" + std::to_string(i) + ".quorl3d", Payload(20000, 10 + i), 2);
    AddBundle("now.quorl3d", Payload(3000, 20), 7);
    BuildTable();
    // The level files arrive slowly, so that they are still active when group 0 comes.
    for (int i = 0; i < 3; ++i)
        FaultBoth("l2_" + std::to_string(i) + ".quorl3d",
                  {HttpFault::Kind::Pace, 0, 0, 40, 2000, -1});
    GroupProbe level, zero;
    updater->UpdateAssetBundleByLevel(2, false, level.End(), level.Progress());
    Frame();
    ASSERT_EQ(updater->GetCurrentDownloadGroupId(), 3);
    auto levelGroup = updater->MainGroup();
    EXPECT_EQ(levelGroup->GetDownloadList().size(), 2u) << "two at once in the background";
    EXPECT_EQ(levelGroup->WaitingList(), (std::vector<std::string>{"l2_2.quorl3d"}));

    updater->DownloadAssetBundleByGroup({"now.quorl3d"}, true, zero.End(), zero.Progress());
    EXPECT_TRUE(updater->IsDownloadingAB(true));
    const size_t levelFrames = level.frames.size();
    Frame();
    EXPECT_EQ(updater->GetCurrentDownloadGroupId(), 0);
    ASSERT_TRUE(RunUntil([&] { return !zero.ends.empty(); }));
    EXPECT_EQ(zero.ends, (std::vector<int32_t>{0}));
    EXPECT_EQ(level.frames.size(), levelFrames) << "the level group is not run meanwhile";
    EXPECT_TRUE(Downloaded("now.quorl3d"));
    EXPECT_TRUE(level.ends.empty());
    EXPECT_EQ(levelGroup->WaitingList(), (std::vector<std::string>{"l2_2.quorl3d"}));

    ASSERT_TRUE(RunUntil([&] { return !level.ends.empty(); }, 30));
    EXPECT_EQ(level.ends, (std::vector<int32_t>{3}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Downloaded("l2_" + std::to_string(i) + ".quorl3d")) << i;
    EXPECT_FLOAT_EQ(level.frames.back().progress, 1.0f);
    EXPECT_EQ(level.frames.back().nowSize, 60000);
    EXPECT_EQ(level.frames.back().totalSize, 60000);
    EXPECT_FALSE(updater->IsDownloadingAB(false));
    EXPECT_EQ(updater->GetCurrentDownloadGroupId(), -1);
    // The downloaded records are saved at the end.
    auto saved = SavedTable();
    EXPECT_TRUE(saved.dump().find("l2_2.quorl3d") != std::string::npos);
}

TEST_F(SchedulerTest, GroupsOfEqualPriorityRunInQueueOrder) {
    AddBundle("lvl0.quorl3d", Payload(500, 1), 0);
    AddBundle("asked.quorl3d", Payload(500, 2), 4);
    BuildTable();
    std::vector<int32_t> order;
    auto end = [&](int32_t id) { order.push_back(id); };
    auto progress = [](int32_t, float, float, int64_t, int64_t) {};
    updater->UpdateAssetBundleByLevel(0, true, end, progress);
    updater->DownloadAssetBundleByGroup({"asked.quorl3d"}, true, end, progress);
    Frame();
    EXPECT_EQ(updater->GetCurrentDownloadGroupId(), 1);
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int32_t>{1, 0}));
}

TEST_F(SchedulerTest, MergingIntoARunningGroupZero) {
    for (const char* n : {"a", "b", "c", "d"}) AddBundle(std::string(n) + ".quorl3d", Payload(8000, unsigned(n[0])), 5);
    BuildTable();
    for (const char* n : {"a", "b"}) FaultBoth(std::string(n) + ".quorl3d", {HttpFault::Kind::Pace, 0, 0, 30, 2000, -1});
    GroupProbe first, second;
    updater->DownloadAssetBundleByGroup({"a.quorl3d", "b.quorl3d", "c.quorl3d"}, false, first.End(), first.Progress());
    Frame();
    auto group = updater->MainGroup();
    ASSERT_EQ(group->GetDownloadList(), (std::vector<std::string>{"a.quorl3d", "b.quorl3d"}));

    // Active (b) and waiting (c) names are skipped; d joins once.
    updater->DownloadAssetBundleByGroup({"b.quorl3d", "c.quorl3d", "d.quorl3d", "d.quorl3d"}, false, second.End(),
                                        second.Progress());
    EXPECT_EQ(updater->GetGroup(0), group) << "no second group 0";
    EXPECT_EQ(group->WaitingList(), (std::vector<std::string>{"c.quorl3d", "d.quorl3d"}));
    EXPECT_EQ(updater->SpecialDownloadingList().size(), 7u) << "every handed name, duplicates kept";
    EXPECT_TRUE(updater->IsSpecialDownloaded("d.quorl3d"));

    std::vector<std::string> endOrder;
    group->OnUpdateEnd.push_back([&](int32_t) { endOrder.push_back("third"); });
    ASSERT_TRUE(RunUntil([&] { return !second.ends.empty(); }));
    EXPECT_EQ(first.ends, (std::vector<int32_t>{0}));
    EXPECT_EQ(second.ends, (std::vector<int32_t>{0}));
    EXPECT_EQ(first.frames.size(), second.frames.size() + 1) << "the chained callback runs from the next frame on";
    for (const auto& f : first.frames) {
        EXPECT_LE(f.progress, 1.0f);
        EXPECT_EQ(f.totalSize, f.totalSize == 24000 ? 24000 : 32000);
    }
    EXPECT_EQ(first.frames.back().totalSize, 32000) << "the total grows by the added file";
    EXPECT_EQ(first.frames.back().nowSize, 32000);
    for (const char* n : {"a", "b", "c", "d"}) EXPECT_TRUE(Downloaded(std::string(n) + ".quorl3d")) << n;
    EXPECT_EQ(RequestsFor("d.quorl3d"), 1u);
}

TEST_F(SchedulerTest, AnEmptyGroupZeroEndsInItsFirstFrame) {
    BuildTable();
    GroupProbe p;
    updater->DownloadAssetBundleByGroup({}, true, p.End(), p.Progress());
    const size_t saves = Saves();
    Frame(0.1);
    ASSERT_EQ(p.frames.size(), 1u);
    EXPECT_EQ(p.frames[0].progress, 0.0f);
    EXPECT_EQ(p.frames[0].downloadSpeed, 0.0f);
    EXPECT_EQ(p.frames[0].nowSize, 0);
    EXPECT_EQ(p.frames[0].totalSize, 0);
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_EQ(p.ends, (std::vector<int32_t>{0}));
    Frame(0.1);
    EXPECT_EQ(p.frames.size(), 1u);
    EXPECT_FALSE(updater->IsDownloadingAB(false));
}

TEST_F(SchedulerTest, FilesAtOnceFollowTheForegroundStateAndStoredCounts) {
    for (int i = 0; i < 12; ++i) AddBundle("f" + std::to_string(i) + ".quorl3d", Payload(4000, unsigned(i)), 1);
    BuildTable();
    struct Case {
        bool front;
        int32_t frontNum, backNum;  // 0: leave the stored value
        size_t active;
        int32_t storedFront, storedBack;
    } cases[] = {
        {true, 0, 0, 10, 10, 2},
        {false, 0, 0, 2, 10, 2},
        {true, 3, 0, 3, 3, 2},
        {true, -4, 0, 1, 1, 2},
        {false, 0, -1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        updater->SetDownloadSetting(c.frontNum, c.backNum, 0);
        updater->UpdateAssetBundleByLevel(1, c.front, [](int32_t) {}, [](int32_t, float, float, int64_t, int64_t) {});
        Frame();
        EXPECT_EQ(updater->MainGroup()->GetDownloadList().size(), c.active) << c.frontNum << "/" << c.backNum;
        EXPECT_EQ(updater->FrontDownloadNum(), c.storedFront);
        EXPECT_EQ(updater->BackGroundDownloadNum(), c.storedBack);
        updater->Stop();
        EXPECT_FALSE(updater->IsDownloadingAB(false));
    }
    updater->SetDownloadSetting(0, 0, -5);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "SetDownloadSetting,downloadSpeed=-5<0"));
}

TEST_F(SchedulerTest, SavesAtTheFirstFrameEveryThirtySecondsAndAtStop) {
    AddBundle("slow.quorl3d", Payload(50000, 3), 0);
    BuildTable();
    FaultBoth("slow.quorl3d", {HttpFault::Kind::StallAfterBytes, 0, 1000, 0, 4096, -1});
    GroupProbe p;
    updater->UpdateAssetBundleByLevel(0, true, p.End(), p.Progress());
    const size_t base = Saves();
    Frame(0);
    EXPECT_EQ(Saves(), base + 1) << "first frame";
    struct Step {
        double dt;
        size_t saves;
    } steps[] = {{10, 1}, {10, 1}, {9.5, 1}, {0.5, 2}, {10, 2}, {19.9, 2}, {0.2, 3}};
    for (const Step& s : steps) {
        Frame(s.dt);
        EXPECT_EQ(Saves(), base + s.saves) << "after " << engine::Time::realtimeSinceStartup();
    }
    updater->Stop();
    EXPECT_EQ(Saves(), base + 4) << "at stop";
    EXPECT_TRUE(p.ends.empty()) << "a stopped group does not end";
}

// Each save writes the whole table: a run of small files saves once per interval, not once per file, and the
// disk has every verified file one interval later (a kill loses no more) and at the end.
TEST_F(SchedulerTest, VerifiedFilesReachTheDiskOncePerIntervalNotOncePerFile) {
    std::vector<std::string> small;
    for (int i = 0; i < 24; ++i) {
        small.push_back("s" + std::to_string(i) + ".quorl3d");
        AddBundle(small.back(), Payload(2000, unsigned(i)), 0);
    }
    // Still in flight (about 2.5 s of real time) while the checks below run.
    AddBundle("slow.quorl3d", Payload(50000, 99), 0);
    BuildTable();
    server.SetPace("/cdn1/Android/slow.quorl3d", 20000);
    GroupProbe p;
    updater->UpdateAssetBundleByLevel(0, true, p.End(), p.Progress());
    const size_t base = Saves();
    auto onDisk = [&] {
        size_t n = 0;
        auto saved = SavedTable();
        for (const auto& name : small)
            if (saved.contains(name) && saved[name]["localHash"] == "h-" + Md5Hex(served[name])) ++n;
        return n;
    };
    // Virtual time still: the small files all arrive, and the table waits for the interval.
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(small.begin(), small.end(), [&](const std::string& n) { return Downloaded(n); });
    }));
    EXPECT_EQ(Saves(), base + 1) << "only the first frame's save";
    EXPECT_LT(onDisk(), small.size());
    Frame(DownloadGroup::tableSaveInterval / 2);
    EXPECT_EQ(Saves(), base + 1) << "before the interval";
    Frame(DownloadGroup::tableSaveInterval / 2);
    EXPECT_EQ(Saves(), base + 2) << "at the interval";
    EXPECT_EQ(onDisk(), small.size());
    Frame(DownloadGroup::tableSaveInterval);
    EXPECT_EQ(Saves(), base + 2) << "nothing new to save";

    ASSERT_TRUE(RunUntil([&] { return !p.ends.empty(); }));
    EXPECT_TRUE(Downloaded("slow.quorl3d"));
    EXPECT_EQ(Saves(), base + 3) << "at the end";
    EXPECT_EQ(SavedTable()["slow.quorl3d"]["localHash"], "h-" + Md5Hex(served["slow.quorl3d"]));
}

TEST_F(SchedulerTest, DownloadResMarkNeverGoesDown) {
    using M = DownloadStepCacheManager;
    struct Case {
        const char* stored;  // nullptr: absent
        int32_t read;
    } reads[] = {{nullptr, -1}, {"abc", -1}, {"3x", -1}, {"", -1}, {"99999999999", -1}, {"3", 3}, {"-1", -1}, {"0", 0}};
    for (const Case& c : reads) {
        engine::PlayerPrefs::DeleteKey(M::key);
        if (c.stored) engine::PlayerPrefs::SetString(M::key, c.stored);
        EXPECT_EQ(M::GetCacheDownloadLevel(), c.read) << (c.stored ? c.stored : "(absent)");
    }
    engine::PlayerPrefs::SetString(M::key, "abc");
    M::SetDownloadFinish(0);
    EXPECT_EQ(engine::PlayerPrefs::GetString(M::key), "0");
    engine::PlayerPrefs::SetString(M::key, "3");
    M::SetDownloadFinish(0);
    EXPECT_EQ(engine::PlayerPrefs::GetString(M::key), "3");
    M::SetDownloadFinish(5);
    EXPECT_EQ(engine::PlayerPrefs::GetString(M::key), "5");
    EXPECT_TRUE(M::CheckIsFinishByLevel(5));
    EXPECT_FALSE(M::CheckIsFinishByLevel(6));
    M::Reset();
    EXPECT_EQ(engine::PlayerPrefs::GetString(M::key), "-1");
    engine::PlayerPrefs::DeleteKey(M::key);
    M::Reset();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(M::key));
}

TEST_F(SchedulerTest, PatchSizeFollowsTheSavedLevel) {
    AddBundle("p0.quorl3d", Payload(100, 1), 0);
    AddBundle("p1.quorl3d", Payload(200, 2), 1);
    AddBundle("p2.quorl3d", Payload(400, 3), 2);
    BuildTable();
    EXPECT_EQ(updater->GetUpdateSizeByList({"p0.quorl3d", "p2.quorl3d", "nope.quorl3d"}), 500);
    EXPECT_EQ(updater->GetUpdateSizeByLevel(1), 200);
    EXPECT_EQ(updater->GetUpdateSizeByLevel(0, 1), 300);
    EXPECT_EQ(updater->GetUpdateSizeByLevel(5), 0);
    EXPECT_TRUE(Log().Has("[GetUpdateSizeByLevel]没有需要下载的等级[5]资源"));
    if (table->IsDivideAssetBundle()) {
        engine::PlayerPrefs::SetString(DownloadStepCacheManager::key, "1");
        EXPECT_EQ(updater->GetDownLoadPatchSize(), 300);
        engine::PlayerPrefs::SetString(DownloadStepCacheManager::key, "junk");
        EXPECT_EQ(updater->GetDownLoadPatchSize(), 100);
    } else {
        EXPECT_EQ(updater->GetDownLoadPatchSize(), 100);
    }
}

}  // namespace
