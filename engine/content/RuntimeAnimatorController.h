#pragma once
// An animator controller record: parameters, layers of states, transitions.
//
// JSON record:
//   {"parameters": [{"name": "Stop", "type": "bool", "default": false}],   types "bool", "float", "int", "trigger"
//    "layers": [{"name": "Base",
//                "defaultState": "Open",                                   the first state when absent
//                "states": [{"name": "Open", "length": 0.5, "speed": 1, "loop": false},
//                           {"name": "Default", "clip": {...clip record...}}],
//                "transitions": [{"from": "Open", "to": "Default",        no "from": from any state
//                                 "exitTime": 1.0,                         optional, in normalised time
//                                 "conditions": [{"parameter": "Stop", "mode": "true"}]}]}]}
// A state's length is its clip's when it has one ("clip": a clip record, events included), else "length".
// Condition modes: "true" and "false" (bool; a trigger takes "true", the default), "greater" and "less" (float,
// int) and "equal" and "notEqual" (int), against "value".
#include <memory>
#include <string>
#include <vector>

#include "engine/content/AnimationClip.h"
#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

enum class AnimatorParameterType : int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorParameterRecord {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int32_t defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorConditionRecord {
    enum class Mode { True, False, Greater, Less, Equal, NotEqual };
    int parameter = 0;  // index into the parameters
    Mode mode = Mode::True;
    float value = 0;
};

struct AnimatorStateRecord {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be null
    float length = 0;
    float speed = 1;
    bool loop = false;
};

struct AnimatorTransitionRecord {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<AnimatorConditionRecord> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
};

struct AnimatorLayerRecord {
    std::string name;
    std::vector<AnimatorStateRecord> states;
    int defaultState = 0;  // -1: the layer has no state
    std::vector<AnimatorTransitionRecord> transitions;  // from-any-state ones first, each in content order
    int FindState(const std::string& name) const;
};

class RuntimeAnimatorController : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::RuntimeAnimatorController;
    RuntimeAnimatorController() = default;
    // Takes what it can of a record; Parse says what is wrong with one.
    explicit RuntimeAnimatorController(nlohmann::json properties);
    // Null with `error` set (naming the unknown state or parameter) for a record that is not a controller.
    static std::shared_ptr<RuntimeAnimatorController> Parse(nlohmann::json properties, std::string& error);
    int classId() const override { return kClassId; }

    const std::vector<AnimatorParameterRecord>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayerRecord>& layers() const { return layers_; }
    int FindParameter(const std::string& name) const;

protected:
    bool Read(const nlohmann::json& j, std::string* error);

private:
    std::vector<AnimatorParameterRecord> parameters_;
    std::vector<AnimatorLayerRecord> layers_;
};

}  // namespace engine
