#include "engine/animation/Animator.h"

#include <cmath>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Finite.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

constexpr int kMaxPasses = 64;

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

void Collect(const AnimationClip* clip, float lo, float hi, bool fromLo, std::vector<AnimationEvent>& out) {
    for (const AnimationEvent& e : clip->events()) {
        if (e.time > hi) break;
        if (e.time > lo || (fromLo && e.time >= lo)) out.push_back(e);
    }
}

}  // namespace

Animator::Animator() { RegisterAnimationTypes(); }
Animator::~Animator() { AnimationSystem::Remove(this, listSlot_); }

void Animator::OnEnable() {
    AnimationSystem::Add(this, listSlot_);
    Bind();
}

void Animator::OnDisable() { AnimationSystem::Remove(this, listSlot_); }

void Animator::SetRuntimeAnimatorController(AssetHandle<RuntimeAnimatorController> c) {
    controller_ = std::move(c);
    Bind();
}

void Animator::SetSpeed(float v) {
    if (detail::AcceptNumber(v, "Animator.speed", this)) speed_ = v;
}

void Animator::Bind() {
    const RuntimeAnimatorController* c = controller_.Get();
    if (c == bound_) return;
    bound_ = c;
    values_.clear();
    layers_.clear();
    if (!c) return;
    for (const auto& p : c->parameters()) values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    for (const auto& l : c->layers()) layers_.push_back({l.defaultState, 0, true});
}

const AnimatorParameterRecord* Animator::Param(const std::string& name, AnimatorParameterType type, int& index) const {
    const RuntimeAnimatorController* c = controller_.Get();
    index = c && c == bound_ ? c->FindParameter(name) : -1;
    if (index < 0) {
        Log::Warning(Format("Animator parameter '{0}' does not exist", name), this);
        return nullptr;
    }
    const AnimatorParameterRecord& p = c->parameters()[size_t(index)];
    const bool fits = p.type == type || (type == AnimatorParameterType::Bool && p.type == AnimatorParameterType::Trigger);
    if (!fits) {
        Log::Warning(Format("Animator parameter '{0}' is not a {1}", name, TypeName(type)), this);
        return nullptr;
    }
    return &p;
}

bool Animator::GetBool(const std::string& name) const {
    int i;
    return Param(name, AnimatorParameterType::Bool, i) ? values_[size_t(i)].b : false;
}
void Animator::SetBool(const std::string& name, bool v) {
    Bind();
    int i;
    if (Param(name, AnimatorParameterType::Bool, i)) values_[size_t(i)].b = v;
}
float Animator::GetFloat(const std::string& name) const {
    int i;
    return Param(name, AnimatorParameterType::Float, i) ? values_[size_t(i)].f : 0.0f;
}
void Animator::SetFloat(const std::string& name, float v) {
    Bind();
    int i;
    if (!detail::AcceptNumber(v, "Animator.SetFloat", this)) return;
    if (Param(name, AnimatorParameterType::Float, i)) values_[size_t(i)].f = v;
}
int32_t Animator::GetInteger(const std::string& name) const {
    int i;
    return Param(name, AnimatorParameterType::Int, i) ? values_[size_t(i)].i : 0;
}
void Animator::SetInteger(const std::string& name, int32_t v) {
    Bind();
    int i;
    if (Param(name, AnimatorParameterType::Int, i)) values_[size_t(i)].i = v;
}
void Animator::SetTrigger(const std::string& name) {
    Bind();
    int i;
    if (Param(name, AnimatorParameterType::Trigger, i)) values_[size_t(i)].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    Bind();
    int i;
    if (Param(name, AnimatorParameterType::Trigger, i)) values_[size_t(i)].b = false;
}

int Animator::layerCount() const { return int(layers_.size()); }

void Animator::Enter(size_t layer, int state, float time) {
    layers_[layer] = {state, time, true};
}

