#pragma once
// The animator: a controller's parameters and, per layer, the current state with its time. Transitions are
// instant and tested once per advance, after time moved. Nothing is blended or sampled.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/RuntimeAnimatorController.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // state time / length; grows past 1
    float length = 0;
    bool loop = false;
    bool IsName(const std::string& n) const { return !name.empty() && name == n; }
};

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    RuntimeAnimatorController* runtimeAnimatorController() const { return controller_.Get(); }
    const AssetHandle<RuntimeAnimatorController>& controllerHandle() const { return controller_; }
    // A new controller starts over from its defaults.
    void SetRuntimeAnimatorController(AssetHandle<RuntimeAnimatorController> c);
    float speed() const { return speed_; }
    void SetSpeed(float v);

    // Unknown names and parameters of another type log a warning and change nothing (getters answer 0).
    bool GetBool(const std::string& name) const;
    void SetBool(const std::string& name, bool v);
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    int32_t GetInteger(const std::string& name) const;
    void SetInteger(const std::string& name, int32_t v);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // The state on `layer` (-1: the first layer that has it) from `normalizedTime` of its length.
    void Play(const std::string& state, int32_t layer = -1, float normalizedTime = 0);
    int layerCount() const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layer) const;

    void Advance(float dt);
    void OnEnable() override;
    void OnDisable() override;

    // Engine use: the per-frame records, kept in the system's contiguous pools, and a pass's view of them.
    struct Value {
        float f = 0;
        int32_t i = 0;
        bool b = false;
    };
    struct Layer {
        int state = -1;
        float time = 0;  // seconds into the state
        bool fresh = true;
    };
    struct Plan;  // a controller's states and transitions, flattened for the pass (shared by its animators)
    struct Hot {
        const RuntimeAnimatorController* controller = nullptr;
        const Plan* plan = nullptr;
        Layer* layers = nullptr;
        Value* values = nullptr;
        float speed = 1;
        uint32_t layerCount = 0;
    };

    struct Fired {
        std::shared_ptr<AnimationClip> clip;
        AnimationEvent event;
    };

private:
    friend class AnimationSystem;
    Hot MakeHot();
    // One frame of every layer: time, then at most one transition; events are collected into `fired`.
    static void StepLayers(const Hot& h, float dt, std::vector<Fired>& fired);
    // The same without events: false (and nothing changed) when one could fire, for Advance to take.
    static bool AdvancePlain(const Hot& h, float dt);
    static std::shared_ptr<const Plan> PlanFor(const AssetHandle<RuntimeAnimatorController>& c);
    void Bind();  // once per controller: defaults and default states
    const AnimatorParameterRecord* Param(const std::string& name, AnimatorParameterType type, int& index) const;
    void Enter(size_t layer, int state, float time);

    AssetHandle<RuntimeAnimatorController> controller_;
    const RuntimeAnimatorController* bound_ = nullptr;
    std::shared_ptr<const Plan> plan_;
    float speed_ = 1;
    // Blocks in the system's pools (see AnimationSystem): the bound controller's parameters and layers.
    size_t valueBase_ = 0, valueCount_ = 0;
    size_t layerBase_ = 0, layerCount_ = 0;
    Value& ValueAt(size_t i) const;
    Layer& LayerAt(size_t i) const;
    size_t listSlot_ = SIZE_MAX;
};

}  // namespace engine
