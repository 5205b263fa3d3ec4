// Pay orders, exit replies and the SDK's notices, against the device's SDK
// side answered from the run settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/platform/SDK/KrelProSDKMgr.h"
#include "client/platform/SDK/KrelPusherAction.h"
#include "client/platform/SDK/KrelSDK.h"
#include "client/platform/SDK/KrelSDKDefine.h"
#include "client/platform/SDK/KrelSDKImpl.h"
#include "client/platform/SDK/SDKListener.h"
#include "client/platform/SDK/ScreenShotHelper.h"
#include "client/platform/SDK/StatisticsData.h"
#include "client/startup/Client/Client.h"
#include "client/startup/Client/DebugConfig.h"
#include "client/startup/Utility/ProductConfig.h"
#include "client/startup/Utility/WebConfig.h"
#include "client/startup/language/LanguageService.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "client/ui/UITools.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectMessage.h"
#include "engine/core/Platform.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AndroidBridge;
using KrelGame::StartUp::ProductConfig;
using KrelGame::StartUp::WebConfig;

// A full order of the scripts; `over` replaces or adds members.
std::string Order(const nlohmann::json& over = nlohmann::json::object()) {
    // The amount is text, the counts are numbers, and the name starts with a space because the
    // count is put in front of it: "60" and " gems" give "60 gems".
    nlohmann::json order = {{"pay_type", 1},   {"item_local_id", 7}, {"id", "p1"},        {"amount", "6"},
                            {"desc", "gems"},  {"ratio", 10},        {"type", 1},         {"count", 60},
                            {"name", " gems"}, {"cp_order", "o-1"},  {"T4_PW", "pw-val"}, {"is_first_charge", 0}};
    // update replaces or adds members but cannot remove one. A null in `over` stays in the order
    // as null, so a test for a missing member has to erase it itself.
    order.update(over);
    return order.dump();
}

// Pay and reply tests on a manager built from fixed channel answers. Orders leave through Pay and
// are read back with Sent(). SDK replies come in by object message, and a Lua global records the
// pay result.
class SdkOrdersTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Platform::ResetForTests();
        engine::ObjectMessage::ResetForTests();
        SDKManager::SetInstanceForTests(nullptr);
        KrelSDKImpl::ResetForTests();
        SDKManager::ResetChannelsForTests();
        SDKManager::ResetStaticsForTests();
        // Without the product table the store id comes from the order's own id. The pay test
        // switches the table on at its end, and TearDown clears the flag again.
        ProductConfig::hasSeverConfig = false;
        ProductConfig::Instance().Clear();
        DebugConfig::ResetForTests();
        WebConfig::ResetForTests();
        Client::ResetForTests();
        UI_MessageBox_Manager::ResetForTests();
        engine::Platform::ApplySetting(std::string("android:") + KrelSDK::kActivityClass + "/GetChannel", "5");
        engine::Platform::ApplySetting(std::string("android:") + KrelSDK::kActivityClass + "/GetSubChannelID", "3");
        // With the two answers above, this fixes the channels that the address lists below refer
        // to: 2000000 as the base channel and 7003003 as the full one, both under SDK id 9.
        Client::InitPkgCustomCfg(R"({"sdktype": 2, "sdkid": 9})");
        // Created last, once the channel answers and the package settings are in place. The cast
        // gives null for any other kind of manager, which the first test asserts against.
        sdk = dynamic_cast<KrelProSDKMgr*>(SDKManager::Instance());
        lua.Start();
        lua.DoString("function onPaid(r) paid = r end");
    }
    void TearDown() override {
        // The statics can hold Lua functions. They are reset here because the Lua state is a
        // member and is destroyed only after TearDown has returned.
        SDKManager::ResetStaticsForTests();
        SDKManager::SetInstanceForTests(nullptr);
        SDKManager::ResetChannelsForTests();
        KrelSDKImpl::ResetForTests();
        ScreenShotHelper::ReceiveCall = nullptr;
        UI_MessageBox_Manager::ResetForTests();
        WebConfig::ResetForTests();
        DebugConfig::ResetForTests();
        Client::ResetForTests();
        ProductConfig::hasSeverConfig = false;
        engine::Platform::ResetForTests();
        EngineFixture::TearDown();
    }
    engine::lua::LuaFunction OnPaid() { return lua.GetFunction("onPaid"); }
    std::string Paid() {
        // tostring turns a callback that never ran into "nil", which differs from the results "0"
        // and "1".
        auto r = lua.DoStringResults("return tostring(paid)");
        return r.empty() ? "" : r[0].ToString();
    }
    std::vector<nlohmann::ordered_json> Sent() {
        std::vector<nlohmann::ordered_json> out;
        // Ordered JSON, so that the member order of the pay record can be checked and not only its
        // content.
        for (const auto& c : AndroidBridge::CallsTo("PayItem")) out.push_back(nlohmann::ordered_json::parse(c.args.at(0)));
        return out;
    }
    void Reply(const char* method, const std::string& text) {
        // Goes through the same named object as the SDK's replies, then steps a frame so that the
        // effects can be checked right away.
        engine::ObjectMessage::Send(KrelSDK::EVENT_HANDLER_NAME, method, text);
        Step();
    }

    // Stops being the current manager when a test clears the instance. Such a test fetches a new
    // pointer from SDKManager::Instance().
    KrelProSDKMgr* sdk = nullptr;
    engine::lua::LuaState lua;
};

