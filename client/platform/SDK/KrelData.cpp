#include "client/platform/SDK/KrelData.h"

#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace {

}  // namespace

namespace krelsdk {

std::string KrelDataParser::Serialize(const KrelData::AttMapType* map) {
    if (!map) return "";
    size_t size = 2;
    for (const auto& [k, v] : *map) size += k.size() + v.size() + 6;
    std::string out;
    out.reserve(size);
    out += '{';
    bool first = true;
    for (const auto& [k, v] : *map) {
        if (!first) out += ',';
        first = false;
        engine::AppendJsonString(out, k);
        out += ':';
        engine::AppendJsonString(out, v);
    }
    out += '}';
    return out;
}

std::optional<KrelData::AttMapType> KrelDataParser::Deserialize(std::string_view content) {
    KrelData::AttMapType map;
    if (content.empty()) return map;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(content, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        std::string value;
        if (v.is_string())
            value = v.get<std::string>();
        else if (!v.is_null())
            value = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        map.emplace_back(it.key(), std::move(value));
    }
    return map;
}

}  // namespace krelsdk

KrelData KrelData::FromString(std::string_view text) {
    KrelData data;
    data.StringToData(text);
    return data;
}

void KrelData::SetData(std::string_view key, std::string_view value) {
    for (auto& [k, v] : _attMap) {
        if (k == key) {
            v.assign(value);
            return;
        }
    }
    _attMap.emplace_back(std::string(key), std::string(value));
}

void KrelData::SetStringArray(std::string_view key, const std::vector<std::string>* array) {
    std::string text = "[";
    if (array)
        for (size_t i = 0; i < array->size(); ++i) {
            if (i) text += ',';
            engine::AppendJsonString(text, (*array)[i]);
        }
    text += ']';
    SetData(key, text);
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

std::string KrelData::DataToString() const { return krelsdk::KrelDataParser::Serialize(&_attMap); }

void KrelData::StringToData(std::string_view text) {
    _attMap.clear();
    if (auto map = krelsdk::KrelDataParser::Deserialize(text)) _attMap = std::move(*map);
}
