// Push notices and screenshot sharing against the device's SDK side answered
// from the run settings; plugin messages are read back from the bridge's calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/platform/SDK/KrelPusherAction.h"
#include "client/platform/SDK/KrelSDK.h"
#include "client/platform/SDK/KrelSDKImpl.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/platform/SDK/ScreenShotHelper.h"
#include "client/net/netproto/Net.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/script/Utility/HelperSettings.h"
#include "client/startup/StartUpController.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/ui/Other/BlurShotManager.h"
#include "engine/content/Resources.h"
#include "engine/content/ScreenCapture.h"
#include "engine/content/Texture2D.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectMessage.h"
#include "engine/core/Platform.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Camera.h"
#include "tests/client/script/BoundLuaFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

namespace {

using engine::AndroidBridge;
using json = nlohmann::ordered_json;

// The address written to helper.json as homePageUrl. With no start-up host, or before a group is
// located, the QR block in the shot must decode to exactly this text.
constexpr const char* kHome = "https://home.example.test/";

// Shared set-up for the push and share tests: a Lua state with a recording receiver, a settings
// file, and readers for both directions. Sent() shows what went out over the bridge, Got() what
// came back to the script.
class PushShareTest : public krel::test::BoundLuaFixture {
protected:
    void SetUp() override {
        BoundLuaFixture::SetUp();
        engine::Platform::ResetForTests();
        engine::ObjectMessage::ResetForTests();
        KrelSDKImpl::ResetForTests();
        SDKManager::SetInstanceForTests(nullptr);
        SDKManager::ResetStaticsForTests();
        KrelPusherAction::ResetForTests();
        // Applied after the platform reset above, so the reset cannot take the answer away again.
        engine::Platform::ApplySetting(std::string("android:") + KrelSDK::kActivityClass + "/GetChannel", "5");
        engine::Application::SetPersistentDataPath(persistent.str());
        settings.Write("helper.json", std::string(R"({"homePageUrl": ")") + kHome + "\"}");
        ASSERT_TRUE(HelperSettings::Load(settings.str() + "/helper.json"));
        // recv joins its arguments with '|' into one entry of got, so a test can compare a whole
        // call as one string. An empty message shows as two bars in a row, as in
        // "RegisterLocal||true". tostringall is a global looked up when recv runs, so defining it
        // afterwards is enough.
        lua->DoString("got = {} function recv(...) got[#got + 1] = table.concat({tostringall(...)}, '|') end");
        // A table argument is shown by its name member, which makes the self object readable in
        // the entries. select('#', ...) counts nil arguments too, so a nil in the middle appears
        // as "nil" instead of shortening the entry.
        lua->DoString("function tostringall(...) local t = {} for i = 1, select('#', ...) do "
                      "local v = select(i, ...) t[i] = type(v) == 'table' and (v.name or 'table') or tostring(v) end "
                      "return unpack(t) end");
    }
    // The push, share and SDK state is reset before the base TearDown, the reverse of SetUp, where
    // the base goes first. Receivers set by a test are Lua functions, so they should be let go
    // before the base fixture is taken down.
    void TearDown() override {
        KrelPusherAction::ResetForTests();
        ScreenShotHelper::ReceiveCall = nullptr;
        KrelGame::Network::Net::Instance().CloseHeartBeat();
        KrelGame::StartUp::StartUpController::ResetForTests();
        KrelGame::StartUp::VersionLocationAndUpdate::locatedGroup.reset();
        KrelGame::StartUp::VersionLocationAndUpdate::clientChannel.clear();
        CameraModule::ResetForTests();
        BlurShotManager::ResetForTests();
        engine::Resources::SetRoot("");
        engine::Screen::ResetForTests();
        HelperSettings::ResetForTests();
        SDKManager::ResetStaticsForTests();
        SDKManager::SetInstanceForTests(nullptr);
        KrelSDKImpl::ResetForTests();
        engine::Platform::ResetForTests();
        BoundLuaFixture::TearDown();
    }

