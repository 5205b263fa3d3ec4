// The small native helpers that scripts and native code use directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "client/script/Utility/DailyFlag.h"
#include "client/script/Utility/HelperSettings.h"
#include "client/script/Utility/KrelBehaviour.h"
#include "client/script/Utility/PlayerPrefsX.h"
#include "client/script/Utility/QuorlNativeExtensions.h"
#include "client/script/Utility/QuorlWebRequestHelper.h"
#include "client/script/Utility/UpdateBehaviour.h"
#include "client/script/Utility/UtilityHelp.h"
#include "client/script/Utility/WordFilter.h"
#include "client/script/Utility/WordMatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tools/httpserver/HttpServer.h"

namespace krel::test {
namespace {

class NativeHelpersTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::PlayerPrefs::ResetForTests();
        HelperSettings::ResetForTests();
        WordFilter::ResetForTests();
    }
    void TearDown() override {
        WordFilter::ResetForTests();
        HelperSettings::ResetForTests();
        engine::PlayerPrefs::ResetForTests();
        EngineFixture::TearDown();
    }
    static std::optional<std::vector<uint8_t>> Bytes(std::string_view text) {
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    // Local midnight of the day after the clock's current local day, plus `extra` seconds.
    void ToNextMidnight(double extra) {
        const int64_t local = engine::Clock::Current().LocalMillis();
        const int64_t next = (local / 86400000 + 1) * 86400000;
        clock->Advance(double(next - local) / 1000.0 + extra);
    }
};

TEST_F(NativeHelpersTest, KrelBehaviourRelaysEnableDisableDestroyToEveryListener) {
    auto* go = engine::GameObject::Create("relay");
    auto* relay = go->AddComponent<KrelBehaviour>();
    std::vector<std::string> seen;
    auto enable = relay->AddEnableListener([&](engine::GameObject* o) { seen.push_back("enable:" + o->name()); });
    relay->AddDisableListener([&](engine::GameObject* o) { seen.push_back("disable:" + o->name()); });
    relay->AddDisableListener([&](engine::GameObject*) { throw std::runtime_error("listener fault"); });
    relay->AddDisableListener([&](engine::GameObject*) { seen.push_back("disable2"); });
    relay->AddDestroyListener([&](engine::GameObject* o) { seen.push_back("destroy:" + o->name()); });
    EXPECT_EQ(relay->AddEnableListener(nullptr), 0u);
    relay->RemoveEnableListener(12345);  // unknown handle: nothing happens

    go->SetActive(false);
    go->SetActive(true);
    relay->RemoveEnableListener(enable);
    go->SetActive(false);
    go->SetActive(true);
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(seen, (std::vector<std::string>{"disable:relay", "disable2", "enable:relay", "disable:relay", "disable2",
                                              "disable:relay", "disable2", "destroy:relay"}));
    EXPECT_TRUE(log->HasPart("listener fault"));
}

engine::Routine CountFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_await engine::WaitForSeconds{0.0f};
    }
}

TEST_F(NativeHelpersTest, KrelBehaviourRoutinesEndWithTheirObject) {
    auto* go = engine::GameObject::Create("host");
    auto* relay = go->AddComponent<KrelBehaviour>();
    int frames = 0;
    engine::RoutineHandle h = relay->StartCoroutine(CountFrames(&frames));
    Step(0.1, 3);
    const int counted = frames;
    EXPECT_GE(counted, 3);
    engine::Object::Destroy(go);
    Step(0.1, 3);
    EXPECT_LE(frames, counted + 1);
    EXPECT_TRUE(h.IsDone());
}

