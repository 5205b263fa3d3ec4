/*
 * Converts single JSON values to C++ numbers, booleans and text, accepting loose forms such as a
 * number written as a string. The readers carry a path such as $.items[2].id, which the Child
 * functions build one step at a time, and give it to Fail so that the error names the place.
 * ReadUInt64 falls back on ReadInt64, and WriteFloat goes the other way, from a float to JSON.
 */
#include <charconv>
#include <cmath>

#include "client/content/json/JsonRecord.h"
#include "engine/core/Format.h"

namespace KrelGame::Utilities::JsonDetail {

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

std::string Describe(const Json& j) {
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Keeps error messages short: text of 81 bytes or more is cut to 77 plus three dots, 80 in
    // all.
    if (text.size() > 80) text = text.substr(0, 77) + "...";
    return text;
}

// Does not return, which is why the readers can end with it and have no value to give back.
void Fail(const Json& j, const char* type, const std::string& path) {
    throw JsonError("Error converting value " + Describe(j) + " to " + type + ". Path '" + path + "'.");
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string Child(const std::string& path, std::string_view name) { return path + "." + std::string(name); }
std::string Child(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

// The range test is written in the negative so that NaN fails it too. The upper bound is excluded
// because 2^63 is a double but does not fit int64_t.
static int64_t RoundToInt64(double d, const Json& j, const char* type, const std::string& path) {
    // Real numbers round to nearest, halves to even.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) Fail(j, type, path);
    // 2.5 gives 2 and 3.5 gives 4 under the default rounding mode, which nearbyint follows.
    return int64_t(std::nearbyint(d));
}

int64_t ReadInt64(const Json& j, const char* type, const std::string& path) {
    switch (j.type()) {
        case Json::value_t::number_integer: return j.get<int64_t>();
        // The parser stores non-negative integers as unsigned, so an ordinary 5 arrives here and
        // not in the case above.
        case Json::value_t::number_unsigned: {
            const uint64_t u = j.get<uint64_t>();
            if (u > uint64_t(INT64_MAX)) Fail(j, type, path);
            return int64_t(u);
        }
        case Json::value_t::number_float: return RoundToInt64(j.get<double>(), j, type, path);
        case Json::value_t::string: {
            std::string_view s = Trim(j.get_ref<const std::string&>());
            // from_chars does not accept a leading plus. The whole text must be used up, so " +42
            // " reads as 42, while "42x" and "4.5" fail.
            if (!s.empty() && s.front() == '+') s.remove_prefix(1);
            int64_t v = 0;
            const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
            if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) Fail(j, type, path);
            return v;
        }
        default: Fail(j, type, path);
    }
}

uint64_t ReadUInt64(const Json& j, const std::string& path) {
    // Values above INT64_MAX pass only here, as unsigned JSON numbers; text and reals go through
    // int64_t and are refused beyond it.
    if (j.is_number_unsigned()) return j.get<uint64_t>();
    const int64_t v = ReadInt64(j, "an unsigned integer", path);
    if (v < 0) Fail(j, "an unsigned integer", path);
    return uint64_t(v);
}

double ReadDouble(const Json& j, const std::string& path) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) {
        std::string_view s = Trim(j.get_ref<const std::string&>());
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        double v = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (!s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size()) return v;
    }
    Fail(j, "a number", path);
}

// Any integer but 0 is true. As text only true and false pass, in any letter case, so "1" fails,
// and so does the real number 1.0.
bool ReadBool(const Json& j, const std::string& path) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer() || j.is_number_unsigned()) return j.get<int64_t>() != 0;
    if (j.is_string()) {
        const std::string_view s = Trim(j.get_ref<const std::string&>());
        if (EqualsIgnoreCase(s, "true")) return true;
        if (EqualsIgnoreCase(s, "false")) return false;
    }
    Fail(j, "a boolean", path);
}

std::string ReadString(const Json& j, const std::string& path) {
    switch (j.type()) {
        // Null reads as empty text, while numbers and booleans give their JSON spelling: 5 becomes
        // "5" and true becomes "true".
        case Json::value_t::null: return {};
        case Json::value_t::string: return j.get<std::string>();
        case Json::value_t::boolean:
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return j.dump();
        default: Fail(j, "text", path);
    }
}

// Infinity and NaN skip the detour through text; the library dumps them as null.
Json WriteFloat(float v) {
    // Through the float's shortest text, so 0.1f writes as 0.1 and not 0.10000000149011612.
    if (!std::isfinite(v)) return Json(double(v));
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    double d = 0;
    // Parsing the short text as a double picks the double nearest to those decimal digits, which
    // the library then prints just as briefly.
    std::from_chars(buffer, r.ptr, d);
    return Json(d);
}

}  // namespace KrelGame::Utilities::JsonDetail
