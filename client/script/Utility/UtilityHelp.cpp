#include "client/script/Utility/UtilityHelp.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"

void UtilityHelp::Assert(bool condition) {
    if (!condition) throw std::logic_error("Assert failed");
}

engine::Transform* UtilityHelp::FindInChildren(engine::Transform* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::Transform* child = parent->GetChild(i);
        if (child->gameObject()->name() == name) return child;
        if (engine::Transform* found = FindInChildren(child, name)) return found;
    }
    return nullptr;
}

engine::GameObject* UtilityHelp::FindObjectInChildren(engine::GameObject* parent, const std::string& name) {
    engine::Transform* t = parent ? FindInChildren(parent->transform(), name) : nullptr;
    return t ? t->gameObject() : nullptr;
}

void UtilityHelp::ForeachChildDo(engine::GameObject* go, const std::function<void(engine::GameObject*)>& handler) {
    if (!go) {
        engine::Log::Error("ForeachChildDo");
        return;
    }
    if (handler) handler(go);
    engine::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) ForeachChildDo(t->GetChild(i)->gameObject(), handler);
}

void UtilityHelp::SetChildrenActive(engine::GameObject* go, bool active) {
    if (!go) {
        engine::Log::Error("SetChildrenActive");
        return;
    }
    ForeachChildDo(go, [active](engine::GameObject* o) { o->SetActive(active); });
}

engine::Color UtilityHelp::RGBColor(float r, float g, float b) { return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

std::string UtilityHelp::RGB16Str(int32_t r, int32_t g, int32_t b) { return engine::Format("{0:X}{1:X}{2:X}", r, g, b); }

int64_t UtilityHelp::GetLocalDTBySec(int64_t seconds) {
    return dt_origin + seconds * 1000 + int64_t(engine::Clock::Current().LocalOffsetMinutes()) * 60000;
}

std::string UtilityHelp::GetDetailTimeSringWithDHMS(int64_t sec) {
    std::string out;
    const int64_t d = sec / 86400, h = sec % 86400 / 3600, m = sec % 3600 / 60, s = sec % 60;
    if (d > 0) out += std::to_string(d) + "d";
    if (h > 0) out += std::to_string(h) + "h";
    return out + std::to_string(m) + "m" + std::to_string(s) + "s";
}

std::string UtilityHelp::GetDetailTimeSringWithChineseDHMS(int64_t sec) {
    std::string out;
    const int64_t d = sec / 86400, h = sec % 86400 / 3600, m = sec % 3600 / 60, s = sec % 60;
    if (d > 0) out += std::to_string(d) + "d";
    if (h > 0) out += std::to_string(h) + "h";
    if (m > 0) out += std::to_string(m) + "m";
    if (s > 0) out += std::to_string(s) + "s";
    return out;
}

std::string UtilityHelp::GetDetailTimeSringWithDHMS_colon(int64_t sec, bool needTimeWord) {
    std::string out;
    const int64_t d = sec / 86400, h = sec % 86400 / 3600, m = sec % 3600 / 60, s = sec % 60;
    if (d > 0) out += engine::Format("{0}{1}", d, needTimeWord ? "d" : ":");
    if (h > 0) out += engine::Format("{0:00}{1}", h, needTimeWord ? "h" : ":");
    out += engine::Format("{0:00}{1}", m, needTimeWord ? "m" : ":");
    out += engine::Format("{0:00}{1}", s, needTimeWord ? "s" : "");
    return out;
}

std::string UtilityHelp::GetDetailTimeSringWithHMS(int64_t sec, bool needTimeWord) {
    const std::string dw = needTimeWord ? "d" : "", hw = needTimeWord ? "h" : "", sw = needTimeWord ? "s" : "";
    if (sec < 60) return (sec < 1 ? std::string("0") : std::to_string(sec)) + sw;
    if (sec < 3600) return std::to_string(sec / 60) + "m" + std::to_string(sec % 60) + sw;
    if (sec < 86400) return std::to_string(sec / 3600) + hw + std::to_string(sec % 3600 / 60) + "m";
    return std::to_string(sec / 86400) + dw + std::to_string(sec % 86400 / 3600) + hw;
}

namespace {
// Three numbers joined by `sep`, nothing else.
bool Three(const std::string& text, char sep, int64_t (&out)[3]) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, out[i]);
        if (ec != std::errc() || next == p) return false;
        p = next;
        if (i < 2) {
            if (p == end || *p != sep) return false;
            ++p;
        }
    }
    return p == end;
}