TEST_F(NativeHelpersTest, ExtensionRoutinesRunOnTheObjectsRelayAndNeedAnActiveObject) {
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    int frames = 0;
    EXPECT_FALSE(QuorlNativeExtensions::StartCoroutine(nullptr, CountFrames(&frames)).IsRunning());
    parent->SetActive(false);
    EXPECT_FALSE(QuorlNativeExtensions::StartCoroutine(child, CountFrames(&frames)).IsRunning()) << "inactive in the hierarchy";
    parent->SetActive(true);
    child->SetActive(false);
    EXPECT_FALSE(QuorlNativeExtensions::StartCoroutine(child, CountFrames(&frames)).IsRunning()) << "inactive itself";
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(child->GetComponent<KrelBehaviour>(), nullptr);
    child->SetActive(true);
    engine::RoutineHandle h = QuorlNativeExtensions::StartCoroutine(child, CountFrames(&frames));
    EXPECT_TRUE(h.IsRunning());
    ASSERT_NE(child->GetComponent<KrelBehaviour>(), nullptr);
    QuorlNativeExtensions::StartCoroutine(child, CountFrames(&frames));
    EXPECT_EQ(child->GetComponents<KrelBehaviour>().size(), 1u) << "one relay per object";
    Step(0.1, 2);
    engine::Object::Destroy(child);
    Step(0.1, 1);
    EXPECT_TRUE(h.IsDone());

    EXPECT_EQ(QuorlNativeExtensions::Assign(engine::Vector2(1, 2), 5, 1), engine::Vector2(1, 5));
    EXPECT_EQ(QuorlNativeExtensions::Assign(engine::Vector3(1, 2, 3), 7, 2), engine::Vector3(1, 2, 7));
    try {
        QuorlNativeExtensions::Assign(engine::Vector2(), 1, 2);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid Vector2 index!");
    }
    try {
        QuorlNativeExtensions::Assign(engine::Vector3(), 1, -1);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid Vector3 index!");
    }
}

