#pragma once
// Preference helpers for the scripts: plain passes to the engine's
// preferences, JSON values, and a once-a-day check by stored tick counts.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class PlayerPrefsX {
public:
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetString(const std::string& key, const std::string& value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    // The value as JSON text.
    static void Set(const std::string& key, const nlohmann::json& value);
    // None when absent, empty or not JSON (the last two logged).
    static std::optional<nlohmann::json> Get(const std::string& key);

    // Local time now as ticks (100 ns since year 1), in decimal.
    static void SaveNowTickByKey(const std::string& key);
    // True when nothing is stored or the local time is past the start of the
    // day after the stored time; false for a stored text that is no number.
    static bool ChecIsNewDayByKey(const std::string& key);

    // Local time now in ticks.
    static int64_t NowTicks();
};
