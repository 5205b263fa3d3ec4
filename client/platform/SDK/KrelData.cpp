#include "client/platform/SDK/KrelData.h"

#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

// The length of the UTF-8 sequence at s[i], or 0 when it is not a valid one.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// A JSON string; bytes that are no UTF-8 become U+FFFD, so that any text
// the SDK or the scripts hand over still makes a valid record.
void AppendString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += kHex[c >> 4];
                        out += kHex[c & 0xF];
                    } else {
                        out += char(c);
                    }
            }
            ++i;
            continue;
        }
        const size_t n = Utf8Length(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.data() + i, n);
            i += n;
        }
    }
    out += '"';
}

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
        AppendString(out, k);
        out += ':';
        AppendString(out, v);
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
            AppendString(text, (*array)[i]);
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
