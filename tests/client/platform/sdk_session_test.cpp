// The SDK session against the device's SDK side: each request answered a
// frame later by a reply message to "KrelSDKEventHandler", from the run
// settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/platform/SDK/KrelData.h"
#include "client/platform/SDK/KrelSDK.h"
#include "client/platform/SDK/KrelSDKImpl.h"
#include "client/platform/SDK/SDKListener.h"
#include "client/platform/SDK/SDKManager.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectMessage.h"
#include "engine/core/Platform.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AndroidBridge;

// Runs the default manager against a device whose answers come from settings. A request is only
// recorded when it is made; its reply waits for the next Step(), so the tests alternate between an
// action and a Step.
class SdkSessionTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Platform::ResetForTests();
        engine::ObjectMessage::ResetForTests();
        SDKManager::SetInstanceForTests(nullptr);
        KrelSDKImpl::ResetForTests();
        KrelSDK::ResetForTests();
        SDKManager::ResetChannelsForTests();
        // ResetFlags creates and drops a manager of its own, so it has to run before the fixture
        // takes its pointer at the end of SetUp.
        ResetFlags();
        // These four values return in the login record as id, token, data and version, in that
        // order.
        engine::Platform::ApplySetting("sdk-user-id", "u-42");
        engine::Platform::ApplySetting("sdk-token", "secret-token");
        engine::Platform::ApplySetting("sdk-channel", "krel-store");
        engine::Platform::ApplySetting("sdk-version", "3.1");
        sdk = SDKManager::Instance();
    }
    void TearDown() override {
        SDKManager::SetInstanceForTests(nullptr);
        KrelSDKImpl::ResetForTests();
        SDKManager::ResetChannelsForTests();
        ResetFlags();
        engine::Platform::ResetForTests();
        EngineFixture::TearDown();
    }
    // The session flags are static, so a new manager alone would not clear them. Initialize()
    // needs an instance, which Instance() creates on demand; it is dropped again so that the next
    // Instance() starts with a new one.
    static void ResetFlags() {
        SDKManager::isInitSucc = false;
        SDKManager::isInitRetry = false;
        SDKManager::hasLogout = false;
        SDKManager::Instance()->Initialize();
        SDKManager::SetInstanceForTests(nullptr);
    }
    // Counts the calls since the bridge's last reset, so repeated requests within a test add up.
    size_t Requests(const char* method) { return AndroidBridge::CallsTo(method).size(); }

    // Borrowed from SDKManager, which drops the instance in TearDown.
    SDKManager* sdk = nullptr;
};

TEST_F(SdkSessionTest, RepliesArriveAFrameLaterOnTheListenerObject) {
    // Replies are addressed by object name, so an object with exactly this name and an SDKListener
    // on it must exist before the first request.
    engine::GameObject* handler = engine::GameObject::Find(KrelSDK::EVENT_HANDLER_NAME);
    ASSERT_NE(handler, nullptr);
    EXPECT_NE(handler->GetComponent<SDKListener>(), nullptr);

    sdk->Init();
    EXPECT_EQ(Requests("InitSDK"), 1u);
    // The reply is still queued at this point. Code that calls Init() cannot read the result in
    // the same frame.
    EXPECT_FALSE(SDKManager::isInitSucc);  // not in the same frame
    Step();
    EXPECT_TRUE(SDKManager::isInitSucc);
    EXPECT_TRUE(log->Has("[SDKListener] Init Ok"));
    sdk->Init();  // once per process
    EXPECT_EQ(Requests("InitSDK"), 1u);
}