    // Every plugin message sent so far, parsed.
    std::vector<json> Sent() {
        // The list covers the whole test, not just the calls since the last look, so counts in one
        // test grow: 1 after a resume, then 2 after a login. The ordered JSON type keeps the
        // members as they were written, which the key order checks depend on.
        std::vector<json> out;
        for (const auto& c : AndroidBridge::CallsTo("PluginMessages")) out.push_back(json::parse(c.args.at(0)));
        return out;
    }
    std::vector<std::string> Got() {
        std::vector<std::string> out;
        // Lua arrays start at 1, so the loop runs from 1 up to and including the length.
        auto n = lua->DoStringResults("return #got")[0].ToNumber();
        for (int i = 1; i <= int(n); ++i)
            out.push_back(lua->DoStringResults("return got[" + std::to_string(i) + "]")[0].ToString());
        return out;
    }
    engine::lua::LuaFunction Recv() { return lua->GetFunction("recv"); }
    engine::lua::LuaTable Self() {
        // The name is what recv prints for the self argument, so entries made with this self start
        // with "me|". The global also keeps the table referenced on the script side.
        lua->DoString("me = {name = 'me'}");
        return lua->GetTable("me");
    }

    // Two separate directories: this one is the application's data path, where the screenshot
    // lands, and the other holds only helper.json. As fixture members they exist before SetUp uses
    // them and are new for each test.
    krel::test::TempDir persistent{"krel-share-"};
    krel::test::TempDir settings{"krel-share-cfg-"};
};

// ---- push ----

TEST_F(PushShareTest, PushOperationsSendTheirActionsAndData) {
    auto* push = KrelPusherAction::Instance();
    push->GetToken();
    push->BindAccount("acc-1");
    push->UnBindAccount("acc-1");
    // Both ',' and ';' separate tags, so this becomes three entries.
    push->BindTag("a,b;c");
    // The empty piece between two separators is kept: "a,,b" gives "a", "" and "b", not two tags.
    push->UnBindTag("a,,b");
    push->ClearAllAccount();
    push->ClearAllTags();
    push->ClearAllPush();
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 8u);
    // One expected message. The data is text even for tags, where it holds a JSON array written
    // out as a string.
    struct Want {
        const char* action;
        const char* data;
    };
    // Listed in the order of the calls above, since the loop pairs them by index. The action texts
    // are compared exactly, including the space at the end of the last one.
    const Want want[] = {{"GETTPNSTOKEN", ""},        {"BINDACCOUNT", "acc-1"},
                         {"BINDACCOUNT", "acc-1"},    {"BINDTAG", R"(["a","b","c"])"},
                         {"UNBINDTAG", R"(["a","","b"])"}, {"CLEARALLACCOUNT", ""},
                         {"CLEARALLTAG", ""},         {"REMOVEALLNOTICE ", ""}};
    // Indexing want by the sent messages stays in range because the size was asserted to be 8, the
    // length of the table.
    for (size_t i = 0; i < sent.size(); ++i) {
        std::vector<std::string> keys;
        for (auto it = sent[i].begin(); it != sent[i].end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"pluginName", "pluginAction", "pluginData"})) << i;
        EXPECT_EQ(sent[i]["pluginName"], "PUSH") << i;
        EXPECT_EQ(sent[i]["pluginAction"], want[i].action) << i;
        EXPECT_EQ(sent[i]["pluginData"], want[i].data) << i;
    }
    // pluginData is a string inside the message, so it takes a second parse to reach the array.
    EXPECT_EQ(json::parse(sent[3]["pluginData"].get<std::string>()).size(), 3u);
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【推送】获取token"));
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【推送】解绑账号 : acc-1"));
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【推送】绑定标签 : a,b;c"));
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【推送】清除所有推送"));
}

TEST_F(PushShareTest, LocalNoticeStampsWholeUnixSecondsAhead) {
    auto* push = KrelPusherAction::Instance();
    // A fraction of a second is cut, not rounded; the local zone does not move the stamp.
    clock->SetUtcMillis(1767225600750);
    // 480 minutes are 8 hours. A stamp built from local time would be off by 28800 seconds and
    // fail the comparison below.
    clock->SetLocalOffsetMinutes(480);
    // The clock stands at 1767225600750 ms, that is 1767225600.75 s. Cutting gives 1767225600,
    // rounding would give 1767225601.
    const int64_t now = 1767225600;
    // A number is a delay in seconds added to the current time: 1767225600 + 3600 = 1767229200.
    push->PushLocalNotice("T", "S", "B", int64_t(3600), "7");
    // A string is taken as a finished stamp and passed on unchanged, with no current time added.
    push->PushLocalNotice("T2", "S2", "B2", std::string("1800000000"), "8");
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["pluginAction"], "ADDLOCALNOTICE");
    const json notice = json::parse(sent[0]["pluginData"].get<std::string>());
    std::vector<std::string> keys;
    for (auto it = notice.begin(); it != notice.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "subtitle", "body", "timestamp", "noticeid"}));
    // The stamp travels as text, so the expected sum is turned into a string before comparing.
    EXPECT_EQ(notice["timestamp"], std::to_string(now + 3600));
    EXPECT_EQ(notice["noticeid"], "7");
    EXPECT_EQ(json::parse(sent[1]["pluginData"].get<std::string>())["timestamp"], "1800000000");
    EXPECT_TRUE(log->Has(engine::LogType::Log,
                         "【推送】设置推送 title:T2 subtitle:S2 body:B2 timestamp:1800000000 noticeid:8"));
}

