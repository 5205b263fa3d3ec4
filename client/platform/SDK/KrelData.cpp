#include "client/platform/SDK/KrelData.h"

#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

KrelData KrelData::FromString(std::string_view text) {
    KrelData data;
    data.StringToData(text);
    return data;
}

void KrelData::SetData(const std::string& key, std::string value) {
    for (auto& [k, v] : _attMap) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    _attMap.emplace_back(key, std::move(value));
}

void KrelData::SetStringArray(const std::string& key, const std::vector<std::string>* array) {
    nlohmann::json j = nlohmann::json::array();
    if (array)
        for (const auto& s : *array) j.push_back(s);
    SetData(key, j.dump());
}

std::string KrelData::GetData(std::string_view key) const {
    for (const auto& [k, v] : _attMap)
        if (k == key) return v;
    return "";
}

int32_t KrelData::GetInt(std::string_view key) const {
    const std::string text = GetData(key);
    int32_t n = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        throw std::invalid_argument("the record's \"" + std::string(key) + "\" is not an integer: '" + text + "'");
    return n;
}

float KrelData::GetFloat(std::string_view key) const {
    const std::string text = GetData(key);
    if (text.empty()) return 0;
    float f = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
    return ec == std::errc() && ptr == text.data() + text.size() ? f : 0;
}

std::string KrelData::DataToString() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : _attMap) j[k] = v;
    return j.dump();
}

void KrelData::StringToData(std::string_view text) {
    _attMap.clear();
    if (text.empty()) return;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        std::string value;
        if (v.is_string())
            value = v.get<std::string>();
        else if (v.is_null())
            value = "";
        else
            value = v.dump();
        _attMap.emplace_back(it.key(), std::move(value));
    }
}
