/*
 * Checks the choice of language and voice and the lookup of texts, which are set up in two stages.
 * Stage one takes the language configs and the allowed lists, weighs the saved choice against the
 * device language, and saves the result. Stage two reads the string tables of a pack through the
 * resource system, so that system must be running first. Module, preferences and resource system
 * are static, so each test starts and ends with a reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/startup/ClientMain.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/startup/language/LanguageModule.h"
#include "client/startup/language/LanguageService.h"
#include "client/startup/language/LanguageText.h"
#include "client/startup/language/TextFinder.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichLabel.h"
#include "PackagedFixture.h"

using namespace KrelGame::Language;
using engine::LogType;
using engine::SystemLanguage;

namespace {

LanguageConfig Config(SystemLanguage language, std::string variant, std::string vo,
                      std::vector<std::string> texts = {}) {
    LanguageConfig c;
    c.Language = language;
    c.Display = engine::SystemLanguageName(language);
    c.VariantName = std::move(variant);
    c.DefaultVoVariant = std::move(vo);
    c.BundleStringList = std::move(texts);
    return c;
}

// The double backslashes put a backslash and an n into the text, not a line break; the module
// converts them on lookup. The text "x\\" ends in a lone backslash to test the end of the string.
// Japanese has no texts.
LanguageConfigGroup Group() {
    return {{Config(SystemLanguage::Chinese, "cn", "vo_cn", {"确定", "a\\nb"}),
             Config(SystemLanguage::English, "en", "vo_en", {"OK", "line\\none", "x\\"}),
             Config(SystemLanguage::Japanese, "jp", "vo_jp")}};
}

class LanguageTest : public krel::test::PackagedFixture {
protected:
    void SetUp() override {
        PackagedFixture::SetUp();
        // Stage one saves the language it picks, and a saved language wins over the device, so
        // preferences left from another test would decide this one.
        engine::PlayerPrefs::ResetForTests();
        LanguageModule::ResetForTests();
        LanguageService::Clear();
    }
    void TearDown() override {
        for (auto* b : engine::AssetBundle::GetAllLoadedAssetBundles()) b->Unload(true);
        LanguageModule::ResetForTests();
        engine::PlayerPrefs::ResetForTests();
        KrelGame::AssetBundleModule::AssetBundleLoad::ResetForTests();
        KrelGame::AssetBundleModule::AssetBundleManager::ResetForTests();
        KrelGame::Resource::ResourceModule::ResetForTests();
        PackagedFixture::TearDown();
    }
    // The pack as packaged content, read through the resource system as the client starts it.
    void UsePackaged(const std::string& pack) {
        // Hides the fixture's method of the same name: it sets the folder through that one, then
        // starts the resource system and steps frames until the ready callback has run.
        PackagedFixture::UsePackaged(pack);
        bool ready = false;
        KrelGame::StartPackagedResources([&ready] { ready = true; });
        ASSERT_TRUE(loop().StepUntil([&ready] { return ready; }, 20)) << "the resource system did not start";
    }
    LanguageModule& M() { return LanguageModule::Instance(); }
    // The device language is set before Init1, which takes it into account when no language is
    // saved. The default voices cover the default voices of Chinese and English, so no error about
    // them is logged.
    void StageOne(SystemLanguage device, std::vector<std::string> allowed, std::vector<std::string> vo = {"vo_cn", "vo_en"}) {
        engine::Application::SetSystemLanguage(device);
        M().Init1(Group(), AllowedLanguage{std::move(allowed), std::move(vo)});
    }
    void StageTwo() {
        UsePackaged("plain");
        // Each row ends with a lookup type and its file, and NONAME has no file on purpose. The
        // group is a local that is gone when lookups run, so Init2 must not keep a pointer to it.
        LanguageStringGroup strings{"final_en", {{"", "COMMON", "common_en"}, {"", "HINT", "hint_en"},
                                                {"", "EMPTY", "empty_en"}, {"", "BROKEN", "broken_en"},
                                                {"", "NONAME", ""}}};
        M().Init2(&strings);
    }
};

// Simplified Chinese matches the Chinese config, while Traditional Chinese and Korean match none
// and end at English, which heads the allowed list although Chinese heads the group.
TEST_F(LanguageTest, FirstChoiceByDeviceLanguage) {
    struct Case {
        SystemLanguage device;
        const char* want;
    };
    const Case cases[] = {{SystemLanguage::ChineseSimplified, "Chinese"},
                          {SystemLanguage::ChineseTraditional, "English"},
                          {SystemLanguage::Chinese, "Chinese"},
                          {SystemLanguage::Korean, "English"}};
    for (const auto& c : cases) {
        // Both resets are needed in each round, or the language saved by the round before would
        // win over the device.
        engine::PlayerPrefs::ResetForTests();
        LanguageModule::ResetForTests();
        StageOne(c.device, {"English", "Chinese"});
        EXPECT_EQ(M().LanguageName(), c.want) << engine::SystemLanguageName(c.device);
        EXPECT_EQ(engine::PlayerPrefs::GetString(LanguageModule::ClientLanguageTypeKey), c.want);
    }
    // The answer is a position in the allowed list: Chinese is 1 after English at 0. Japanese
    // gives -1 because it is in the group but not allowed.
    EXPECT_EQ(M().IsSupport(SystemLanguage::ChineseSimplified), 1);
    EXPECT_EQ(M().IsSupport(SystemLanguage::Japanese), -1);
}

TEST_F(LanguageTest, SavedLanguageWinsWhenAllowed) {
    // The saved value must be in place before stage one runs; the device says English, so only the
    // saved choice can lead to Chinese.
    engine::PlayerPrefs::SetString(LanguageModule::ClientLanguageTypeKey, "Chinese");
    StageOne(SystemLanguage::English, {"English", "Chinese"});
    EXPECT_EQ(M().LanguageName(), "Chinese");
    EXPECT_EQ(M().Variant(), "cn");

    // Not allowed: the current language stays and only the line is written.
    log->Clear();
    M().SetSavedLanguage("Japanese");
    EXPECT_EQ(M().LanguageName(), "Chinese");
    EXPECT_TRUE(log->Has("[LanguageModule]找不到有效的语言配置：Japanese"));
    EXPECT_FALSE(log->HasPart("系统语言"));
}

TEST_F(LanguageTest, AllowedListEdgeCases) {
    StageOne(SystemLanguage::English, {});  // no "languages": Chinese alone
    ASSERT_EQ(M().SupportList().size(), 1u);
    EXPECT_EQ(M().LanguageName(), "Chinese");
    LanguageModule::ResetForTests();
    // The exception is caught by hand so that its text can be compared. French is allowed here but
    // has no entry in the group, which stops stage one.
    try {
        StageOne(SystemLanguage::English, {"English", "French"});
        FAIL();
    } catch (const LanguageError& e) {
        EXPECT_STREQ(e.what(), "[LanguageModule]配置了不支持的语言：French");
    }
    // A default voice outside the allowed voices is only logged.
    LanguageModule::ResetForTests();
    log->Clear();
    StageOne(SystemLanguage::English, {"English"}, {});
    EXPECT_TRUE(log->Has(LogType::Error, "[LanguageModule] English的默认语音变体vo_en，不在可支持列表中！！"));
    EXPECT_EQ(M().VoVariant(), "vo_en");
}

// The list is read from the scratch folder while frames step, so the callback may come several
// frames later. Both passes therefore poll the flag, at most 2000 times.
TEST_F(LanguageTest, AsyncStageOneReadsThePackagedList) {
    WritePackaged("allowed_language.json", R"({"languages": ["Japanese", "English"], "voVariants": ["vo_jp"]})");
    bool done = false;
    M().Init1Async(Group(), [&] { done = true; });
    for (int i = 0; i < 2000 && !done; ++i) {
        Step(0.0);
        std::this_thread::yield();
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(M().LanguageName(), "Japanese");
    EXPECT_EQ(M().SupportVoList(), std::vector<std::string>{"vo_jp"});

    // A failed read: stage 1 with the defaults, after an error line, and the callback still runs.
    LanguageModule::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    // With the file gone, the second pass ends at Chinese, the same result as an empty list of
    // allowed languages.
    std::filesystem::remove(engine::Application::streamingAssetsPath() + "/allowed_language.json");
    done = false;
    M().Init1Async(Group(), [&] { done = true; });
    for (int i = 0; i < 2000 && !done; ++i) {
        Step(0.0);
        std::this_thread::yield();
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(M().LanguageName(), "Chinese");
}

// English has three texts, so 0 to 2 are valid. 3 is one past the end and -1 lies before the
// start; both give ERROR_TEXT and do not throw.
TEST_F(LanguageTest, BundleStrings) {
    engine::PlayerPrefs::SetString(LanguageModule::ClientLanguageTypeKey, "English");
    StageOne(SystemLanguage::English, {"English"});
    EXPECT_EQ(M().GetBundleString(0), "OK");
    EXPECT_EQ(M().GetBundleString(1), "line\none");
    EXPECT_EQ(M().GetBundleString(2), "x\\");
    for (int32_t bad : {3, -1}) EXPECT_EQ(M().GetBundleString(bad), "ERROR_TEXT");
    EXPECT_TRUE(log->Has(LogType::Warning, "[LanguageModule]Bundle String ID不存在：3，语言：English"));
}

// True means that the saved voice changed. Repeating the current voice gives false without a
// change, and so does a voice outside the allowed list, which also logs an error. An empty string
// removes the saved key, and the voice falls back to the default of the language, vo_en.
TEST_F(LanguageTest, VoiceChoice) {
    StageOne(SystemLanguage::English, {"English"}, {"vo_en", "vo_cn"});
    EXPECT_FALSE(M().SetSavedVo(std::nullopt));  // same as the current (none)
    EXPECT_TRUE(M().SetSavedVo("vo_cn"));
    EXPECT_EQ(M().VoVariant(), "vo_cn");
    EXPECT_EQ(engine::PlayerPrefs::GetString(LanguageModule::ClientVoTypeKey), "vo_cn");
    EXPECT_FALSE(M().SetSavedVo("vo_cn"));
    EXPECT_FALSE(M().SetSavedVo("vo_xx"));
    EXPECT_TRUE(log->Has(LogType::Error, "[LanguageModule] 设置了不支持的语音变体，无法保存：vo_xx"));
    EXPECT_TRUE(M().SetSavedVo(""));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(LanguageModule::ClientVoTypeKey));
    EXPECT_EQ(M().VoVariant(), "vo_en");
}

// These lookups search the whole group and not the allowed list: only English is allowed, yet
// Japanese is found. The unused variants are those of all other entries. For a name outside the
// group FindVariant gives nothing, while GetUnusedVariant throws.
TEST_F(LanguageTest, Variants) {
    StageOne(SystemLanguage::English, {"English"});
    EXPECT_EQ(M().FindVariant("Japanese"), "jp");
    EXPECT_FALSE(M().FindVariant("German"));
    EXPECT_EQ(M().GetUnusedVariant("English"), (std::set<std::string>{"cn", "jp"}));
    EXPECT_THROW(M().GetUnusedVariant("German"), LanguageError);
    EXPECT_THROW(M().GetUnusedVariant("Klingon"), LanguageError);
}

// Repeated ids, here hello and 7, are logged and skipped without ending the read, so a row behind
// them still arrives. A key with no row comes back as itself, both before and after stage two.
TEST_F(LanguageTest, FinalStringsFirstRowOfAKeyWins) {
    StageOne(SystemLanguage::English, {"English"});
    EXPECT_EQ(M().GetLanguageText("hello"), "hello");  // before stage 2: the key
    StageTwo();
    EXPECT_EQ(M().GetLanguageText("hello"), "Hello");
    EXPECT_EQ(M().GetLanguageText("after"), "still read");
    EXPECT_EQ(M().GetLanguageText("nothing"), "nothing");
    EXPECT_TRUE(log->Has(LogType::Error, "[ReadFinalTextAsset]string/final_en error,id:hello"));
    EXPECT_TRUE(log->Has(LogType::Error, "[ReadFinalTextAsset]string/final_en error,id:7"));
}

TEST_F(LanguageTest, ConfigStrings) {
    StageOne(SystemLanguage::English, {"English"});
    StageTwo();
    // Row 1 holds a text that is itself a key of the final strings, so it is looked up once more
    // and gives Word. Row 5 matches no such key and is returned as written.
    EXPECT_EQ(M().GetConfigString("COMMON", 1), "Word");  // a final-string key
    EXPECT_EQ(M().GetConfigString("COMMON", 5), "plain five");
    EXPECT_EQ(M().GetConfigString("COMMON", 9), "ERROR_TEXT");
    EXPECT_TRUE(log->Has(LogType::Warning, "[LanguageModule]在string config:COMMON 里找不到id: 9"));
    EXPECT_EQ(M().GetConfigString("UNKNOWN", 1), "ERROR_TEXT");
    EXPECT_TRUE(log->Has(LogType::Warning, "[LanguageModule]找不到string配置表 config类型 : UNKNOWN"));
    EXPECT_EQ(M().GetConfigString("NONAME", 1), "ERROR_TEXT");

    // A repeated id in row 3 fails its load; rows 1 and 2 stay for later lookups.
    EXPECT_THROW(M().GetConfigStringOrThrow("HINT", 1), LanguageError);
    EXPECT_TRUE(log->Has(LogType::Error, "[LanguageModule]normal/hint_en 格式错误, id：1"));
    EXPECT_EQ(M().GetConfigString("HINT", 2), "second");
    EXPECT_EQ(M().GetConfigString("HINT", 4), "ERROR_TEXT");

    // Empty file: the lookup fails (native callers: ERROR_TEXT); a table that does not parse: warning.
    EXPECT_EQ(M().GetConfigString("EMPTY", 1), "ERROR_TEXT");
    EXPECT_TRUE(log->Has(LogType::Error, "[LanguageModule]string config文件为空或不存在：normal/empty_en"));
    // The empty table fails again on a second lookup, since nothing was kept from the first. The
    // thrown text has two colons before the path where the logged one has one, so the two cannot
    // share a constant.
    try {
        M().GetConfigStringOrThrow("EMPTY", 1);
        FAIL();
    } catch (const LanguageError& e) {
        EXPECT_STREQ(e.what(), "[LanguageModule]string config文件为空或不存在：:normal/empty_en");
    }
    EXPECT_EQ(M().GetConfigString("BROKEN", 1), "ERROR_TEXT");
    EXPECT_TRUE(log->Has(LogType::Error, "解析配置表失败：normal/broken_en"));
    EXPECT_TRUE(log->Has(LogType::Warning, "[LanguageModule]找不到string config类型 : BROKEN"));

    // The service's shortcuts read the COMMON and HINT tables of the same module, so they return
    // what the direct lookups above gave.
    EXPECT_EQ(LanguageService::Instance().GetLanguageCommonText(5), "plain five");
    EXPECT_EQ(LanguageService::Instance().GetLanguageHintText(2), "second");

    // Stage 2 again forgets the loaded tables.
    StageTwo();
    EXPECT_TRUE(M().StringConfigDict().empty());
}

TEST_F(LanguageTest, Formatting) {
    StageOne(SystemLanguage::English, {"English"});
    StageTwo();
    // With parameters, the type serves as a final-string key and the id becomes the first
    // argument: pair, 3 and a give 3-a. With an empty list, as in the last check, it is a plain
    // table lookup.
    EXPECT_EQ(M().GetConfigStringWithParam("pair", 3, {std::string("a")}), "3-a");
    EXPECT_EQ(LanguageService::Instance().GetLanguageTextWithParam("pair", {int64_t(1), 2.5}), "1-2.5");
    // A format that cannot be filled does not throw. It returns a red text that names the key, and
    // the log line adds the parameters.
    EXPECT_EQ(M().GetLanguageTextWithParam("bad2", {std::string("only")}),
              "<color=red>GetLanguageTextWithParam Error:bad2</color>");
    EXPECT_TRUE(log->HasPart("GetLanguageTextWithParam Error:bad2, ["));
    EXPECT_EQ(M().GetConfigStringWithParam("COMMON", 5, {}), "plain five");
}

// A null group, a group without a final string and a missing file are only logged, but a type
// listed twice throws. The pack is opened midway because the first two calls fail before they need
// any file.
TEST_F(LanguageTest, Init2Errors) {
    M().Init2(nullptr);
    EXPECT_TRUE(log->Has(LogType::Error,
                         "[LanguageModule] Init2 languageStringGroup can not be empty or null,please call Init1 first"));
    LanguageStringGroup noFinal;
    M().Init2(&noFinal);
    EXPECT_TRUE(log->Has(LogType::Error, "[LanguageModule] FinalString can not be empty or null !!!"));
    UsePackaged("plain");
    LanguageStringGroup missing{"absent", {}};
    M().Init2(&missing);
    EXPECT_TRUE(log->Has(LogType::Error, "Localization Files Not Found :string/absent"));
    LanguageStringGroup twice{"final_en", {{"", "A", "x"}, {"", "A", "y"}}};
    EXPECT_THROW(M().Init2(&twice), LanguageError);
}

// The components get ID and Type after they are added and their text only during the step, so the
// values must be set in between. With both label kinds on one object the rich one is filled and
// the other stays empty. ID -1 leaves its label alone, and an object without a label logs an
// error.
TEST_F(LanguageTest, LabelsGetTheirText) {
    StageOne(SystemLanguage::English, {"English"});
    StageTwo();
    TextFinder::Inst();
    auto* rich = engine::GameObject::Create("rich");
    rich->AddComponent<engine::Label>();
    rich->AddComponent<engine::RichLabel>();
    auto* text = rich->AddComponent<LanguageText>();
    text->ID = 5;
    text->Type = "COMMON";
    auto* plain = engine::GameObject::Create("plain");
    plain->AddComponent<engine::Label>();
    auto* untouched = plain->AddComponent<LanguageText>();
    untouched->ID = -1;
    auto* none = engine::GameObject::Create("none");
    auto* lost = none->AddComponent<LanguageText>();
    lost->ID = 1;
    lost->Type = "COMMON";
    Step();
    EXPECT_EQ(rich->GetComponent<engine::RichLabel>()->text(), "plain five");
    EXPECT_EQ(rich->GetComponent<engine::Label>()->text(), "");
    EXPECT_EQ(plain->GetComponent<engine::Label>()->text(), "");
    EXPECT_EQ(text->Localization, &M());
    EXPECT_TRUE(log->Has(LogType::Error, "Can not find text component"));
    // Setting a text directly ignores the component's ID of -1, which kept the same label empty
    // during the step.
    TextFinder::Inst().SetText(plain, "direct");
    EXPECT_EQ(plain->GetComponent<engine::Label>()->text(), "direct");
}

TEST_F(LanguageTest, ConfigBytesByTheConfigBundleRule) {
    UsePackaged("plain");
    auto bytes = KrelGame::Resource::ResourceModule::LoadMultiVersionConfigBytes("normal/common_en");
    ASSERT_TRUE(bytes);
    // The loader returns the raw bytes of the table, so the test searches them for a known text
    // and does not parse rows.
    EXPECT_NE(std::string(bytes->begin(), bytes->end()).find("plain five"), std::string::npos);
    // An unknown file in a known folder and an unknown folder both give an empty result, not an
    // exception.
    EXPECT_FALSE(KrelGame::Resource::ResourceModule::LoadMultiLngConfigBytes("normal/none"));
    EXPECT_FALSE(KrelGame::Resource::ResourceModule::LoadMultiLngConfigBytes("nofolder/x"));
}

}  // namespace