TEST_F(PushShareTest, PauseNeedsALiveHeartbeat) {
    auto* push = KrelPusherAction::Instance();
    push->reveiveCallBack = Recv();
    // The heartbeat has not been started, so both calls only write their log line: no message goes
    // out and the receiver is not called.
    push->OnAppPause(true);
    push->OnAppPause(false);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Got().empty());
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【推送】应用后台：True"));
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【推送】应用后台：False"));

    // From here on the pause calls have an effect. TearDown closes the heartbeat again, so it does
    // not run on into the next test.
    KrelGame::Network::Net::Instance().StartHeartBeat();
    push->OnAppPause(true);
    // Going to the background asks the script to register its local notices. No self was set, so
    // the entry begins with the action.
    EXPECT_EQ(Got(), (std::vector<std::string>{"RegisterLocal||true"}));
    EXPECT_TRUE(Sent().empty());
    // Coming back sends the action that removes the notices, and the receiver is not called.
    push->OnAppPause(false);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0]["pluginAction"], "REMOVEALLNOTICE ");
    // The login click sends one more message, bringing the running total from 1 to 2.
    push->OnClickLogin();
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【推送】点击登录"));
}

TEST_F(PushShareTest, RepliesKeepTheTokenAndReachTheReceiver) {
    auto* push = KrelPusherAction::Instance();
    push->Receive("INIT", "tok-123456", true);  // no receiver: dropped silently
    EXPECT_EQ(push->token, "tok-123456");
    EXPECT_FALSE(log->HasPart("tok-123456")) << "the token stays out of the log";
    // For INIT the log gives only the length of the message: "tok-123456" has 10 characters, hence
    // "(10 bytes)". Other actions, such as BINDTAG below, are logged with their text.
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【接受推送】actionName:INIT message:(10 bytes)  isSuccess:True"));

    push->reveiveCallBack = Recv();
    push->SetSelf(Self());
    // The message below is addressed by object name, so the object must have been created before
    // it is sent.
    SDKManager::Instance();  // the reply object
    // result_msg is itself JSON in a string. Its name selects the push side, and action and msg
    // become the receiver's arguments. The code -100 arrives as false.
    engine::ObjectMessage::Send(KrelSDK::EVENT_HANDLER_NAME, "PluginsHandler",
                                R"({"result_code":-100,"result_msg":"{\"name\":\"PUSH\",\"action\":\"INIT\",\"msg\":\"x\"}"})");
    Step();
    // A failed INIT empties the token stored earlier, and its message "x" is not kept as a token.
    EXPECT_EQ(push->token, "");
    push->Receive("BINDTAG", "done", true);
    EXPECT_EQ(Got(), (std::vector<std::string>{"me|INIT|x|false", "me|BINDTAG|done|true"}));
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【接受推送】actionName:BINDTAG message:done  isSuccess:True"));

    // A receiver that replaces itself runs to its end; the next reply takes the new one.
    lua->DoString("function swap(s, a) got[#got + 1] = 'swap ' .. a; KrelPusherAction.Instance.reveiveCallBack = recv end");
    push->reveiveCallBack = lua->GetFunction("swap");
    push->Receive("A", "", true);
    push->Receive("B", "", true);
    // The third reply in a row to reach a script: swap took "A" and put recv in place, so "B" is
    // recorded in recv's format, still with the self set earlier.
    EXPECT_EQ(Got().back(), "me|B||true");
    EXPECT_EQ(Got()[Got().size() - 2], "swap A");
}

