/*
 * Builds an audio entry from one config row and picks a clip from it to play. FromRow checks the
 * column names, reads and scales the integer columns, then parses the clip list; the first bad
 * cell or clip ends it with a message in error and no config. Inside a clip, an unreadable times
 * or volume counts as 0 and does not reject the row.
 */
#include "client/platform/Audio/AudioConfig.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

#include "client/content/json/ConfigRow.h"
#include <nlohmann/json.hpp>

#include "client/content/json/JsonNode.h"
#include "engine/math/Random.h"

namespace {

using KrelGame::Utilities::CellValue;
using KrelGame::Utilities::JsonNode;

const std::set<std::string, std::less<>> kColumns = {"id",       "priority", "sound_type", "ctrl_fadein",
                                                     "ctrl_fadeout", "ctrl_bgm", "ctrl_time",  "content"};

// A cell as an integer; false when it is neither a number nor numeric text.
bool ReadInt(const CellValue& v, int32_t& out) {
    if (v.IsNull()) {
        out = 0;
        return true;
    }
    try {
        out = v.ToInt32();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// "times": an integer, or integer text; anything else counts 0.
int32_t ParseTimes(const nlohmann::ordered_json& j) {
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        // Clamped, not wrapped: 3000000000 becomes 2147483647.
        return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Only whole floats count: 3.0 gives 3, 2.5 gives 0. The magnitude test keeps the cast
        // within int32 range.
        return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2147483647.0 ? int32_t(d) : 0;
    }
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        int32_t v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole text must parse: "12" gives 12, "12x" gives 0. Text out of range also gives 0
        // and is not clamped.
        return ec == std::errc() && p == s.data() + s.size() ? v : 0;
    }
    return 0;
}

// "volume" in percent: a number or numeric text; anything else counts 0.
float ParseVolume(const nlohmann::ordered_json& j) {
    double d = 0;
    if (j.is_number()) {
        d = j.get<double>();
    } else if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        // For "80%" from_chars has already written 80, so d must be reset.
        if (ec != std::errc() || p != s.data() + s.size()) d = 0;
    }
    // 80 becomes 0.8 and 150 becomes 1.5, with no upper limit. from_chars also accepts "inf" and
    // "nan", which the finite test turns into 0.
    return std::isfinite(d) ? float(d / 100.0) : 0.0f;
}

}  // namespace

const AudioConfig::ClipUnit* AudioConfig::GetPlayInfo() const {
    if (m_Clips.empty()) return nullptr;
    if (m_Clips.size() == 1) return &m_Clips.front();
    // The index relies on Range leaving out its upper bound: three clips need 0, 1 or 2. The
    // pointer leads into m_Clips, so it must not outlive this config.
    return &m_Clips[size_t(engine::Random::Range(0, int32_t(m_Clips.size())))];
}

std::optional<AudioConfig> AudioConfig::FromRow(const KrelGame::Utilities::ConfigRow& row, std::string& error) {
    for (const auto& [name, value] : row.Values()) {
        // An unknown column is tolerated while its cell is empty.
        if (!kColumns.count(name) && !value.IsNull()) {
            error = "unknown column \"" + name + "\"";
            return std::nullopt;
        }
    }
    AudioConfig c;
    int32_t fadein = 0, fadeout = 0, bgm = 0, time = 0;
    const std::pair<const char*, int32_t*> ints[] = {{"id", &c.Id},           {"priority", &c.Priority},
                                                     {"sound_type", &c.ConfigType}, {"ctrl_fadein", &fadein},
                                                     {"ctrl_fadeout", &fadeout}, {"ctrl_bgm", &bgm},
                                                     {"ctrl_time", &time}};
    for (auto [name, out] : ints) {
        if (!ReadInt(row[name], *out)) {
            error = std::string("column \"") + name + "\" is not a number";
            return std::nullopt;
        }
    }
    // A fade of 1500 becomes 1.5, a ctrl_bgm of 30 becomes 0.3.
    c.FadeinTime = float(fadein) * 0.001f;
    c.FadeoutTime = float(fadeout) * 0.001f;
    c.BgmCtrl.VolumeRate = float(bgm) * 0.01f;
    c.BgmCtrl.CtrlTime = float(time) * 0.001f;

    const CellValue& content = row["content"];
    // Without content the config is still valid, and GetPlayInfo returns null.
    if (content.IsNull()) return c;
    const JsonNode* node = content.AsNode();
    if (!node || !node->IsArray()) {
        error = "\"content\" is not a list of clips";
        return std::nullopt;
    }
    const nlohmann::ordered_json& units = node->json();
    for (size_t i = 0; i < units.size(); ++i) {
        const nlohmann::ordered_json& u = units[i];
        const auto path = u.is_object() ? u.find("path") : u.end();
        // The order of the tests matters: path is dereferenced only once it is known to exist.
        if (!u.is_object() || path == u.end() || !path->is_string() || path->get_ref<const std::string&>().empty()) {
            error = "clip " + std::to_string(i) + " has no path";
            return std::nullopt;
        }
        ClipUnit unit;
        unit.ClipPath = path->get<std::string>();
        // A missing key keeps ClipUnit's default, while a present but unreadable one gives 0.
        if (auto t = u.find("times"); t != u.end()) unit.PlayTimes = ParseTimes(*t);
        if (auto v = u.find("volume"); v != u.end()) unit.Volume = ParseVolume(*v);
        c.m_Clips.push_back(std::move(unit));
    }
    return c;
}
