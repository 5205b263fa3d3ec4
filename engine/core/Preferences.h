#pragma once
// The engine's key-value preferences: ints, floats and strings under UTF-8
// keys, kept in one file ("prefs.json") in the persistent data folder.
//
// The store loads lazily on first use. Changes stay in memory until Save()
// (the frame loop calls it at application quit). A save writes a temporary
// file, syncs it and renames it over the old one, so a crash mid-save leaves
// the previous file whole. An unreadable file is logged, kept aside as
// "prefs.json.corrupt" and read as empty.
//
// A key holds one type at a time; reading it as another type gives the
// default. Meant for the main thread, but every call is serialised by a lock.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes pending changes to disk; returns false (and logs) when the write failed.
    static bool Save();
    // Drops the in-memory state and reads the file again (pending changes are lost).
    static void Load();
    // Application quit: the same as Save().
    static void OnApplicationQuit() { Save(); }

    // The file the store reads and writes: persistent folder + "/prefs.json".
    static std::string FilePath();
    static constexpr const char* kFileName = "prefs.json";

    // Forgets everything in memory without saving; the next call loads from
    // the persistent folder in force then.
    static void ResetForTests();
};

}  // namespace engine