TEST_F(SdkSessionTest, ALoginBeforeInitInitsFirstAndKeepsTheGivenCallback) {
    int succ = 0, failed = 0;
    // With init not done, Login keeps the callbacks, marks a retry and sends InitSDK instead of
    // the login. The good init reply then clears the mark and sends the login, so the callback
    // needs two frames: one for each reply.
    sdk->Login([&] { ++succ; }, [&] { ++failed; });
    EXPECT_TRUE(log->Has("[SDKManager] Login--->False,False"));
    EXPECT_TRUE(SDKManager::isInitRetry);
    EXPECT_EQ(Requests("Login"), 0u);
    Step();  // init reply, which sends the login
    EXPECT_EQ(Requests("Login"), 1u);
    EXPECT_FALSE(SDKManager::isInitRetry);
    Step();  // login reply
    EXPECT_EQ(succ, 1);
    EXPECT_EQ(failed, 0);
    // The ordered parser keeps the member order, so comparing the dump checks the order as well as
    // the values.
    const auto record = nlohmann::ordered_json::parse(SDKManager::loginSDKCBInfo);
    EXPECT_EQ(record.dump(), R"({"id":"u-42","token":"secret-token","data":"krel-store","version":"3.1"})");

    // A second login without callbacks keeps the failure one; the success one was used up.
    engine::Platform::ApplySetting("sdk-result-code:Login", "202");
    engine::Platform::ApplySetting("sdk-result-msg", "cancelled");
    // A null callback does not overwrite a stored one. The failure callback of the first login has
    // not run yet, so it is still there to be called.
    sdk->Login(nullptr, nullptr);
    Step();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(succ, 1);
    EXPECT_TRUE(log->Has("[SDKListener] Login failed:cancelled"));
    // A failed login keeps the record.
    EXPECT_FALSE(SDKManager::loginSDKCBInfo.empty());

    // Neither the token nor the record reach the log.
    for (const std::string& line : log->Messages()) {
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
        EXPECT_EQ(line.find(SDKManager::loginSDKCBInfo), std::string::npos) << line;
    }
}

TEST_F(SdkSessionTest, AFailedInitFailsTheWaitingLoginOnce) {
    // Any login that waits for init now meets a refused init, with code 101.
    engine::Platform::ApplySetting("sdk-result-code:InitSDK", "101");
    int failed = 0;
    sdk->Login(nullptr, [&] { ++failed; });
    // Three frames, though one would do for the reply. The spare ones would expose a second
    // failure call or a login sent late.
    Step(0.125, 3);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(SDKManager::isInitSucc);
    EXPECT_FALSE(SDKManager::isInitRetry);
    EXPECT_EQ(Requests("Login"), 0u);
    EXPECT_TRUE(log->HasPart("[SDKListener] Init failed:"));
}

TEST_F(SdkSessionTest, SwitchAccountAnswersWithAReLoginAndLogoutSetsTheHostsFlag) {
    // Set by hand to show that the switch request itself clears the flag, before any reply
    // arrives.
    SDKManager::isLogoutSucc = true;
    sdk->SwitchAccount();
    EXPECT_FALSE(SDKManager::isLogoutSucc);
    EXPECT_EQ(Requests("SwitchAccount"), 1u);
    Step();
    // The reply to a switch is handled as a new login: it raises both flags and fills the login
    // record with the account that was chosen.
    EXPECT_TRUE(SDKManager::isSwitchAcc);
    EXPECT_TRUE(SDKManager::hasReceiveRelogin);
    EXPECT_NE(SDKManager::loginSDKCBInfo.find("u-42"), std::string::npos);

    // A failed re-login still asks for the restart, without a record.
    engine::Platform::ApplySetting("sdk-result-code:SwitchAccount", "301");
    // Lowered again so that the failed reply has to raise it by itself; otherwise the value left
    // by the good switch would satisfy the check.
    SDKManager::isSwitchAcc = false;
    sdk->SwitchAccount();
    Step();
    EXPECT_TRUE(SDKManager::isSwitchAcc);
    // This differs from a failed plain login, which leaves the earlier record as it was.
    EXPECT_TRUE(SDKManager::loginSDKCBInfo.empty());

    // A login request forgets the re-login.
    sdk->Login(nullptr, nullptr);
    // Checked without a Step, since the request clears the flag and not its reply.
    EXPECT_FALSE(SDKManager::hasReceiveRelogin);

    sdk->Logout();
    Step();
    // Both flags are raised by the reply, so they can be read only after the Step.
    EXPECT_TRUE(SDKManager::isLogoutSucc);
    EXPECT_TRUE(SDKManager::hasLogout);
}

