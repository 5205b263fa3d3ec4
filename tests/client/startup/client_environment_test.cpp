/*
 * Checks how the client derives channel numbers, login addresses and built-in settings from the
 * package JSON, the SDK bridge and ClientConfig.json, and how the debug, enum and review helpers
 * treat good and bad text. Nearly all of this lives in static state, some of it read once and then
 * kept. The fixture therefore clears it around each test, and a test sets its bridge answers and
 * files before the first getter that needs them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/utilities/DESHelper.h"
#include "client/content/utilities/FileHelper.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/startup/Client/Client.h"
#include "client/startup/Client/ClientArtHelper.h"
#include "client/startup/Client/ConfigurableEnum.h"
#include "client/startup/Client/DebugConfig.h"
#include "client/startup/Client/GlobalVarsConfig.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "engine/content/Resources.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "tests/support/TempDir.h"

using engine::LogType;

namespace {

class ClientEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::ResetForTests();
        engine::Resources::ResetForTests();
        // Tests write below "packaged/" in the temporary folder to supply built-in files; a test
        // that writes nothing there runs without a ClientConfig.json.
        engine::Application::SetStreamingAssetsPath((dir.path() / "packaged").string());
        Client::ResetForTests();
        SDKManager::ResetChannelsForTests();
        DebugConfig::ResetForTests();
        KrelGame::StartUp::VersionLocationAndUpdate::ResetForTests();
        KrelGame::AssetBundleModule::AssetBundleLoad::ResetForTests();
    }
    void TearDown() override {
        // SetUp doubles as the clean-up of the statics. It also points the streaming path at this
        // test's folder again, so the platform is reset once more afterwards.
        SetUp();
        engine::Platform::ResetForTests();
    }
    // Bridge answers are text even for numbers. Call this before the first read of the channel,
    // which is kept from then on.
    void SdkChannels(const char* channel, const char* sub) {
        engine::AndroidBridge::SetAnswer(SDKManager::kBridgeClass, SDKManager::kChannelIdMethod, channel);
        engine::AndroidBridge::SetAnswer(SDKManager::kBridgeClass, SDKManager::kSubChannelIdMethod, sub);
    }
    krel::test::TempDir dir;
    engine::ScopedLogCapture log;
};

TEST_F(ClientEnvironment, ChannelArithmetic) {
    SdkChannels("5", "3");
    Client::InitPkgCustomCfg(R"({"sdktype": 2, "sdkid": "11"})");
    // The parts add up in decimal places: 5 * 1000 + 3 = 5003, times 1000 is 5003000, and sdktype
    // 2 adds 2000000 and the sub-channel 3, giving 7003003. The group suffix 2 later adds 2 * 100,
    // giving 7003203.
    EXPECT_EQ(SDKManager::ChannelId(), 5003);
    EXPECT_EQ(Client::SDKChannel(), 5003000);
    EXPECT_EQ(Client::SubChannel(), 3);
    EXPECT_EQ(Client::Channel(), 7003003);
    EXPECT_EQ(Client::SDKID(), 11);
    Client::groupSuffix = 2;
    EXPECT_EQ(Client::ChannelToGetGoodsId(), 7003203);
    // Read once and kept.
    SdkChannels("6", "1");
    EXPECT_EQ(SDKManager::ChannelId(), 5003);
}

TEST_F(ClientEnvironment, PackageValuesAsIntegers) {
    SdkChannels("0", "4");
    EXPECT_EQ(Client::BaseChannel(), 0);  // nothing loaded
    EXPECT_EQ(Client::Channel(), 4004);  // SDKChannel 4000 + SubChannel 4
    struct Case {
        const char* json;
        int32_t base;
    };
    // A whole number counts whether it is written as a number or as a string. A word, null, a
    // fraction or an absent key gives 0; 7.5 is not cut down to 7.
    const Case cases[] = {{R"({"sdktype": "7"})", 7000000}, {R"({"sdktype": 7})", 7000000},
                          {R"({"sdktype": "seven"})", 0},   {R"({"sdktype": null})", 0},
                          {R"({"sdktype": 7.5})", 0},       {R"({"other": 7})", 0}};
    for (const auto& c : cases) {
        Client::InitPkgCustomCfg(c.json);
        EXPECT_EQ(Client::BaseChannel(), c.base) << c.json;
    }
    Client::InitPkgCustomCfg(R"({"sdktype": 3})");
    // Valid JSON that is not an object is refused in the same way as broken text.
    Client::InitPkgCustomCfg("[1, 2]");
    Client::InitPkgCustomCfg("{broken");
    EXPECT_EQ(Client::SDKType(), 3);  // the previous map stays
    // Counts the errors of the whole test, table included, so a new case above can change the
    // number.
    EXPECT_EQ(log->Count(LogType::Error), 4u);
    EXPECT_TRUE(log->Has(LogType::Error, "Client InitPkgCustomCfg Exception"));
}

TEST_F(ClientEnvironment, ChannelOutsideTheRangeWrapsWithAWarning) {
    SdkChannels("0", "0");
    Client::InitPkgCustomCfg(R"({"sdktype": 3000})");
    // 3000 * 1000000 = 3000000000 is above the int32 maximum of 2147483647 and wraps to
    // -1294967296.
    EXPECT_EQ(Client::BaseChannel(), int32_t(uint32_t(3000000000u)));
    EXPECT_EQ(log->Count(LogType::Warning), 1u);
}

TEST_F(ClientEnvironment, LoginUrlsOverride) {
    using KrelGame::StartUp::ServerListConfig;
    KrelGame::StartUp::VersionLocationAndUpdate::serverListConfig =
        std::make_shared<ServerListConfig>(ServerListConfig::Parse(std::string_view(R"({"logins": ["a:1"]})")));
    EXPECT_EQ(Client::LoginUrls(), std::vector<std::string>{"a:1"});
    // An empty list is no override, so the located server list still answers. Once "b:2" is set,
    // neither nullopt nor an empty list removes it.
    Client::SetLoginUrls(std::vector<std::string>{});
    EXPECT_EQ(Client::LoginUrls(), std::vector<std::string>{"a:1"});
    Client::SetLoginUrls(std::vector<std::string>{"b:2"});
    Client::SetLoginUrls(std::nullopt);
    Client::SetLoginUrls(std::vector<std::string>{});
    EXPECT_EQ(Client::LoginUrls(), std::vector<std::string>{"b:2"});
}

TEST_F(ClientEnvironment, BuiltInConfigurationReadOnce) {
    dir.Write("packaged/Resources/ClientConfig.json",
              R"({"FileServerUrl": "http://files/", "encrypServerJsonName": "s.bin", "channelArtType": 2})");
    EXPECT_EQ(Client::FileServerUrl(), "http://files/");
    EXPECT_EQ(Client::GetServerJsonName(), "s.bin");
    EXPECT_EQ(Client::GetArtVariantName(), "artrp");
    EXPECT_TRUE(Client::IsChannelArt());
    EXPECT_FALSE(Client::CheckFileIsEncryptor());
    // Several getters have run by now, yet the file was loaded once.
    EXPECT_EQ(log->CountPart("[ResClientConfig]_resClientConfig init"), 1u);
    EXPECT_EQ(Client::ResourceClientInfo(), Client::ResourceClientInfo());
    EXPECT_EQ(Client::Tostring(), "ver[],url[http://files/],SDKID[0],LoadingGroupID[1]");
    // Type 2 is the one that gave "artrp" above; its neighbours share the default name.
    for (int32_t type : {0, 1, 3}) EXPECT_EQ(ClientArtHelper::GetArtVariantName(type), "artch");
}

TEST_F(ClientEnvironment, MissingBuiltInConfigurationGivesEmptyValues) {
    EXPECT_EQ(Client::ResourceClientInfo(), nullptr);
    EXPECT_EQ(Client::GetFileDESKey(), "");
    EXPECT_FALSE(Client::CheckFileIsEncryptor());
    EXPECT_EQ(Client::LogoText(), "");
    // Four getters met the absent file, but it is reported once.
    EXPECT_EQ(log->Count(LogType::Error), 1u);
}

TEST_F(ClientEnvironment, FileKeyReachesTheSharedReaderAndDebugFile) {
    const std::string key = KrelGame::Utilities::DESHelper::GetEncryptorKey();
    const std::string iv = KrelGame::Utilities::DESHelper::GetEncryptorIV();
    dir.Write("packaged/Resources/ClientConfig.json",
              R"({"FileDESEncryptorKey": ")" + key + R"(", "FileDESEncryptorIV": ")" + iv + "\"}");
    // The key pair must already be in ClientConfig.json, because this call hands it to the shared
    // asset bundle loader.
    Client::InstallContentHooks();
    const auto& loader = KrelGame::AssetBundleModule::AssetBundleLoad::Loader();
    ASSERT_TRUE(loader->encryption);
    EXPECT_EQ(loader->encryption->DESEncryptorKey, key);
    EXPECT_EQ(loader->encryption->DESEncryptorIV, iv);

    const std::string path = (dir.path() / "debug.json").string();
    const std::string text = R"({"show_clear_cache_btn": false})";
    KrelGame::Utilities::FileHelper::CreateFile(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), key, iv);
    // No key is passed here; the file was encrypted with the configured pair, and reading it back
    // as plain text shows that the pair is applied.
    EXPECT_TRUE(DebugConfig::InitFromPath(path));
    EXPECT_EQ(DebugConfig::jsonFile, R"({"show_clear_cache_btn": false})");
    // The value comes from the file: a loaded configuration without this member would answer true,
    // as DebugConfigLoads shows for "{}".
    EXPECT_FALSE(DebugConfig::ShowClearCacheBtn());
}

TEST_F(ClientEnvironment, DebugConfigLoads) {
    EXPECT_FALSE(DebugConfig::ShowClearCacheBtn());
    EXPECT_EQ(DebugConfig::Instance(), nullptr);
    EXPECT_TRUE(log->Has(LogType::Warning, "[DebugConfig]not initialize"));
    EXPECT_TRUE(DebugConfig::Init("{}"));
    EXPECT_TRUE(DebugConfig::ShowClearCacheBtn());
    EXPECT_TRUE(DebugConfig::Init(R"({"max_mb_download_silently": 30})"));
    // A text that does not parse returns false and leaves the last good instance in place, so the
    // 30 survives.
    EXPECT_FALSE(DebugConfig::Init("not json"));
    EXPECT_EQ(DebugConfig::Instance()->max_mb_download_silently, 30);
    // An absent file reads as empty text, which does not parse.
    EXPECT_FALSE(DebugConfig::InitFromPath((dir.path() / "none.json").string()));
    EXPECT_EQ(DebugConfig::Instance()->max_mb_download_silently, 30);
}

TEST(ConfigurableEnumAsset, AddAndLookups) {
    ConfigurableEnum e;
    e.Add("Head");
    e.Add("Head");
    e.Add("Hand");
    // The second "Head" is ignored and uses up no id, so "Hand" gets 1.
    ASSERT_EQ(e.Pairs.size(), 2u);
    EXPECT_EQ(e.Pairs[0].Id, 0);
    EXPECT_EQ(e["Hand"], 1);
    EXPECT_EQ(e[0], "Head");
    EXPECT_FALSE(e[7]);
    EXPECT_FALSE(e["Foot"]);
    EXPECT_EQ(e.Map().size(), 2u);
    e.Add("Foot");
    EXPECT_EQ(e.Map().size(), 2u);  // cached until validated
    // Drops the cached map, so the next Map() call includes "Foot" with the next id, 2.
    e.OnValidate();
    EXPECT_EQ(e.Map().at("Foot"), 2);
}

TEST(GlobalVars, ReviewChannelModes) {
    krel::test::TempDir dir;
    engine::ScopedLogCapture log;
    Client::ResetForTests();
    const std::string path = dir.Write("review.json", R"({
      "review": {"use_channel_mode": 0, "channels": [200], "sub_channels": [7003003], "switch": "rv"},
      "review_package": [{"packages": ["com.a", "com.b"], "switch": "pk"}]})");
    auto& config = GlobalVarsConfig::instance();
    config.Load_Review(path);
    // Mode 0 compares the channel divided by 10000: 2000000 and 2009999 both give 200, while
    // 1999999 gives 199 and 2010000 gives 201.
    for (int32_t ch : {2000000, 2009999}) EXPECT_EQ(config.CanSwitchReview(ch), std::make_pair(true, std::string("rv")));
    for (int32_t ch : {1999999, 2010000, 7003003}) EXPECT_FALSE(config.CanSwitchReview(ch).first);
    // Mode 1 compares the full number with sub_channels, so 7003003, refused a moment ago, now
    // matches.
    config.review.use_channel_mode = 1;
    EXPECT_TRUE(config.CanSwitchReview(7003003).first);
    config.review.use_channel_mode = 9;
    EXPECT_FALSE(config.CanSwitchReview(2000000).first);
    // Package names are looked up apart from the channel mode, which is still the unknown 9 here.
    EXPECT_EQ(config.CanSwitchReview(std::string_view("com.b")), std::make_pair(true, std::string("pk")));
    EXPECT_FALSE(config.CanSwitchReview(std::string_view("com.c")).first);
    config.Load_Review(dir.Write("bad.json", "{oops"));
    EXPECT_TRUE(log->HasPart("解析出错:"));
}

}  // namespace
