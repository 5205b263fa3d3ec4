/*
 * Runs small Lua chunks in a started script host and compares what they return, so the overlay
 * managers and the download manager are checked from the scripts' side. One test looks at names,
 * types and calls made while no panel is loaded; the other downloads from a local HTTP server and
 * waits for the Lua callbacks. The overlay managers are shared state outside the fixture, so they
 * are reset around each test. Lua globals set by one chunk, such as held or got, are read by later
 * chunks of the same test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/net/netutil/DownloadManager.h"
#include "client/ui/Other/UI_FadeInOut_Manager.h"
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "tests/client/script/LuaClientFixture.h"
#include "tests/support/TempDir.h"
#include "tools/httpserver/HttpServer.h"

// What the scripts reach of the overlays and the download manager, through the started Lua host.
class OverlayBinding : public krel::test::LuaClientFixture {
protected:
    void SetUp() override {
        LuaClientFixture::SetUp();
        UI_Waiting_Panel_Manager::ResetForTests();
        UI_FadeInOut_Manager::ResetForTests();
        // An empty Main is enough, because the tests drive the Lua state through Run.
        PackScripts({{"Main.lua", "function Main() end"}});
        MakeLuaManager()->InitStart();
        // A fatal failure in SetUp makes gtest skip the test body, so Run is not reached without a
        // Lua state.
        ASSERT_TRUE(manager->HasState());
    }
    void TearDown() override {
        LuaClientFixture::TearDown();
        // Resetting after the base tear-down also drops an instance that the tear-down itself
        // might have touched or created.
        UI_Waiting_Panel_Manager::ResetForTests();
        UI_FadeInOut_Manager::ResetForTests();
    }
    // Hands back the first result as text, and "(no result)" for a chunk that returns nothing.
    // Chunks wrap booleans and nil in tostring so that the comparison is between plain strings.
    std::string Run(const std::string& chunk) {
        auto r = manager->Lua()->DoStringResults(chunk);
        return r.empty() ? "(no result)" : r[0].ToString();
    }
};

TEST_F(OverlayBinding, MembersHaveTheirShape) {
    struct Row {
        const char* expr;
        const char* expected;
    };
    // The rows expecting "nil" matter as much as the others: they pin what scripts must not reach.
    // A missing global or field gives "nil" from type() without an error, but its parent table has
    // to exist, or the index raises.
    const Row rows[] = {
        {"FloatType.NETCONNECTING", "0"},
        {"FloatType.NORMALWAITTING", "1"},
        {"type(UI_Waiting_Panel_Manager.GetInstance)", "function"},
        {"type(UI_Waiting_Panel_Manager.IsExist)", "function"},
        {"type(UI_FadeInOut_Manager.GetInst)", "function"},
        {"type(UI_FadeInOut_Manager.IsExist)", "function"},
        {"type(Tovrel.DownloadManager)", "table"},
        {"type(Tovrel.DownloadManager.HttpDownload)", "function"},
        {"type(Tovrel.DownloadManager.HttpDownloadWithoutWaitting)", "function"},
        {"type(Tovrel.DownloadManager.CloseCallBack)", "function"},
        {"type(Tovrel.DownloadManager.DoCallBack)", "nil"},
        {"type(Tovrel.DownloadManager.AddCallBack)", "nil"},
        {"type(UI_MessageBox_Manager)", "nil"},
        {"type(WaitOperation)", "nil"},
    };
    // The first row, for example, runs as return tostring(FloatType.NETCONNECTING) and must give
    // "0".
    for (const Row& r : rows) EXPECT_EQ(Run(std::string("return tostring(") + r.expr + ")"), r.expected) << r.expr;

    const char* spinnerMethods[] = {"Preload", "ShowUI", "HideUI", "SetSilentMode", "SetForceSilentMode",
                                    "CheckAndHideFloatUI", "ClosedUI", "IsShowing", "ShowImageBG",
                                    "OnSnapShotBegin", "OnSnapShotEnd"};
    // The methods are only looked up on the instance, not called, so this loop sends no show or
    // hide request.
    for (const char* m : spinnerMethods)
        EXPECT_EQ(Run(std::string("return type(UI_Waiting_Panel_Manager.GetInstance().") + m + ")"), "function") << m;
    for (const char* m : {"FadeIn", "FadeOut", "CloseUI"})
        EXPECT_EQ(Run(std::string("return type(UI_FadeInOut_Manager.GetInst().") + m + ")"), "function") << m;

    // The state is a value the scripts read and write.
    EXPECT_EQ(Run("local w = UI_Waiting_Panel_Manager.GetInstance() w._netConnectingState = 2 "
                  "return tostring(w._netConnectingState)"),
              "2");
    // Reading the field from C++ shows that the script wrote to the same instance, and that the 2
    // it wrote is HIDE.
    EXPECT_EQ(UI_Waiting_Panel_Manager::GetInstance()->_netConnectingState,
              UI_Waiting_Panel_Manager::NetConnectingState::HIDE);
    // Not loaded: requests of any kind are ignored, an unknown kind too.
    EXPECT_EQ(Run("local w = UI_Waiting_Panel_Manager.GetInstance() w:ShowUI(FloatType.NORMALWAITTING) "
                  "w:ShowUI(7, 0.5) w:HideUI(FloatType.NETCONNECTING) return tostring(w:IsShowing())"),
              "false");
    // A held handle stays usable after the manager was dropped.
    EXPECT_EQ(Run("held = UI_Waiting_Panel_Manager.GetInstance() return tostring(held:ClosedUI())"), "false");
    // Drops the manager from C++ while the Lua global held still refers to it.
    UI_Waiting_Panel_Manager::ResetForTests();
    // The two answers are joined, hence "falsefalse". IsExist is asked after the call on held, so
    // using the old handle must not bring the manager back.
    EXPECT_EQ(Run("return tostring(held:IsShowing()) .. tostring(UI_Waiting_Panel_Manager.IsExist())"), "falsefalse");
}

TEST_F(OverlayBinding, ScriptDownloadsReachTheirCallbacks) {
    krel::test::TempDir www("krel-dm-");
    std::filesystem::create_directories(www.path());
    { std::ofstream(www.path() / "hello.txt") << "hello from the server"; }
    // The stream above lives in its own block, so hello.txt is flushed and closed before the
    // server can read it.
    krel::tools::HttpServer server;
    // A request for /files/hello.txt is answered from hello.txt in the temporary folder.
    server.AddMount("/files/", www.str());
    ASSERT_TRUE(server.Start());
    auto* dm = AppFacade::Instance().AddManager<Tovrel::DownloadManager>("DownloadManager");
    manager->Lua()->Set("dm", dm);
    manager->Lua()->Set("base", server.BaseUrl() + "/files/");
    // Ids count up from 1 in call order, also for the download that will fail and the one without
    // a callback. Neither got nor missing is assigned until its callback runs.
    EXPECT_EQ(Run("first = dm:HttpDownload(base, 'hello.txt', function(t) got = t end, 0) "
                  "second = dm:HttpDownloadWithoutWaitting(base, 'missing.txt', function(t) missing = (t == nil) end, 0) "
                  "third = dm:HttpDownload(base, 'hello.txt', nil, 0) "
                  "return first .. ',' .. second .. ',' .. third"),
              "1,2,3");
    // The second callback stores a boolean, and false differs from nil too, so the wait ends once
    // both callbacks have run, whatever the second one received. The checks below then tell
    // success from failure.
    ASSERT_TRUE(loop().StepUntil([&] { return Run("return tostring(got ~= nil and missing ~= nil)") == "true"; }, 20));
    EXPECT_EQ(Run("return got"), "hello from the server");
    EXPECT_EQ(Run("return tostring(missing)"), "true") << "a failure without hint gives nil";
    // The third download has no Lua function that could set a global, so its entry leaving the
    // callback table is the sign that it finished. Waiting for it keeps the server up until then.
    ASSERT_TRUE(loop().StepUntil([&] { return !dm->HasCallBack(3); }, 20));
    server.Stop();
}