TEST_F(PushShareTest, ScriptsReachThePushMembers) {
    // The two PushLocalNotice calls differ in the type of the fourth argument: the number 60 takes
    // the delay form, the string '99' the finished stamp. The notice id may be a number as well,
    // 12 here.
    lua->DoString(R"(
        local p = KrelPusherAction.Instance
        p.phoneType = 3
        p.token = 'set'
        p.reveiveCallBack = recv
        p:SetSelf({name = 'lua'})
        p:BindTag('x;y')
        p:PushLocalNotice('t', 's', 'b', 60, 12)
        p:PushLocalNotice('t', 's', 'b', '99', 'n1')
        p:Receive('GETTPNSTOKEN', 'm', true)
        r = {p.phoneType, p.token, type(p.OnAppStart), type(p.OnAppQuit), type(p.GetToken), type(p.ClearAllTags)}
    )");
    EXPECT_EQ(KrelPusherAction::Instance()->phoneType, 3);
    // The token is still "set" although a successful GETTPNSTOKEN reply with 'm' came in before r
    // was filled, so that action does not replace it.
    EXPECT_EQ(lua->DoStringResults("return table.concat(r, ',')")[0].ToString(),
              "3,set,function,function,function,function");
    auto sent = Sent();
    // One tag message and two notices. Receive handles a reply and sends nothing itself.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]["pluginData"], R"(["x","y"])");
    EXPECT_EQ(json::parse(sent[1]["pluginData"].get<std::string>())["noticeid"], "12");
    EXPECT_EQ(json::parse(sent[2]["pluginData"].get<std::string>())["timestamp"], "99");
    EXPECT_EQ(Got(), (std::vector<std::string>{"lua|GETTPNSTOKEN|m|true"}));
}

// ---- share ----

