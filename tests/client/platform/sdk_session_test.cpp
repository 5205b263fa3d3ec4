// The SDK session against the device's SDK side: each request answered a
// frame later by a reply message to "KrelSDKEventHandler", from the run
// settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/platform/SDK/KrelData.h"
#include "client/platform/SDK/KrelSDK.h"
#include "client/platform/SDK/SDKListener.h"
#include "client/platform/SDK/SDKManager.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectMessage.h"
#include "engine/core/Platform.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AndroidBridge;

class SdkSessionTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Platform::ResetForTests();
        engine::ObjectMessage::ResetForTests();
        SDKManager::SetInstanceForTests(nullptr);
        ResetFlags();
        engine::Platform::ApplySetting("sdk-user-id", "u-42");
        engine::Platform::ApplySetting("sdk-token", "secret-token");
        engine::Platform::ApplySetting("sdk-channel", "krel-store");
        engine::Platform::ApplySetting("sdk-version", "3.1");
        sdk = SDKManager::Instance();
    }
    void TearDown() override {
        SDKManager::SetInstanceForTests(nullptr);
        ResetFlags();
        engine::Platform::ResetForTests();
        EngineFixture::TearDown();
    }
    static void ResetFlags() {
        SDKManager::isInitSucc = false;
        SDKManager::isInitRetry = false;
        SDKManager::hasLogout = false;
        SDKManager::Instance()->Initialize();
        SDKManager::SetInstanceForTests(nullptr);
    }
    size_t Requests(const char* method) { return AndroidBridge::CallsTo(method).size(); }

    SDKManager* sdk = nullptr;
};

TEST_F(SdkSessionTest, RepliesArriveAFrameLaterOnTheListenerObject) {
    engine::GameObject* handler = engine::GameObject::Find(KrelSDK::EVENT_HANDLER_NAME);
    ASSERT_NE(handler, nullptr);
    EXPECT_NE(handler->GetComponent<SDKListener>(), nullptr);

    sdk->Init();
    EXPECT_EQ(Requests("InitSDK"), 1u);
    EXPECT_FALSE(SDKManager::isInitSucc);  // not in the same frame
    Step();
    EXPECT_TRUE(SDKManager::isInitSucc);
    EXPECT_TRUE(log->Has("[SDKListener] Init Ok"));
    sdk->Init();  // once per process
    EXPECT_EQ(Requests("InitSDK"), 1u);
}

TEST_F(SdkSessionTest, ALoginBeforeInitInitsFirstAndKeepsTheGivenCallback) {
    int succ = 0, failed = 0;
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
    const auto record = nlohmann::ordered_json::parse(SDKManager::loginSDKCBInfo);
    EXPECT_EQ(record.dump(), R"({"id":"u-42","token":"secret-token","data":"krel-store","version":"3.1"})");

    // A second login without callbacks keeps the failure one; the success one was used up.
    engine::Platform::ApplySetting("sdk-result-code:Login", "202");
    engine::Platform::ApplySetting("sdk-result-msg", "cancelled");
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
    engine::Platform::ApplySetting("sdk-result-code:InitSDK", "101");
    int failed = 0;
    sdk->Login(nullptr, [&] { ++failed; });
    Step(0.125, 3);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(SDKManager::isInitSucc);
    EXPECT_FALSE(SDKManager::isInitRetry);
    EXPECT_EQ(Requests("Login"), 0u);
    EXPECT_TRUE(log->HasPart("[SDKListener] Init failed:"));
}

