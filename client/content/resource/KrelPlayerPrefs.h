#pragma once
// The engine preferences, remembering every key the client sets so that a
// cache clear deletes exactly those and leaves the rest (saved language,
// install version) alone. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KrelGame::Resource {

class KrelPlayerPrefs {
public:
    static constexpr std::string_view KREL_PLAYER_PREFS_KEYS = "krel_player_prefs_keys";

    // With ignoreClear the key is not tracked, so DeleteAll keeps it.
    static void SetInt(std::string_view key, int32_t value, bool ignoreClear = false);
    static void SetFloat(std::string_view key, float value, bool ignoreClear = false);
    static void SetString(std::string_view key, std::string_view value, bool ignoreClear = false);

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);
    // With removeFromList a tracked key also leaves the tracked list, which is
    // written back at once.
    static void DeleteKey(std::string_view key, bool removeFromList = true);
    // Deletes every tracked preference and the tracked list itself.
    static void DeleteAll();
    static void Save();
    // Deletes every preference of the application, tracked or not.
    static void ClearAll();

    // The tracked list as stored; a stored value that is not a JSON array of
    // texts reads as empty (and is logged).
    static std::vector<std::string> GetCachedKeys();
    static void SaveKey(std::string_view key);

private:
    static std::vector<std::string>& Keys();
    static void WriteKeys();
    static inline std::optional<std::vector<std::string>> cacheKeys_;
};

}  // namespace KrelGame::Resource