TEST_F(NativeHelpersTest, MatcherFindsEveryWordAndMasksWholeCharacters) {
    WordMatcher m;
    for (const char* w : {"he", "she", "hers", "坏蛋", "", "abc"}) m.AddKey(w);
    EXPECT_EQ(m.WordCount(), 5u);
    struct Case {
        const char* text;
        bool bad;
        const char* masked;
    } cases[] = {
        {"", false, ""},
        {"ushers", true, "u*****"},      // she, he and hers overlap: one mask per character
        {"ab", false, "ab"},
        {"xabcx", true, "x***x"},
        {"你是坏蛋吗", true, "你是**吗"},  // two characters, two masks
        {"坏", false, "坏"},
        {"HE", false, "HE"},              // exact bytes
        {"\xff\xfe", false, "\xff\xfe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m.HasBadWord(c.text), c.bad) << c.text;
        EXPECT_EQ(m.Replace(c.text, '*'), c.masked) << c.text;
    }
    // Words added after a search count at the next one.
    m.AddKey("ab");
    EXPECT_TRUE(m.HasBadWord("ab"));
}

TEST_F(NativeHelpersTest, WordFilterLoadsTablesAndAnswersSafelyWhenUnloaded) {
    WordFilter* f = WordFilter::Instance();
    EXPECT_FALSE(f->HasFilterWord("bad"));
    EXPECT_EQ(f->Filter("bad", '*'), "bad");
    EXPECT_TRUE(log->HasPart("[WordFilter]HasFilterWord before the word tables are loaded"));

    EXPECT_TRUE(f->Initialize(Bytes(R"([["id","string"],[1,"bad"],[2,"坏"]])"),
                              Bytes(R"([["id","from","to"],[1,"0x41","5A"],[2,"4e00","9fa5"]])")));
    EXPECT_TRUE(f->HasFilterWord("so bad"));
    EXPECT_EQ(f->Filter("a bad 坏 day", '#'), "a ### # day");
    struct {
        const char* text;
        bool nontext;
    } ranges[] = {{"", false}, {"ABC", false}, {"AB中", false}, {"ABc", true}, {"A B", true}, {"😀", true}};
    for (const auto& r : ranges) EXPECT_EQ(f->HasNontext(r.text), r.nontext) << r.text;

    // Release drops the words, not the code ranges.
    WordFilter::Release();
    EXPECT_FALSE(WordFilter::Exists());
    EXPECT_FALSE(f->HasFilterWord("bad"));
    EXPECT_TRUE(f->HasNontext("abc"));
    EXPECT_FALSE(f->HasNontext("ABC"));
}

TEST_F(NativeHelpersTest, WordFilterKeepsRowsReadBeforeABadRow) {
    WordFilter* f = WordFilter::Instance();
    EXPECT_FALSE(f->Initialize(Bytes(R"([["id","string"],[1,"bad"],[2,7],[3,"worse"]])"),
                               Bytes(R"([["id","from","to"],[1,"41","5A"]])")));
    EXPECT_TRUE(log->HasPart("string/BadWords row 2 holds no text"));
    EXPECT_TRUE(f->HasFilterWord("bad"));
    EXPECT_FALSE(f->HasFilterWord("worse"));

    EXPECT_FALSE(f->Initialize(Bytes(R"([["id","string"],[1,"x"]])"),
                               Bytes(R"([["id","from","to"],[1,"41","5A"],[2,"zz","5A"]])")));
    EXPECT_TRUE(log->HasPart("holds no hexadecimal code: zz"));
    ASSERT_EQ(f->CodeRanges().size(), 1u);
    EXPECT_FALSE(f->Initialize(Bytes("not json"), std::nullopt));
    EXPECT_FALSE(f->Initialize(Bytes(R"([["id","text"],[1,"x"]])"), Bytes("[]")));
    EXPECT_TRUE(log->HasPart("has no column \"string\""));
    EXPECT_FALSE(f->Initialize(std::nullopt, std::nullopt));
    EXPECT_TRUE(log->HasPart("string/BadWords is missing"));
}

TEST_F(NativeHelpersTest, PlayerPrefsXJsonValuesAndTheirFailures) {
    PlayerPrefsX::Set("k", nlohmann::json{{"a", 1}, {"b", {1, 2}}});
    EXPECT_EQ(PlayerPrefsX::GetString("k"), R"({"a":1,"b":[1,2]})");
    EXPECT_EQ(*PlayerPrefsX::Get("k"), (nlohmann::json{{"a", 1}, {"b", {1, 2}}}));
    EXPECT_FALSE(PlayerPrefsX::Get("absent"));
    EXPECT_FALSE(log->HasPart("PlayerPrefsX取值出错"));
    PlayerPrefsX::SetString("empty", "");
    EXPECT_FALSE(PlayerPrefsX::Get("empty"));
    EXPECT_TRUE(log->Has(engine::LogType::Error, "PlayerPrefsX取值出错，存在key：[empty]但是取到的值为空string！"));
    PlayerPrefsX::SetString("broken", "{nope");
    EXPECT_FALSE(PlayerPrefsX::Get("broken"));
    EXPECT_TRUE(log->Has(engine::LogType::Error, "PlayerPrefsX取值出错，key:[broken], value:[{nope]"));
    PlayerPrefsX::SetInt("n", 5);
    EXPECT_EQ(PlayerPrefsX::GetInt("n", 1), 5);
    EXPECT_EQ(PlayerPrefsX::GetInt("m", 1), 1);
    PlayerPrefsX::DeleteKey("n");
    EXPECT_FALSE(PlayerPrefsX::HasKey("n"));
}

TEST_F(NativeHelpersTest, NewDayByStoredTicks) {
    clock->SetLocalOffsetMinutes(480);
    EXPECT_TRUE(PlayerPrefsX::ChecIsNewDayByKey("day"));
    PlayerPrefsX::SaveNowTickByKey("day");
    EXPECT_EQ(PlayerPrefsX::GetString("day"), std::to_string(PlayerPrefsX::NowTicks()));
    EXPECT_FALSE(PlayerPrefsX::ChecIsNewDayByKey("day"));
    ToNextMidnight(-1);
    EXPECT_FALSE(PlayerPrefsX::ChecIsNewDayByKey("day"));
    clock->Advance(1.001);
    EXPECT_TRUE(PlayerPrefsX::ChecIsNewDayByKey("day"));
    PlayerPrefsX::SetString("day", "12ab");
    EXPECT_FALSE(PlayerPrefsX::ChecIsNewDayByKey("day"));
}

TEST_F(NativeHelpersTest, DailyFlagComparesTheWholeLocalDate) {
    clock->SetLocalOffsetMinutes(-300);
    EXPECT_FALSE(DailyFlag::HasFlag("f"));
    DailyFlag::SetFlag("f");
    EXPECT_EQ(PlayerPrefsX::GetString("f"), DailyFlag::Today());
    EXPECT_EQ(PlayerPrefsX::GetString("f").size(), 10u);
    EXPECT_TRUE(DailyFlag::HasFlag("f"));
    const uint64_t remained = DailyFlag::ZeroClickRemained();
    EXPECT_GT(remained, 0u);
    EXPECT_LE(remained, 86400u);
    ToNextMidnight(-10.5);
    EXPECT_EQ(DailyFlag::ZeroClickRemained(), 10u);
    EXPECT_TRUE(DailyFlag::HasFlag("f"));
    clock->Advance(11);
    EXPECT_FALSE(DailyFlag::HasFlag("f"));
    // The same day of a later year is not today.
    DailyFlag::SetFlag("f");
    clock->Advance(365 * 86400.0);
    EXPECT_FALSE(DailyFlag::HasFlag("f"));
    for (const char* bad : {"", "2026-13-01", "yesterday", "2026-02-30"}) {
        PlayerPrefsX::SetString("g", bad);
        EXPECT_FALSE(DailyFlag::HasFlag("g")) << bad;
    }
    PlayerPrefsX::SetString("g", DailyFlag::Today());
    EXPECT_TRUE(DailyFlag::HasFlag("g"));
}

TEST_F(NativeHelpersTest, UtilityHelpTextsAndSearches) {
    struct {
        int64_t sec;
        const char *dhms, *chinese, *colon, *colonWords, *hms, *hmsWords;
    } times[] = {
        {0, "0m0s", "", "00:00", "00m00s", "0", "0s"},
        {59, "0m59s", "59s", "00:59", "00m59s", "59", "59s"},
        {61, "1m1s", "1m1s", "01:01", "01m01s", "1m1", "1m1s"},
        {3600, "1h0m0s", "1h", "01:00:00", "01h00m00s", "10m", "1h0m"},
        {90061, "1d1h1m1s", "1d1h1m1s", "1:01:01:01", "1d01h01m01s", "11", "1d1h"},
    };
    for (const auto& t : times) {
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithDHMS(t.sec), t.dhms) << t.sec;
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithChineseDHMS(t.sec), t.chinese) << t.sec;
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithDHMS_colon(t.sec, false), t.colon) << t.sec;
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithDHMS_colon(t.sec, true), t.colonWords) << t.sec;
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithHMS(t.sec, false), t.hms) << t.sec;
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithHMS(t.sec, true), t.hmsWords) << t.sec;
    }
    EXPECT_EQ(UtilityHelp::RGB16Str(255, 0, 16), "FF010");
    EXPECT_EQ(UtilityHelp::GetPeriodSeconds("2d"), 172800);
    EXPECT_EQ(UtilityHelp::GetPeriodSeconds("3M"), 180);
    EXPECT_EQ(UtilityHelp::GetPeriodSeconds("45"), 45);
    EXPECT_EQ(UtilityHelp::GetPeriodSeconds("--"), 0);
    EXPECT_EQ(UtilityHelp::GetPeriodSeconds("xh"), 0);
    EXPECT_TRUE(log->HasPart("GetPeriodSeconds:"));
    EXPECT_EQ(UtilityHelp::GetPercent(3, 2), 1.0f);
    EXPECT_EQ(UtilityHelp::GetPercent(1, 0), 0.0f);
    EXPECT_EQ(UtilityHelp::GetPercent(1.0f, 4.0f), 0.25f);
    EXPECT_EQ(UtilityHelp::GetMaxValueFromList(nullptr), 0);
    std::vector<int32_t> values{3, 9, -1};
    EXPECT_EQ(UtilityHelp::GetMaxValueFromList(&values), 9);
    EXPECT_EQ(UtilityHelp::ConvertDateTime("2026-01-02", "03:04:05"), 1767225600000 + 86400000 + 11045000);
    EXPECT_EQ(UtilityHelp::ConvertDateTime("2026-1", "03:04:05"), engine::Clock::Current().UtcMillis());
    EXPECT_TRUE(log->HasPart("ConvertDateTime : 2026-1 03:04:05"));
    EXPECT_EQ(UtilityHelp::ConvertDateTime(int64_t(1767225600000 + 5000), "00:01:00"), 1767225600000 + 60000);
    std::string cut;
    EXPECT_EQ(UtilityHelp::GetStringByteLenWithMaxLen("abcdefg", 6, cut), 7);
    EXPECT_EQ(cut, "ab");

    auto* root = engine::GameObject::Create("root");
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("target");
    auto* c = engine::GameObject::Create("target");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(a->transform());
    c->transform()->SetParent(root->transform());
    EXPECT_EQ(UtilityHelp::FindObjectInChildren(root, "target"), b) << "a child's own children come before its next sibling";
    EXPECT_EQ(UtilityHelp::FindObjectInChildren(root, "root"), nullptr);
    UtilityHelp::SetChildrenActive(root, false);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(root->activeSelf());
    UtilityHelp::SetChildrenActive(nullptr, true);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "SetChildrenActive"));
    EXPECT_EQ(UtilityHelp::GetOrAddComponent<KrelBehaviour>(nullptr), nullptr);
    auto* k = UtilityHelp::GetOrAddComponent<KrelBehaviour>(a);
    EXPECT_EQ(UtilityHelp::GetOrAddComponent<KrelBehaviour>(a), k);
}