bool CivilMillis(int64_t y, int64_t mo, int64_t d, int64_t h, int64_t mi, int64_t s, int64_t& out) {
    using namespace std::chrono;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 ||
        d > 31)
        return false;
    const year_month_day date{year(int(y)), month(unsigned(mo)), day(unsigned(d))};
    if (!date.ok()) return false;
    out = duration_cast<milliseconds>(sys_days(date).time_since_epoch()).count() + ((h * 60 + mi) * 60 + s) * 1000;
    return true;
}
}  // namespace

int64_t UtilityHelp::ConvertDateTime(const std::string& DateStr, const std::string& TimeStr) {
    int64_t date[3], time[3], out = 0;
    if (Three(DateStr, '-', date) && Three(TimeStr, ':', time) &&
        CivilMillis(date[0], date[1], date[2], time[0], time[1], time[2], out))
        return out;
    engine::Log::Error("ConvertDateTime : " + DateStr + " " + TimeStr);
    return engine::Clock::Current().UtcMillis();
}

int64_t UtilityHelp::ConvertDateTime(int64_t now, const std::string& TimeStr) {
    constexpr int64_t kDay = 86400000;
    int64_t time[3];
    if (Three(TimeStr, ':', time) && time[0] >= 0 && time[0] < 24 && time[1] >= 0 && time[1] < 60 && time[2] >= 0 &&
        time[2] < 60) {
        int64_t dayStart = now / kDay * kDay;
        if (now < 0 && now % kDay != 0) dayStart -= kDay;
        return dayStart + ((time[0] * 60 + time[1]) * 60 + time[2]) * 1000;
    }
    engine::Log::Error("ConvertDateTime : " + TimeStr);
    return now;
}

int32_t UtilityHelp::GetMaxValueFromList(const std::vector<int32_t>* list) {
    if (!list || list->empty()) {
        engine::Log::Error("GetMaxValueFromList Error: valueList == null or valueList.Count == 0");
        return 0;
    }
    return *std::max_element(list->begin(), list->end());
}

int32_t UtilityHelp::GetStringByteLen(const std::string& text) { return int32_t(engine::Utf16Length(text)); }

int32_t UtilityHelp::GetStringByteLenWithMaxLen(const std::string& text, int32_t maxLen, std::string& out) {
    const int32_t keep = maxLen / 3;
    const int32_t len = GetStringByteLen(text);
    out = len > keep && keep >= 0 ? engine::Utf16Substring(text, 0, size_t(keep)) : text;
    return len;
}

int64_t UtilityHelp::GetPeriodSeconds(const std::string& text) {
    if (text == "--") return 0;
    try {
        std::string number = text;
        int64_t scale = 1;
        if (!text.empty()) {
            switch (text.back()) {
                case 'd': case 'D': scale = 86400; break;
                case 'h': case 'H': scale = 3600; break;
                case 'm': case 'M': scale = 60; break;
                default: break;
            }
            if (scale != 1) number.pop_back();
        }
        int64_t value = 0;
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (number.empty() || ec != std::errc() || ptr != number.data() + number.size())
            throw std::invalid_argument("Input string was not in a correct format: " + text);
        return value * scale;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("GetPeriodSeconds:") + e.what());
        return 0;
    }
}

float UtilityHelp::GetPercent(int32_t present, int32_t max) {
    if (present <= 0 || max <= 0) return 0.0f;
    return std::min(1.0f, float(present) / float(max));
}

float UtilityHelp::GetPercent(float present, float max) {
    if (present <= 0 || max <= 0) return 0.0f;
    return std::min(1.0f, present / max);
}

std::optional<std::string> UtilityHelp::ReadAllBytes(const std::string& path) {
    auto bytes = ReadAllBytes2(path);
    if (bytes && bytes->starts_with("\xEF\xBB\xBF")) bytes->erase(0, 3);
    return bytes;
}

std::optional<std::string> UtilityHelp::ReadAllBytes2(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool UtilityHelp::CheckFileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