void Animator::Play(const std::string& state, int32_t layer, float normalizedTime) {
    if (!detail::AcceptNumber(normalizedTime, "Animator.Play", this)) return;
    Bind();
    const RuntimeAnimatorController* c = bound_;
    if (c) {
        for (size_t l = 0; l < c->layers().size(); ++l) {
            if (layer >= 0 && size_t(layer) != l) continue;
            const int s = c->layers()[l].FindState(state);
            if (s < 0) continue;
            Enter(l, s, normalizedTime * c->layers()[l].states[size_t(s)].length);
            return;
        }
    }
    Log::Warning(Format("Animator state '{0}' could not be found", state), this);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layer) const {
    AnimatorStateInfo info;
    const RuntimeAnimatorController* c = bound_;
    if (!c || c != controller_.Get() || layer < 0 || size_t(layer) >= layers_.size()) return info;
    const Layer& l = layers_[size_t(layer)];
    if (l.state < 0) return info;
    const AnimatorStateRecord& s = c->layers()[size_t(layer)].states[size_t(l.state)];
    info.name = s.name;
    info.length = s.length;
    info.loop = s.loop;
    // A state of no length is over as soon as it starts.
    info.normalizedTime = s.length > 0 ? l.time / s.length : 1.0f;
    return info;
}

bool Animator::Holds(const AnimatorConditionRecord& c) const {
    using Mode = AnimatorConditionRecord::Mode;
    const Value& v = values_[size_t(c.parameter)];
    const AnimatorParameterType type = bound_->parameters()[size_t(c.parameter)].type;
    const bool isFloat = type == AnimatorParameterType::Float;
    switch (c.mode) {
        case Mode::True: return v.b;
        case Mode::False: return !v.b;
        case Mode::Greater: return isFloat ? v.f > c.value : float(v.i) > c.value;
        case Mode::Less: return isFloat ? v.f < c.value : float(v.i) < c.value;
        case Mode::Equal: return float(v.i) == c.value;
        case Mode::NotEqual: return float(v.i) != c.value;
    }
    return false;
}

void Animator::Advance(float dt) {
    if (!std::isfinite(dt)) return;
    Bind();
    const RuntimeAnimatorController* c = bound_;
    if (!c) return;
    struct Fired {
        std::shared_ptr<AnimationClip> clip;
        AnimationEvent event;
    };
    std::vector<Fired> fired;
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayerRecord& lr = c->layers()[li];
        Layer& l = layers_[li];
        if (l.state < 0) continue;
        const AnimatorStateRecord& s = lr.states[size_t(l.state)];
        const float delta = dt * speed_ * s.speed;
        const bool fresh = l.fresh;
        l.fresh = false;
        const float before = l.time;
        l.time = std::max(0.0f, l.time + delta);
        // Events while time grows: each pass of a looping state fires them again.
        if (delta > 0 && s.clip && !s.clip->events().empty()) {
            std::vector<AnimationEvent> out;
            const float len = s.length;
            if (len <= 0) {
                if (fresh) Collect(s.clip.get(), 0, 0, true, out);
            } else if (!s.loop) {
                if (before < len || fresh) Collect(s.clip.get(), before, std::min(l.time, len), fresh, out);
            } else {
                float pos = std::fmod(before, len);
                float remaining = delta;
                bool fromLo = fresh;
                for (int pass = 0; remaining > 0 && pass < kMaxPasses; ++pass) {
                    const float step = std::min(remaining, len - pos);
                    Collect(s.clip.get(), pos, pos + step, fromLo, out);
                    remaining -= step;
                    pos += step;
                    if (pos >= len) {
                        pos = 0;
                        fromLo = true;
                        if (remaining <= 0) Collect(s.clip.get(), 0, 0, true, out);
                    }
                }
            }
            for (auto& e : out) fired.push_back({s.clip, std::move(e)});
        }
        // One transition per advance, from any state first, then from this state.
        const float normalized = s.length > 0 ? l.time / s.length : 1.0f;
        for (const AnimatorTransitionRecord& t : lr.transitions) {
            if (t.from >= 0 ? t.from != l.state : t.to == l.state) continue;
            if (t.hasExitTime && normalized < t.exitTime) continue;
            bool holds = true;
            for (const auto& cond : t.conditions)
                if (!Holds(cond)) {
                    holds = false;
                    break;
                }
            if (!holds) continue;
            for (const auto& cond : t.conditions)
                if (c->parameters()[size_t(cond.parameter)].type == AnimatorParameterType::Trigger)
                    values_[size_t(cond.parameter)].b = false;
            Enter(li, t.to, 0);
            break;
        }
    }
    if (fired.empty()) return;
    Ref<Animator> self(this);
    for (const Fired& f : fired) {
        AnimationEvents::Fire(gameObject(), f.clip.get(), f.event);
        if (!self || !isActiveAndEnabled()) return;
    }
}

}  // namespace engine
