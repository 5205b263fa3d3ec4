/*
 * Binds an animator to a controller, keeps its parameter values and a current state per layer, and
 * steps them on each advance. Bind is the hinge: when the controller changes, it takes the shared
 * plan and refills the animator's blocks in AnimationSystem's pools with defaults. The parameter
 * setters, Play and Advance call it first; the const getters cannot, so they treat a controller
 * not yet bound as having nothing. Stepping itself is StepAnimator's work, on a Hot view of those
 * blocks, and events fire only after it is done.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/AnimatorPlan.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Finite.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}


}  // namespace

// The cache holds weak pointers, so the animators using a plan keep it alive. Once the last lets
// go, the next request builds it again and overwrites the entry.
std::shared_ptr<const Animator::Plan> Animator::PlanFor(const AssetHandle<RuntimeAnimatorController>& handle) {
    // One plan per live controller; an entry whose controller is gone (its address may come back) is rebuilt.
    struct Cached {
        std::weak_ptr<RuntimeAnimatorController> controller;
        std::weak_ptr<const Plan> plan;
    };
    // Never deleted, so a lookup during program exit still finds the map.
    static auto& cache = *new std::unordered_map<const RuntimeAnimatorController*, Cached>;
    const RuntimeAnimatorController* c = handle.Get();
    if (!c) return nullptr;
    Cached& entry = cache[c];
    // A live plan is not proof enough: it may have outlived its controller, whose address now
    // belongs to another. The expired weak pointer then yields null and the test fails.
    if (auto plan = entry.plan.lock(); plan && entry.controller.lock().get() == c) return plan;
    auto plan = std::make_shared<const Plan>(*c);
    entry = {handle.shared(), plan};
    return plan;
}

Animator::Animator() { RegisterAnimationTypes(); }
Animator::~Animator() {
    AnimationSystem::Remove(this, listSlot_);
    AnimationSystem::ReleaseAnimatorBlocks(this);
}

void Animator::OnEnable() {
    AnimationSystem::Add(this, listSlot_);
    Bind();
}

// Only the list is left. The blocks stay, so enabling again with the same controller goes on from
// the same values, states and times.
void Animator::OnDisable() { AnimationSystem::Remove(this, listSlot_); }

void Animator::SetRuntimeAnimatorController(AssetHandle<RuntimeAnimatorController> c) {
    controller_ = std::move(c);
    Bind();
}

void Animator::SetSpeed(float v) {
    if (!detail::AcceptNumber(v, "Animator.speed", this)) return;
    speed_ = v;
    // MakeHot takes the speed by value, so a view made earlier still holds the old one.
    AnimationSystem::Refresh(this);
}

// The layer and value pointers lead into shared pools and hold only until a block moves, which
// another animator's Bind can cause.
Animator::Hot Animator::MakeHot() {
    return {bound_, plan_.get(), AnimationSystem::Layers(layerBase_), AnimationSystem::Values(valueBase_), speed_,
            uint32_t(layerCount_)};
}

// Looks the block up afresh on each call, so it follows a moved block; do not keep the reference
// across a Bind. The index is not checked here: callers take it from Param or from the bound
// layers.
Animator::Value& Animator::ValueAt(size_t i) const { return AnimationSystem::Values(valueBase_)[i]; }
Animator::Layer& Animator::LayerAt(size_t i) const { return AnimationSystem::Layers(layerBase_)[i]; }

void Animator::Bind() {
    const RuntimeAnimatorController* c = controller_.Get();
    // Makes repeated calls cheap. A handle that now yields null counts as a change and clears the
    // animator.
    if (c == bound_) return;
    bound_ = c;
    plan_ = PlanFor(controller_);
    std::vector<Value> values;
    std::vector<Layer> layers;
    if (c) {
        // Same order as the controller's parameters, so one index from FindParameter serves both
        // the record and the value.
        for (const auto& p : c->parameters()) values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
        for (const auto& l : c->layers()) layers.push_back({l.defaultState, 0, true});
    }
    // Given back first: making room may move every block, these included.
    AnimationSystem::ReleaseAnimatorBlocks(this);
    AnimationSystem::AllocateAnimatorBlocks(this, values, layers);
    AnimationSystem::Refresh(this);
}

// The index is usable only when the result is not null. A controller set but not yet bound counts
// as having no parameters, since the value block would not match it.
const AnimatorParameterRecord* Animator::Param(const std::string& name, AnimatorParameterType type, int& index) const {
    const RuntimeAnimatorController* c = controller_.Get();
    index = c && c == bound_ ? c->FindParameter(name) : -1;
    if (index < 0) {
        Log::Warning(Format("Animator parameter '{0}' does not exist", name), this);
        return nullptr;
    }
    const AnimatorParameterRecord& p = c->parameters()[size_t(index)];
    // A trigger lives in the same bool, so GetBool and SetBool accept one, but SetTrigger refuses
    // a plain bool. Numbers are not converted: GetFloat on an int parameter warns and answers 0.
    const bool fits = p.type == type || (type == AnimatorParameterType::Bool && p.type == AnimatorParameterType::Trigger);
    if (!fits) {
        Log::Warning(Format("Animator parameter '{0}' is not a {1}", name, TypeName(type)), this);
        return nullptr;
    }
    return &p;
}

bool Animator::GetBool(const std::string& name) const {
    int i;
    return Param(name, AnimatorParameterType::Bool, i) ? ValueAt(size_t(i)).b : false;
}
void Animator::SetBool(const std::string& name, bool v) {
    Bind();
    int i;
    if (Param(name, AnimatorParameterType::Bool, i)) ValueAt(size_t(i)).b = v;
}
float Animator::GetFloat(const std::string& name) const {
    int i;
    return Param(name, AnimatorParameterType::Float, i) ? ValueAt(size_t(i)).f : 0.0f;
}
void Animator::SetFloat(const std::string& name, float v) {
    Bind();
    int i;
    if (!detail::AcceptNumber(v, "Animator.SetFloat", this)) return;
    if (Param(name, AnimatorParameterType::Float, i)) ValueAt(size_t(i)).f = v;
}
int32_t Animator::GetInteger(const std::string& name) const {
    int i;
    return Param(name, AnimatorParameterType::Int, i) ? ValueAt(size_t(i)).i : 0;
}
void Animator::SetInteger(const std::string& name, int32_t v) {
    Bind();
    int i;
    if (Param(name, AnimatorParameterType::Int, i)) ValueAt(size_t(i)).i = v;
}
// Stays raised across advances until a transition that tests it is taken, or until ResetTrigger or
// SetBool lowers it.
void Animator::SetTrigger(const std::string& name) {
    Bind();
    int i;
    if (Param(name, AnimatorParameterType::Trigger, i)) ValueAt(size_t(i)).b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    Bind();
    int i;
    if (Param(name, AnimatorParameterType::Trigger, i)) ValueAt(size_t(i)).b = false;
}

int Animator::layerCount() const { return int(layerCount_); }

// Replaces the whole record, so entering the current state restarts it. Being fresh lets an event
// exactly at the start time fire on the next advance, if that moves time forward.
void Animator::Enter(size_t layer, int state, float time) {
    LayerAt(layer) = {state, time, true};
}

void Animator::Play(const std::string& state, int32_t layer, float normalizedTime) {
    if (!detail::AcceptNumber(normalizedTime, "Animator.Play", this)) return;
    Bind();
    const RuntimeAnimatorController* c = bound_;
    if (c) {
        for (size_t l = 0; l < c->layers().size(); ++l) {
            // Any negative layer searches them all; one past the end matches none and ends in the
            // warning.
            if (layer >= 0 && size_t(layer) != l) continue;
            const int s = c->layers()[l].FindState(state);
            if (s < 0) continue;
            // Layers count in seconds: 0.25 of a state 2 seconds long starts at 0.5.
            Enter(l, s, normalizedTime * c->layers()[l].states[size_t(s)].length);
            return;
        }
    }
    Log::Warning(Format("Animator state '{0}' could not be found", state), this);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layer) const {
    AnimatorStateInfo info;
    const RuntimeAnimatorController* c = bound_;
    // The default answer has an empty name, for which IsName is false whatever it is asked.
    if (!c || c != controller_.Get() || layer < 0 || size_t(layer) >= layerCount_) return info;
    const Layer& l = LayerAt(size_t(layer));
    if (l.state < 0) return info;
    const AnimatorStateRecord& s = c->layers()[size_t(layer)].states[size_t(l.state)];
    info.name = s.name;
    info.length = s.length;
    info.loop = s.loop;
    // A state of no length is over as soon as it starts.
    info.normalizedTime = s.length > 0 ? l.time / s.length : 1.0f;
    return info;
}


void Animator::StepLayers(const Hot& h, float dt, std::vector<Fired>& fired) {
    detail::StepAnimator<true>(h, *h.plan, dt, &fired);
}

// Null is fine here: without events, StepAnimator never touches the list.
bool Animator::AdvancePlain(const Hot& h, float dt) { return detail::StepAnimator<false>(h, *h.plan, dt, nullptr); }

void Animator::Advance(float dt) {
    // An infinite step would leave a layer's time infinite for as long as it stayed in that state.
    if (!std::isfinite(dt)) return;
    Bind();
    if (!bound_) return;
    std::vector<Fired> fired;
    StepLayers(MakeHot(), dt, fired);
    if (fired.empty()) return;
    // Handlers run user code that may destroy this animator or move its blocks. The collected
    // events own what they need, and this reference tells whether the animator still exists.
    Ref<Animator> self(this);
    for (const Fired& f : fired) {
        AnimationEvents::Fire(gameObject(), f.clip.get(), f.event);
        // The reference is tested first, because a destroyed animator must not be asked anything.
        // If the first of three handlers disables it, the other two events are dropped.
        if (!self || !isActiveAndEnabled()) return;
    }
}

}  // namespace engine