TEST_F(NativeHelpersTest, UpdateBehaviourCallsItsFunctionEveryFrameAndReleasesReplacedOnes) {
    engine::lua::LuaState lua;
    lua.DoString("n1, n2 = 0, 0 function f1() n1 = n1 + 1 end function f2() n2 = n2 + 1 end");
    auto* go = engine::GameObject::Create("upd");
    auto* u = go->AddComponent<UpdateBehaviour>();
    engine::lua::LuaFunction f1 = lua.GetFunction("f1");
    u->Register(f1);
    Step(0.1, 2);
    u->Register(lua.GetFunction("f2"));
    EXPECT_FALSE(f1.IsAlive()) << "the replaced function is released";
    Step(0.1, 3);
    u->Unregister();
    u->Unregister();
    Step(0.1, 2);
    auto n = lua.DoStringResults("return n1, n2");
    EXPECT_EQ(n[0].ToNumber(), 2);
    EXPECT_EQ(n[1].ToNumber(), 3);
    lua.DoString("function boom() error('update fault') end");
    u->Register(lua.GetFunction("boom"));
    Step(0.1, 2);
    EXPECT_TRUE(log->HasPart("update fault"));
    engine::Object::DestroyImmediate(go);
}

class WebHelperTest : public NativeHelpersTest {
protected:
    void SetUp() override {
        NativeHelpersTest::SetUp();
        std::ofstream(site.path() / "a.txt") << "alpha";
        std::ofstream(site.path() / "b.txt") << "beta";
        ASSERT_TRUE(server.Start(site.str()));
        ASSERT_TRUE(other.Start(site.str()));
    }
    void TearDown() override {
        server.Stop();
        other.Stop();
        NativeHelpersTest::TearDown();
    }
    // Sends and waits in real time for the one callback.
    std::vector<std::pair<int, std::string>> Send(QuorlWebRequestHelper* h, const std::vector<std::string>* urls) {
        std::vector<std::pair<int, std::string>> got;
        h->SendRequest([&](int32_t code, const std::string& text) { got.emplace_back(code, text); }, urls);
        EXPECT_TRUE(loop().StepUntil([&] { return !got.empty(); }, 20));
        Step(0.1, 2);
        return got;
    }
    void WriteSettings(const std::string& json) {
        std::ofstream(site.path() / "settings.json") << json;
        ASSERT_TRUE(HelperSettings::Load((site.path() / "settings.json").string()));
    }
    krel::test::TempDir site{"krel-qwr-"};
    krel::tools::HttpServer server, other;
};

