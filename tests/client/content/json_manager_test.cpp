#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "client/content/json/JsonManager.h"
#include "engine/core/Log.h"

using namespace KrelGame::Utilities;

namespace sample {

enum class Mode : int32_t { Off = 0, On = 1 };

struct Inner {
    std::string name;
    double rate = 0;
};
KREL_JSON_RECORD(Inner, name, rate)

struct Config {
    std::string zeta;  // declared first: written first
    int32_t alpha = 0;
    bool enabled = false;
    float ratio = 0;
    Mode mode = Mode::Off;
    std::optional<std::string> note;
    std::vector<int64_t> ids;
    std::map<std::string, Inner> groups;
    std::vector<Inner> items;
};
KREL_JSON_RECORD(Config, zeta, alpha, enabled, ratio, mode, note, ids, groups, items)

}  // namespace sample

using sample::Config;

namespace {

std::vector<uint8_t> Utf16(std::string_view ascii, bool big) {
    std::vector<uint8_t> out = big ? std::vector<uint8_t>{0xFE, 0xFF} : std::vector<uint8_t>{0xFF, 0xFE};
    for (char c : ascii) {
        if (big) out.push_back(0);
        out.push_back(uint8_t(c));
        if (!big) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> Utf32Le(std::string_view ascii) {
    std::vector<uint8_t> out = {0xFF, 0xFE, 0, 0};
    for (char c : ascii) out.insert(out.end(), {uint8_t(c), 0, 0, 0});
    return out;
}

}  // namespace

TEST(JsonManager, SerializeIndentsAndKeepsDeclaredOrder) {
    Config c;
    c.zeta = "z";
    c.alpha = 3;
    c.ratio = 0.1f;
    c.mode = sample::Mode::On;
    c.ids = {1, 2};
    c.groups["g"] = {"n", 1.5};
    EXPECT_EQ(JsonManager::Serialize(c),
              "{\n"
              "  \"zeta\": \"z\",\n"
              "  \"alpha\": 3,\n"
              "  \"enabled\": false,\n"
              "  \"ratio\": 0.1,\n"
              "  \"mode\": 1,\n"
              "  \"note\": null,\n"
              "  \"ids\": [\n"
              "    1,\n"
              "    2\n"
              "  ],\n"
              "  \"groups\": {\n"
              "    \"g\": {\n"
              "      \"name\": \"n\",\n"
              "      \"rate\": 1.5\n"
              "    }\n"
              "  },\n"
              "  \"items\": []\n"
              "}");
}

TEST(JsonManager, DeserializeMatchesNamesExactlyThenIgnoringCase) {
    const auto c = JsonManager::Deserialize<Config>(R"({
        // comments are allowed
        "ZETA": "upper", "Alpha": 7, "alpha": 8, "unknown": [1, 2], "Enabled": true,
        "NOTE": "n", "items": [{"NAME": "a", "Rate": 2}], "groups": {"x": {"name": "b"}}
    })");
    EXPECT_EQ(c.zeta, "upper");
    EXPECT_EQ(c.alpha, 8);  // the exact name wins
    EXPECT_TRUE(c.enabled);
    EXPECT_EQ(c.note, "n");
    ASSERT_EQ(c.items.size(), 1u);
    EXPECT_EQ(c.items[0].name, "a");
    EXPECT_EQ(c.items[0].rate, 2.0);
    EXPECT_EQ(c.groups.at("x").name, "b");
    EXPECT_EQ(c.ratio, 0.0f);  // missing: default
    EXPECT_TRUE(c.ids.empty());
}

TEST(JsonManager, ScalarConversionsAndTheirFailures) {
    // Into an int: numeric text, reals rounded to even; not booleans, arrays, null, overflow.
    const std::vector<std::pair<const char*, int32_t>> good = {
        {R"({"alpha": "12"})", 12}, {R"({"alpha": " -3 "})", -3}, {R"({"alpha": 2.5})", 2}, {R"({"alpha": 3.5})", 4}};
    for (const auto& [json, value] : good) EXPECT_EQ(JsonManager::Deserialize<Config>(json).alpha, value) << json;
    for (const char* json : {R"({"alpha": true})", R"({"alpha": [1]})", R"({"alpha": null})", R"({"alpha": "1.5"})",
                             R"({"alpha": 3000000000})", R"({"ids": {"a": 1}})", R"({"items": [1]})",
                             R"({"zeta": {"a": 1}})", R"({"enabled": "maybe"})"}) {
        EXPECT_THROW(JsonManager::Deserialize<Config>(json), JsonError) << json;
    }
    const auto c = JsonManager::Deserialize<Config>(R"({"zeta": 15, "enabled": 1, "ratio": "0.5", "note": null})");
    EXPECT_EQ(c.zeta, "15");
    EXPECT_TRUE(c.enabled);
    EXPECT_EQ(c.ratio, 0.5f);
    EXPECT_FALSE(c.note);
    try {
        JsonManager::Deserialize<Config>(R"({"items": [{"rate": "x"}]})");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("$.items[0].rate"), std::string::npos) << e.what();
    }
}

