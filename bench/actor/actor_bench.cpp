// Animation by type on 1,000 characters: one CallAnim of a seeded random type per actor per frame for 1,000 frames,
// against the same state lookups, wrap, layer and speed writes, rewinds and cross-fades made on the engine's
// animation components by hand. Both sides advance the animations once per frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/InterleavedMain.h"
#include "client/actor/Actor/AnimationCtrl.h"
#include "client/actor/Actor/QuorlActorCtrl.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;
using KrelGame::AnimationCtrl;
using KrelGame::AnimType;
using KrelGame::QuorlActorCtrl;

namespace {

constexpr int kActors = 1000;
constexpr int kFrames = 1000;
constexpr float kFrame = 1.0f / 60;

// The model's clips: those it has of its own; every other type falls back to the idle.
const std::vector<std::pair<std::string, float>> kClips = {
    {"Ani_m01_Idle_01", 1.0f},  {"Ani_m01_Atk_01", 0.8f},  {"Ani_m01_Born_01", 2.0f}, {"Ani_m01_Run_01", 0.6f},
    {"Ani_m01_Skill_01", 1.5f}, {"Ani_m01_Skill_02", 1.5f}, {"Ani_m01_Won_01", 1.2f}, {"Ani_m01_Death_01", 3.0f},
    {"Ani_m01_Hurt_01", 0.5f},  {"Ani_m01_Show_01", 2.0f},
};

// Every type with a play rule.
std::vector<int32_t> PlayableTypes() {
    // Both sides index this list with the same draws, so its order and length fix which type an
    // actor plays.
    std::vector<int32_t> out;
    for (int32_t t = 0; t < KrelGame::kAnimTypeCount; ++t)
        if (t != int32_t(AnimType::DISPLAY_06) && t != int32_t(AnimType::DISPLAY_07)) out.push_back(t);
    return out;
}

// The same seeded sequence on both sides, cheap enough not to matter.
struct Draw {
    // The seed must not be 0: these shifts map 0 to 0, and each draw would then give the first
    // type.
    uint32_t s = 12345;
    uint32_t operator()(uint32_t n) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s % n;
    }
};

// Builds the clips on the first call and shares them with later models through the same vector, so
// the 1,000 actors of a world use one set of ten clips.
Animation* Model(std::vector<AssetHandle<AnimationClip>>& clips) {
    if (clips.empty())
        for (const auto& [name, length] : kClips) {
            auto clip = std::make_shared<AnimationClip>();
            clip->SetName(name);
            clip->SetLength(length);
            clip->SetLegacy(true);
            clips.emplace_back(clip);
        }
    auto* anim = GameObject::Create("m01")->AddComponent<Animation>();
    // Turned off before the clips are set, so that no clip starts by itself and the first
    // animation comes from the measured calls.
    anim->SetPlayAutomatically(false);
    anim->SetClips(clips);
    return anim;
}

// Gives each side a fresh scene. The clock member is built before the constructor body, so Reset
// already runs under the virtual clock, and the destructor body resets while the clips and the
// clock are still alive.
struct World {
    World() {
        FrameLoop::Instance().Reset();
        Log::SetStderrEnabled(false);
    }
    ~World() { FrameLoop::Instance().Reset(); }
    ScopedVirtualClock clock;
    std::vector<AssetHandle<AnimationClip>> clips;
};

// Models, controllers and names are set up outside the timed loop. One iteration makes 1,000 x
// 1,000 = 1,000,000 CallAnim calls and 1,000 advances.
void CallAnim_Client(benchmark::State& state) {
    World world;
    std::vector<std::shared_ptr<AnimationCtrl>> ctrls;
    for (int i = 0; i < kActors; ++i) {
        Animation* anim = Model(world.clips);
        auto* actor = anim->gameObject()->AddComponent<QuorlActorCtrl>();
        auto ctrl = std::make_shared<AnimationCtrl>(actor);
        ctrl->SetAnimNames();
        ctrls.push_back(ctrl);
    }
    const std::vector<int32_t> types = PlayableTypes();
    for (auto _ : state) {
        // Starts again from the seed, so each iteration and the baseline see the same types.
        Draw draw;
        for (int f = 0; f < kFrames; ++f) {
            for (auto& c : ctrls) c->CallAnim(types[draw(uint32_t(types.size()))]);
            AnimationSystem::Advance(kFrame);
        }
    }
}

// The play rules as plain records, and each actor's clip name per type, resolved once.
struct Rule {
    WrapMode wrap;
    bool callerWrap;
    int32_t layer;
    float fade;  // < 0: the caller's
    bool rewind;
    int speed;  // 0 kept, 1 caller's, 2 one and time 0
};