TEST_F(WebHelperTest, AnswersInUrlOrderSkippingEmptyAndFailedOnes) {
    auto* h = engine::GameObject::Create("web")->AddComponent<QuorlWebRequestHelper>();
    EXPECT_TRUE(h->authorization().empty());
    const std::string a = server.BaseUrl() + "/a.txt", b = server.BaseUrl() + "/b.txt";
    const std::string missing = server.BaseUrl() + "/none.txt";
    using Got = std::vector<std::pair<int, std::string>>;
    std::vector<std::string> two{"", a, missing, b};
    EXPECT_EQ(Send(h, &two), (Got{{0, "[alpha,beta]"}}));
    EXPECT_TRUE(log->HasPart("QuorlWebRequestHelper.SendRequestAsync : " + a));
    EXPECT_TRUE(log->HasPart("QuorlWebRequestHelper.SendRequestAsync error : "));
    std::vector<std::string> one{missing, b};
    EXPECT_EQ(Send(h, &one), (Got{{0, "beta"}}));
    std::vector<std::string> none{"", missing};
    EXPECT_EQ(Send(h, &none), (Got{{-1, "SendRequestAsync results empty ."}}));
    std::vector<std::string> empty;
    EXPECT_EQ(Send(h, &empty), (Got{{-1, "urls is not valid"}}));
    EXPECT_EQ(Send(h, nullptr), (Got{{-1, "urls is not valid"}}));
    h->SendRequest(nullptr, &two);  // no callback: nothing at all
    EXPECT_EQ(server.Requests().size(), 6u);
}

