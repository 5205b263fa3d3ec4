// The exception receivers: the client's failure policy, loads of missing
// bundles turned into group 0 downloads, and the script calls.
#include <chrono>
#include <thread>

#include "DownloadFixture.h"

using namespace downloadtest;

namespace {

// Feeds failures, load requests and progress values into the exception receiver and checks what
// comes out: message boxes, log lines, Lua calls and downloads in group 0. The Lua chunk below
// stands in for the scripts' sub-pack module; its functions append to a global list, which
// LuaCalls returns joined by semicolons. Failure counts and silent mode live outside the fixture
// object, so the tests set and clear them by hand. Group changes and progress samples happen when
// a frame is stepped, which lets a test inspect the state between a call and the next frame.
constexpr const char* kSubPack = R"(
calls = {}
GL_SubPack_C = {}
function GL_SubPack_C.LoadCallBack(t, name) calls[#calls + 1] = "load:" .. t .. ":" .. name end
function GL_SubPack_C.OnAssetsUpdateEnd(id) calls[#calls + 1] = "end:" .. id end
function GL_SubPack_C.UpdateCallBack(id, p, s, now, total)
  last = {id, p, s, now, total}
  updates = (updates or 0) + 1
end
)";

// A table whose list step restart can be seen.
class SpyTable : public ABFileLocalMgr {
public:
    // Counts the call without running the base step, so confirming a box starts no real list
    // download.
    void Continue() override { ++continues; }
    int continues = 0;
};

class ReceiverTest : public DownloadFixture {
protected:
    DownLoadExceptionReceiver& Receiver() { return probe->receiver; }
    void Fail(const std::string& name, EmAbExceptionType type = EmAbExceptionType::DownloadError) {
        Receiver().DownLoadExceptionCallBack(type, name);
    }
    // A retry without a box is recognised by its log text, so the result covers everything since
    // the last Log().Clear() and depends on that exact wording.
    size_t SilentRetries() { return Log().CountPart("不在最大重置下载次数内，不需要弹下载失败的弹窗"); }
};

// The limit is five failures of one bundle name. Failures one to four of "a" retry quietly and the
// fifth opens a box. From then on another bundle's first failure opens one too, hence two boxes
// for a, a, a, a, a, b. Eight failures spread as 3, 3 and 2 never reach the limit.
TEST_F(ReceiverTest, FailurePolicyByCountsAndSilentMode) {
    BuildTable();
    struct Case {
        const char* name;
        std::vector<std::string> failures;
        bool silent;
        // silentRetries covers just the retries below the limit; in silent mode the later ones are
        // logged under a different text.
        size_t boxes, silentRetries;
    } cases[] = {
        {"five of one bundle", {"a", "a", "a", "a", "a"}, false, 1, 4},
        {"after the fifth any bundle", {"a", "a", "a", "a", "a", "b"}, false, 2, 4},
        {"spread over bundles", {"a", "b", "c", "a", "b", "c", "a", "b"}, false, 0, 8},
        {"silent mode", {"a", "a", "a", "a", "a", "b", "a"}, true, 0, 4},
    };
    for (const Case& c : cases) {
        boxes.clear();
        Log().Clear();
        // The counts outlive a case. Without this, the five failures of "a" in the first case
        // would make the second case open a box at its first failure.
        DownloadErrorEntityManager::Instance().Clear();
        UI_MessageBox_Manager::SetMessageBoxSilentModel(c.silent);
        for (const auto& f : c.failures) Fail(f + ".quorl3d");
        EXPECT_EQ(boxes.size(), c.boxes) << c.name;
        EXPECT_EQ(SilentRetries(), c.silentRetries) << c.name;
        // Seven failures minus four ordinary retries leave three that would have opened a box: the
        // fifth "a", then "b", then the sixth "a".
        if (c.silent) {
            EXPECT_EQ(Log().CountPart("当前处于静默弹窗的模式，不需要弹出下载异常的弹窗，直接静默重试下载"),
                      c.failures.size() - c.silentRetries)
                << c.name;
        }
        for (const auto& b : boxes) {
            EXPECT_EQ(b.type, MessageType::NetworkError);
            EXPECT_EQ(b.code, 10501);
        }
    }
    UI_MessageBox_Manager::SetMessageBoxSilentModel(false);
    // OK of a bundle box empties the counts.
    ASSERT_TRUE(pendingOk);
    // The last two cases open no box, so this action belongs to the second case. It still empties
    // the current counts, not a copy taken when the box was shown.
    pendingOk();
    EXPECT_TRUE(DownloadErrorEntityManager::Instance().Counts().empty());
    Fail("a.quorl3d");
    EXPECT_EQ(DownloadErrorEntityManager::Instance().Counts().at("a.quorl3d"), 1);
}

TEST_F(ReceiverTest, AListFileFailureAlwaysShowsTheBoxAndItsOkRestartsTheListStep) {
    auto spy = std::make_shared<SpyTable>();
    // The OK action reaches the table through this shared pointer, so the spy has to be installed
    // here before the first failure.
    AssetBundleManager::fileManager = spy;
    table.reset();
    UI_MessageBox_Manager::SetMessageBoxSilentModel(true);
    for (auto type : {EmAbExceptionType::TimeOut, EmAbExceptionType::NetworkError}) {
        for (const char* name : {"FileList.json", "AssetBundleManifest.json"}) {
            boxes.clear();
            Fail(name, type);
            ASSERT_EQ(boxes.size(), 1u) << name;
            EXPECT_TRUE(DownloadErrorEntityManager::Instance().Counts().empty()) << "list files are not counted";
            // Comparing with the value before each OK shows that one confirmation restarts the
            // step exactly once, for both files and both failure types.
            const int before = spy->continues;
            pendingOk();
            EXPECT_EQ(spy->continues, before + 1);
        }
    }
    // Silent mode is a static setting and is put back by hand, so that it does not carry over to
    // other tests.
    UI_MessageBox_Manager::SetMessageBoxSilentModel(false);
}

TEST_F(ReceiverTest, ScriptCallsReachTheSubPackModuleOrDoNothingWithoutIt) {
    BuildTable();
    StartLua(kSubPack);
    Receiver().LoadCallBack(EmAbExceptionType::LoadNoRes, "x.quorl3d", -1);
    Receiver().LoadCallBack(EmAbExceptionType::DownloadFinish, "x.quorl3d", 42);
    // Leaves no entry in the expected calls: of the three types sent here, LoadNoRes (1) and
    // DownloadFinish (2) are passed on to the scripts and TimeOut is not.
    Receiver().LoadCallBack(EmAbExceptionType::TimeOut, "x.quorl3d", -1);
    Receiver().OnAssetsUpdateEnd(0);
    // Sizes reach the scripts as single-precision floats.
    Receiver().UpdateCallBack(0, 0.5f, 1234.5f, 16777217, 33554435);
    EXPECT_EQ(LuaCalls(), "load:1:x.quorl3d;load:2:x.quorl3d;end:0");
    auto last = lua->state.DoStringResults("return last[1], last[2], last[3], last[4], last[5]");
    ASSERT_EQ(last.size(), 5u);
    EXPECT_EQ(last[0].ToNumber(), 0);
    EXPECT_EQ(last[1].ToNumber(), 0.5);
    EXPECT_EQ(last[2].ToNumber(), 1234.5);
    // A float holds 24 significant bits, so 16777217 arrives as 16777216 and 33554435 as 33554436.
    // Scripts must not compare such sizes for equality with the exact ones.
    EXPECT_EQ(last[3].ToNumber(), double(float(16777217)));
    EXPECT_EQ(last[4].ToNumber(), double(float(33554435)));

    // Without the module the calls do nothing (and nothing breaks).
    lua->state.DoString("GL_SubPack_C = nil");
    Receiver().LoadCallBack(EmAbExceptionType::LoadNoRes, "y.quorl3d", -1);
    Receiver().OnAssetsUpdateEnd(0);
    Receiver().UpdateCallBack(0, 1, 0, 1, 1);
    // The calls list is a global of its own and survives the removal of the module, so an
    // unchanged list proves that nothing was added.
    EXPECT_EQ(LuaCalls(), "load:1:x.quorl3d;load:2:x.quorl3d;end:0");
}

TEST_F(ReceiverTest, LoadsOfMissingBundlesAreDownloadedInGroupZeroAndRepeated) {
    AddBundle("hero.quorl3d", Payload(5000, 1), 3);
    AddBundle("tex.quorl3d", Payload(7000, 2), 3);
    AddBundle("map.quorl3d", Payload(4000, 3), 3);
    AddBundle("lvl.quorl3d", Payload(30000, 4), 3);
    BuildTable();
    StartLua(kSubPack);
    auto loader = AssetBundleManager::EnsureLoader();
    loader->manifest = std::make_shared<engine::AssetBundleManifest>();
    // The receiver takes a bundle's dependencies from this manifest: hero needs tex, while map
    // needs both tex and lvl.
    loader->manifest->AddBundle("hero.quorl3d", {"tex.quorl3d"});
    loader->manifest->AddBundle("map.quorl3d", {"tex.quorl3d", "lvl.quorl3d"});
    loader->manifest->AddBundle("tex.quorl3d", {});
    loader->manifest->AddBundle("lvl.quorl3d", {});
    // Runs after the last AddBundle so that the full dependency lists cover all four bundles.
    loader->manifest->ComputeAllDependencies();

    // The level group is fetching lvl slowly when the loads come.
    FaultBoth("lvl.quorl3d", {HttpFault::Kind::Pace, 0, 0, 40, 3000, -1});
    GroupProbe level;
    updater->UpdateAssetBundleByLevel(3, true, level.End(), level.Progress());
    Frame();
    auto levelGroup = updater->MainGroup();
    // Level 3 covers all four bundles. Taking three out again leaves one bundle that another group
    // is already fetching when the loads arrive.
    for (const char* n : {"hero.quorl3d", "tex.quorl3d", "map.quorl3d"}) levelGroup->RemoveDownLoading(n);
    // Only lvl stays active in the level group.
    ASSERT_TRUE(levelGroup->IsDownLoading("lvl.quorl3d"));

    std::vector<std::string> repeated;
    Receiver().LoadExceptionCallBack(EmAbExceptionType::LoadNoRes, "hero.quorl3d",
                                     [&](AssetBundleDefine::AssetLoadCallBack cb) {
                                         // The repeated load is handed an empty callback, so an
                                         // action must not call it without a check.
                                         EXPECT_FALSE(cb);
                                         repeated.push_back("hero");
                                     });
    EXPECT_EQ(updater->GetGroup(0)->WaitingList(), (std::vector<std::string>{"hero.quorl3d", "tex.quorl3d"}));
    // Before the next frame the level group is still the current one: tex was already handed to
    // group 0 and is not listed again; lvl moves from the level group.
    ASSERT_EQ(updater->GetCurrentDownloadGroupId(), 4);
    Receiver().LoadExceptionCallBack(EmAbExceptionType::LoadNoRes, "map.quorl3d",
                                     [&](AssetBundleDefine::AssetLoadCallBack) { repeated.push_back("map"); });
    // lvl leaves the level group within the call itself, so the two groups do not fetch the same
    // file side by side.
    EXPECT_FALSE(levelGroup->IsDownLoading("lvl.quorl3d"));
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "资源:map.quorl3d依赖的资源lvl.quorl3d需要下载,可能不是直接依赖"));
    EXPECT_FALSE(Log().Has(engine::LogType::Error, "资源:map.quorl3d依赖的资源tex.quorl3d需要下载,可能不是直接依赖"));
    // One entry per waiting load. Each remembers the action to repeat once its own bundles have
    // arrived.
    EXPECT_EQ(Receiver().SubstitutionGroupCount(), 2u);
    // Each load appends its bundle and then the dependencies not yet handed over, which is why tex
    // appears once, behind hero.
    EXPECT_EQ(updater->GetGroup(0)->WaitingList(),
              (std::vector<std::string>{"hero.quorl3d", "tex.quorl3d", "map.quorl3d", "lvl.quorl3d"}));
    Frame();
    // Group 0 takes over at the frame step, not inside the exception call.
    EXPECT_EQ(updater->GetCurrentDownloadGroupId(), 0);

