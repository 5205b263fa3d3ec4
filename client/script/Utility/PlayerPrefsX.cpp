/*
 * Hands plain preference calls straight to the engine's store and layers two text forms on its
 * string values: JSON and decimal tick counts. SaveNowTickByKey and ChecIsNewDayByKey work as a
 * pair on one key, both taking the time from NowTicks, so stored and current values are in local
 * time. Nothing is cached here.
 */
#include "client/script/Utility/PlayerPrefsX.h"

#include <charconv>

#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace {
constexpr int64_t kTicksPerMilli = 10000;
constexpr int64_t kTicksPerDay = 864000000000;
constexpr int64_t kUnixEpochTicks = 621355968000000000;  // 1970-01-01 in ticks since year 1
}  // namespace

std::string PlayerPrefsX::GetString(const std::string& key, const std::string& defaultValue) {
    return engine::PlayerPrefs::GetString(key, defaultValue);
}
void PlayerPrefsX::SetString(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(key, value);
}
int32_t PlayerPrefsX::GetInt(const std::string& key, int32_t defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue);
}
void PlayerPrefsX::SetInt(const std::string& key, int32_t value) { engine::PlayerPrefs::SetInt(key, value); }
bool PlayerPrefsX::HasKey(const std::string& key) { return engine::PlayerPrefs::HasKey(key); }
void PlayerPrefsX::DeleteKey(const std::string& key) { engine::PlayerPrefs::DeleteKey(key); }

void PlayerPrefsX::Set(const std::string& key, const nlohmann::json& value) {
    engine::PlayerPrefs::SetString(key, value.dump());
}

std::optional<nlohmann::json> PlayerPrefsX::Get(const std::string& key) {
    // Asking for the key first keeps an absent value silent, while a stored empty string is logged
    // as an error.
    if (!engine::PlayerPrefs::HasKey(key)) return std::nullopt;
    const std::string text = engine::PlayerPrefs::GetString(key);
    if (text.empty()) {
        engine::Log::Error(engine::Format("PlayerPrefsX取值出错，存在key：[{0}]但是取到的值为空string！", key));
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        engine::Log::Error(engine::Format("PlayerPrefsX取值出错，key:[{0}], value:[{1}]", key, text));
        engine::Log::Exception(e);
        return std::nullopt;
    }
}

int64_t PlayerPrefsX::NowTicks() {
    return engine::Clock::Current().LocalMillis() * kTicksPerMilli + kUnixEpochTicks;
}

void PlayerPrefsX::SaveNowTickByKey(const std::string& key) {
    engine::PlayerPrefs::SetString(key, std::to_string(NowTicks()));
}

// Checking doesn't store the time, so the answer stays true until SaveNowTickByKey is called for
// the key.
bool PlayerPrefsX::ChecIsNewDayByKey(const std::string& key) {
    const std::string text = engine::PlayerPrefs::GetString(key);
    if (text.empty()) return true;
    int64_t stored = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), stored);
    // The whole text must be one number in range: "12x" stops early and is refused.
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    // Division truncates toward zero, so a negative count would round to the wrong day.
    if (stored < 0) return false;
    // Rounds down to whole days and adds one: 1296000000000 ticks (1.5 days) gives 2 days,
    // 1728000000000. Exactly that tick still counts as the old day.
    const int64_t nextDay = (stored / kTicksPerDay + 1) * kTicksPerDay;
    return NowTicks() > nextDay;
}