TEST_F(SdkSessionTest, ASilentLogoutOnlyResetsAndAFailedOneIsLogged) {
    // A record and a pending re-login are planted first, so that the checks below see them being
    // cleared and not merely absent.
    SDKManager::loginSDKCBInfo = "{}";
    SDKManager::isShouldRelogin = true;
    sdk->LogoutDoNotNeedRep();
    Step();
    // A silent logout cleans up the session but does not report success. It also lowers its own
    // marker, so that the next Logout() is treated as an ordinary one.
    EXPECT_FALSE(SDKManager::isLogoutSucc);
    EXPECT_FALSE(SDKManager::isShouldRelogin);
    EXPECT_FALSE(SDKManager::logoutDoNotNeedRep);
    EXPECT_TRUE(SDKManager::loginSDKCBInfo.empty());

    // A refused logout raises neither flag and leaves only the log line with the device's message.
    engine::Platform::ApplySetting("sdk-result-code:Logout", "-100");
    engine::Platform::ApplySetting("sdk-result-msg", "busy");
    sdk->Logout();
    Step();
    EXPECT_TRUE(log->Has("[SDKListener] Logout failed:busy"));
    EXPECT_FALSE(SDKManager::isLogoutSucc);
    EXPECT_FALSE(SDKManager::hasLogout);
}

TEST_F(SdkSessionTest, AReplyWithoutANumericCodeRunsItsFailureBranch) {
    // The three replies lack the code, hold text that is no number, and are not JSON at all. All
    // of them end in the failure branch and log an error instead of throwing.
    for (const char* reply : {R"({"result_msg":"x"})", R"({"result_code":"abc"})", "not json"}) {
        SCOPED_TRACE(reply);
        // Without clearing, the lines logged for the first reply would satisfy the checks for the
        // other two.
        log->Clear();
        // The message is sent without an InitSDK request. The listener acts on the reply alone and
        // does not check that one was asked for.
        engine::ObjectMessage::Send(KrelSDK::EVENT_HANDLER_NAME, "InitHandler", reply);
        Step();
        EXPECT_FALSE(SDKManager::isInitSucc);
        EXPECT_TRUE(log->HasPart("[SDKListener] Init failed"));
        EXPECT_TRUE(log->Has(engine::LogType::Error,
                             "[SDKListener] InitHandler: the reply's result_code is missing or no number"));
    }
    // A malformed login reply still ends the waiting login with its failure.
    int failed = 0;
    // Set by hand so that Login sends its request at once instead of starting an init first.
    SDKManager::isInitSucc = true;
    sdk->Login(nullptr, [&] { ++failed; });
    AndroidBridge::ResetForTests();  // the device says nothing more by itself
    // The login above has already queued the device's own good reply. It is dropped here, after
    // the request and before the malformed reply is sent, because it would otherwise complete the
    // login and the failure callback would not run.
    engine::ObjectMessage::ResetForTests();
    engine::ObjectMessage::Send(KrelSDK::EVENT_HANDLER_NAME, "LoginHandler", R"({"user_id":"u"})");
    Step();
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(SDKManager::loginSDKCBInfo.empty());

    // A number as a JSON number is read as its digits.
    auto* listener = engine::GameObject::Find(KrelSDK::EVENT_HANDLER_NAME)->GetComponent<SDKListener>();
    SDKManager::isInitSucc = false;
    // Called directly on the listener, so no Step is needed. The number 100 counts the same as the
    // text "100", the success code.
    listener->OnMessage("InitHandler", R"({"result_code":100})");
    EXPECT_TRUE(SDKManager::isInitSucc);
}