    ASSERT_TRUE(RunUntil([&] { return repeated.size() == 2; }, 30));
    EXPECT_EQ(repeated, (std::vector<std::string>{"hero", "map"}));
    // Type 1 is reported when a load arrives, and the end of its group comes before type 2. hero
    // completes first because it waits for hero and tex alone, not for the slow lvl.
    EXPECT_EQ(LuaCalls(), "load:1:hero.quorl3d;load:1:map.quorl3d;end:0;load:2:hero.quorl3d;end:0;load:2:map.quorl3d");
    EXPECT_GT(lua->state.GetValue("updates").ToNumber(), 0);
    for (const char* n : {"hero.quorl3d", "tex.quorl3d", "map.quorl3d", "lvl.quorl3d"}) EXPECT_TRUE(Downloaded(n)) << n;
    EXPECT_EQ(Receiver().SubstitutionGroupCount(), 0u) << "groups go once their action ran";
    EXPECT_FALSE(levelGroup->IsDownLoading("lvl.quorl3d"));
    EXPECT_TRUE(level.ends.empty()) << "the level group waits behind group 0";

    // Another type only reports.
    const size_t groups = updater->Groups().size();
    Receiver().LoadExceptionCallBack(EmAbExceptionType::TimeOut, "hero.quorl3d",
                                     [&](AssetBundleDefine::AssetLoadCallBack) { repeated.push_back("never"); });
    EXPECT_EQ(updater->Groups().size(), groups);
    EXPECT_EQ(Receiver().SubstitutionGroupCount(), 0u);
}

