/*
 * Drives the start-up screens from native code: message boxes, the update panel and its bar, the
 * host's progress and download services, the package customisation record and the video widget.
 * Commands meant for the scripts end in a recording Lua manager that the base fixture registers,
 * while native boxes are answered by pressing their buttons. Two further fixtures build on that
 * one, adding a host component or a loader for the customisation file. Much of the state is
 * static, so set-up and tear-down clear it, and time-dependent checks let frames pass through Step
 * or Run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Step3Fixture.h"
#include "client/content/assetbundle/Update/DownloadErrorEntityManager.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Manager/LuaManager.h"
#include "client/startup/Client/DebugConfig.h"
#include "engine/core/Time.h"

using namespace krel::test;
using namespace KrelGame::StartUp;
using engine::LogType;

namespace {

// Records what reaches the scripts through "Game"."CS2Lua".
class CommandLuaManager : public LuaManager {
public:
    // Holds its own copy of the arguments. The span passed to CallFunction only views the caller's
    // memory, which may be gone by the time a test looks at the call.
    struct Call {
        std::string func;
        std::vector<engine::lua::LuaValue> args;
    };
    // Static because AddManager gets only the type and a name, so the tests hold no instance to
    // ask. The list outlives a test and is cleared in SetUp.
    static inline std::vector<Call> calls;
    void InitStart() override {}
    // Answers nullopt to every command, so no check in these tests may depend on a value that a
    // script would return.
    std::optional<LuaArgs> CallFunction(const std::string& funcName,
                                        std::span<const engine::lua::LuaValue> args) override {
        calls.push_back({funcName, {args.begin(), args.end()}});
        return std::nullopt;
    }
};

class StartUpScreensTest : public Step3Fixture {
protected:
    void SetUp() override {
        Step3Fixture::SetUp();
        CommandLuaManager::calls.clear();
        // Looked up by name first, so that a GameManager object that is already there does not get
        // a second one beside it.
        if (!engine::GameObject::Find("GameManager")) engine::GameObject::Create("GameManager");
        // Registered under the name "LuaManager", which is how the screens' commands reach the
        // recorder instead of a real script host.
        AppFacade::Instance().AddManager<CommandLuaManager>("LuaManager");
        Tovrel::GameManager::m_bOnClearCache = false;
        DebugConfig::ResetForTests();
    }
    // Also resets the host's statics, although this fixture creates no host: HostServicesTest
    // does, and it has no tear-down of its own.
    void TearDown() override {
        Tovrel::GameManager::m_bOnClearCache = false;
        DebugConfig::ResetForTests();
        StartUpController::ResetForTests();
        Step3Fixture::TearDown();
    }
    static StartUpUIManager& UI() { return StartUpUIManager::Instance(); }
    // The commands, each as its arguments' texts joined by "|".
    static std::vector<std::string> Commands() {
        std::vector<std::string> out;
        for (const auto& c : CommandLuaManager::calls) {
            EXPECT_EQ(c.func, "Game.CS2Lua");
            std::string line;
            // The bar is put in front of an argument when the line already has text, so
            // ShowLoginQueueUI with true and 5 reads "ShowLoginQueueUI|true|5". Nil is spelled out
            // to keep it apart from an empty string.
            for (const auto& a : c.args) line += (line.empty() ? "" : "|") + (a.IsNil() ? std::string("nil") : a.ToString());
            out.push_back(line);
        }
        return out;
    }
    UIResUpdateCtrl* OpenPanel() {
        UI().ShowResUpdateUI();
        return UI().uiResUpdateCtrl.Get();
    }
    static std::string Text(const engine::Ref<engine::RichLabel>& label) { return label ? label->text() : "<none>"; }
};

TEST_F(StartUpScreensTest, MessageKindsRouteToTheNativeBoxOrTheScripts) {
    // One expectation per message kind. The two flags are separate because a kind may use the
    // native box for OK alone: kind 4 does, and its OK/Cancel form goes to the scripts.
    struct Route {
        int kind;
        bool okNative;
        bool okCancelNative;
        std::string text;
    };
    const std::string unknown = "Something went wrong. Please try again.";
    const std::string login = "Login failed. Please try again.";
    std::vector<Route> routes = {{1, false, false, unknown}, {2, true, true, unknown},
                                 {3, true, true, "Network error. Please try again later."},
                                 {4, true, false, "No network connection. Check your network settings and try again."}};
    // Kinds 5 to 26 all go to the scripts. Most of them share the login text; 10 has its own, and
    // 11 and 18 to 20 fall back to the unknown-error text followed by the kind's name.
    for (int k = 5; k <= 26; ++k) {
        std::string text = login;
        if (k == 10) text = "Your login has expired. Please log in again.";
        if (k == 11 || (k >= 18 && k <= 20)) text = "未知错误:" + MessageTypeName(MessageType(k));
        routes.push_back({k, false, false, text});
    }
    // A number outside the known kinds must still be handled: its name is the number itself, so
    // the text ends in 99, and it goes to the scripts.
    routes.push_back({99, false, false, "未知错误:99"});
    for (const auto& r : routes) {
        SCOPED_TRACE(r.kind);
        const auto type = MessageType(r.kind);
        const std::string name = MessageTypeName(type);
        // The code 10001 lies outside the configuration and download codes, so kind 3 gives its
        // general text here. The special codes have a test of their own below.
        EXPECT_EQ(StartUpUIManager::parseMessageType(type, 10001), r.text);
        for (bool withCancel : {false, true}) {
            CommandLuaManager::calls.clear();
            StartUpUIManager::nativeBoxes.clear();
            // nativeBoxes is a record of requests and ShownBox is what is on screen. Both are
            // cleared before every call, or a box from the previous kind would satisfy the checks
            // of this one.
            UI_MessageBox_Manager::ClearAll();
            if (withCancel) UI().ShowMessageBoxOKCancel(type, 10001, [] {}, [] {});
            else UI().ShowMessageBoxOK(type, 10001, [] {});
            const bool native = withCancel ? r.okCancelNative : r.okNative;
            const auto commands = Commands();
            // One command is expected on either path. Even a native box tells the scripts that it
            // was shown, under a different command name.
            ASSERT_EQ(commands.size(), 1u);
            if (native) {
                ASSERT_EQ(StartUpUIManager::nativeBoxes.size(), 1u);
                const auto& box = StartUpUIManager::nativeBoxes[0];
                EXPECT_EQ(box.title, "Notice");
                EXPECT_EQ(box.desc, r.text);
                EXPECT_EQ(box.isShowCancel, withCancel);
                EXPECT_TRUE(box.needUnique && box.isPush);
                ASSERT_NE(ShownBox(), nullptr);
                EXPECT_EQ(ShownBox()->text_content->text(), r.text);
                EXPECT_EQ(commands[0], std::string(withCancel ? "OnMessageBoxOKCancelShowCS|" : "OnMessageBoxOKShowCS|") + name);
            } else {
                EXPECT_TRUE(StartUpUIManager::nativeBoxes.empty());
                EXPECT_EQ(ShownBox(), nullptr);
                // Only the beginning is compared: the command name and the kind. Whatever
                // arguments follow are left open.
                EXPECT_TRUE(commands[0].starts_with(std::string(withCancel ? "ShowMessageBoxOKCancel|" : "ShowMessageBoxOK|") + name))
                    << commands[0];
            }
        }
    }
}

// Checks the edges of the ranges. 10311 and 10352 both give the configuration text with the code
// in it, while their neighbours 10310 and 10353 fall back to the general network text. 10501 and
// 10502 give the download text.
TEST_F(StartUpScreensTest, NetworkErrorTextsFollowTheCodeRanges) {
    struct Case {
        int32_t code;
        std::string text;
    };
    for (const Case& c : {Case{10311, "Could not get the configuration (code 10311). Check your network and try again."},
                          Case{10330, "Could not get the configuration (code 10330). Check your network and try again."},
                          Case{10352, "Could not get the configuration (code 10352). Check your network and try again."},
                          Case{10353, "Network error. Please try again later."},
                          Case{10310, "Network error. Please try again later."},
                          Case{10501, "Download failed (code 10501). Please try again."},
                          Case{10502, "Download failed (code 10502). Please try again."}})
        EXPECT_EQ(StartUpUIManager::parseMessageType(MessageType::NetworkError, c.code), c.text) << c.code;
}

// A button runs its own action only, then the box closes: after cancel the OK counter is still 0.
// The same has to hold for a box whose action is null.
TEST_F(StartUpScreensTest, NativeBoxButtonsRunTheirActionAndClose) {
    int ok = 0, cancel = 0;
    UI().ShowMessageBoxOKCancel(MessageType::NetworkError, 10313, [&] { ++ok; }, [&] { ++cancel; });
    ASSERT_NE(ShownBox(), nullptr);
    Press(ShownBox()->btn_cancel);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(ShownBox(), nullptr);
    UI().ShowMessageBoxOK(MessageType::Unknown, 0, [&] { ++ok; });
    PressOk();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(ShownBox(), nullptr);
    // A box without an action still closes.
    UI().ShowMessageBoxOK(MessageType::Unknown, 0, nullptr);
    PressOk();
    EXPECT_EQ(ShownBox(), nullptr);
}

TEST_F(StartUpScreensTest, DownloadPromptStaysUntilAccepted) {
    int started = 0;
    UI().ShowAssetsNeedUpdateMessageBox(1572864, [&] { ++started; });
    ASSERT_NE(ShownBox(), nullptr);
    EXPECT_EQ(ShownBox()->text_title->text(), "Game data update");
    EXPECT_EQ(ShownBox()->text_content->text(), "1.50 MB of game data need to be downloaded. Start now?");
    Press(ShownBox()->btn_cancel);
    EXPECT_NE(ShownBox(), nullptr);
    EXPECT_EQ(started, 0);
    PressOk();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ShownBox(), nullptr);
    // On mobile data the same call must warn the player, so the wording changes with the
    // reachability at the moment the box is opened.
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    UI().ShowAssetsNeedUpdateMessageBox(3 * 1048576, [] {});
    EXPECT_EQ(ShownBox()->text_content->text(), "You are on mobile data. 3.00 MB need to be downloaded. Continue?");
}

TEST_F(StartUpScreensTest, ForcedUpdateBoxOpensOnlyWebAddresses) {
    WebConfig::InitInstance(R"({"version_min": "1.2.0.0", "version_max": "1.3.0.0"})");
    // The list of opened addresses keeps growing over the run, so the checks compare with its size
    // at this point instead of with zero.
    const size_t before = engine::Application::openedURLs().size();
    UI().ShowBundleNeedUpdateMessageBox("https://store.example/app");
    ASSERT_NE(ShownBox(), nullptr);
    EXPECT_EQ(ShownBox()->text_title->text(), "Update required");
    EXPECT_EQ(ShownBox()->text_btn_ok->text(), "Download");
    PressOk();
    // Pressed a second time on purpose: OK leaves this box open, so the address is opened twice
    // and the count rises by 2.
    PressOk();
    EXPECT_NE(ShownBox(), nullptr);
    auto opened = engine::Application::openedURLs();
    ASSERT_EQ(opened.size(), before + 2);
    EXPECT_EQ(opened.back(), "https://store.example/app");
    UI_MessageBox_Manager::ClearAll();
    // An address that is not a web address is written to the error log and never handed to the
    // system, so the count of opened addresses stays where it was.
    UI().ShowBundleNeedUpdateMessageBox("javascript:alert(1)");
    PressOk();
    EXPECT_EQ(engine::Application::openedURLs().size(), before + 2);
    EXPECT_TRUE(Logged(LogType::Error, "javascript:alert(1)"));
}

TEST_F(StartUpScreensTest, LoginScreenCommandsReachTheScripts) {
    int shown = 0;
    // The hook counts how often the login screen is reported as shown.
    // ShowUserNamePasswordUI(true) fires it; ShowLoginUI(true) and the call with false do not,
    // which is why the total is 1.
    UI().OnLoginUIShow = [&] { ++shown; };
    UI().ShowLoginUI(true);
    UI().ShowUserNamePasswordUI(true);
    UI().ShowUserNamePasswordUI(false);
    UI().ShowGameLoginUI(false);
    UI().ShowActivationCodeUI(true);
    UI().ShowLoginQueueUI(true, 5);
    // The code 10751 does not travel to the scripts; the expected command carries just the false.
    UI().OnRolesSync(false, 10751);
    UI().RefreshLoginServerList();
    // The callback fails the test if it runs: showing the notice must send its command without
    // calling it.
    UI().ShowCloseServerNotice([] { FAIL() << "kept and run"; });
    // Both values of the argument lead to the same command, "OnShowNoticeUI|true|3", so the
    // expected list holds it twice.
    UI().ShowLoginServerNotice(false);
    UI().ShowLoginServerNotice(true);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"ShowLoginUI|true", "ShowSDKLoginUI|true", "ShowSDKLoginUI|false",
                                                    "ShowGameLoginUI|false", "ShowActivationCodeUI|true",
                                                    "ShowLoginQueueUI|true|5", "OnRolesSync|false",
                                                    "RefreshLoginServerList", "OnShowNoticeUI|true|1",
                                                    "OnShowNoticeUI|true|3", "OnShowNoticeUI|true|3"}));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Logged("[ShowLoginQueueUI]True,5"));
    EXPECT_TRUE(Logged("[ShowSDKLoginUI]False"));
    // A failing login-shown hook is logged; the caller goes on.
    UI().OnLoginUIShow = [] { throw std::runtime_error("hook failed"); };
    UI().ShowUserNamePasswordUI(true);
    EXPECT_TRUE(Logged(LogType::Error, "hook failed"));
}

// Without a panel the forwarders answer with fixed values, 1.0 for the bar and None for the state,
// and a state change is dropped. Callers can therefore use them before the panel opens and after
// it closes.
TEST_F(StartUpScreensTest, PanelOpensOnceAndForwardersNeedIt) {
    EXPECT_FLOAT_EQ(UI().GetResUpdateProcessBarValue(), 1.0f);
    EXPECT_EQ(UI().GetResUpdateUIState(), UIResUpdateStateEnum::None);
    UI().ChangeResUpdateUIState(UIResUpdateStateEnum::LoadResource);  // nothing to change
    int inits = 0;
    UI().ShowResUpdateUI([&](UIResUpdateCtrl*) { ++inits; });
    ASSERT_TRUE(UI().uiResUpdateCtrl);
    // Showing an open panel again keeps it and skips the init callback. The callback runs when a
    // panel is created, so the count reaches 2 only after the close further down.
    UI().ShowResUpdateUI([&](UIResUpdateCtrl*) { ++inits; });
    EXPECT_EQ(inits, 1);
    auto* panel = UI().uiResUpdateCtrl.Get();
    EXPECT_TRUE(panel->textLoadingDescribe && panel->textLoadingProgress && panel->textLoadingSpeed &&
                panel->textResetCache && panel->nodeReviewAni_go && panel->loadingImageBG && panel->sliderProcessBar);
    Step();
    EXPECT_EQ(Text(panel->textResetCache), "Clear cache");
    // The reset-cache button waits for the group's debug switches.
    EXPECT_FALSE(panel->buttonResetCache->gameObject()->activeSelf());
    DebugConfig::Init(R"({"show_clear_cache_btn": true})");
    // The switch is asked for after the debug record is loaded. Before that the button stayed
    // hidden, because the record has to allow it.
    UI().SetButtonRestCacheIsShow(true);
    EXPECT_TRUE(panel->buttonResetCache->gameObject()->activeSelf());
    UI().CloseResUpdateUI();
    // A frame has to pass after closing before the check; from then on the reference is empty and
    // the forwarders give their fixed values again.
    Step();
    EXPECT_FALSE(UI().uiResUpdateCtrl);
    EXPECT_FLOAT_EQ(UI().GetResUpdateProcessBarValue(), 1.0f);
    UI().ShowResUpdateUI([&](UIResUpdateCtrl*) { ++inits; });
    EXPECT_EQ(inits, 2);
}

TEST_F(StartUpScreensTest, BarValuesKeepTheirFloorAndOnlyRiseWithinAState) {
    auto* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetProcessBarValue(0.6f);
    panel->SetProcessBarValue(0.4f);
    EXPECT_FLOAT_EQ(panel->GetProcessBarValue(false), 0.6f);
    panel->ChangeState(UIResUpdateStateEnum::LoadResource);
    panel->SetProcessBarValue(0.4f);
    EXPECT_FLOAT_EQ(panel->GetProcessBarValue(false), 0.4f);
    panel->ChangeState(UIResUpdateStateEnum::LoadResource);
    panel->SetProcessBarValue(0.05f);
    EXPECT_FLOAT_EQ(panel->GetProcessBarValue(false), 0.1f);
    EXPECT_EQ(Text(panel->textLoadingProgress), "10.00%");
}

// The creep leaves 1 / (1 + t / 10) of the distance. After 20 steps of 0.5 s, t is 10 and half is
// left; after 20 s a third is left, giving 0.667. So the second ten seconds cover less than half
// of the rest, and the tween never ends by itself.
TEST_F(StartUpScreensTest, CreepingTweenHalvesTheDistanceEveryHalfLife) {
    auto* panel = OpenPanel();
    // Takes the floor away, since the default would lift the start of the bar and spoil the
    // computed values.
    panel->minProcessValue = 0;
    panel->StartProcessBarTween(0, 1, 1, true, 10);
    Step(0.5, 20);
    EXPECT_NEAR(panel->GetProcessBarValue(true), 0.5f, 1e-3);
    Step(0.5, 20);
    EXPECT_NEAR(panel->GetProcessBarValue(true), 0.667f, 1e-3);
    EXPECT_TRUE(panel->isTween);
}

TEST_F(StartUpScreensTest, NewTargetsRushLinearlyThenCreep) {
    auto* panel = OpenPanel();
    panel->minProcessValue = 0;
    panel->StartProcessBarTween(0, 0.5f, 2, true, 10);
    // One second with a half-life of 10 gives 1 + t / 10 = 1.1, so the bar stands near 0.045.
    Step(0.5, 2);  // creeping: 0.5 * (1 - 1/1.1)
    const float at = panel->GetProcessBarValue(true);
    EXPECT_NEAR(at, 0.5f * (1 - 1 / 1.1f), 1e-3);
    // A new target during a creep does not jump. The bar first runs to the old target 0.5 in the
    // old duration of 2 s; the 99 passed here is not used for that run. A 0.5 s step is a quarter
    // of it, hence the factor 0.25 below.
    panel->StartProcessBarTween(0, 0.8f, 99, true, 10);
    EXPECT_EQ(panel->stepType, UIResUpdateCtrl::StepType::FastStep);
    EXPECT_TRUE(Logged("[Loading]StartProcessBarTween,InfiniteStep->FastStep"));
    // Linear towards the old target in the running duration (2 s).
    Step(0.5, 1);
    EXPECT_NEAR(panel->GetProcessBarValue(true), at + (0.5f - at) * 0.25f, 1e-3);
    // A third target: the second becomes the linear target, the third waits.
    panel->StartProcessBarTween(0, 0.9f, 1, true, 10);
    EXPECT_FLOAT_EQ(panel->myTweenTarget, 0.8f);
    EXPECT_FLOAT_EQ(panel->myTweenNextTarget, 0.9f);
    // 2.5 s in all is longer than the 2 s run, so the linear part is over. The waiting target 0.9
    // moves up and the creep starts from 0.8.
    Step(0.5, 5);
    EXPECT_EQ(panel->stepType, UIResUpdateCtrl::StepType::InfiniteStep);
    EXPECT_FLOAT_EQ(panel->myTweenFrom, 0.8f);
    EXPECT_FLOAT_EQ(panel->myTweenTarget, 0.9f);
    EXPECT_TRUE(Logged("[Loading]StartProcessBarTween,FastStep->InfiniteStep"));
    // The value must lie strictly between the two: a creep comes closer to 0.9 but does not reach
    // it.
    Step(0.5, 20);
    const float creeping = panel->GetProcessBarValue(true);
    EXPECT_GT(creeping, 0.8f);
    EXPECT_LT(creeping, 0.9f);
}

TEST_F(StartUpScreensTest, LinearRunsEndAtTheirTarget) {
    auto* panel = OpenPanel();
    panel->ChangeState(UIResUpdateStateEnum::LoadResource);
    panel->SetProcessBarValue(0.7f);
    // Repeating the state releases the value 0.7, so the run towards a lower target may take the
    // bar down.
    panel->ChangeState(UIResUpdateStateEnum::LoadResource);
    // Below the current value: ends at the next frame at the target, not below the floor.
    panel->StartProcessBarTween(0.7f, 0.05f, 1, false, 10);
    Step();
    EXPECT_FALSE(panel->isTween);
    EXPECT_FLOAT_EQ(panel->GetProcessBarValue(false), 0.1f);
    // No duration: straight to the target.
    panel->StartProcessBarTween(0.2f, 0.6f, 0, false, 10);
    Step();
    EXPECT_FALSE(panel->isTween);
    EXPECT_FLOAT_EQ(panel->GetProcessBarValue(false), 0.6f);
    // A duration of 0 must not end up as a divisor, which would leave NaN in the bar's value.
    EXPECT_FALSE(std::isnan(panel->GetProcessBarValue(true)));
}

// The dots advance once per 0.5 s, which is two frames of 0.25 s here. The line starts with three
// dots, so the next advance wraps to none, and the fifth reading equals the first.
TEST_F(StartUpScreensTest, StateLineDotsGrowEveryAnimationStep) {
    auto* panel = OpenPanel();
    panel->ChangeState(UIResUpdateStateEnum::ConnectServer);
    EXPECT_EQ(Text(panel->textLoadingDescribe), "Connecting to the server...");
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        Step(0.25);  // the percentage is written every frame in between
        Step(0.25);
        seen.push_back(Text(panel->textLoadingDescribe));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Connecting to the server", "Connecting to the server.",
                                              "Connecting to the server..", "Connecting to the server...",
                                              "Connecting to the server"}));
    // This state's text has no dots, so 2 s of animation must leave it unchanged.
    panel->ChangeState(UIResUpdateStateEnum::ConnectServerSucces);
    Step(0.5, 4);
    EXPECT_EQ(Text(panel->textLoadingDescribe), "Connected to the server");
    // ResTryUpdate brings no text of its own, so the previous line stays. None, by contrast, hides
    // the line and the bar.
    panel->ChangeState(UIResUpdateStateEnum::ResTryUpdate);
    EXPECT_EQ(Text(panel->textLoadingDescribe), "Connected to the server");
    panel->ChangeState(UIResUpdateStateEnum::None);
    EXPECT_FALSE(panel->textLoadingDescribe_go->activeSelf());
    EXPECT_FALSE(panel->nodeProcessBar->activeSelf());
}

// A unit begins at 1024 of the one before: 1023 is still shown in B/s, 1536 is 1536 / 1024 =
// "1.50KB/s". The sizes are divided by 1048576, so 5242880 of 10485760 reads "5.00M/10.00M".
TEST_F(StartUpScreensTest, DownloadLineShowsSizesAndSpeed) {
    auto* panel = OpenPanel();
    panel->ChangeState(UIResUpdateStateEnum::ResUpdating);
    EXPECT_TRUE(panel->textLoadingSpeed_go->activeSelf());
    struct Case {
        float speed;
        std::string text;
    };
    for (const Case& c : {Case{1023, "1023.00B/s"}, Case{1024, "1.00KB/s"}, Case{1536, "1.50KB/s"},
                          Case{1048576, "1.00MB/s"}, Case{3.5f * 1048576, "3.50MB/s"}}) {
        panel->SetInfo(c.speed, 5242880, 10485760);
        EXPECT_EQ(Text(panel->textLoadingSpeed), c.text);
    }
    EXPECT_EQ(Text(panel->textLoadingDescribe), "Downloading 5.00M/10.00M");
    EXPECT_EQ(panel->hasDownSize, 5242880);
    // No dots on the download line.
    Step(0.5, 4);
    EXPECT_EQ(Text(panel->textLoadingDescribe), "Downloading 5.00M/10.00M");
}

// Review mode puts the animation in place of the bar and the percentage. Leaving it must bring
// back the bar and the speed line, or the next download would show no progress.
TEST_F(StartUpScreensTest, ReviewModeSwapsTheBarForTheAnimation) {
    auto* panel = OpenPanel();
    panel->SetReviewMode(true);
    EXPECT_TRUE(panel->nodeReviewAni_go->activeSelf());
    EXPECT_FALSE(panel->sliderProcessBar->gameObject()->activeSelf());
    EXPECT_FALSE(panel->textLoadingProgress_go->activeSelf());
    panel->SetReviewMode(false);
    EXPECT_FALSE(panel->nodeReviewAni_go->activeSelf());
    EXPECT_TRUE(panel->sliderProcessBar->gameObject()->activeSelf());
    EXPECT_TRUE(panel->textLoadingSpeed_go->activeSelf());
}

// ---- host services ----

class HostServicesTest : public StartUpScreensTest {
protected:
    // The host is added after the screens' set-up, when the recorder is already registered, so a
    // command sent from here on is caught.
    void SetUp() override {
        StartUpScreensTest::SetUp();
        host = engine::GameObject::Create("StartUpController")->AddComponent<StartUpController>();
    }
    StartUpController* host = nullptr;
};

// m_ToPectValue counts in percent while the panel's target is a fraction, so 100 becomes 1.0.
// Additions pile up and are rounded up to a whole percent: 0.5 + 1 = 1.5 gives 2.
TEST_F(HostServicesTest, ProgressTargetsAccumulateAndRoundUp) {
    host->ShowResUpdateUI();
    ASSERT_TRUE(UI().uiResUpdateCtrl);
    EXPECT_EQ(UI().GetResUpdateUIState(), UIResUpdateStateEnum::ConnectServer);
    EXPECT_FLOAT_EQ(host->m_ToPectValue, 100);
    EXPECT_FLOAT_EQ(UI().uiResUpdateCtrl->myTweenTarget, 1.0f);
    EXPECT_TRUE(Logged("curBarValue: 0.1, toBarValue: 100, addPectValue: 100"));

    host->m_ToPectValue = 0;
    host->UpdateProcessBar2PectValue(90, 1);
    host->UpdateProcessBar2PectValue(1, 1);
    EXPECT_FLOAT_EQ(host->m_ToPectValue, 91);
    host->m_ToPectValue = 0.5f;
    host->UpdateProcessBar2PectValue(1, 1);
    EXPECT_FLOAT_EQ(host->m_ToPectValue, 2);
    // 95 + 10 is kept as 105 in the field; the cap of 100 applies to the value sent to the bar, as
    // the log line shows.
    host->m_ToPectValue = 95;
    host->UpdateProcessBar2PectValue(10, 1);
    EXPECT_FLOAT_EQ(host->m_ToPectValue, 105);
    EXPECT_TRUE(Logged("toBarValue: 100, addPectValue: 10"));
}

// The limit itself still counts as small: exactly 10 MiB starts at once without a box, one byte
// more asks first.
TEST_F(HostServicesTest, SmallUpdatesDownloadSilentlyLargeOnesAsk) {
    host->ShowResUpdateUI();
    int started = 0;
    // No debug record: 10 MiB.
    host->OnAssetsNeedUpdate(10 * 1048576, [&] { ++started; });
    EXPECT_EQ(started, 1);
    EXPECT_EQ(UI().GetResUpdateUIState(), UIResUpdateStateEnum::DownloadSliently);
    EXPECT_EQ(ShownBox(), nullptr);
    EXPECT_TRUE(host->need_download_update);
    const float bar = UI().GetResUpdateProcessBarValue();
    // During a silent download the progress report must not move the bar. The same call does move
    // it once the player has accepted the larger update below.
    host->OnAssetsUpdate(0, 0.9f, 2048, 100, 200);
    EXPECT_FLOAT_EQ(UI().GetResUpdateProcessBarValue(), bar);

    host->OnAssetsNeedUpdate(10 * 1048576 + 1, [&] { ++started; });
    EXPECT_EQ(started, 1);
    ASSERT_NE(ShownBox(), nullptr);
    PressOk();
    EXPECT_EQ(started, 2);
    EXPECT_EQ(UI().GetResUpdateUIState(), UIResUpdateStateEnum::ResUpdating);
    EXPECT_EQ(Text(UI().uiResUpdateCtrl->textLoadingSpeed), "0.00B/s");
    host->OnAssetsUpdate(0, 0.5f, 1536, 5242880, 10485761);
    EXPECT_FLOAT_EQ(UI().GetResUpdateProcessBarValue(), 0.5f);
    EXPECT_EQ(Text(UI().uiResUpdateCtrl->textLoadingSpeed), "1.50KB/s");
    host->OnAssetsUpdateEnd(0);
    EXPECT_EQ(UI().GetResUpdateUIState(), UIResUpdateStateEnum::LoadResource);

    // The group's own limit once its debug record is loaded.
    DebugConfig::Init(R"({"max_mb_download_silently": 1})");
    // Removes any box left on screen, so that the last check can only see one opened for the new
    // limit of 1 MB.
    UI_MessageBox_Manager::ClearAll();
    host->OnAssetsNeedUpdate(1048576 + 1, [] {});
    EXPECT_NE(ShownBox(), nullptr);
}

TEST_F(HostServicesTest, MaintenanceFollowsTheCloseServerNotice) {
    NoticeConfig::Load(std::string_view(R"([{"type": 1, "show": true, "title": "t", "content": "c"}])"));
    EXPECT_TRUE(host->CheckIsServerMaintenanceDuring());
    NoticeConfig::Load(std::string_view(R"([{"type": 1, "show": false}])"));
    EXPECT_FALSE(host->CheckIsServerMaintenanceDuring());
    NoticeConfig::Load(std::string_view("[]"));
    EXPECT_FALSE(host->CheckIsServerMaintenanceDuring());
}

TEST_F(HostServicesTest, ResetCacheAsksThenClearsOnceOnTheWayBackToStep2) {
    // Replaces the module's callbacks, so the way back to step 2 ends in the lambda below instead
    // of restarting the host's road. The flag has to be up when it is reached, and cb must be
    // called to let the clearing finish.
    StartUpModule::Init([](MessageType, int32_t, std::function<void()>) {},
                        [](MessageType, int32_t, std::function<void()>, std::function<void()>) {}, [] {},
                        [this](std::function<void()> cb) {
                            ++gotoStep2Calls;
                            EXPECT_TRUE(Tovrel::GameManager::m_bOnClearCache);
                            if (cb) cb();
                        },
                        std::nullopt);
    host->ResetCache();
    ASSERT_NE(ShownBox(), nullptr);
    EXPECT_EQ(ShownBox()->text_title->text(), "Clear cache");
    EXPECT_EQ(ShownBox()->text_content->text(),
              "Clearing the cache means downloading the game data again. Clear it now?");
    // Cancel closes the box and leaves the flag down; no clearing may begin before OK.
    Press(ShownBox()->btn_cancel);
    EXPECT_EQ(ShownBox(), nullptr);
    EXPECT_FALSE(Tovrel::GameManager::m_bOnClearCache);

    host->ResetCache();
    // The flow starts at once and reaches the host after the steps stop.
    Tovrel::GameManager::m_bOnClearCache = false;
    PressOk();
    // The callback comes some frames after OK, so the test runs until it has been counted once.
    ASSERT_TRUE(Run([&] { return gotoStep2Calls == 1; }));
    EXPECT_TRUE(Logged("ResetCache----->OK"));
    EXPECT_FALSE(Tovrel::GameManager::m_bOnClearCache);
    // Pressed while a clearing runs: nothing.
    Tovrel::GameManager::m_bOnClearCache = true;
    host->ResetCache();
    EXPECT_EQ(ShownBox(), nullptr);
}

TEST_F(HostServicesTest, TheButtonOfThePanelAsksTheHost) {
    host->ShowResUpdateUI();
    Step();
    UI().uiResUpdateCtrl->buttonResetCache->onClick().Invoke();
    ASSERT_NE(ShownBox(), nullptr);
    EXPECT_EQ(ShownBox()->text_title->text(), "Clear cache");
}

}  // namespace

// ---- package customisation ----
namespace {

using PackageCustomSystem::PackageCustomCfgMgr;

class PackageCustomTest : public StartUpScreensTest {
protected:
    // The file is written before Init because the manager reads it once. The wait ends when
    // cfgLoadComplete is set, which also happens when reading fails.
    PackageCustomCfgMgr* Load(const std::string& json) {
        packaged.Write("PkgCustomCfg.json", json);
        auto* mgr = PackageCustomCfgMgr::GetInst();
        mgr->Init();
        EXPECT_TRUE(Run([&] { return mgr->cfgLoadComplete; }));
        return mgr;
    }
    // Copies a real picture from the source tree into the packaged folder under the wanted name,
    // so that decoding can succeed.
    void WriteImage(const std::string& name) {
        std::filesystem::copy_file(SourceDir() + "/tests/client/ui_tools/data/sources/ui/faces.png",
                                   packaged.path() / name, std::filesystem::copy_options::overwrite_existing);
    }
    engine::Image* NewImage() {
        return engine::GameObject::Create("img")->AddComponent<engine::Image>();
    }
};

// Gives a local time relative to the engine's clock, as text in the format of the notices.
// InHours(2) is now plus 7200000 ms, InHours(-2) lies in the past.
std::string InHours(int hours) {
    const int64_t ms = engine::Clock::Current().LocalMillis() + int64_t(hours) * 3600000;
    return NoticeConfig::FormatLocal(ms);
}

// The value 2 for isCloseCDK does not count as closed, and the key "unknown" is skipped without
// disturbing the others.
TEST_F(PackageCustomTest, ReadsTheRecordOnceAndCopiesItsValues) {
    auto* mgr = Load(R"({"urls": "http://files/", "isCloseCDK": 2, "splashTime": 3, "policyText": "p",
                         "aloneLogout": 1, "contentImagePos": "1,2", "unknown": 5, "splashCopyRight": "[c]"})");
    EXPECT_TRUE(mgr->PackageCfgLoadComplete());
    EXPECT_FALSE(mgr->IsCloseCDK());
    EXPECT_FLOAT_EQ(mgr->SplashTime(), 3.0f);
    EXPECT_EQ(mgr->ContentImagePos(), "1,2");
    EXPECT_EQ(PackageCustomCfgMgr::SplashCopyRight(), "[c]");
    // The copies are checked only if the client information was loaded, since there is nothing to
    // copy into without it.
    if (auto cfg = Client::ResourceClientInfo()) {
        EXPECT_EQ(cfg->FileServerUrl, "http://files/");
        EXPECT_EQ(cfg->aloneLogout, 1);
    }
    EXPECT_TRUE(Logged("加载Pkg配置成功"));
    // Once per run.
    packaged.Write("PkgCustomCfg.json", R"({"isCloseCDK": 1})");
    mgr->Init();
    // The condition is never true, so this merely lets frames pass and gives a second reading the
    // time to show up.
    Run([] { return false; }, 0.5, 4);
    EXPECT_FALSE(mgr->IsCloseCDK());
}

// Completion must not depend on the file being there, because whoever waits for cfgLoadComplete
// would wait forever. The fields then keep their defaults and the missing name is logged.
TEST_F(PackageCustomTest, AMissingFileStillCompletesWithTheDefaults) {
    auto* mgr = PackageCustomCfgMgr::GetInst();
    mgr->Init();
    ASSERT_TRUE(Run([&] { return mgr->cfgLoadComplete; }));
    EXPECT_EQ(mgr->CustomCfg.loginBGImg, "");
    EXPECT_TRUE(Logged(LogType::Error, "PkgCustomCfg.json"));
    EXPECT_TRUE(mgr->CheckPreloadReady());
}

// The answer is true while the switch is 1 and the limit can be read and still lies ahead. An
// empty or unreadable limit counts as over. Both year-first and month-first dates with AM/PM are
// accepted.
TEST_F(PackageCustomTest, ReviewPeriodsEndAtTheirLimit) {
    struct Case {
        int read;
        std::string limit;
        bool expected;
    };
    for (const Case& c : {Case{1, InHours(2), true}, Case{1, InHours(-2), false}, Case{1, "", false},
                          Case{1, "not a date", false}, Case{0, InHours(2), false}, Case{1, "2999/1/31 8:05:00", true},
                          Case{1, "1/31/2999 8:05:00 PM", true}}) {
        SCOPED_TRACE(c.limit);
        auto* mgr = PackageCustomCfgMgr::GetInst();
        mgr->CustomCfg.isReadLocalServerJson = c.read;
        mgr->CustomCfg.readLocalServerJsonLimitTime = c.limit;
        mgr->CustomCfg.reviewFuncLimitTime = c.limit;
        EXPECT_EQ(mgr->CheckIsReadLoadServerJson(), c.expected);
        // The row with read 0 is left out: its limit is two hours ahead and its false comes from
        // the switch alone.
        if (c.read == 1) {
            EXPECT_EQ(mgr->CheckReviewFuncTime(), c.expected);
        }
    }
}

TEST_F(PackageCustomTest, LoginImagesPreloadOnceAndFeedTheCache) {
    WriteImage("bg.png");
    auto* mgr = Load(R"({"loginBGImg": "bg.png"})");
    auto* img = NewImage();
    int answers = 0;
    // Not in the cache, or still loading there: nothing, no answer.
    mgr->SetLoginBGImage(img, [&](bool) { ++answers; });
    // An empty entry means that the image is still loading. It holds CheckPreloadReady back, and
    // the setter then does nothing, not even answer false.
    mgr->loginSpriteDict["bg.png"] = {};
    EXPECT_FALSE(mgr->CheckPreloadReady());
    mgr->SetLoginBGImage(img, [&](bool) { ++answers; });
    EXPECT_EQ(answers, 0);
    // Drops the placeholder first; PreloadLoginImage does not load a name that the cache already
    // has, as the second call below shows.
    mgr->ReleaseLoginSpriteCache();
    mgr->PreloadLoginImage();
    ASSERT_TRUE(Run([&] { return mgr->CheckPreloadReady(); }));
    EXPECT_TRUE(Logged("加载登录用背景图片bg.png"));
    EXPECT_FALSE(Logged("加载登录用Logo图片"));
    bool result = false;
    mgr->SetLoginBGImage(img, [&](bool ok) { result = ok; });
    EXPECT_TRUE(result);
    ASSERT_TRUE(img->overrideSprite());
    EXPECT_FLOAT_EQ(img->overrideSprite()->pivot().x, 0.5f);
    // Again without releasing: nothing loaded, the texture stays.
    const size_t lines = log->CountPart("加载登录用背景图片");
    mgr->PreloadLoginImage();
    Run([] { return false; }, 0.5, 4);
    EXPECT_EQ(log->CountPart("加载登录用背景图片"), lines);
    EXPECT_TRUE(mgr->loginSpriteDict.at("bg.png").texture);
    mgr->ReleaseLoginSpriteCache();
    EXPECT_TRUE(mgr->loginSpriteDict.empty());
}

// A file that cannot be decoded and a file that is missing are both marked failed, and failed
// counts as finished. Otherwise one bad picture in a package would hold the start for good.
TEST_F(PackageCustomTest, AnUnreadableLoginImageDoesNotHoldThePreload) {
    packaged.Write("bad.png", "not an image");
    auto* mgr = Load(R"({"loginBGImg": "bad.png", "loginLogoImg": "gone.png"})");
    mgr->PreloadLoginImage();
    ASSERT_TRUE(Run([&] { return mgr->CheckPreloadReady(); }));
    EXPECT_TRUE(mgr->loginSpriteDict.at("bad.png").failed);
    EXPECT_TRUE(mgr->loginSpriteDict.at("gone.png").failed);
    // Optionals keep "no answer yet" apart from "answered false". The cached setter answers within
    // the call, the direct one only after some frames.
    std::optional<bool> cached, direct;
    mgr->SetLoginBGImage(NewImage(), [&](bool ok) { cached = ok; });
    EXPECT_EQ(cached, std::optional<bool>(false));
    mgr->TrySetImage(NewImage(), "bad.png", [&](bool ok) { direct = ok; });
    ASSERT_TRUE(Run([&] { return direct.has_value(); }));
    EXPECT_FALSE(*direct);
}

TEST_F(PackageCustomTest, ImageSettersFollowTheirNames) {
    WriteImage("icon.png");
    auto* mgr = Load(R"({"splashBackground": ["a.png", "b.png"], "ageTipsIcon": "icon.png"})");
    std::optional<bool> splash, empty, age;
    // With two splash backgrounds listed, and with no login background named, the setters answer
    // false at once. The age icon was not preloaded either, but its setter loads the file itself
    // and answers later.
    mgr->SetSplashBGImage(NewImage(), [&](bool ok) { splash = ok; });
    EXPECT_EQ(splash, std::optional<bool>(false));
    mgr->SetLoginBGImage(NewImage(), [&](bool ok) { empty = ok; });
    EXPECT_EQ(empty, std::optional<bool>(false));
    auto* img = NewImage();
    mgr->SetAgeTipsIconImage(img, [&](bool ok) { age = ok; });
    ASSERT_TRUE(Run([&] { return age.has_value(); }));
    EXPECT_TRUE(*age);
    EXPECT_TRUE(img->overrideSprite());
}

TEST_F(PackageCustomTest, EncipheredPackagesUseTheAlternativeName) {
    packaged.Write("Resources/ClientConfig.json",
                   R"({"FileDESEncryptorKey": "12345678", "FileDESEncryptorIV": "87654321", "encryptPkgCustomCfgName": "x9.bin"})");
    engine::Resources::SetRoot(packaged.str() + "/Resources");
    // The client configuration is dropped after the new root is set, so the next use reads the
    // file written above.
    Client::ResetForTests();
    auto* mgr = PackageCustomCfgMgr::GetInst();
    mgr->Init();
    ASSERT_TRUE(Run([&] { return mgr->cfgLoadComplete; }));
    EXPECT_TRUE(Logged("加密后的PkgCustomCfg.json文件名称:x9.bin"));
    // No x9.bin was written, so the error with this name proves that the alternative file was the
    // one looked for.
    EXPECT_TRUE(Logged(LogType::Error, "x9.bin"));
}

// ---- video widget ----

TEST_F(StartUpScreensTest, VideoPreparesAFrameLaterOrReportsTheMissingFile) {
    auto* go = engine::GameObject::Create("video");
    auto* ctrl = go->AddComponent<KrelVideoCtrl>();
    ASSERT_TRUE(ctrl->videoPlayer);
    int finished = 0;
    std::string error;
    ctrl->videoPlayer->errorReceived.Add([&](engine::VideoPlayer*, const std::string& e) { error = e; });
    // The finish callback comes a frame later even though the file is missing, so a caller waiting
    // for it goes on; the failure itself is reported through errorReceived. The render texture is
    // taken at once.
    ctrl->Prepare("missing.mp4", true, [&] { ++finished; });
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(ctrl->renderTexture);
    EXPECT_EQ(engine::RenderTexture::TemporaryInUseCount(), 1u);
    Step();
    EXPECT_EQ(finished, 1);
    EXPECT_NE(error.find("missing.mp4"), std::string::npos);
    EXPECT_FALSE(ctrl->videoPlayer->isPrepared());

    packaged.Write("Android/intro.mp4", "frames");
    ctrl->Prepare("intro.mp4", true, [&] { ++finished; });
    Step();
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(ctrl->videoPlayer->isPrepared());
    // Preparing does not start playback; that takes a separate Play.
    EXPECT_FALSE(ctrl->videoPlayer->isPlaying());
    ctrl->Play();
    EXPECT_TRUE(ctrl->videoPlayer->isPlaying());
    ctrl->Pause(true);
    EXPECT_TRUE(ctrl->videoPlayer->isPaused());
    ctrl->Pause(false);
    EXPECT_TRUE(ctrl->videoPlayer->isPlaying());
    ctrl->videoPlayer->SetDirectAudioVolume(0, 1.5f);
    EXPECT_FLOAT_EQ(ctrl->videoPlayer->GetDirectAudioVolume(0), 1.0f);
    ctrl->ReleaseRT();
    // The second release finds no texture and changes nothing, so the count of textures in use
    // ends at 0.
    ctrl->ReleaseRT();
    EXPECT_FALSE(ctrl->renderTexture);
    EXPECT_EQ(engine::RenderTexture::TemporaryInUseCount(), 0u);
}

TEST(RenderTexturePool, HandsBackFreeTexturesOfTheSameSizeCleared) {
    // The pool is shared by the whole process, so it is emptied first to let the counts start from
    // zero.
    engine::RenderTexture::ReleaseAllTemporary();
    auto a = engine::RenderTexture::GetTemporary(4, 2);
    a->pixels()[0] = 9;
    engine::RenderTexture::ReleaseTemporary(a);
    // A texture given back twice is stored once. Stored twice, it could be handed to two users at
    // the same time.
    engine::RenderTexture::ReleaseTemporary(a);  // once only
    EXPECT_EQ(engine::RenderTexture::TemporaryFreeCount(), 1u);
    auto b = engine::RenderTexture::GetTemporary(4, 2);
    EXPECT_EQ(a, b);
    // The 9 written before the release is gone: a reused texture comes back cleared.
    EXPECT_EQ(b->pixels()[0], 0);
    auto c = engine::RenderTexture::GetTemporary(8, 8);
    EXPECT_NE(c, b);
    // A texture the pool did not hand out is not taken in.
    auto own = std::make_shared<engine::RenderTexture>(4, 2);
    engine::RenderTexture::ReleaseTemporary(own);
    // Still 0: b and c are in use, and the foreign texture was refused although its size fits.
    EXPECT_EQ(engine::RenderTexture::TemporaryFreeCount(), 0u);
    engine::RenderTexture::ReleaseTemporary(b);
    engine::RenderTexture::ReleaseTemporary(c);
    EXPECT_EQ(engine::RenderTexture::TemporaryFreeCount(), 2u);
    engine::RenderTexture::ReleaseAllTemporary();
}

}  // namespace

namespace {

// The panel object has none of its expected children. The lookup logs the missing paths, and the
// calls after it must skip the null parts, the tween in the passing frames included, while the
// state is still tracked.
TEST_F(StartUpScreensTest, APanelWithoutItsChildrenLogsAndSkipsThem) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>("bare");
    auto* panel = go->AddComponent<UIResUpdateCtrl>();
    EXPECT_TRUE(Logged(LogType::Error, UIResUpdateCtrl::kDescribePath));
    EXPECT_TRUE(Logged(LogType::Error, UIResUpdateCtrl::kLoadingBGPath));
    panel->ChangeState(UIResUpdateStateEnum::ResUpdating);
    panel->SetInfo(100, 1, 2);
    panel->SetProcessBarValue(0.5f);
    panel->StartProcessBarTween(0, 1, 1, true, 10);
    panel->SetReviewMode(true);
    panel->SetButtonRestCacheIsShow(true);
    Step(0.5, 4);
    EXPECT_EQ(panel->uiState, UIResUpdateStateEnum::ResUpdating);
}

TEST_F(StartUpScreensTest, ATextWhoseFormatFailsShowsAsItIs) {
    KrelGame::Language::LanguageConfig broken;
    broken.Language = engine::SystemLanguage::English;
    // The list needs enough entries for the indexes 12 and 41, which the download line and the
    // size prompt use. Both get a placeholder that is never closed, so formatting fails and the
    // raw text is shown with an error logged.
    broken.BundleStringList.assign(45, "x");
    broken.BundleStringList[12] = "Downloading {1";
    broken.BundleStringList[41] = "Size {0:0.00";
    // The tables are swapped before the panel opens, so the panel and the box take their texts
    // from the broken list.
    KrelGame::Language::LanguageModule::ResetForTests();
    KrelGame::Language::LanguageModule::Instance().Init1({{broken}}, {{"English"}, {}});
    auto* panel = OpenPanel();
    panel->SetInfo(0, 1, 2);
    EXPECT_EQ(Text(panel->textLoadingDescribe), "Downloading {1");
    UI().ShowAssetsNeedUpdateMessageBox(1048576, [] {});
    ASSERT_NE(ShownBox(), nullptr);
    EXPECT_EQ(ShownBox()->text_content->text(), "Size {0:0.00");
    EXPECT_GE(log->Count(LogType::Error), 2u);
}

TEST_F(HostServicesTest, BeforeTheLogosTheSharedReaderGetsTheFileKey) {
    packaged.Write("Resources/ClientConfig.json", R"({"FileDESEncryptorKey": "k1k2k3k4", "FileDESEncryptorIV": "i1i2i3i4"})");
    engine::Resources::SetRoot(packaged.str() + "/Resources");
    Client::ResetForTests();
    // Must fill the shared loader's encryption from the client configuration, since bundles may be
    // read as soon as the logos are up. The two checks at the end expect that nothing else holds
    // the logos back.
    host->BeforeLogoAction();
    auto encryption = KrelGame::AssetBundleModule::AssetBundleLoad::Loader()->encryption;
    ASSERT_TRUE(encryption);
    EXPECT_EQ(encryption->DESEncryptorKey, "k1k2k3k4");
    EXPECT_EQ(encryption->DESEncryptorIV, "i1i2i3i4");
    EXPECT_TRUE(host->CustomWait());
    EXPECT_TRUE(host->PreloadlogoinResReady());
}

}  // namespace
