/*
 * Checks the decisions step 3 takes on its configuration texts, without a network: comparing
 * versions, choosing a group and a package entry, reading the product, server list and web files,
 * and answering from the located state. It also covers random strings, public key conversion and
 * the Android version code. Most JSON is given inline. Tests that touch process-wide state put it
 * back themselves or through LocatedState, and the key test runs the openssl command line tool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/content/json/JsonError.h"
#include "client/content/utilities/Base64.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/platform/SDK/AndroidNativeCode.h"
#include "client/startup/Utility/GroupConfig.h"
#include "client/startup/Utility/PackageConfig.h"
#include "client/startup/Utility/ProductConfig.h"
#include "client/startup/Utility/ServerListConfig.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "client/startup/Utility/WebConfig.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "tests/support/TempDir.h"

using namespace KrelGame::StartUp;
using engine::LogType;

namespace {

TEST(VersionRules, CompareTable) {
    struct Case {
        const char* a;
        const char* b;
        int num;
        int want;
    };
    // The third value is how many leading parts are compared. Parts compare as numbers, so 10
    // beats 9 and 02 equals 2. When the earlier parts are equal, the version that runs out first
    // is the older one: "1.2" is below "1.2.0". A count of 0 or less compares nothing and gives 0.
    const Case cases[] = {
        {"1.2.10", "1.2.9", 3, 1},   {"1.2", "1.2.0", 3, -1},     {"1.2.3", "1.2", 3, 1},
        {"1.2.3.9", "1.2.3.0", 3, 0}, {"1.2.3.9", "1.2.3.0", 4, 1}, {"9.9", "1.0", 0, 0},
        {"1.0", "2.0", -3, 0},        {"2.0.0", "10.0.0", 3, -1},   {"1.02.0", "1.2.0", 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartUpUtility::VersionCompare(c.a, c.b, c.num), c.want) << c.a << " vs " << c.b << " on " << c.num;
}

TEST(VersionRules, ParseErrorsOnlyForPartsThatAreRead) {
    // In each text the parts before the bad one equal those of "1.2.0", so the comparison has to
    // reach it. 99999999999 consists of digits but does not fit in 32 bits.
    for (const char* bad : {"", "1.x.0", "1..0", "1.2.99999999999", "1. 2.0"})
        EXPECT_THROW(StartUpUtility::VersionCompare(bad, "1.2.0", 3), VersionFormatError) << bad;
    // The part after the decision is never read.
    EXPECT_EQ(StartUpUtility::VersionCompare("2.x", "1.0", 3), 1);
    // With no parts to compare even an empty version is not parsed, so nothing is thrown.
    EXPECT_EQ(StartUpUtility::VersionCompare("", "", 0), 0);
}

TEST(VersionRules, FormatByNum) {
    EXPECT_EQ(StartUpUtility::FormatVersionByNum("", 4), "");
    EXPECT_EQ(StartUpUtility::FormatVersionByNum("1.2.3.4.5", 4), "1.2.3.4");
    // Shorter versions are returned as they are, not padded with zeros.
    EXPECT_EQ(StartUpUtility::FormatVersionByNum("1.2.3", 4), "1.2.3");
    EXPECT_EQ(StartUpUtility::FormatVersionByNum("7.8.9", 1), "7");
    // At least one part is kept, so 0 acts like 1 here, whereas VersionCompare with 0 reads no
    // part at all.
    EXPECT_EQ(StartUpUtility::FormatVersionByNum("7.8.9", 0), "7");
}

// The channel id is a string in the first group and a number in the second; both must match the
// text "7003003".
constexpr const char* kGroups = R"([
  {"id": 1, "name": "old", "version": "1.0.0", "group": "g1", "channels": [{"id": "7003003", "urls": ["u1"]}]},
  {"id": 2, "name": "new", "version": "2.0.0", "group": "g2", "channels": [{"id": 7003003, "urls": ["u2"]}]}
])";

TEST(GroupLookup, FindsFirstGroupNotOlderThanVersionOnChannel) {
    GroupConfig config{std::string_view(kGroups)};
    auto found = config.FindGroup("1.5.0.0", "7003003");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->group, "g2");
    EXPECT_EQ(found->channels.at(0).urls.at(0), "u2");
    EXPECT_EQ(config.FindGroup("0.9.0", "7003003")->group, "g1");
    EXPECT_FALSE(config.FindGroup("2.1.0", "7003003"));
    EXPECT_FALSE(config.FindGroup("1.5.0.0", "7003004"));
}

TEST(GroupLookup, BadGroupVersionIsSkippedWithError) {
    engine::ScopedLogCapture log;
    GroupConfig config{std::string_view(R"([
      {"id": 1, "version": "one", "group": "bad", "channels": [{"id": "5"}]},
      {"id": 2, "version": "3.0.0", "group": "good", "channels": [{"id": "5"}]}])")};
    // The unreadable version "one" costs one logged error and its own group, not the whole lookup.
    EXPECT_EQ(config.FindGroup("1.0.0", "5")->group, "good");
    EXPECT_EQ(log->Count(LogType::Error), 1u);
    // A bad version on the asking side gives no group instead of an exception. The error count is
    // checked before this call, so whatever it logs does not matter.
    EXPECT_FALSE(config.FindGroup("x.0.0", "5"));
    EXPECT_THROW(GroupConfig(std::string_view("{not json")), KrelGame::Utilities::JsonError);
}

TEST(PackageLookup, VersionCodedKeyWinsInEitherOrder) {
    engine::Platform::ResetForTests();
    engine::Application::SetIdentifier("com.krel.app");
    engine::AndroidBridge::SetAnswer(engine::AndroidBridge::kPackageInfoClass, engine::AndroidBridge::kVersionCodeMethod, "42");
    // The key with the version code comes first, and that order is what gives it priority in Find
    // below.
    const std::vector<std::string> keys = PackageConfig::OwnPackageKeys();
    ASSERT_EQ(keys, (std::vector<std::string>{"com.krel.app@42", "com.krel.app"}));
    // The keys are already plain strings, so the platform can be reset before the lookups.
    engine::Platform::ResetForTests();
    // Tries both orders of the entries: the order of the keys has to decide, not the place in the
    // file.
    for (bool bareFirst : {true, false}) {
        const std::string bare = R"({"ids": ["com.krel.app"], "surl": "bare.json"})";
        const std::string coded = R"({"ids": ["com.krel.app@42", "x"], "surl": "coded.json"})";
        PackageConfig config;
        config.Load("[" + (bareFirst ? bare + "," + coded : coded + "," + bare) + "]");
        const auto* found = config.Find(PackageConfig::PRODUCT_URL_KEY, keys);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->funcValue, "coded.json");
    }
}

TEST(PackageLookup, ParseRules) {
    engine::ScopedLogCapture log;
    PackageConfig config;
    const auto& groups = config.Load(std::string_view(R"([
      {"ids": ["a", "a"], "sub_channel": 40, "other": 1},
      {"ids": ["b"], "surl": "x", "sub_channel": "7"},
      5,
      {"surl": "no ids"}])"));
    // Four entries go in, three groups come out, and one warning is logged for the difference.
    ASSERT_EQ(groups.size(), 3u);
    // "other" is not taken as a function key. The number 40 is kept as text, and the repeated id
    // collapses because packages is a set.
    EXPECT_EQ(groups[0].funcKey, "sub_channel");
    EXPECT_EQ(groups[0].funcValue, "40");
    EXPECT_EQ(groups[0].packages, std::set<std::string>{"a"});
    EXPECT_EQ(groups[1].funcKey, "sub_channel");  // the later function key wins
    EXPECT_EQ(groups[1].funcValue, "7");
    // "b" did have a surl, but its later sub_channel replaced it, so neither package has one to
    // find.
    EXPECT_EQ(config.Find("surl", {"a", "b"}), nullptr);
    EXPECT_EQ(log->Count(LogType::Warning), 1u);
    // The top level must be an array; an object that looks like a single entry is refused with an
    // exception.
    EXPECT_THROW(config.Load(std::string_view(R"({"ids": []})")), KrelGame::Utilities::JsonError);
}

TEST(ProductTable, FallsBackToItemId) {
    ProductConfig table;
    EXPECT_TRUE(table.Load(std::string_view(R"({"gem1": "store.gem1", "gem2": ""})")));
    EXPECT_TRUE(ProductConfig::hasSeverConfig);
    EXPECT_EQ(table.GetProductId("gem1"), "store.gem1");
    // An empty store id counts as absent, so the item's own id is returned just as for the unknown
    // "gem3".
    EXPECT_EQ(table.GetProductId("gem2"), "gem2");
    EXPECT_EQ(table.GetProductId("gem3"), "gem3");
    // Load set this static flag, which outlives the table, so it is put back by hand.
    ProductConfig::hasSeverConfig = false;
}

// There is no "logins" list at the top level, and that is what puts the parsed list into internal
// login mode.
constexpr const char* kServerList = R"({
  "games": [
    {"id": 1, "name": "Alpha", "state": 1, "logins": ["10.0.0.1:80", "10.0.0.2:80"], "urls": ["127.0.0.1:9001"]},
    {"id": 2, "name": "Beta", "state": 4, "urls": ["127.0.0.1:9002"]}
  ]})";

TEST(ServerList, InternalModeChoosesZoneLogins) {
    engine::ScopedLogCapture log;
    auto list = ServerListConfig::Parse(std::string_view(kServerList));
    EXPECT_TRUE(list.IsInternalLoginMode());
    // In internal mode there are no login addresses until a zone is chosen. The unknown zone 9
    // throws, and zone 1 then supplies its own two addresses.
    EXPECT_TRUE(list.GetLoginUrls().empty());
    EXPECT_THROW(list.SetLoginServer(9), std::runtime_error);
    list.SetLoginServer(1);
    EXPECT_EQ(list.GetLoginUrls(), (std::vector<std::string>{"10.0.0.1:80", "10.0.0.2:80"}));
    EXPECT_TRUE(log->Has("[SetLoginServerId]设置登录服为:[Alpha],ip:[10.0.0.1:80;10.0.0.2:80]"));
    EXPECT_EQ(list.GetServerState(2), ServerState::MAINTAIN);
    // Unlike SetLoginServer, the two queries accept an unknown id and answer with NONE and
    // "Error".
    EXPECT_EQ(list.GetServerState(7), ServerState::NONE);
    EXPECT_EQ(list.GetServerNameByID(7), "Error");

    // A top-level "logins" list serves all zones, so choosing a login server throws even though
    // zone 1 exists.
    auto unified = ServerListConfig::Parse(std::string_view(R"({"logins": ["1.1.1.1:1"], "games": [{"id": 1}]})"));
    EXPECT_FALSE(unified.IsInternalLoginMode());
    try {
        unified.SetLoginServer(1);
        // Reached only if SetLoginServer did not throw.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "[SetLoginServerId]在统一login服模式的设置下，不需要指定login服务器");
    }
    EXPECT_EQ(unified.GetLoginUrls(), std::vector<std::string>{"1.1.1.1:1"});
}

// The located data is static, so it is cleared before each test, in case another suite left some
// behind, and again afterwards.
class LocatedState : public ::testing::Test {
protected:
    void SetUp() override { VersionLocationAndUpdate::ResetForTests(); }
    void TearDown() override { VersionLocationAndUpdate::ResetForTests(); }
    engine::ScopedLogCapture log;
};

TEST_F(LocatedState, BeforeAnythingIsLocated) {
    using V = VersionLocationAndUpdate;
    // With nothing located the queries return neutral values instead of failing: empty lists, no
    // patch addresses, and internal login mode as the default.
    EXPECT_EQ(V::GetLocatedGroup(), "");
    EXPECT_TRUE(V::IsInternalLoginMode());
    EXPECT_EQ(V::GetServerState(1), ServerState::NONE);
    EXPECT_EQ(V::GetServerNameByID(1), "Error");
    EXPECT_TRUE(V::GetLoginUrls(1).empty());
    EXPECT_TRUE(V::GetGameServerUrls(1).empty());
    EXPECT_FALSE(V::GetPatchUrls());
    EXPECT_FALSE(V::GetOhterConfigData("debug.json"));
}

TEST_F(LocatedState, StartCopiesChannelAndVersions) {
    VersionLocationAndUpdate step;
    step.startChannel = "7003003";
    step.installVersion = "1.0.0";
    step.patchVersion = "1.0.0.5";
    // No sub-steps are bound, which leaves the copy from the instance fields into the statics to
    // be checked. Both the client channel and the start channel begin as startChannel.
    step.Start();
    EXPECT_EQ(VersionLocationAndUpdate::_install_version, "1.0.0");
    EXPECT_EQ(VersionLocationAndUpdate::clientVersion, "1.0.0.5");
    EXPECT_EQ(VersionLocationAndUpdate::ClientChannel(), "7003003");
    EXPECT_EQ(VersionLocationAndUpdate::StartChannel(), "7003003");
    EXPECT_TRUE(log->Has("[Login.Step3]第三步，版本定位与更新。初始渠道号:7003003,安装版本号:1.0.0,资源版本号:1.0.0.5"));
}

TEST_F(LocatedState, OperationsOnLocatedFiles) {
    using V = VersionLocationAndUpdate;
    // The GroupConfig is a temporary that ends with this statement, so the located group must not
    // refer back into it.
    V::locatedGroup = GroupConfig{std::string_view(kGroups)}.FindGroup("1.5", "7003003");
    V::serverListConfig = std::make_shared<ServerListConfig>(ServerListConfig::Parse(std::string_view(kServerList)));
    V::webConfig = std::make_shared<WebConfig>(WebConfig::Parse(R"({"patch_url": "http://p/", "config_type": "x"})"));
    V::otherConfigs["debug.json"] = {'{', '}'};
    EXPECT_EQ(V::GetLocatedGroup(), "g2");
    EXPECT_EQ(V::GetGameServerUrls(2), std::vector<std::string>{"127.0.0.1:9002"});
    EXPECT_TRUE(V::GetGameServerUrls(3).empty());
    V::SetLoginServer(1);
    // Zone 1 was chosen above, so its two addresses come back although no zone has the id 99.
    EXPECT_EQ(V::GetLoginUrls(99).size(), 2u);
    // A single patch_url is returned as a list of one.
    EXPECT_EQ(V::GetPatchUrls(), std::vector<std::string>{"http://p/"});
    EXPECT_EQ(V::GetConfigType(), "x");
    EXPECT_EQ(V::GetOhterConfigData("debug.json")->size(), 2u);
}

TEST(WebConfigModel, DefaultsBoundsAndPatchUrls) {
    engine::ScopedLogCapture log;
    WebConfig::ResetForTests();
    // Asking before any file is loaded gives the default values and a warning rather than a null
    // reference.
    EXPECT_EQ(WebConfig::Instance().config_type, "main");
    EXPECT_EQ(WebConfig::Instance().languages, std::vector<std::string>{"Chinese"});
    EXPECT_EQ(WebConfig::Instance().battle_error_upload_port, 22);
    EXPECT_TRUE(log->Has(LogType::Warning, "[WebConfig]not initialize"));
    // An absent member gives an empty optional and a logged error, so a caller can tell it from an
    // empty version.
    EXPECT_FALSE(WebConfig::VersionMin());
    EXPECT_TRUE(log->Has(LogType::Error, "WebConfig中没有配置version_min字段:,请检查配置"));
    EXPECT_FALSE(WebConfig::Instance().GetPatchServerUrls());
    EXPECT_TRUE(log->Has(LogType::Error, "[ServerListConfig]没有配置patch_url"));

    const char* text = R"({"version_min": "1.0.0", "patch_url": "a", "patch_urls": ["b", "c"], "languages": []})";
    EXPECT_TRUE(WebConfig::InitInstance(text));
    EXPECT_EQ(WebConfig::jsonFile(), text);
    EXPECT_EQ(WebConfig::VersionMin(), "1.0.0");
    // When both members are present the list patch_urls is used and the single "a" is left out.
    EXPECT_EQ(WebConfig::Instance().GetPatchServerUrls(), (std::vector<std::string>{"b", "c"}));
    // A list that is present but empty replaces the default "Chinese"; defaults apply to absent
    // members.
    EXPECT_TRUE(WebConfig::Instance().languages.empty());

    krel::test::TempDir dir;
    EXPECT_FALSE(WebConfig::Init(dir.Write("bad.json", "[1")));
    EXPECT_EQ(WebConfig::jsonFile(), text);  // a bad file keeps the singleton
    EXPECT_TRUE(WebConfig::Init(dir.Write("good.json", R"({"config_type": "beta"})")));
    EXPECT_EQ(WebConfig::Instance().config_type, "beta");
    // The singleton still holds the "beta" file, so it is cleared for the tests that follow.
    WebConfig::ResetForTests();
}

TEST(RandomString, LengthAlphabetAndCoverage) {
    // A length of 0 or less gives no string, not an empty one. An empty alphabet with a positive
    // length is an error and throws.
    EXPECT_FALSE(StartUpUtility::GetRandomString("ab", 0, true, true, true, true));
    EXPECT_FALSE(StartUpUtility::GetRandomString("ab", -1, false, false, false, false));
    auto ab = StartUpUtility::GetRandomString("ab", 8, false, false, false, false);
    ASSERT_TRUE(ab);
    ASSERT_EQ(ab->size(), 8u);
    for (char c : *ab) EXPECT_TRUE(c == 'a' || c == 'b');
    EXPECT_THROW(StartUpUtility::GetRandomString("", 3, false, false, false, false), std::invalid_argument);

    // Every character of the full alphabet shows up; nothing else does.
    std::string alphabet = "qwertyuiop0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The codes 33 to 126 are 94 characters, of which 62 are letters and digits. The other 32,
    // added to the 10 custom and 62 listed characters, make the 104 checked below.
    for (char c = 33; c <= 126; ++c)
        if (!std::isalnum(static_cast<unsigned char>(c))) alphabet += c;
    ASSERT_EQ(alphabet.size(), 104u);
    // At 20000 draws from 104 entries each one is expected about 190 times, so a character that
    // never appears points to a wrong alphabet, not to chance.
    const auto many = StartUpUtility::GetRandomString("qwertyuiop", 20000, true, true, true, true);
    std::set<char> seen(many->begin(), many->end());
    EXPECT_EQ(seen, std::set<char>(alphabet.begin(), alphabet.end()));

    // Multi-byte letters are drawn whole.
    const auto wide = StartUpUtility::GetRandomString("\xC3\xA9\xE4\xB8\xAD", 50, false, false, false, false);
    // Walks the result one letter at a time, two or three bytes each. A letter cut in the middle
    // would match neither pattern and stop the test.
    for (size_t i = 0; i < wide->size();) {
        const bool two = wide->compare(i, 2, "\xC3\xA9") == 0;
        ASSERT_TRUE(two || wide->compare(i, 3, "\xE4\xB8\xAD") == 0);
        i += two ? 2 : 3;
    }
}

TEST(RandomString, DuplicatesWeighTwice) {
    // "aab": a at two positions is drawn about twice as often as b.
    const auto text = StartUpUtility::GetRandomString("aab", 30000, false, false, false, false);
    const auto as = std::count(text->begin(), text->end(), 'a');
    // The standard error of this share is about 0.003 for 30000 draws, so a tolerance of 0.02
    // leaves chance failures very unlikely yet clearly separates 2/3 from the 1/2 of an alphabet
    // without duplicates.
    EXPECT_NEAR(double(as) / 30000.0, 2.0 / 3.0, 0.02);
}

// Returns what the command wrote to standard output, or an empty string if the pipe cannot be
// opened. The exit status is not passed on, so callers check the text itself.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Reads two digits per byte, so "0aff" gives 10 and 255. A last single digit is ignored, and a
// pair that does not start with a hex digit makes stoi throw.
std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(PublicKey, PemToXmlWithAndWithoutHeaders) {
    krel::test::TempDir dir;
    const std::string key = (dir.path() / "k.pem").string();
    const std::string pub = (dir.path() / "p.pem").string();
    Shell("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out " + key + " 2>/dev/null");
    Shell("openssl pkey -in " + key + " -pubout -out " + pub + " 2>/dev/null");
    std::string modulus = Shell("openssl rsa -pubin -in " + pub + " -noout -modulus 2>/dev/null");
    ASSERT_TRUE(modulus.starts_with("Modulus=")) << modulus;
    // Drops the eight characters of "Modulus=" and everything from the line end on, leaving bare
    // hex digits for FromHex.
    modulus = modulus.substr(8, modulus.find_first_of("\r\n") - 8);
    // The expected XML is built from the modulus that openssl reports, so the conversion is
    // checked against an independent reading of the same key.
    const std::string want = "<RSAKeyValue><Modulus>" + KrelGame::Utilities::Base64::Encode(FromHex(modulus)) +
                             "</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>";

    const std::string pem = Shell("cat " + pub);
    EXPECT_EQ(StartUpUtility::PublicKeyPemToXml(pem), want);
    // The bare Base64 body, in one line, as a server sends it.
    std::string body;
    // Joins every line that does not start with dashes. If the last line has no newline, end
    // becomes the size of the text and the loop stops after it.
    for (size_t start = 0; start < pem.size();) {
        size_t end = pem.find('\n', start);
        if (end == std::string::npos) end = pem.size();
        const std::string line = pem.substr(start, end - start);
        if (!line.starts_with("-----")) body += line;
        start = end + 1;
    }
    EXPECT_EQ(StartUpUtility::PublicKeyPemToXml(body), want);
    // The 27 characters are the 26 of the header line and its newline, which PublicKeyFormat has
    // to add to the bare body.
    EXPECT_EQ(StartUpUtility::PublicKeyFormat(body).substr(0, 27), "-----BEGIN PUBLIC KEY-----\n");

    // An elliptic curve key is well-formed PEM but not RSA, so it gets past the text format and
    // must be refused by its key type.
    Shell("openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out " + key + " 2>/dev/null");
    const std::string ec = Shell("openssl pkey -in " + key + " -pubout 2>/dev/null");
    // An empty result would silently repeat the empty-string case below instead of testing the
    // other key type.
    ASSERT_FALSE(ec.empty());
    // All four inputs must end in the same exception and text: the wrong key type, plain words,
    // nothing, and a body cut in half.
    for (const std::string& bad : {ec, std::string("not a key"), std::string(""), body.substr(0, body.size() / 2)}) {
        try {
            StartUpUtility::PublicKeyPemToXml(bad);
            // Records the failure and goes on, so the remaining inputs are still tried.
            ADD_FAILURE() << bad;
        } catch (const PublicKeyFormatError& e) {
            EXPECT_STREQ(e.what(), "Public key format is incorrect");
        }
    }
}

TEST(PackageIdentity, VersionCodeFromBridge) {
    engine::Platform::ResetForTests();
    EXPECT_EQ(StartUpUtility::GetVersionCodeOrBuildNumber(), "1");
    // The setting has the form android:class/method=value; without the slash it is refused, as
    // checked below.
    engine::Platform::ApplySetting("android:android.content.pm.PackageInfo/versionCode=42");
    EXPECT_EQ(AndroidNativeCode::GetVersionCode(), 42);
    engine::Platform::ApplySetting("android:android.content.pm.PackageInfo/versionCode=4x");
    // "4x" is not read as 4: a value that is not wholly a number gives 0, the same as a removed
    // answer.
    EXPECT_EQ(AndroidNativeCode::GetVersionCode(), 0);
    engine::AndroidBridge::RemoveAnswer(engine::AndroidBridge::kPackageInfoClass, engine::AndroidBridge::kVersionCodeMethod);
    EXPECT_EQ(AndroidNativeCode::GetVersionCode(), 0);
    EXPECT_THROW(engine::Platform::ApplySetting("android:noslash=1"), engine::PlatformSettingError);
    // The refused setting made no bridge call, so the last one recorded is still the version
    // query.
    EXPECT_EQ(engine::AndroidBridge::Calls().back().method, "versionCode");
    engine::Application::SetIdentifier("com.krel.app");
    EXPECT_EQ(StartUpUtility::Identifier(), "com.krel.app");
    engine::Platform::ResetForTests();
}

}  // namespace
