// One frame of animators and legacy animations against a hand loop over plain records doing the same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

constexpr int kCount = 2000;
constexpr int kStates = 8;
constexpr float kFrame = 1.0f / 60;
constexpr float kLongFade = 1e6f;  // the fades never end during a run

std::shared_ptr<RuntimeAnimatorController> Controller() {
    std::string error;
    auto c = RuntimeAnimatorController::Parse(nlohmann::json::parse(R"({
      "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Run", "type": "bool"}],
      "layers": [{"states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Walk", "length": 1, "loop": true},
                             {"name": "Run", "length": 1, "loop": true}],
                  "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk"}]},
                                  {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run"}]},
                                  {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Walk", "mode": "false"}]},
                                  {"from": "Walk", "to": "Run", "conditions": [{"parameter": "Run"}]},
                                  {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Run", "mode": "false"}]},
                                  {"from": "Run", "to": "Walk", "conditions": [{"parameter": "Walk"}]}]}]})"),
                                              error);
    return c;
}

// Builds 2,000 animators and 2,000 legacy animations. The destructor body resets the loop before
// the clips member goes, so the objects are torn down while their clips are alive.
struct Scene {
    Scene() {
        FrameLoop::Instance().Reset();
        AssetHandle<RuntimeAnimatorController> controller(Controller());
        for (int i = 0; i < kStates; ++i) {
            // Lengths run from 1 to 8 s, and looping keeps a playing clip from ending during the
            // run.
            auto clip = std::make_shared<AnimationClip>(nlohmann::json{{"length", 1.0 + i}, {"wrapMode", "Loop"}});
            clip->SetName("Clip" + std::to_string(i));
            clips.emplace_back(clip);
        }
        for (int i = 0; i < kCount; ++i) {
            auto* animator = GameObject::Create("Animator")->AddComponent<Animator>();
            animator->SetRuntimeAnimatorController(controller);
            // Walking: the Walk state stays, its two ways out are tested every frame.
            animator->SetBool("Walk", true);
            animator->Play("Walk");
            auto* anim = GameObject::Create("Legacy")->AddComponent<Animation>();
            anim->SetPlayAutomatically(false);
            anim->SetClips(clips);
            // Play comes first, so that the cross-fade has a clip to fade out: two of the eight
            // states run in each animation and six stand idle.
            anim->Play("Clip0");
            anim->CrossFade("Clip1", kLongFade);
        }
    }
    ~Scene() { FrameLoop::Instance().Reset(); }
    std::vector<AssetHandle<AnimationClip>> clips;
};

void animation_states_2k_client(benchmark::State& state) {
    // Declared before the scene, so it is in place while the scene is built and outlives it.
    ScopedVirtualClock clock;
    Scene scene;
    for (auto _ : state) AnimationSystem::Advance(kFrame);
}

// The same records, flat.
struct Transition {
    // States are 0 Idle, 1 Walk and 2 Run; parameters are 0 Walk and 1 Run, the order of the
    // controller's JSON.
    int from, to, parameter;
    bool when;
};
struct AnimatorRecord {
    int state;
    float time;
    float speed;
    bool values[2];
};
struct StateRecord {
    bool enabled;
    float time, speed, weight, length;
    bool fading;
    float target, rate;
};

void animation_states_2k_baseline(benchmark::State& state) {
    const std::vector<float> lengths = {1, 1, 1};
    // Same order as the controller's transitions, since the first match wins. With Walk true and
    // Run false neither row from state 1 matches, so the animators stay in Walk and both exits are
    // tested in each frame.
    const Transition transitions[] = {{0, 1, 0, true}, {0, 2, 1, true}, {1, 0, 0, false},
                                      {1, 2, 1, true}, {2, 0, 1, false}, {2, 1, 0, true}};
    std::vector<AnimatorRecord> animators(kCount, AnimatorRecord{1, 0, 1, {true, false}});
    std::vector<StateRecord> states;
    // 2,000 x 8 = 16,000 records, with the first two of each eight enabled: one fades from 1 to 0,
    // the other from 0 to 1, at 0.000001 a second.
    for (int i = 0; i < kCount; ++i)
        for (int s = 0; s < kStates; ++s)
            states.push_back({s < 2, 0, 1, s == 0 ? 1.0f : 0.0f, float(1 + s), s < 2, s == 0 ? 0.0f : 1.0f, 1 / kLongFade});
    for (auto _ : state) {
        for (AnimatorRecord& a : animators) {
            a.time = std::max(0.0f, a.time + kFrame * a.speed);
            const float normalized = a.time / lengths[size_t(a.state)];
            // The quotient is used nowhere else; without this the compiler could drop the
            // division.
            benchmark::DoNotOptimize(normalized);
            for (const Transition& t : transitions) {
                if (t.from != a.state || a.values[t.parameter] != t.when) continue;
                a.state = t.to;
                a.time = 0;
                // One transition a frame: going on would test the later rows against the new
                // state.
                break;
            }
        }
        for (StateRecord& s : states) {
            if (!s.enabled) continue;
            if (s.fading) {
                const float step = s.rate * kFrame;
                // min and max stop the weight exactly at the target, so the equality test below
                // can hold. A frame's step is 0.000001 / 60, about 1.7e-8.
                s.weight = s.weight < s.target ? std::min(s.target, s.weight + step) : std::max(s.target, s.weight - step);
                if (s.weight == s.target) s.fading = false;
            }
            s.time += kFrame * s.speed;
            // Keeps the remainder: a time of 1.01 in a clip of length 1 goes on at 0.01.
            if (s.time >= s.length) s.time = std::fmod(s.time, s.length);
        }
        // Makes the compiler take memory as read here, so that it does not discard the record
        // updates.
        benchmark::ClobberMemory();
    }
}

}  // namespace

// No fixed iteration count: the library picks one, and each run of the function builds a fresh
// scene.
BENCHMARK(animation_states_2k_client)->Name("animation_states_2k/client")->Unit(benchmark::kMicrosecond);
BENCHMARK(animation_states_2k_baseline)->Name("animation_states_2k/baseline")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
