#pragma once
// An animation clip record. Clips carry no curves: playing or sampling one moves nothing; what they hold is
// what the players time and fire.
//
// JSON record (all keys optional):
//   {"length": 1.0,                 seconds, >= 0 (default 0)
//    "frameRate": 30,               frames per second, > 0 (default 60)
//    "wrapMode": "Loop",            "Default", "Once", "Loop", "PingPong", "ClampForever" or its number
//    "legacy": true,                played by the legacy animation component (default false)
//    "events": [{"time": 0.5, "functionName": "Hit",
//                "intParameter": 7, "floatParameter": 0.5, "stringParameter": "a"}]}
// Events are kept in time order; a receiver takes the argument of its own kind (int, float, text or none).
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

// Numbers as content writes them.
enum class WrapMode : int32_t { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// Parses "Once" or 1 and the like; false for anything else.
bool ParseWrapMode(const nlohmann::json& value, WrapMode& out);
bool IsWrapMode(int32_t value);

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    int32_t intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

class AnimationClip : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::AnimationClip;
    AnimationClip() = default;
    // Takes what it can of a record; Parse says what is wrong with one.
    explicit AnimationClip(nlohmann::json properties);
    // Null with `error` set for a record that is not a clip.
    static std::shared_ptr<AnimationClip> Parse(nlohmann::json properties, std::string& error);
    int classId() const override { return kClassId; }

    float length() const { return length_; }
    void SetLength(float v);
    float frameRate() const { return frameRate_; }
    void SetFrameRate(float v);
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode v) { wrapMode_ = v; }
    bool legacy() const { return legacy_; }
    void SetLegacy(bool v) { legacy_ = v; }
    const std::vector<AnimationEvent>& events() const { return events_; }
    void AddEvent(AnimationEvent e);

    // True the first time a function name is reported missing on this clip: the warning is logged once.
    bool FirstMissingReceiver(const std::string& functionName) const {
        return warnedMissing_.insert(functionName).second;
    }

private:
    bool Read(const nlohmann::json& j, std::string* error);

    float length_ = 0;
    float frameRate_ = 60;
    WrapMode wrapMode_ = WrapMode::Default;
    bool legacy_ = false;
    std::vector<AnimationEvent> events_;
    mutable std::unordered_set<std::string> warnedMissing_;
};

}  // namespace engine