TEST_F(SdkSessionTest, SwitchAccountAnswersWithAReLoginAndLogoutSetsTheHostsFlag) {
    SDKManager::isLogoutSucc = true;
    sdk->SwitchAccount();
    EXPECT_FALSE(SDKManager::isLogoutSucc);
    EXPECT_EQ(Requests("SwitchAccount"), 1u);
    Step();
    EXPECT_TRUE(SDKManager::isSwitchAcc);
    EXPECT_TRUE(SDKManager::hasReceiveRelogin);
    EXPECT_NE(SDKManager::loginSDKCBInfo.find("u-42"), std::string::npos);

    // A failed re-login still asks for the restart, without a record.
    engine::Platform::ApplySetting("sdk-result-code:SwitchAccount", "301");
    SDKManager::isSwitchAcc = false;
    sdk->SwitchAccount();
    Step();
    EXPECT_TRUE(SDKManager::isSwitchAcc);
    EXPECT_TRUE(SDKManager::loginSDKCBInfo.empty());

    // A login request forgets the re-login.
    sdk->Login(nullptr, nullptr);
    EXPECT_FALSE(SDKManager::hasReceiveRelogin);

    sdk->Logout();
    Step();
    EXPECT_TRUE(SDKManager::isLogoutSucc);
    EXPECT_TRUE(SDKManager::hasLogout);
}

TEST_F(SdkSessionTest, ASilentLogoutOnlyResetsAndAFailedOneIsLogged) {
    SDKManager::loginSDKCBInfo = "{}";
    SDKManager::isShouldRelogin = true;
    sdk->LogoutDoNotNeedRep();
    Step();
    EXPECT_FALSE(SDKManager::isLogoutSucc);
    EXPECT_FALSE(SDKManager::isShouldRelogin);
    EXPECT_FALSE(SDKManager::logoutDoNotNeedRep);
    EXPECT_TRUE(SDKManager::loginSDKCBInfo.empty());

    engine::Platform::ApplySetting("sdk-result-code:Logout", "-100");
    engine::Platform::ApplySetting("sdk-result-msg", "busy");
    sdk->Logout();
    Step();
    EXPECT_TRUE(log->Has("[SDKListener] Logout failed:busy"));
    EXPECT_FALSE(SDKManager::isLogoutSucc);
    EXPECT_FALSE(SDKManager::hasLogout);
}

TEST_F(SdkSessionTest, AReplyWithoutANumericCodeRunsNoHandler) {
    auto* listener = engine::GameObject::Find(KrelSDK::EVENT_HANDLER_NAME)->GetComponent<SDKListener>();
    for (const char* reply : {R"({"result_msg":"x"})", R"({"result_code":"abc"})", "not json"}) {
        SCOPED_TRACE(reply);
        engine::ObjectMessage::Send(KrelSDK::EVENT_HANDLER_NAME, "InitHandler", reply);
        Step();
        EXPECT_FALSE(SDKManager::isInitSucc);
        EXPECT_FALSE(log->HasPart("[SDKListener] Init failed"));
    }
    // A number as a JSON number is read as its digits.
    listener->OnMessage("InitHandler", R"({"result_code":100})");
    EXPECT_TRUE(SDKManager::isInitSucc);
}

TEST(KrelDataTest, KeepsFirstSetOrderAndReadsValuesAsText) {
    KrelData d;
    EXPECT_EQ(d.DataToString(), "{}");
    d.SetBool("b", true);
    d.SetData("a", "x");
    d.SetInt("b", 7);
    std::vector<std::string> three{"1", "2", "3"};
    d.SetStringArray("arr", &three);
    d.SetStringArray("none", nullptr);
    EXPECT_EQ(d.DataToString(), R"({"b":"7","a":"x","arr":"[\"1\",\"2\",\"3\"]","none":"[]"})");
    EXPECT_EQ(d.GetData("missing"), "");
    EXPECT_EQ(d.GetFloat("missing"), 0.0f);
    EXPECT_EQ(d.GetFloat("a"), 0.0f);
    EXPECT_THROW(d.GetInt("a"), std::invalid_argument);

    KrelData r = KrelData::FromString(R"({"n": 12, "t": true, "z": null, "s": "v"})");
    EXPECT_EQ(r.GetInt("n"), 12);
    EXPECT_EQ(r.GetData("t"), "true");
    EXPECT_EQ(r.GetData("z"), "");
    EXPECT_EQ(KrelData::FromString("[1,2]").AttMap().size(), 0u);
}

}  // namespace