TEST_F(SdkSessionTest, RepliesReachOnlyTheBridgesObjectAndUnknownOnesLogOnce) {
    engine::GameObject* impostor = engine::GameObject::Create(KrelSDK::EVENT_HANDLER_NAME);
    // The second object has the same name and a listener of its own, so after the real one is
    // destroyed a lookup by name alone would find it.
    impostor->AddComponent<SDKListener>();
    engine::Object::DestroyImmediate(KrelSDK::Container());
    // The reply is well formed and carries the success code. If it were delivered to the impostor,
    // its user id would end up in the login record.
    engine::ObjectMessage::Send(KrelSDK::EVENT_HANDLER_NAME, "LoginHandler",
                                R"({"result_code":100,"user_id":"evil","access_token":"t"})");
    Step();
    EXPECT_TRUE(SDKManager::loginSDKCBInfo.empty()) << "the impostor's listener is never called";

    // The bridge makes its object again on the next use and replies reach it.
    sdk->Init();
    ASSERT_NE(KrelSDK::Container(), nullptr);
    // The impostor still exists under the same name, so the bridge must have made an object of its
    // own instead of adopting that one.
    EXPECT_NE(KrelSDK::Container(), impostor);
    Step();
    EXPECT_TRUE(SDKManager::isInitSucc);

    // All three messages arrive in the same frame, yet the unknown name is logged a single time.
    for (int i = 0; i < 3; ++i) engine::ObjectMessage::Send(KrelSDK::EVENT_HANDLER_NAME, "NoSuchHandler", "{}");
    Step();
    EXPECT_EQ(log->CountPart("NoSuchHandler"), 1u);
}

TEST_F(SdkSessionTest, InitNeedsTheListenerAndTheActivityIsReadOnce) {
    engine::GameObject* handler = KrelSDK::Container();
    // Removes only the component; the object stays. InitSDK then finds nobody to receive the
    // reply, logs an error and sends no request at all.
    engine::Object::DestroyImmediate(handler->GetComponent<SDKListener>());
    KrelSDK::Inst().InitSDK();
    EXPECT_TRUE(log->Has(engine::LogType::Error, "You haven't set SDKListenerBase !!!"));
    EXPECT_EQ(Requests("InitSDK"), 0u);

    AndroidBridge::SetAnswer(KrelSDK::kActivityClass, "GetPlatformConfig", R"({"app_id":"9"})");
    // Three rounds lead to one read of the current activity and one GetPlatformConfig call, since
    // both results are kept after first use. A change on the device would not be seen later.
    for (int i = 0; i < 3; ++i) {
        KrelSDK::Inst().ChannelName();
        EXPECT_EQ(KrelSDK::Inst().PlatformData().GetData("app_id"), "9");
    }
    EXPECT_EQ(Requests(engine::AndroidBridge::kCurrentActivityField), 1u);
    EXPECT_EQ(Requests("GetPlatformConfig"), 1u);
    // The answer is text and not a bool, so callers have to compare it with "false".
    EXPECT_EQ(KrelSDK::Inst().CheckPermission("android.permission.CAMERA"), "false");
}