TEST_F(WebHelperTest, CredentialsFromSettingsNeverLeaveTheHostOnRedirect) {
    WriteSettings(R"({"webRequestUserName": "Ünï", "webRequestPassword": "pw:1"})");
    EXPECT_EQ(QuorlWebRequestHelper::BasicAuthorization("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(QuorlWebRequestHelper::BasicAuthorization("", "x"), "");
    auto* h = engine::GameObject::Create("web")->AddComponent<QuorlWebRequestHelper>();
    // Latin-1 bytes of "Ünï:pw:1".
    EXPECT_EQ(h->authorization(), "Basic 3G7vOnB3OjE=");
    krel::tools::HttpFault redirect;
    redirect.kind = krel::tools::HttpFault::Kind::Redirect;
    redirect.location = other.BaseUrl() + "/b.txt";
    server.SetFault("/moved.txt", redirect);
    std::vector<std::string> urls{server.BaseUrl() + "/a.txt", server.BaseUrl() + "/moved.txt"};
    EXPECT_EQ(Send(h, &urls), (std::vector<std::pair<int, std::string>>{{0, "[alpha,beta]"}}));
    auto asked = server.Requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Header("Authorization"), h->authorization());
    EXPECT_EQ(asked[1].Header("authorization"), h->authorization());
    auto elsewhere = other.Requests();
    ASSERT_EQ(elsewhere.size(), 1u);
    EXPECT_EQ(elsewhere[0].path, "/b.txt");
    EXPECT_FALSE(elsewhere[0].HasHeader("AUTHORIZATION"));
    EXPECT_FALSE(log->HasPart("3G7vOnB3OjE="));
}

}  // namespace
}  // namespace krel::test