// The share panel over the sample's camera rig, on a small screen.
class ShareTest : public PushShareTest {
protected:
    void SetUp() override {
        PushShareTest::SetUp();
        // The root is set after the base SetUp and put back to "" by the base TearDown, so this
        // class needs no TearDown of its own.
        engine::Resources::SetRoot(krel::test::SourceDir() + "/sample/packaged/Resources");
    }
    // Builds the panel with its receiver set. The three helper objects start inactive so that a
    // test can see the shot switch them on, while the object carrying the helper stays active.
    ScreenShotHelper* MakePanel() {
        auto* go = engine::GameObject::Create("SharePanel");
        root = engine::GameObject::Create("ShareRoot");
        black = engine::GameObject::Create("Black");
        imageGo = engine::GameObject::Create("Shot");
        root->SetActive(false);
        black->SetActive(false);
        imageGo->SetActive(false);
        auto* helper = go->AddComponent<ScreenShotHelper>();
        helper->shareRoot = root;
        helper->objBlack = black;
        helper->rawImage = imageGo->AddComponent<engine::RawImage>();
        helper->reveiveCallBack = Recv();
        return helper;
    }
    engine::Camera* UiCamera() {
        engine::Camera* cam = CameraModule::Instance()->UICamera();
        // ASSERT_NE cannot be used in a function that returns a value, so the check here only
        // records the failure. Callers wrap the call in ASSERT_TRUE to stop the test.
        EXPECT_NE(cam, nullptr);
        return cam;
    }
    std::string ShotPath() const { return persistent.str() + "/screenshot/ShotScreen2Share.png"; }
    std::shared_ptr<engine::Texture2D> ReadShot() {
        std::ifstream in(ShotPath(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The 1 x 1 size is only a starting value: LoadImage takes the size from the file, as the
        // width checks in the tests show. Data that does not decode gives a null pointer.
        auto t = std::make_shared<engine::Texture2D>(1, 1);
        if (!t->LoadImage(bytes)) return nullptr;
        return t;
    }
    // The QR block cut out of the shot with a white quiet zone, decoded.
    std::string DecodeBlock(const engine::Texture2D& shot, int side) {
        // The white margin is needed for the decoder to find the code. A side of 153 gives an
        // image of 153 + 48 = 201 pixels each way.
        const int pad = 24, w = side + 2 * pad;
        const std::string file = persistent.str() + "/block.pgm";
        std::ofstream out(file, std::ios::binary);
        // Header of a binary grey PGM: width, height and the largest value, followed by one byte
        // per pixel.
        out << "P5\n" << w << " " << w << "\n255\n";
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x) {
                // The texture counts rows from the bottom, the PGM from the top, so y is flipped.
                // With side 153, y = 24 reads block row 152 and y = 176 reads row 0. Rows and
                // columns in the margin fall outside 0 to 152.
                const int bx = x - pad, by = side - 1 - (y - pad);  // top row first
                const bool inside = bx >= 0 && bx < side && by >= 0 && by < side;
                // The block starts at (20, 20) in the shot. Red alone serves as grey because the
                // code is black and white.
                out.put(char(inside ? shot.GetPixel(20 + bx, 20 + by).r : 255));
            }
        // Closed before the decoder starts, so that the buffered bytes are in the file when it
        // reads it.
        out.close();
        std::string text;
        // Needs the zbarimg program on the PATH. Without it the pipe yields no text, its error
        // output is dropped, and the caller's comparison fails against an empty string.
        FILE* p = popen(("zbarimg --raw -q '" + file + "' 2>/dev/null").c_str(), "r");
        if (!p) return text;
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
        pclose(p);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }

    // These stay null until MakePanel fills them.
    engine::GameObject* root = nullptr;
    engine::GameObject* black = nullptr;
    engine::GameObject* imageGo = nullptr;
};

TEST_F(ShareTest, ShotCapturesTheInterfaceFrameOnceAndSavesItAFrameLater) {
    engine::Screen::SetNativeResolution(240, 320);
    // The capture hangs on the end of this camera's rendering, so the camera has to exist before a
    // shot is started.
    ASSERT_TRUE(UiCamera());
    auto* helper = MakePanel();
    Step();
    std::error_code ec;
    // Makes sure that a file found later comes from this shot. The error_code form does not throw
    // when there is nothing to remove.
    std::filesystem::remove(ShotPath(), ec);
    helper->StartShot();
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(helper->_isPerformingScreenShot);
    EXPECT_FALSE(helper->texture);
    Step();
    ASSERT_TRUE(helper->texture) << "captured at the end of the interface camera's rendering";
    EXPECT_FALSE(helper->_isPerformingScreenShot);
    EXPECT_EQ(helper->texture->width(), 240);
    EXPECT_EQ(helper->texture->height(), 320);
    EXPECT_TRUE(imageGo->activeSelf());
    EXPECT_TRUE(black->activeSelf());
    EXPECT_EQ(helper->rawImage->texture(), helper->texture);
    EXPECT_FALSE(std::filesystem::exists(ShotPath())) << "written a frame later";
    const auto first = helper->texture;
    // Outside the block the shot is the screen as the interface camera left it.
    const auto& screen = engine::ScreenCapture::ScreenPixels();
    // Offset of the red byte, four bytes to a pixel: (300 * 240 + 200) * 4 = 288800. The pixel
    // lies outside the block, which covers 20 to 172 in both directions.
    const size_t at = (size_t(300) * 240 + 200) * 4;
    EXPECT_EQ(first->GetPixel(200, 300).r, screen[at]);
    Step();
    ASSERT_TRUE(std::filesystem::exists(ShotPath()));
    // No temporary file may be left beside the finished picture.
    EXPECT_FALSE(std::filesystem::exists(ShotPath() + ".tmp"));
    EXPECT_EQ(helper->GetShareImgPath(), ShotPath());
    Step(0.125, 3);
    EXPECT_EQ(helper->texture, first) << "one shot per StartShot";
    // The helper listens to the camera only while a shot is pending and takes itself off the list
    // afterwards.
    EXPECT_TRUE(engine::RenderPipeline::Instance().endCameraRendering.Empty()) << "idle frames are not drawn for it";

    auto shot = ReadShot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 240);
    // The block is 153 x 153 at (20, 20): its corner finder is dark, and the pixel beside it is the screen's.
    EXPECT_EQ(shot->GetPixel(20, 20 + 152).r, 0);
    EXPECT_EQ(shot->GetPixel(20, 20).r, 0);
    // Column 19 is the last one left of the block. The saved file must match both the captured
    // texture and the screen there.
    EXPECT_EQ(shot->GetPixel(19, 20).r, first->GetPixel(19, 20).r);
    EXPECT_EQ(shot->GetPixel(19, 20).r, screen[(size_t(20) * 240 + 19) * 4]);
    EXPECT_EQ(DecodeBlock(*shot, 153), kHome) << "no start-up host: the default address";
}

