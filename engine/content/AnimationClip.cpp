/*
 * Turns a JSON record into a clip's typed fields, refusing malformed values with a message. Parse
 * and the constructor share Read: Parse gives null at the first bad value, while the constructor
 * ignores the result and keeps what was read up to there. Events go in through AddEvent, which
 * keeps them in time order.
 */
#include "engine/content/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Returns false so that a caller can report and leave in one statement; with a null error the text
// is dropped.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

// 3, 5, 6 and 7 lie inside the range but are no modes.
bool IsWrapMode(int32_t v) { return v == 0 || v == 1 || v == 2 || v == 4 || v == 8; }

bool ParseWrapMode(const nlohmann::json& value, WrapMode& out) {
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        // The range is tested in 64 bits before narrowing: 4294967297 cut to 32 bits would be 1
        // and pass as Once.
        if (v < 0 || v > 8 || !IsWrapMode(int32_t(v))) return false;
        out = WrapMode(int32_t(v));
        return true;
    }
    if (!value.is_string()) return false;
    static const std::pair<const char*, WrapMode> kNames[] = {{"Default", WrapMode::Default},
                                                              {"Once", WrapMode::Once},
                                                              {"Loop", WrapMode::Loop},
                                                              {"PingPong", WrapMode::PingPong},
                                                              {"ClampForever", WrapMode::ClampForever}};
    const std::string& s = value.get_ref<const std::string&>();
    // Names match exactly, case included, so "loop" is refused.
    for (auto& [name, mode] : kNames)
        if (s == name) {
            out = mode;
            return true;
        }
    return false;
}

AnimationClip::AnimationClip(nlohmann::json properties) : RecordAsset(std::move(properties)) {
    // The parameter hides the accessor and has been moved from, hence the explicit this.
    Read(this->properties(), nullptr);
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(nlohmann::json properties, std::string& error) {
    auto clip = std::make_shared<AnimationClip>();
    // Filled in after default construction so that Read runs once, with the error text wanted.
    clip->properties() = std::move(properties);
    if (!clip->Read(clip->properties(), &error)) return nullptr;
    return clip;
}

// An unusable length becomes 0, whereas an unusable frame rate below leaves the previous one in
// place.
void AnimationClip::SetLength(float v) { length_ = std::isfinite(v) && v > 0 ? v : 0; }
void AnimationClip::SetFrameRate(float v) {
    if (std::isfinite(v) && v > 0) frameRate_ = v;
}

void AnimationClip::AddEvent(AnimationEvent e) {
    // After the last one at the same time: content order breaks ties.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
}

bool AnimationClip::Read(const nlohmann::json& j, std::string* error) {
    if (!j.is_object()) return Fail(error, "clip record is not a JSON object");
    if (auto it = j.find("length"); it != j.end()) {
        // Written as a negated comparison so that NaN, which fails every comparison, is refused as
        // well.
        if (!it->is_number() || !(it->get<double>() >= 0)) return Fail(error, "clip length must be a number >= 0");
        SetLength(it->get<float>());
    }
    if (auto it = j.find("frameRate"); it != j.end()) {
        if (!it->is_number() || !(it->get<double>() > 0)) return Fail(error, "clip frameRate must be a number > 0");
        SetFrameRate(it->get<float>());
    }
    // A missing key skips the parse and keeps the default mode.
    if (auto it = j.find("wrapMode"); it != j.end() && !ParseWrapMode(*it, wrapMode_))
        return Fail(error, "clip wrapMode is not a wrap mode");
    if (auto it = j.find("legacy"); it != j.end()) {
        if (!it->is_boolean()) return Fail(error, "clip legacy must be true or false");
        legacy_ = it->get<bool>();
    }
    auto it = j.find("events");
    if (it == j.end()) return true;
    if (!it->is_array()) return Fail(error, "clip events must be a list");
    // Events are added as they are read, so a bad third event leaves the first two in a clip built
    // by the constructor.
    for (const auto& e : *it) {
        AnimationEvent ev;
        if (!e.is_object()) return Fail(error, "clip event is not an object");
        auto time = e.find("time");
        // Unlike the parameters, time and functionName are required; the type is tested before the
        // value is read, as get on a wrong type throws.
        if (time == e.end() || !time->is_number() || !(time->get<double>() >= 0))
            return Fail(error, "clip event time must be a number >= 0");
        ev.time = time->get<float>();
        auto fn = e.find("functionName");
        if (fn == e.end() || !fn->is_string() || fn->get_ref<const std::string&>().empty())
            return Fail(error, "clip event needs a functionName");
        ev.functionName = fn->get<std::string>();
        if (auto p = e.find("intParameter"); p != e.end()) {
            if (!p->is_number_integer()) return Fail(error, "clip event intParameter must be an integer");
            ev.intParameter = int32_t(p->get<int64_t>());
        }
        if (auto p = e.find("floatParameter"); p != e.end()) {
            if (!p->is_number()) return Fail(error, "clip event floatParameter must be a number");
            ev.floatParameter = p->get<float>();
        }
        if (auto p = e.find("stringParameter"); p != e.end()) {
            if (!p->is_string()) return Fail(error, "clip event stringParameter must be a text");
            ev.stringParameter = p->get<std::string>();
        }
        AddEvent(std::move(ev));
    }
    return true;
}

}  // namespace engine