TEST_F(SdkOrdersTest, APayRecordHasItsTwentyMembersInOrder) {
    ASSERT_NE(sdk, nullptr) << "the manager in use";
    // Pay needs a logged-in role. Without one it throws, as the bad order test shows.
    sdk->OnPlayerLogin(1700000000);
    // Only the third entry fits. The first is the base channel with an empty address, which does
    // not end the search, and the second has the right channel but SDK id 8.
    WebConfig::InitInstance(R"({"channels": [
        {"sdk_id": 9, "channel_id": 2000000, "pay_callback_url": ""},
        {"sdk_id": 8, "channel_id": 7003003, "pay_callback_url": "https://other.sdk/pay"},
        {"sdk_id": 9, "channel_id": 7003003, "pay_callback_url": "https://pay.example/cb"}]})");
    sdk->Pay(Order(), OnPaid());
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> keys;
    for (auto it = sent[0].begin(); it != sent[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"pay_type", "server_id", "server_name", "user_id", "role_id",
                                              "role_name", "role_level", "saved_balance", "item_id", "item_local_id",
                                              "real_price", "item_desc", "ratio", "item_count", "coin_num",
                                              "item_name", "vip_level", "bill_number", "cp_callback_url", "T4_PW"}));
    EXPECT_EQ(sent[0]["item_count"], "60");
    EXPECT_EQ(sent[0]["item_name"], "60 gems");
    // The price is sent in hundredths: "6" becomes 600.
    EXPECT_EQ(sent[0]["real_price"], "600");
    EXPECT_EQ(sent[0]["item_id"], "p1");
    EXPECT_EQ(sent[0]["pay_type"], "1");
    EXPECT_EQ(sent[0]["cp_callback_url"], "https://pay.example/cb") << "the full channel, with this SDK id";
    // The order is also kept in a static until a successful reply clears it, including members
    // such as cp_order that are not in the record.
    EXPECT_EQ(SDKManager::payItemData["cp_order"], "o-1");
    // The password member travels to the SDK, never into the log.
    for (const std::string& line : log->Messages()) EXPECT_EQ(line.find("pw-val"), std::string::npos) << line;

    // Type 2 sends one of the plain name; the pay-debug price replaces the amount.
    ASSERT_TRUE(DebugConfig::Init(R"({"pay_debug_flag": true, "pay_debug_flag_value": "0.01"})"));
    // The type is given as text here and as a number in the default order. Both are accepted.
    sdk->Pay(Order({{"type", "2"}}), OnPaid());
    sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["item_count"], "1");
    // For type 2 the 60 moves to coin_num while item_count is 1, and the name gets no number in
    // front.
    EXPECT_EQ(sent[1]["coin_num"], "60");
    EXPECT_EQ(sent[1]["item_name"], " gems");
    // The debug price "0.01" times 100 gives 1. The order's amount of "6" is ignored.
    EXPECT_EQ(sent[1]["real_price"], "1");

    // With the server's product table the store id is mapped.
    ProductConfig::Instance().Load(std::string_view(R"({"7": "store.gems.60"})"));
    ProductConfig::hasSeverConfig = true;
    // A null id is accepted here because the table supplies the store id through item_local_id: 7
    // looks up the key "7".
    sdk->Pay(Order({{"id", nullptr}}), OnPaid());
    EXPECT_EQ(Sent().back()["item_id"], "store.gems.60");
}