TEST_F(ShareTest, TheBlockHoldsTheFullPackageAddressOnceAGroupIsLocated) {
    engine::Screen::SetNativeResolution(200, 200);
    ASSERT_TRUE(UiCamera());
    auto* hostGo = engine::GameObject::Create("StartUpController");
    auto* host = hostGo->AddComponent<KrelGame::StartUp::StartUpController>();
    host->SetEnabled(false);  // no start-up run here
    auto* helper = MakePanel();
    Step();
    helper->StartShot();
    // Two frames per shot: the first captures, the second writes the file that ReadShot opens.
    Step(0.125, 2);
    auto shot = ReadShot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(DecodeBlock(*shot, 153), kHome) << "before a group is located";
    EXPECT_TRUE(log->HasPart("启动文件未加载"));

    KrelGame::StartUp::GroupConfig::Group group;
    group.group = "g1";
    // Keyed by channel, with a list of addresses for each. The block takes the address only when
    // clientChannel names a key, "7" in this test.
    group.channels = {{"7", {"https://dl.example.test/full.apk"}}};
    KrelGame::StartUp::VersionLocationAndUpdate::locatedGroup = group;
    KrelGame::StartUp::VersionLocationAndUpdate::clientChannel = "7";
    host->locatedGroup = "g1";
    // The second shot replaces the file at the same path, so the picture read next is the new one.
    helper->StartShot();
    Step(0.125, 2);
    shot = ReadShot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(DecodeBlock(*shot, 153), "https://dl.example.test/full.apk");
}

TEST_F(ShareTest, ASmallScreenClipsTheBlock) {
    engine::Screen::SetNativeResolution(160, 160);
    ASSERT_TRUE(UiCamera());
    auto* helper = MakePanel();
    Step();
    helper->StartShot();
    Step(0.125, 2);
    auto shot = ReadShot();
    ASSERT_TRUE(shot);
    // The block would reach column and row 172, but the picture keeps the screen's size: 140 of
    // the block's 153 columns and rows remain, 20 to 159.
    EXPECT_EQ(shot->width(), 160);
    EXPECT_EQ(shot->height(), 160);
    // The block's lower-left finder is there; its top row is cut at the edge.
    EXPECT_EQ(shot->GetPixel(20, 20).r, 0);
    // Shot row 159 is block row 159 - 20 = 139. The code is drawn again on its own to get the
    // expected pixel.
    EXPECT_EQ(shot->GetPixel(20, 159).r, helper->Url2Pixels32(kHome)->GetPixel(0, 139).r);
}

TEST_F(ShareTest, ShareRecordAndTheRewardOnResume) {
    auto* helper = MakePanel();
    helper->SetSelf(Self());
    Step();
    helper->StartShare("Title", "Text", 2, "https://u.example.test");
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["pluginName"], "SHARE");
    EXPECT_EQ(sent[0]["pluginAction"], "POPONLYSHARE");
    const json record = json::parse(sent[0]["pluginData"].get<std::string>());
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "text", "images", "type", "url", "titleUrl", "site", "siteUrl"}));
    // The record names the picture by its path even though this test has taken no shot.
    EXPECT_EQ(record["images"], ShotPath());
    EXPECT_EQ(record["type"], "2");
    EXPECT_EQ(record["siteUrl"], "");
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【分享】调用截图 title:Title text:Text shareType:2"));
    // StartShare arms the reward by storing this name. The resume below pays it out.
    EXPECT_EQ(helper->delayActionName, "StartAutoTakeAward");

    loop().ApplicationPause(true);
    Step(0.5, 4);
    EXPECT_TRUE(Got().empty()) << "going to the background gives nothing";
    loop().ApplicationPause(false);
    // Half a second after the resume is too early. The reward comes with the next half second, 1.0
    // s in total.
    Step(0.5);
    EXPECT_TRUE(Got().empty());
    Step(0.5);
    EXPECT_EQ(Got(), (std::vector<std::string>{"me|POPONLYSHARE|StartAutoTakeAward|true"}));
    // The payout disarmed the reward, so another resume finds nothing until StartShare is called
    // again.
    loop().ApplicationPause(false);
    Step(0.5, 4);
    EXPECT_EQ(Got().size(), 1u) << "a second resume does nothing";

    // The SDK's share reply reaches the receiver; a success leaves the reward, a failure takes it away.
    SDKManager::Instance();
    // Sends a share reply with the given result code and steps a frame before the checks.
    auto reply = [&](int code) {
        engine::ObjectMessage::Send(KrelSDK::EVENT_HANDLER_NAME, "PluginsHandler",
                                    "{\"result_code\":" + std::to_string(code) +
                                        R"(,"result_msg":"{\"name\":\"SHARE\",\"action\":\"POPONLYSHARE\",\"msg\":\"m\"}"})");
        Step();
    };
    helper->StartShare("T", "X", 1, "");
    // The reply arrives before the resume, so its entry "m|true" stands ahead of the reward in the
    // list.
    reply(100);
    loop().ApplicationPause(false);
    Step(0.5, 3);
    EXPECT_EQ(Got(), (std::vector<std::string>{"me|POPONLYSHARE|StartAutoTakeAward|true", "me|POPONLYSHARE|m|true",
                                               "me|POPONLYSHARE|StartAutoTakeAward|true"}));
    helper->StartShare("T", "X", 1, "");
    reply(-100);
    EXPECT_EQ(helper->delayActionName, "");
    loop().ApplicationPause(false);
    Step(0.5, 3);
    // Three entries from before plus the failed reply. The resume adds none because the reply
    // emptied delayActionName.
    EXPECT_EQ(Got().size(), 4u);
    EXPECT_EQ(Got().back(), "me|POPONLYSHARE|m|false") << "a failed share earns nothing";
}

