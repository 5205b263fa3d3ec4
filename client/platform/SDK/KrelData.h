#pragma once
// The one record of the SDK traffic: flat text keys and text values, kept in
// the order in which each key was first set. Its JSON form is one object of
// string members.
#include <cstdint>
#include <optional>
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
    // A null value is stored as "".
    void SetData(std::string_view key, const char* value) { SetData(key, std::string_view(value ? value : "")); }
    void SetData(std::string_view key, std::string_view value);
    void SetData(std::string_view key, const std::string& value) { SetData(key, std::string_view(value)); }
    void SetBool(std::string_view key, bool b) { SetData(key, b ? "1" : "0"); }
    void SetInt(std::string_view key, int64_t n) { SetData(key, std::to_string(n)); }
    // The JSON array text of the strings; a null array stores "[]".
    void SetStringArray(std::string_view key, const std::vector<std::string>* array);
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

namespace krelsdk {

// Conversion between a record's JSON text and its map.
class KrelDataParser {
public:
    // "" for a missing map.
    static std::string Serialize(const KrelData::AttMapType* map);
    // An empty map for empty text; none for text that is not a JSON object.
    static std::optional<KrelData::AttMapType> Deserialize(std::string_view content);
};

}  // namespace krelsdk