// Indexed by the type's number, with the columns in the order of Rule's fields. The rows must
// match what CallAnim does for each type, or the two sides measure different work. Entries without
// a row, 49 and 50 among them, keep zeroed values.
std::array<Rule, KrelGame::kAnimTypeCount> Rules() {
    const WrapMode O = WrapMode::Once, L = WrapMode::Loop, C = WrapMode::ClampForever, D = WrapMode::Default;
    std::array<Rule, KrelGame::kAnimTypeCount> r{};
    auto set = [&](int t, WrapMode w, bool cw, int layer, float fade, bool rewind, int speed) {
        r[size_t(t)] = {w, cw, layer, fade, rewind, speed};
    };
    set(0, L, false, 0, -1, false, 0);
    set(1, O, false, 1, 0, true, 0);
    set(2, O, false, 1, 0, true, 2);
    set(3, L, false, 1, -1, false, 0);
    set(4, O, false, 1, -1, false, 0);
    set(5, O, false, 1, -1, false, 0);
    set(6, D, true, 1, -1, false, 1);
    set(7, C, false, 1, -1, false, 1);
    // Types 8 to 17 share one rule: wrap, fade and speed come from the caller, on layer 1 and
    // without a rewind.
    for (int t = 8; t <= 17; ++t) set(t, D, true, 1, -1, false, 1);
    set(18, L, false, 1, -1, false, 0);
    set(19, O, false, 0, -1, false, 0);
    set(20, C, false, 1, -1, false, 0);
    set(21, C, false, 2, 0, false, 0);
    set(22, D, true, 1, -1, false, 0);
    set(23, L, false, 1, -1, false, 0);
    set(24, O, false, 1, 0, true, 0);
    set(25, C, false, 1, 0, false, 0);
    set(26, D, true, 1, -1, false, 1);
    set(27, C, false, 1, 0, true, 0);
    set(28, C, false, 1, 0, true, 0);
    set(29, L, false, 1, 0, true, 0);
    set(30, O, false, 1, 0, false, 0);
    set(31, L, false, 1, 0, true, 0);
    set(32, L, false, 1, -1, true, 0);
    for (int t = 33; t <= 35; ++t) set(t, L, false, 1, 0, true, 0);
    set(36, O, false, 1, 0.24f, true, 0);
    set(37, O, false, 1, 0, true, 0);
    set(38, C, false, 1, 0, false, 0);
    set(39, L, false, 1, 0, false, 0);
    for (int t = 40; t <= 45; ++t) set(t, O, false, 1, 0, true, 0);
    set(46, L, false, 1, 0, true, 0);
    set(47, O, false, 1, 0, true, 0);
    set(48, O, false, 1, 0, true, 0);
    set(51, D, true, 1, -1, false, 0);
    set(52, L, false, 1, -1, true, 0);
    return r;
}

// Draws in the same order as the client side, one per actor per frame, so an actor gets the same
// type in the same frame on both.
void CallAnim_Baseline(benchmark::State& state) {
    World world;
    std::vector<Animation*> anims;
    for (int i = 0; i < kActors; ++i) anims.push_back(Model(world.clips));
    // Each actor's clip name per type, as the naming rule gives them for its model (models differ, so every actor
    // keeps its own).
    std::vector<std::array<std::string, KrelGame::kAnimTypeCount>> names(anims.size());
    // Done before the timing starts, so the loop pays for looking a state up by name but not for
    // building the name.
    for (size_t i = 0; i < anims.size(); ++i)
        for (int32_t t = 0; t < KrelGame::kAnimTypeCount; ++t) {
            const int32_t own = t == int32_t(AnimType::NONE) ? 0 : t;
            std::string name = std::string("Ani_m01") + AnimationCtrl::Suffixes()[size_t(own)];
            // A name the model has no state for, such as Ani_m01_Run_02, is replaced by the
            // idle's.
            names[i][size_t(t)] = anims[i]->GetState(name) ? name : "Ani_m01_Idle_01";
        }
    const std::array<Rule, KrelGame::kAnimTypeCount> rules = Rules();
    const std::vector<int32_t> types = PlayableTypes();
    for (auto _ : state) {
        Draw draw;
        for (int f = 0; f < kFrames; ++f) {
            for (size_t i = 0; i < anims.size(); ++i) {
                Animation* anim = anims[i];
                const int32_t t = types[draw(uint32_t(types.size()))];
                const Rule& r = rules[size_t(t)];
                // Has to come first: a Stop after the cross-fade would end the clip it had just
                // started.
                if (t == int32_t(AnimType::DIE)) anim->Stop();
                const std::string& name = names[i][size_t(t)];
                AnimationState* s = anim->GetState(name);
                // The draw is already taken, so a skipped actor does not shift the sequence for
                // the rest.
                if (!s) continue;
                s->SetWrapMode(r.callerWrap ? WrapMode::Once : r.wrap);
                s->SetLayer(r.layer);
                if (r.rewind) s->SetTime(0);
                // Speed 0 leaves the state's speed as an earlier call set it. Of the rows, only
                // type 2 uses speed 2.
                if (r.speed == 1) {
                    s->SetSpeed(1);
                } else if (r.speed == 2) {
                    s->SetSpeed(1);
                    s->SetTime(0);
                }
                // A negative fade means the caller's, 0.12 s here: type 0 fades over 0.12 s, type
                // 36 over its own 0.24 s and type 1 over 0.
                anim->CrossFade(name, r.fade < 0 ? 0.12f : r.fade);
            }
            AnimationSystem::Advance(kFrame);
        }
    }
}

}  // namespace

// One iteration is enough, as it already covers a million calls.
BENCHMARK(CallAnim_Client)->Name("call_anim_1k/client")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CallAnim_Baseline)->Name("call_anim_1k/baseline")->Unit(benchmark::kMillisecond)->Iterations(1);
KREL_BENCHMARK_INTERLEAVED_MAIN();
