// Step 5's update sub-step against the scheduler and bundles served from
// 127.0.0.1: what it downloads before login, the group ids it reports, the
// level it saves, and a stop while the download runs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/startup/Base/StartUpStep.h"
#include "client/startup/Step5/SubStepAssetsPreload.h"
#include "client/startup/Step5/SubStepAssetsUpdate.h"
#include "tests/client/content_download/DownloadFixture.h"

namespace downloadtest {
namespace {

using KrelGame::Resource::ResourceModule;
using KrelGame::StartUp::StartUpStep;
using KrelGame::StartUp::SubStepAssetsPreload;
using KrelGame::StartUp::SubStepAssetsUpdate;

// A table whose division into levels follows the served list.
class DividedTable : public ABFileLocalMgr {
public:
    void Divide(const FileListDict* list) { ComputeDivide(list); }
};

class AssetsUpdateStep : public DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        ResourceModule::assetsNeedUpdate = [this](int64_t size, std::function<void()> ok) {
            asked.push_back(size);
            confirm = std::move(ok);
        };
    }
    void TearDown() override {
        ResourceModule::assetsNeedUpdate = nullptr;
        DownloadFixture::TearDown();
    }
    // Step 5 as the host builds it; the preload sub-step is only watched.
    void Start() {
        update = std::make_shared<SubStepAssetsUpdate>();
        update->assetsUpdateEnd = [this](int32_t id) { groups.push_back(id); };
        preload = std::make_shared<SubStepAssetsPreload>();
        step = std::make_shared<StartUpStep>("AssetUpdate");
        step->BindSubSteps({update, preload});
        step->stepEndCallBack = [] {};
        step->Start();
    }
    bool UpdateEnded() const { return step->subStepIndex >= 1; }
    friend void RunDivided(AssetsUpdateStep& t, const char* saved, int maxLevel);

    std::shared_ptr<SubStepAssetsUpdate> update;
    std::shared_ptr<SubStepAssetsPreload> preload;
    std::shared_ptr<StartUpStep> step;
    std::vector<int64_t> asked;
    std::function<void()> confirm;
    std::vector<int32_t> groups;
};

TEST_F(AssetsUpdateStep, UndividedContentDownloadsLevelZeroAsGroupOneAndSavesIt) {
    AddBundle("a.quorl3d", Payload(300, 1), 0);
    AddBundle("b.quorl3d", Payload(200, 2), 0);
    BuildTable();
    ASSERT_FALSE(table->IsDivideAssetBundle());
    Start();
    ASSERT_EQ(asked, (std::vector<int64_t>{500}));
    EXPECT_TRUE(Log().Has("[Login.Step5]需要热更，大小：500，等待项目确认"));
    EXPECT_TRUE(update->IsPause());
    Frame(0.1);
    EXPECT_FALSE(UpdateEnded());  // waits for the confirmation
    confirm();
    ASSERT_TRUE(AdvanceUntil([&] { return UpdateEnded(); }, 0.1));
    EXPECT_EQ(groups, (std::vector<int32_t>{1}));
    EXPECT_EQ(DownloadStepCacheManager::GetCacheDownloadLevel(), 0);
    EXPECT_TRUE(Downloaded("a.quorl3d"));
    EXPECT_TRUE(Downloaded("b.quorl3d"));
}

// Divided content: levels 0 to 3 on the server, `saved` as the saved level.
void RunDivided(AssetsUpdateStep& t, const char* saved, int maxLevel);

TEST_F(AssetsUpdateStep, DividedContentWithNoSavedLevelDownloadsLevelZeroAsAList) { RunDivided(*this, nullptr, 0); }

TEST_F(AssetsUpdateStep, DividedContentWithSavedLevelTwoDownloadsLevelsZeroToTwo) { RunDivided(*this, "2", 2); }

TEST_F(AssetsUpdateStep, StoppingWhileTheDownloadRunsEndsAtOnceAndTheLaterEndChangesNothing) {
    AddBundle("l0.quorl3d", Payload(100, 1), 0);
    AddBundle("l1.quorl3d", Payload(100, 2), 1);
    BuildTable();
    HttpFault slow;
    slow.kind = HttpFault::Kind::Pace;
    slow.paceMillis = 50;
    slow.chunkBytes = 20;
    FaultBoth("l0.quorl3d", slow);
    Start();
    confirm();
    bool stopped = false;
    auto stop = [](std::shared_ptr<StartUpStep> s, bool* flag) -> engine::Routine {
        co_await s->OnStop();
        *flag = true;
    };
    engine::GameObject::Create("host")->AddComponent<engine::Behaviour>()->StartCoroutine(stop(step, &stopped));
    EXPECT_TRUE(stopped);
    ASSERT_TRUE(AdvanceUntil([&] { return Downloaded("l0.quorl3d"); }, 0.1));
    Frame(0.1);
    EXPECT_TRUE(groups.empty());
    EXPECT_FALSE(Log().Has("StartUpSubStep:SubStepAssetsPreload,Start"));  // never started
    EXPECT_EQ(DownloadStepCacheManager::GetCacheDownloadLevel(), -1);
}

void RunDivided(AssetsUpdateStep& t, const char* saved, int maxLevel) {
    for (int level = 0; level <= 3; ++level)
        t.AddBundle("l" + std::to_string(level) + ".quorl3d", Payload(100, unsigned(level + 1)), level);
    auto divided = std::make_shared<DividedTable>();
    t.table = divided;
    AssetBundleManager::fileManager = divided;
    t.BuildTable();
    divided->Divide(&t.remote);
    ASSERT_TRUE(t.table->IsDivideAssetBundle());
    if (saved) engine::PlayerPrefs::SetString(DownloadStepCacheManager::key, saved);
    t.Start();
    ASSERT_EQ(t.asked.size(), 1u);
    t.confirm();
    EXPECT_TRUE(t.Log().Has(std::string("[资源更新模块]cacheDownloadLevel=") + (saved ? saved : "-1")));
    EXPECT_TRUE(t.Log().Has("[资源更新模块]登录之前更新下载L0-L" + std::to_string(maxLevel) + "级别的所有资源"));
    ASSERT_TRUE(t.AdvanceUntil([&] { return t.UpdateEnded(); }, 0.1));
    EXPECT_EQ(t.groups, (std::vector<int32_t>{0}));
    EXPECT_EQ(DownloadStepCacheManager::GetCacheDownloadLevel(), saved ? 2 : -1);
    for (int level = 0; level <= 3; ++level)
        EXPECT_EQ(t.Downloaded("l" + std::to_string(level) + ".quorl3d"), level <= maxLevel) << level;
}

}  // namespace
}  // namespace downloadtest