TEST_F(SdkOrdersTest, TheCallbackAddressIsSearchedUntilOneIsFound) {
    sdk->OnPlayerLogin(1);
    // Base channel first; its empty address sends the search on to the full channel.
    WebConfig::InitInstance(R"({"channels": [{"sdk_id": 9, "channel_id": 2000000, "pay_callback_url": "https://base/cb"},
                                            {"sdk_id": 9, "channel_id": 7003003, "pay_callback_url": "https://full/cb"}]})");
    // Both entries carry an address, and the base channel wins because it is searched first.
    EXPECT_EQ(sdk->GetCallbackUrl(), "https://base/cb");
    WebConfig::InitInstance(R"({"channels": []})");
    EXPECT_EQ(sdk->GetCallbackUrl(), "https://base/cb") << "kept once found";

    // A second manager made directly, not through the instance, so it starts with no address of
    // its own and has to search.
    auto fresh = std::make_unique<KrelProSDKMgr>();
    KrelProSDKMgr* other = fresh.get();
    EXPECT_EQ(other->GetCallbackUrl(), "") << "nothing matches: empty";
    WebConfig::InitInstance(R"({"channels": [{"sdk_id": 9, "channel_id": 7003003, "pay_callback_url": "https://full/cb"}]})");
    EXPECT_EQ(other->GetCallbackUrl(), "https://full/cb") << "searched again while empty";

    // Equal base and full channels: one search only (an sdktype of 0 and channel 0).
    Client::InitPkgCustomCfg(R"({"sdktype": 0, "sdkid": 9})");
    engine::Platform::ApplySetting(std::string("android:") + KrelSDK::kActivityClass + "/GetChannel", "0");
    engine::Platform::ApplySetting(std::string("android:") + KrelSDK::kActivityClass + "/GetSubChannelID", "0");
    // The answers have changed since the channels were last worked out, so the stored channels are
    // dropped before the next search.
    SDKManager::ResetChannelsForTests();
    WebConfig::InitInstance(R"({"channels": [{"sdk_id": 9, "channel_id": 0, "pay_callback_url": "https://zero/cb"}]})");
    EXPECT_EQ(std::make_unique<KrelProSDKMgr>()->GetCallbackUrl(), "https://zero/cb");
}

TEST_F(SdkOrdersTest, ABadOrderIsAScriptErrorThatSendsNothing) {
    // One order that must be refused. withRole says whether a player logs in first, so the last
    // case fails for the missing role alone, with an order that is otherwise complete.
    struct Case {
        const char* what;
        std::string order;
        bool withRole;
    };
    const std::vector<Case> cases = {
        {"no object", "[1,2]", true},
        {"no JSON", "{broken", true},
        {"no role yet", Order(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each case. Otherwise the login from an earlier case would still count
        // in the one without a role.
        SDKManager::SetInstanceForTests(nullptr);
        auto* pro = dynamic_cast<KrelProSDKMgr*>(SDKManager::Instance());
        if (c.withRole) pro->OnPlayerLogin(1);
        EXPECT_THROW(pro->Pay(c.order, OnPaid()), std::invalid_argument);
        // The callback is stored before the order is checked, so it is held even when Pay throws.
        EXPECT_TRUE(pro->payCallback().IsAlive()) << "the callback is kept first";
    }
    SDKManager::SetInstanceForTests(nullptr);
    auto* pro = dynamic_cast<KrelProSDKMgr*>(SDKManager::Instance());
    pro->OnPlayerLogin(1);
    // Each of these members has to be present. They are removed one at a time from a full order,
    // so the error can come only from that one.
    for (const char* member : {"amount", "desc", "cp_order", "T4_PW", "id"}) {
        SCOPED_TRACE(member);
        nlohmann::json order = nlohmann::json::parse(Order());
        order.erase(member);
        EXPECT_THROW(pro->Pay(order.dump(), OnPaid()), std::invalid_argument);
    }
    // A price that is there but does not parse is logged instead.
    for (const char* amount : {"six", "nan", "1e300"}) {
        // Three ways to fail: "six" is no number, "nan" reads as a floating-point value but is no
        // amount, and "1e300" is far too large for a price in whole hundredths.
        SCOPED_TRACE(amount);
        // Cleared each round, so the message found below belongs to this amount and not to the one
        // before.
        log->Clear();
        EXPECT_NO_THROW(pro->Pay(Order({{"amount", amount}}), OnPaid()));
        EXPECT_TRUE(log->HasPart("商品价格获取失败，无法支付："));
    }
    // Covers the whole test: neither the orders that threw nor those that were only logged reached
    // the bridge.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SdkOrdersTest, PayRepliesCallTheScriptBackAndForgetTheOrder) {
    sdk->OnPlayerLogin(1);
    // The device side answers the next PayItem call with this code and message. The reply is
    // handled in the Step after Pay.
    engine::Platform::ApplySetting("sdk-result-code:PayItem", "501");
    engine::Platform::ApplySetting("sdk-result-msg", "declined");
    sdk->Pay(Order(), OnPaid());
    Step();
    // The script receives 1 for a failed payment and 0 for a successful one.
    EXPECT_EQ(Paid(), "1");
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "[SDKListener] Pay failed:declined"));
    EXPECT_FALSE(SDKManager::payItemData.is_null()) << "a failure keeps the order";

    engine::Platform::ApplySetting("sdk-result-code:PayItem", "100");
    sdk->Pay(Order(), OnPaid());
    Step();
    EXPECT_EQ(Paid(), "0");
    // Success clears the stored order. The failed payment before it left the order in place.
    EXPECT_TRUE(SDKManager::payItemData.is_null());

    // A callback that fails in the script still lets the order be forgotten.
    lua.DoString("function broken(r) error('boom') end");
    sdk->Pay(Order(), lua.GetFunction("broken"));
    // The script error must not leave Step as an exception. It ends up in the log, and the order
    // is cleared all the same.
    Step();
    EXPECT_TRUE(SDKManager::payItemData.is_null());
    EXPECT_TRUE(log->HasPart("boom"));
}

TEST_F(SdkOrdersTest, ExitRepliesQuitStayOrAskFirst) {
    for (const char* code : {"402", "404"}) {
        // The code is sent as text here and as a number further down. Both forms are read.
        Reply("ExitHandler", std::string(R"({"result_code":")") + code + "\"}");
        EXPECT_FALSE(engine::Application::isQuitRequested()) << code;
        EXPECT_FALSE(UI_MessageBox_Manager::HasInstance()) << code;
    }
    Reply("ExitHandler", R"({"result_code":403})");
    ASSERT_TRUE(UI_MessageBox_Manager::HasInstance());
    // A copy, so its texts and OkFunc can still be used after the second request below.
    const UI_MessageBox_Info info = UI_MessageBox_Manager::GetInst()->Info();
    EXPECT_EQ(info.TitleText, "");
    EXPECT_TRUE(info.NeedUnique);
    EXPECT_EQ(info.ContentText, LanguageService::Instance().GetLanguageHintText(13));
    // Sent while the first box is still open. NeedUnique makes the manager drop it instead of
    // stacking it.
    Reply("ExitHandler", R"({"result_code":403})");
    EXPECT_EQ(UI_MessageBox_Manager::StackCount(), 0u) << "a unique box: the second one is refused";
    EXPECT_FALSE(engine::Application::isQuitRequested());
    ASSERT_TRUE(info.OkFunc);
    // Calls the confirm button's function directly. Only this step asks the application to quit,
    // not the 403 reply itself.
    info.OkFunc();
    EXPECT_TRUE(engine::Application::isQuitRequested());
    EXPECT_EQ(engine::Application::quitExitCode(), 0);

    // The quit request from the confirm step is still set, and without this reset the check for
    // 401 would pass whatever the reply did.
    engine::Application::ResetForTests();
    Reply("ExitHandler", R"({"result_code":401})");
    EXPECT_TRUE(engine::Application::isQuitRequested());
}

TEST_F(SdkOrdersTest, NoticesReachTheirReceivers) {
    // The event message is split at ';' and ',' and put in lower case: "Push;SHARE,Stat" gives
    // push, share and stat.
    Reply("ExtraEventHandler",
          R"({"result_code":100,"result_msg":"{\"event_name\":\"PluginArray\",\"event_msg\":\"Push;SHARE,Stat\"}"})");
    ASSERT_TRUE(UITools::SdkSign());
    EXPECT_EQ(*UITools::SdkSign(), (std::vector<std::string>{"push", "share", "stat"}));
    Reply("ExtraEventHandler", R"({"result_code":100,"result_msg":"{\"event_name\":\"Other\"}"})");
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "[SDKListener] 为实现的事件名称 : Other "));

    // For STATISTICS the action decides which field takes the message: the user id goes to
    // DistinctId, the device id to DeviceId.
    Reply("PluginsHandler",
          R"({"result_code":100,"result_msg":"{\"name\":\"STATISTICS\",\"action\":\"GET_USER_IDENTIFY\",\"msg\":\"d-1\"}"})");
    Reply("PluginsHandler",
          R"({"result_code":100,"result_msg":"{\"name\":\"STATISTICS\",\"action\":\"GET_DEVICE_ID\",\"msg\":\"dev-2\"}"})");
    EXPECT_EQ(StatisticsData::DistinctId, "d-1");
    EXPECT_EQ(StatisticsData::DeviceId, "dev-2");

    lua.DoString("function onPush(a, m, ok) pushed = a .. '/' .. m .. '/' .. tostring(ok) end");
    // No self is set on the push object, so the function gets just action, message and result.
    KrelPusherAction::Instance()->reveiveCallBack = lua.GetFunction("onPush");
    Reply("PluginsHandler", R"({"result_code":-100,"result_msg":"{\"name\":\"PUSH\",\"action\":\"INIT\",\"msg\":\"m\"}"})");
    EXPECT_EQ(lua.DoStringResults("return pushed")[0].ToString(), "INIT/m/false");
    KrelPusherAction::ResetForTests();

    const std::string share = R"({"result_code":100,"result_msg":"{\"name\":\"SHARE\",\"action\":\"POPUPMENU\",\"msg\":\"ok\"}"})";
    Reply("PluginsHandler", share);  // no receiver set: nothing happens
    std::vector<std::string> shared;
    // The lambda refers to the local list by reference, so it must not outlive the test. TearDown
    // empties the static slot.
    ScreenShotHelper::ReceiveCall = [&](const std::string& a, const std::string& m, bool ok) {
        shared.push_back(a + "/" + m + "/" + (ok ? "1" : "0"));
    };
    Reply("PluginsHandler", share);
    EXPECT_EQ(shared, (std::vector<std::string>{"POPUPMENU/ok/1"}));

    Reply("NotifyCheckReview", R"({"result_code":100})");
    EXPECT_TRUE(SDKManager::ThirdReviewMode::isReview);
    EXPECT_TRUE(SDKManager::ThirdReviewMode::receivedCheckReview);

    lua.DoString("function icon(n) gift = n end");
    SDKManager::giftIconCallback = lua.GetFunction("icon");
    // The number comes as text and is parsed before the callback gets it.
    Reply("ShowGiftIcon", R"({"result_code":100,"result_msg":"3"})");
    EXPECT_EQ(lua.DoStringResults("return gift")[0].ToString(), "3");
    Reply("ShowGiftIcon", R"({"result_code":100,"result_msg":"many"})");
    // Still the 3 from the earlier reply, which shows that "many" did not reach the callback.
    EXPECT_EQ(lua.DoStringResults("return gift")[0].ToString(), "3") << "no number: nothing called";
    EXPECT_TRUE(log->HasPart("ShowGiftIcon"));
    // Releases the Lua function while its state still exists.
    SDKManager::giftIconCallback = nullptr;

    Reply("HWZipHandler", R"({"result_code":100,"result_msg":"zip"})");
    EXPECT_TRUE(log->Has("[SDKListener] NotifyGameResZip result : True , zip"));
}

// Needs no fixture, since it only compares constants. EXPECT_STREQ compares the characters, not
// the pointers.
TEST(KrelSdkTextsTest, TextsTheSdkSideMatchesExactly) {
    using P = krelsdk::PluginsAttrName;
    EXPECT_STREQ(P::PUSH_UNBINDACCOUNT, P::PUSH_BINDACCOUNT);
    // The space at the end belongs to the text, here and in the next constant. Trimming it would
    // change what is sent.
    EXPECT_STREQ(P::PUSH_REMOVEALLNOTIFICATION, "REMOVEALLNOTICE ");
    EXPECT_STREQ(P::PUSH_GOTOAPPSYSTEMSETTING, "GOTOAPPSYSTEMSETTING ");
    EXPECT_STREQ(krelsdk::AttName::IS_VIP, "isVip");
    EXPECT_STREQ(krelsdk::AttName::MY_OP_TYPE, "my_type");
    // The same value that the failing replies in these tests carry as result_code.
    EXPECT_EQ(krelsdk::ErrorCode::FAILURE, -100);
}

}  // namespace
