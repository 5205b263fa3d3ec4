#pragma once
// The one record of the SDK traffic: flat text keys and text values, kept in
// the order in which each key was first set. Its JSON form is one object of
// string members.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KrelData {
public:
    using AttMapType = std::vector<std::pair<std::string, std::string>>;

    KrelData() = default;
    // The record of a JSON text (see StringToData).
    static KrelData FromString(std::string_view text);

    const AttMapType& AttMap() const { return _attMap; }
    void SetData(const std::string& key, std::string value);
    void SetBool(const std::string& key, bool b) { SetData(key, b ? "1" : "0"); }
    void SetInt(const std::string& key, int64_t n) { SetData(key, std::to_string(n)); }
    void SetStringArray(const std::string& key, const std::vector<std::string>* array);
    // "" when the key is missing.
    std::string GetData(std::string_view key) const;
    // Throws std::invalid_argument for a missing or non-numeric value.
    int32_t GetInt(std::string_view key) const;
    bool GetBool(std::string_view key) const { return GetInt(key) == 1; }
    // 0 for an empty or unreadable value.
    float GetFloat(std::string_view key) const;
    std::string DataToString() const;
    // Replaces the record by the parsed text; text that is not a JSON object
    // leaves it empty. Numbers and booleans read as their text, null as "".
    void StringToData(std::string_view text);

private:
    AttMapType _attMap;
};
