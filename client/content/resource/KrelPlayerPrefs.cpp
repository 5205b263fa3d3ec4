/*
 * Each tracked setter writes its value to the engine first and then records the key; the list of
 * recorded keys is itself one engine preference, held as JSON text. Keys() loads that list into
 * cacheKeys_ on first use, and a change to it is written back whole by WriteKeys. The two bulk
 * deletes drop cacheKeys_, so the next use reads the store again.
 */
#include "client/content/resource/KrelPlayerPrefs.h"

#include <algorithm>

#include "client/content/json/JsonManager.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace KrelGame::Resource {

void KrelPlayerPrefs::SetInt(std::string_view key, int32_t value, bool ignoreClear) {
    engine::PlayerPrefs::SetInt(key, value);
    // A key tracked by an earlier call stays tracked when it is set again with ignoreClear, since
    // the flag only skips the recording.
    if (!ignoreClear) SaveKey(key);
}

void KrelPlayerPrefs::SetFloat(std::string_view key, float value, bool ignoreClear) {
    engine::PlayerPrefs::SetFloat(key, value);
    if (!ignoreClear) SaveKey(key);
}

void KrelPlayerPrefs::SetString(std::string_view key, std::string_view value, bool ignoreClear) {
    engine::PlayerPrefs::SetString(key, value);
    if (!ignoreClear) SaveKey(key);
}

int32_t KrelPlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue);
}

float KrelPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return engine::PlayerPrefs::GetFloat(key, defaultValue);
}

std::string KrelPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return engine::PlayerPrefs::GetString(key, defaultValue);
}

bool KrelPlayerPrefs::HasKey(std::string_view key) { return engine::PlayerPrefs::HasKey(key); }

void KrelPlayerPrefs::DeleteKey(std::string_view key, bool removeFromList) {
    engine::PlayerPrefs::DeleteKey(key);
    // Without the removal the key stays listed, so a later DeleteAll also deletes a value that was
    // set again under it with ignoreClear.
    if (!removeFromList) return;
    auto& keys = Keys();
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end()) return;
    keys.erase(it);
    WriteKeys();
}

void KrelPlayerPrefs::DeleteAll() {
    const auto keys = Keys();  // a copy: deleting must not touch the list
    for (const auto& key : keys) engine::PlayerPrefs::DeleteKey(key);
    engine::PlayerPrefs::DeleteKey(KREL_PLAYER_PREFS_KEYS);
    cacheKeys_.reset();
}

void KrelPlayerPrefs::Save() { engine::PlayerPrefs::Save(); }

void KrelPlayerPrefs::ClearAll() {
    engine::PlayerPrefs::DeleteAll();
    cacheKeys_.reset();  // the stored list went with everything else
}

std::vector<std::string> KrelPlayerPrefs::GetCachedKeys() {
    // The "[]" default makes a missing list parse as an empty array instead of ending in the error
    // log.
    const std::string text = engine::PlayerPrefs::GetString(KREL_PLAYER_PREFS_KEYS, "[]");
    std::vector<std::string> keys;
    try {
        const auto json = Utilities::JsonManager::ParseDocument(std::string_view(text));
        if (!json.is_array()) throw std::runtime_error("not an array");
        for (const auto& item : json) {
            if (!item.is_string()) throw std::runtime_error("an item is not a text");
            keys.push_back(item.get<std::string>());
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[KrelPlayerPrefs]tracked key list is not a JSON array of texts, read as empty: ") +
                           e.what());
        // Items before the bad one are already in keys: ["a", 5] has pushed "a" when 5 throws, and
        // the result must be empty.
        keys.clear();
    }
    return keys;
}

void KrelPlayerPrefs::SaveKey(std::string_view key) {
    auto& keys = Keys();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
    keys.emplace_back(key);
    WriteKeys();
}

std::vector<std::string>& KrelPlayerPrefs::Keys() {
    if (!cacheKeys_) cacheKeys_ = GetCachedKeys();
    return *cacheKeys_;
}

void KrelPlayerPrefs::WriteKeys() {
    // Written through the engine directly, because this class's SetString would put the list's own
    // key into the list.
    engine::PlayerPrefs::SetString(KREL_PLAYER_PREFS_KEYS, Utilities::JsonManager::Serialize(Keys()));
}

}  // namespace KrelGame::Resource