TEST_F(ShareTest, PrivacyMessageAndDestruction) {
    auto* helper = MakePanel();
    Step();
    ASSERT_TRUE(ScreenShotHelper::ReceiveCall);
    // Counted relative to whatever is already listening, so the check does not depend on the
    // camera set-up.
    const size_t listeners = engine::RenderPipeline::Instance().endCameraRendering.Count();
    helper->StartShot();  // a shot waits for its frame: the helper listens
    EXPECT_EQ(engine::RenderPipeline::Instance().endCameraRendering.Count(), listeners + 1);
    helper->CallGetPrivacyRights();
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // Unlike the push and share messages, this one has two members and no pluginName.
    EXPECT_EQ(sent[0].size(), 2u);
    EXPECT_FALSE(sent[0].contains("pluginName"));
    EXPECT_EQ(sent[0]["pluginAction"], "GETPRIVACYRIGHTS");
    EXPECT_EQ(sent[0]["pluginData"], "");
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【分享】调用SDK函数判断是够有权限"));

    // Destroyed with a shot still pending. The helper must leave the camera event and clear the
    // static callback, or both would go on calling a destroyed object.
    engine::Object::DestroyImmediate(helper->gameObject());
    EXPECT_FALSE(ScreenShotHelper::ReceiveCall);
    EXPECT_EQ(engine::RenderPipeline::Instance().endCameraRendering.Count(), listeners);
    // Runs a frame after the destruction, when a listener left behind would be called.
    Step();
}

TEST_F(ShareTest, ScriptsReachTheShareMembers) {
    auto* helper = MakePanel();
    Step();
    lua->Set("helper", helper);
    // The last line wraps a Lua function in the callback type and puts it in the static slot in
    // place of the helper's own.
    lua->DoString(R"(
        helper.reveiveCallBack = recv
        helper:SetSelf({name = 'panel'})
        path = helper:GetShareImgPath()
        helper:StartShare('a', 'b', 3, 'c')
        ScreenShotHelper.ReceiveCall = ScreenShotHelper.ReceiveCallBack(function(a, m, ok) got[#got + 1] = 'rc ' .. a end)
    )");
    EXPECT_EQ(lua->DoStringResults("return path")[0].ToString(), ShotPath());
    EXPECT_EQ(Sent().size(), 1u);
    ASSERT_TRUE(ScreenShotHelper::ReceiveCall);
    ScreenShotHelper::ReceiveCall("X", "", true);
    // Only the replacement ran. The helper's receiver, recv, would have left an entry in its '|'
    // format.
    EXPECT_EQ(Got(), (std::vector<std::string>{"rc X"}));
    EXPECT_TRUE(Eval("type(helper.StartShot) == 'function' and type(helper.CallGetPrivacyRights) == 'function'"));
    // Reading a member that is not bound raises a script error instead of giving nil, hence the
    // pcall.
    EXPECT_TRUE(Eval("not pcall(function() return helper.Url2Pixels32 end)")) << "not offered to the scripts";
}

}  // namespace