TEST(JsonManager, NothingToReadIsTheConfigurationError) {
    for (const char* text : {"null", "", "  \n", "\xEF\xBB\xBF null"}) {
        try {
            JsonManager::Deserialize<Config>(text);
            FAIL() << text;
        } catch (const JsonError& e) {
            EXPECT_STREQ(e.what(), "Json.Deserialize出错，得到null，请检查配置格式！！");
        }
    }
    EXPECT_THROW(JsonManager::Deserialize<Config>("{\"alpha\": "), JsonError);
    EXPECT_THROW(JsonManager::Deserialize<Config>("[1, 2]"), JsonError);
}

TEST(JsonManager, ByteOrderMarksSelectTheEncoding) {
    const std::string json = R"({"zeta": "\u4e2d", "alpha": 5})";
    std::vector<std::vector<uint8_t>> inputs = {
        std::vector<uint8_t>(json.begin(), json.end()), Utf16(json, false), Utf16(json, true), Utf32Le(json)};
    inputs.push_back({0xEF, 0xBB, 0xBF});
    inputs.back().insert(inputs.back().end(), json.begin(), json.end());
    for (const auto& bytes : inputs) {
        const auto c = JsonManager::Deserialize<Config>(std::span<const uint8_t>(bytes));
        EXPECT_EQ(c.zeta, "中");
        EXPECT_EQ(c.alpha, 5);
    }
}

TEST(JsonManager, RoundTripAndTopLevelContainers) {
    Config c;
    c.zeta = "tab\t\"quote\" 中文";
    c.ids = {-1, 9007199254740993};
    c.items = {{"a", 0.25}, {"b", -1e300}};
    c.note = "x";
    const auto back = JsonManager::Deserialize<Config>(JsonManager::Serialize(c));
    EXPECT_EQ(back.zeta, c.zeta);
    EXPECT_EQ(back.ids, c.ids);
    EXPECT_EQ(back.items[1].rate, -1e300);
    EXPECT_EQ(back.note, "x");
    EXPECT_EQ(JsonManager::Deserialize<std::vector<std::string>>(R"(["a", 1])"), (std::vector<std::string>{"a", "1"}));
    EXPECT_EQ(JsonManager::Deserialize<int32_t>("42"), 42);
    const auto raw = JsonManager::Deserialize<nlohmann::ordered_json>(R"({"b": 1, "a": 2})");
    EXPECT_EQ(raw.begin().key(), "b");  // member order kept
}

TEST(JsonManager, DeserializeFileLogsThePathAndRethrows) {
    const auto dir = std::filesystem::temp_directory_path() / ("krel_jm_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.json").string(), bad = (dir / "bad.json").string();
    std::ofstream(good) << R"({"alpha": 4})";
    std::ofstream(bad) << R"({"alpha": )";
    EXPECT_EQ(JsonManager::DeserializeFile<Config>(good).alpha, 4);
    engine::ScopedLogCapture log;
    for (const std::string& path : {bad, (dir / "missing.json").string()}) {
        EXPECT_ANY_THROW(JsonManager::DeserializeFile<Config>(path));
        EXPECT_TRUE(log->Has(engine::LogType::Error, path));
    }
    EXPECT_EQ(log->Count(engine::LogType::Exception), 2u);
    std::filesystem::remove_all(dir);
}