TEST_F(SdkSessionTest, ChannelsAreAskedOnceAndTheGroupChannelEachTime) {
    AndroidBridge::SetAnswer(KrelSDK::kActivityClass, "GetChannel", "12");
    AndroidBridge::SetAnswer(KrelSDK::kActivityClass, "GetSubChannelID", "3");
    // The channel times 1000 plus the sub-channel: 12 * 1000 + 3 = 12003. The second call and
    // SubChannelId() use the kept values, which is why each request is counted once below.
    EXPECT_EQ(SDKManager::ChannelId(), 12003);
    EXPECT_EQ(SDKManager::ChannelId(), 12003);
    EXPECT_EQ(SDKManager::SubChannelId(), 3);
    EXPECT_EQ(Requests("GetChannel"), 1u);
    EXPECT_EQ(Requests("GetSubChannelID"), 1u);
    EXPECT_EQ(sdk->GetBaseChannel(), 0);
    AndroidBridge::SetAnswer(KrelSDK::kActivityClass, "GetChannel", "13");
    // The group channel is built in the same way but asks the device anew: 13 * 1000 + 3 = 13003.
    // Two calls bring the GetChannel count from 1 to 3, and the kept 12003 is not touched by them.
    EXPECT_EQ(sdk->GetGroupChannel(), 13003);
    EXPECT_EQ(sdk->GetGroupChannel(), 13003);
    EXPECT_EQ(Requests("GetChannel"), 3u);
    EXPECT_EQ(SDKManager::ChannelId(), 12003) << "the cached channel stays";
}

TEST_F(SdkSessionTest, LoginCallbacksAndTheLoginGameRecord) {
    SDKManager::isInitSucc = true;
    int a = 0;
    sdk->Login([&] { ++a; }, nullptr);
    // Called before the first login's reply has arrived. The null callback leaves the stored one
    // in place, and it runs once although Login was called twice.
    sdk->Login(nullptr, nullptr);
    Step();
    EXPECT_EQ(a, 1) << "A, then none, keeps A";
    EXPECT_FALSE(SDKManager::loginSDKCBInfo.empty());

    // Both flags are raised and the record is filled from the login above, so that the next call
    // has something to clear.
    SDKManager::hasReceiveRelogin = SDKManager::isShouldRelogin = true;
    // Entering the game ends the login phase: the user data moves to userAttr, and the re-login
    // flags and the login record are cleared. The record must be read before this call.
    sdk->OnSDKLoginGame("id-1", "name", "tok");
    ASSERT_TRUE(SDKManager::userAttr);
    EXPECT_EQ(SDKManager::userAttr->userToken, "tok");
    EXPECT_FALSE(SDKManager::hasReceiveRelogin || SDKManager::isShouldRelogin);
    EXPECT_TRUE(SDKManager::loginSDKCBInfo.empty());
}

TEST_F(SdkSessionTest, TheWholeSessionAgainstAProfile) {
    // The activity is read once and then kept, so the SDK state is reset before the profile puts
    // its own activity object in place.
    KrelSDKImpl::ResetForTests();
    // The profile describes the device as data. The init reply takes two frames while the others
    // use the default, and the result codes appear both as numbers and as text to show that either
    // form is accepted.
    AndroidBridge::LoadProfile(R"({
      "classes": {"engine.android.PlayerActivity": {"statics": {"currentActivity": {"object": "act"}}}},
      "objects": {"act": {"class": "com.krelgame.sdk.SdkBridge", "methods": {
        "InitSDK": {"replies": [{"object": "KrelSDKEventHandler", "method": "InitHandler",
                                 "text": {"result_code": 100}, "frames": 2}]},
        "Login": {"replies": [{"object": "KrelSDKEventHandler", "method": "LoginHandler",
                               "text": {"result_code": "100", "user_id": "p-1", "access_token": "pt-secret"}}]},
        "GetChannelName": {"answer": "store"}, "GetVersion": {"answer": "2.0"},
        "GetChannel": {"answer": 7}, "GetSubChannelID": {"answer": 1},
        "Logout": {"replies": [{"object": "KrelSDKEventHandler", "method": "LogoutHandler",
                                "text": {"result_code": 100}}]}}}}})");
    int ok = 0;
    sdk->Login([&] { ++ok; }, nullptr);
    Step();
    EXPECT_FALSE(SDKManager::isInitSucc) << "the profile answers two frames later";
    // One frame has passed already. The init reply comes in the second, which sends the login, and
    // the login reply follows in the third; the rest is spare.
    Step(0.125, 3);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(SDKManager::loginSDKCBInfo, R"({"id":"p-1","token":"pt-secret","data":"store","version":"2.0"})");
    // 7 * 1000 + 1, from channel answers that the profile gives as JSON numbers.
    EXPECT_EQ(SDKManager::ChannelId(), 7001);
    sdk->Logout();
    Step();
    EXPECT_TRUE(SDKManager::isLogoutSucc);
    EXPECT_TRUE(SDKManager::loginSDKCBInfo.empty());
    for (const std::string& line : log->Messages()) EXPECT_EQ(line.find("pt-secret"), std::string::npos) << line;
}

