#pragma once
// An animator controller flattened for the frame's pass, and the pass itself: shared by the component's own
// advance (with events) and the system's plain one (without), so both step alike.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/animation/Animator.h"

namespace engine {

struct Animator::Plan {
    struct Condition {
        int32_t parameter;
        AnimatorConditionRecord::Mode mode;
        float value;
        bool isBool;     // true and false: holds when the value is `expected`
        bool expected;
        bool isFloat;
        bool isTrigger;
    };
    struct Transition {
        int32_t to;
        bool hasExitTime;
        float exitTime;
        uint32_t firstCondition, conditionCount;
        // The common kind: one true/false test of a bool, read here without the condition list.
        int32_t boolParameter = -1;
        bool boolExpected = false;
    };
    struct State {
        float length, speed;
        uint32_t firstTransition, transitionCount;
        bool hasEvents;
    };
    std::vector<uint32_t> firstState;  // per layer
    std::vector<State> states;
    // Per state, the transitions that may leave it, in the layer's order (from any state first).
    std::vector<Transition> transitions;
    std::vector<Condition> conditions;
    bool anyEvents = false;

    explicit Plan(const RuntimeAnimatorController& c) {
        for (const AnimatorLayerRecord& l : c.layers()) {
            firstState.push_back(uint32_t(states.size()));
            for (size_t si = 0; si < l.states.size(); ++si) {
                const AnimatorStateRecord& s = l.states[si];
                State st{s.length, s.speed, uint32_t(transitions.size()), 0, s.clip && !s.clip->events().empty()};
                for (const AnimatorTransitionRecord& t : l.transitions) {
                    // An any-state transition does not re-enter the state it leads to.
                    if (t.from >= 0 ? t.from != int(si) : t.to == int(si)) continue;
                    transitions.push_back({t.to, t.hasExitTime, t.exitTime, uint32_t(conditions.size()),
                                           uint32_t(t.conditions.size())});
                    if (t.conditions.size() == 1) {
                        const AnimatorConditionRecord& cond = t.conditions[0];
                        const bool isBool = cond.mode == AnimatorConditionRecord::Mode::True ||
                                            cond.mode == AnimatorConditionRecord::Mode::False;
                        // A trigger is used up by its transition: those take the full path.
                        if (isBool && c.parameters()[size_t(cond.parameter)].type != AnimatorParameterType::Trigger) {
                            transitions.back().boolParameter = cond.parameter;
                            transitions.back().boolExpected = cond.mode == AnimatorConditionRecord::Mode::True;
                        }
                    }
                    for (const AnimatorConditionRecord& cond : t.conditions) {
                        const AnimatorParameterType type = c.parameters()[size_t(cond.parameter)].type;
                        const bool isBool = cond.mode == AnimatorConditionRecord::Mode::True ||
                                            cond.mode == AnimatorConditionRecord::Mode::False;
                        conditions.push_back({cond.parameter, cond.mode, cond.value, isBool,
                                              cond.mode == AnimatorConditionRecord::Mode::True,
                                              type == AnimatorParameterType::Float,
                                              type == AnimatorParameterType::Trigger});
                    }
                    ++st.transitionCount;
                }
                anyEvents = anyEvents || st.hasEvents;
                states.push_back(st);
            }
        }
    }
};

namespace detail {

constexpr int kAnimatorMaxPasses = 64;

inline void CollectAnimatorEvents(const AnimationClip* clip, float lo, float hi, bool fromLo,
                                  std::vector<AnimationEvent>& out) {
    for (const AnimationEvent& e : clip->events()) {
        if (e.time > hi) break;
        if (e.time > lo || (fromLo && e.time >= lo)) out.push_back(e);
    }
}

// Collects events only when `fired` is given; the plain pass (without) leaves a state that could fire to the
// component's own advance. Compiled twice so the plain one stays small.
template <bool kEvents>
inline bool StepAnimator(const Animator::Hot& h, const Animator::Plan& plan, float dt,
                  std::vector<Animator::Fired>* fired) {
    using Mode = AnimatorConditionRecord::Mode;
    using Plan = Animator::Plan;
    using Layer = Animator::Layer;
    using Value = Animator::Value;
    if (!kEvents && plan.anyEvents) {
        for (size_t li = 0; li < h.layerCount; ++li) {
            const Layer& l = h.layers[li];
            if (l.state < 0) continue;
            const Plan::State& s = plan.states[plan.firstState[li] + uint32_t(l.state)];
            if (s.hasEvents && dt * h.speed * s.speed > 0) return false;
        }
    }
    // Locals: the byte stores below could alias anything reached through a pointer.
    const uint32_t* const firstState = plan.firstState.data();
    const Plan::State* const states = plan.states.data();
    const Plan::Transition* const transitions = plan.transitions.data();
    const Plan::Condition* const conditions = plan.conditions.data();
    Value* const values = h.values;
    Layer* const layers = h.layers;
    const size_t layerCount = h.layerCount;
    const float step = dt * h.speed;
    for (size_t li = 0; li < layerCount; ++li) {
        Layer& l = layers[li];
        if (l.state < 0) continue;
        const Plan::State& s = states[firstState[li] + uint32_t(l.state)];
        const float delta = step * s.speed;
        const bool fresh = l.fresh;
        l.fresh = false;
        const float before = l.time;
        l.time = std::max(0.0f, l.time + delta);
        // Events while time grows: each pass of a looping state fires them again.
        if (kEvents && delta > 0 && s.hasEvents) {
            const AnimatorStateRecord& record = h.controller->layers()[li].states[size_t(l.state)];
            const AnimationClip* clip = record.clip.get();
            std::vector<AnimationEvent> out;
            const float len = s.length;
            if (len <= 0) {
                if (fresh) CollectAnimatorEvents(clip, 0, 0, true, out);
            } else if (!record.loop) {
                if (before < len || fresh) CollectAnimatorEvents(clip, before, std::min(l.time, len), fresh, out);
            } else {
                float pos = std::fmod(before, len);
                float remaining = delta;
                bool fromLo = fresh;
                for (int pass = 0; remaining > 0 && pass < kAnimatorMaxPasses; ++pass) {
                    const float step = std::min(remaining, len - pos);
                    CollectAnimatorEvents(clip, pos, pos + step, fromLo, out);
                    remaining -= step;
                    pos += step;
                    if (pos >= len) {
                        pos = 0;
                        fromLo = true;
                        if (remaining <= 0) CollectAnimatorEvents(clip, 0, 0, true, out);
                    }
                }
            }
            for (auto& e : out) fired->push_back({record.clip, std::move(e)});
        }
        // One transition per advance, from any state first, then from this state.
        for (uint32_t ti = s.firstTransition, tn = ti + s.transitionCount; ti < tn; ++ti) {
            const Plan::Transition& t = transitions[ti];
            if (t.hasExitTime && (s.length > 0 ? l.time / s.length : 1.0f) < t.exitTime) continue;
            if (t.boolParameter >= 0) {
                if (values[size_t(t.boolParameter)].b != t.boolExpected) continue;
                l = {t.to, 0, true};
                break;
            }
            bool holds = true;
            for (uint32_t ci = t.firstCondition, cn = ci + t.conditionCount; ci < cn && holds; ++ci) {
                const Plan::Condition& cond = conditions[ci];
                const Value& v = values[size_t(cond.parameter)];
                if (cond.isBool) {
                    holds = v.b == cond.expected;
                    continue;
                }
                switch (cond.mode) {
                    case Mode::Greater: holds = cond.isFloat ? v.f > cond.value : float(v.i) > cond.value; break;
                    case Mode::Less: holds = cond.isFloat ? v.f < cond.value : float(v.i) < cond.value; break;
                    case Mode::Equal: holds = float(v.i) == cond.value; break;
                    case Mode::NotEqual: holds = float(v.i) != cond.value; break;
                    default: holds = false; break;
                }
            }
            if (!holds) continue;
            // The transition that takes a trigger uses it up.
            for (uint32_t ci = t.firstCondition, cn = ci + t.conditionCount; ci < cn; ++ci)
                if (conditions[ci].isTrigger) values[size_t(conditions[ci].parameter)].b = false;
            l = {t.to, 0, true};
            break;
        }
    }
    return true;
}


}  // namespace detail
}  // namespace engine