TEST_F(ReceiverTest, ProgressNumbersFrameByFrameLeaveResumedBytesOutOfTheFirstSpeed) {
    const std::string resumed = Payload(10000, 11), fresh = Payload(4000, 12);
    AddBundle("res.quorl3d", resumed, 6);
    AddBundle("new.quorl3d", fresh, 6);
    // An earlier run left 6000 bytes of res in its ".temp" and saved its resume record.
    WriteFile(Download() / "res.quorl3d.temp", resumed.substr(0, 6000));
    BuildTable();
    // The record is written through one table and read back by another. Replacing the shared table
    // stands for a restart, so no progress can come from memory.
    table->TrySaveTempFileData("res.quorl3d", 6000);
    table->TrySaveCacheFileInfo();
    table = std::make_shared<ABFileLocalMgr>();
    AssetBundleManager::fileManager = table;
    BuildTable();
    ASSERT_EQ(table->GetTempFileDownloadSize("res.quorl3d"), 0) << "a new run knows no progress yet";
    server.SetFault("/cdn1/Android/res.quorl3d", {HttpFault::Kind::StallAfterBytes, 0, 0, 0, 4096, -1});
    server.SetFault("/cdn1/Android/new.quorl3d", {HttpFault::Kind::StallAfterBytes, 0, 1000, 0, 4096, -1});
    // The numbers are formatted to text so that each frame's sample can be compared as a whole,
    // including its order.
    StartLua(R"(
calls = {}
GL_SubPack_C = {}
function GL_SubPack_C.UpdateCallBack(id, p, s, now, total)
  calls[#calls + 1] = string.format("%d %.4f %.2f %d %d", id, p, s, now, total)
end
)");
    updater->DownloadAssetBundleByGroup({"res.quorl3d", "new.quorl3d"}, true, nullptr,
                                        [this](int32_t id, float p, float s, int64_t now, int64_t total) {
                                            Receiver().UpdateCallBack(id, p, s, now, total);
                                        });
    Frame(0.25);  // both start
    Frame(0.25);  // both polled once: the resume records 6000 bytes, no answer yet
    auto group = updater->MainGroup();
    ASSERT_TRUE(group->Active("res.quorl3d") && group->Active("new.quorl3d"));
    // Real I/O, without a frame: res is asked for its remainder and stalls, new sends 1000 bytes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits on the real clock without stepping a frame, so no progress sample is taken meanwhile.
    // 1000 of 4000 bytes is 0.25, which a float holds exactly, so the equality test is sound.
    while (std::chrono::steady_clock::now() < until &&
           (RequestsFor("res.quorl3d") == 0 || group->Active("new.quorl3d")->GetProgress() != 0.25f))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(group->Active("new.quorl3d")->GetProgress(), 0.25f);
    for (const auto& r : server.Requests()) {
        if (r.path.ends_with("res.quorl3d")) {
            // rfind with position 0 is a starts-with test: the request must begin at byte 6000,
            // the first one not yet on disk.
            EXPECT_EQ(r.range.rfind("bytes=6000-", 0), 0u) << r.range;
        }
    }
    ASSERT_EQ(table->GetTempFileDownloadSize("res.quorl3d"), 6000);
    Frame(0.25);  // first sample: 1000 fresh bytes in 0.75 s, the 6000 resumed ones left out
    Frame(0.5);   // the window closes: (7000 - 0) / 1.25
    Frame(1.1);   // stalled: sizes kept, speed 0
    // One entry per frame. After two without sizes come 1000 / 0.75 = 1333.33 and 7000 / 1.25 =
    // 5600, the second counting the resumed bytes because its window began at 0. No growth in the
    // last frame gives speed 0, while progress stays at 7000 / 14000 = 0.5.
    EXPECT_EQ(LuaCalls(),
              "0 0.0000 0.00 0 14000;"
              "0 0.0000 0.00 0 14000;"
              "0 0.5000 1333.33 7000 14000;"
              "0 0.5000 5600.00 7000 14000;"
              "0 0.5000 0.00 7000 14000");
}

}  // namespace