// KrelData stores each value as text. Setting a key again replaces the value but keeps its place,
// so "b" stays first in the output although its true has become "7".
TEST(KrelDataTest, KeepsFirstSetOrderAndReadsValuesAsText) {
    KrelData d;
    EXPECT_EQ(d.DataToString(), "{}");
    d.SetBool("b", true);
    d.SetData("a", "x");
    d.SetInt("b", 7);
    std::vector<std::string> three{"1", "2", "3"};
    // An array is stored as JSON text within the string, which explains the escaped quotes below.
    // A null array becomes "[]".
    d.SetStringArray("arr", &three);
    d.SetStringArray("none", nullptr);
    EXPECT_EQ(d.DataToString(), R"({"b":"7","a":"x","arr":"[\"1\",\"2\",\"3\"]","none":"[]"})");
    EXPECT_EQ(d.GetData("missing"), "");
    EXPECT_EQ(d.GetFloat("missing"), 0.0f);
    // GetFloat answers 0 for a missing value as well as for text that is no number, whereas GetInt
    // throws for such text. Callers of GetInt must know that the value is numeric.
    EXPECT_EQ(d.GetFloat("a"), 0.0f);
    EXPECT_THROW(d.GetInt("a"), std::invalid_argument);

    // Reading turns numbers and bools into their text and null into empty text. Input that is no
    // object, or is empty, gives a record without members and does not throw.
    KrelData r = KrelData::FromString(R"({"n": 12, "t": true, "z": null, "s": "v"})");
    EXPECT_EQ(r.GetInt("n"), 12);
    EXPECT_EQ(r.GetData("t"), "true");
    EXPECT_EQ(r.GetData("z"), "");
    EXPECT_EQ(KrelData::FromString("[1,2]").AttMap().size(), 0u);
    EXPECT_EQ(KrelData::FromString("").AttMap().size(), 0u);
    EXPECT_EQ(KrelData::FromString(R"({"i": 7})").GetData("i"), "7");

    // Whatever bytes a value holds, the record stays valid JSON that reads back.
    KrelData odd;
    odd.SetData("q", "a\"b\\c\n\x01");
    // Neither byte is valid UTF-8: 0xFF never is, and 0xC3 needs a continuation byte where "y"
    // follows. Each is replaced by U+FFFD, the bytes EF BF BD, so the original cannot be
    // recovered, while the quotes and control characters of "q" are escaped and survive.
    odd.SetData("bad", "x\xff\xc3y");
    // The cast selects the overload for C strings. A null one is stored as empty text.
    odd.SetData(std::string_view("null"), static_cast<const char*>(nullptr));
    const std::string text = odd.DataToString();
    ASSERT_TRUE(nlohmann::json::accept(text)) << text;
    KrelData back = KrelData::FromString(text);
    EXPECT_EQ(back.GetData("q"), "a\"b\\c\n\x01");
    EXPECT_EQ(back.GetData("bad"), "x\xEF\xBF\xBD\xEF\xBF\xBDy");
    EXPECT_EQ(back.GetData("null"), "");
    EXPECT_EQ(krelsdk::KrelDataParser::Serialize(nullptr), "");
    // Valid JSON that is no object is refused with a null result, the counterpart of Serialize
    // giving empty text for null.
    EXPECT_FALSE(krelsdk::KrelDataParser::Deserialize("3"));
}

}  // namespace
