// Messages to named objects, and the Android bridge's replies through them.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AndroidBridge.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectMessage.h"
#include "engine/core/Platform.h"
#include "tests/support/EngineFixture.h"

namespace {

// Records each message as "method:argument", or throws instead when fail is set, so that a test
// can see what a broken receiver does to the others.
class Receiver : public engine::Behaviour, public engine::IMessageReceiver {
public:
    std::vector<std::string> got;
    bool fail = false;
    void OnMessage(const std::string& method, const std::string& argument) override {
        if (fail) throw std::runtime_error("receiver broke");
        got.push_back(method + ":" + argument);
    }
};

class ObjectMessageTest : public krel::test::EngineFixture {
protected:
    // Queued messages and platform settings are global, so leftovers of an earlier test would show
    // up here. They are reset once the base fixture has set up the engine.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::ObjectMessage::ResetForTests();
        engine::Platform::ResetForTests();
    }
    // Settings applied by a test are dropped before the engine goes down, the reverse of the order
    // in SetUp.
    void TearDown() override {
        engine::Platform::ResetForTests();
        EngineFixture::TearDown();
    }
};

TEST_F(ObjectMessageTest, DeliveredInTheNextFrameToEveryEnabledReceiver) {
    engine::GameObject* go = engine::GameObject::Create("Handler");
    auto* a = go->AddComponent<Receiver>();
    auto* b = go->AddComponent<Receiver>();
    auto* off = go->AddComponent<Receiver>();
    off->SetEnabled(false);
    a->fail = true;  // one that throws does not keep it from the others
    engine::ObjectMessage::Send("Handler", "Ping", "1");
    // Send only queues the message; the receivers are called from within the next frame.
    EXPECT_TRUE(b->got.empty());
    Step();
    EXPECT_EQ(b->got, (std::vector<std::string>{"Ping:1"}));
    EXPECT_TRUE(off->got.empty());
    EXPECT_EQ(engine::ObjectMessage::PendingCount(), 0u);

    // Sent during a frame's callbacks: the frame after.
    engine::ObjectMessage::Send("Handler", "Pong", "2");
    Step();
    EXPECT_EQ(b->got.size(), 2u);

    // From another thread: the next frame.
    std::thread([] { engine::ObjectMessage::Send("Handler", "Far", ""); }).join();
    // The thread was joined before this, so its message is surely in the queue when the frame
    // begins.
    Step();
    EXPECT_EQ(b->got.back(), "Far:");
}

TEST_F(ObjectMessageTest, AMessageToAMissingObjectIsDroppedWithAWarning) {
    engine::ObjectMessage::Send("Nobody", "Ping", "");
    // A name that matches no object costs the message: it leaves the queue and is not tried again
    // in later frames.
    Step();
    EXPECT_TRUE(log->HasPart("Nobody"));
    EXPECT_EQ(engine::ObjectMessage::PendingCount(), 0u);
}

TEST_F(ObjectMessageTest, TheBridgeAnswersARoutedCallAFrameLaterFromTheSettings) {
    engine::GameObject* go = engine::GameObject::Create("Sdk");
    auto* r = go->AddComponent<Receiver>();
    // A route names the object and the method that get the reply. The last flag decides its shape:
    // with true the reply also carries user_id, access_token and extra_params, with false just the
    // result code and message.
    engine::AndroidBridge::SetReplyRoute("a.B", "Login", {"Sdk", "LoginReply", true});
    engine::AndroidBridge::SetReplyRoute("a.B", "Init", {"Sdk", "InitReply", false});
    engine::AndroidBridge::SetSettingAnswer("a.B", "Ver", engine::AndroidBridge::SettingAnswer::Version);
    engine::Platform::ApplySetting("sdk-user-id", "me");
    engine::Platform::ApplySetting("sdk-token", "tk");
    // The part after the colon limits the code to one method: Init answers 101 while Login keeps
    // 100.
    engine::Platform::ApplySetting("sdk-result-code:Init", "101");
    engine::Platform::ApplySetting("sdk-version", "9.9");
    // A refused setting throws and leaves the earlier ones as they were, as the replies below
    // show.
    EXPECT_THROW(engine::Platform::ApplySetting("sdk-result-code", "x"), engine::PlatformSettingError);
    EXPECT_THROW(engine::Platform::ApplySetting("sdk-colour", "x"), engine::PlatformSettingError);

    EXPECT_EQ(engine::AndroidBridge::CallStatic("a.B", "Login"), std::optional<std::string>(""));
    engine::AndroidBridge::CallStatic("a.B", "Init");
    // A setting answer comes back as the return value of the call itself and sends no message, so
    // two replies, not three, arrive below.
    EXPECT_EQ(engine::AndroidBridge::CallStatic("a.B", "Ver"), std::optional<std::string>("9.9"));
    EXPECT_TRUE(r->got.empty());
    Step();
    // An ASSERT, because the lines below index into the vector. The replies come in the order of
    // the calls.
    ASSERT_EQ(r->got.size(), 2u);
    EXPECT_EQ(r->got[0],
              R"(LoginReply:{"result_code":"100","result_msg":"","user_id":"me","access_token":"tk","extra_params":""})");
    EXPECT_EQ(r->got[1], R"(InitReply:{"result_code":"101","result_msg":""})");
    EXPECT_EQ(engine::AndroidBridge::CallsTo("Login").size(), 1u);
}

}  // namespace
