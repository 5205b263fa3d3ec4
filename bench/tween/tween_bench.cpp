// Tweens against hand loops doing the same work on the same objects.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Measures two costs of the tween system: advancing 10,000 running moves, and killing tweens by
// their target. The moves are compared with a loop that interpolates the same transforms, both
// sides starting from the Movers fixture. The kill pair runs one function at two sizes, so its two
// rows differ by the 99,000 unrelated tweens that are alive in the larger one.
constexpr int kMoves = 10000;
constexpr float kLong = 1e6f;  // the moves never end during a run
constexpr float kFrame = 1.0f / 60;

// Puts the global frame loop and tween state back to empty on both ends of a benchmark. Declared
// after the virtual clock, it is destroyed before it.
struct Movers {
    Movers() {
        FrameLoop::Instance().Reset();
        Tweens::ResetForTests();
        for (int i = 0; i < kMoves; ++i) {
            Transform* t = GameObject::Create("M")->transform();
            t->SetLocalPosition(Vector3(float(i), 0, 0));
            transforms.push_back(t);
        }
    }
    ~Movers() {
        // Tweens are dropped before the frame loop is reset, the reverse of the order in which
        // they were set up.
        Tweens::ResetForTests();
        FrameLoop::Instance().Reset();
    }
    std::vector<Transform*> transforms;
};

void tween_moves_10k_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    Movers movers;
    for (Transform* t : movers.transforms) Tweens::LocalMove(t, t->localPosition() + Vector3(0, 100, 0), kLong);
    for (auto _ : state) Tweens::Update(kFrame, kFrame);
}

void tween_moves_10k_baseline(benchmark::State& state) {
    ScopedVirtualClock clock;
    Movers movers;
    struct Move {
        Transform* t;
        Vector3 from, to;
        // Kept in double because a float near 1e6 has steps of 0.0625, and adding 1/60 to it would
        // change nothing.
        double elapsed;
        float duration;
    };
    std::vector<Move> moves;
    for (Transform* t : movers.transforms)
        moves.push_back({t, t->localPosition(), t->localPosition() + Vector3(0, 100, 0), 0.0, kLong});
    for (auto _ : state) {
        for (Move& m : moves) {
            m.elapsed += kFrame;
            // After 60 updates elapsed is 1 s, p is 1e-6 and y has risen by 0.0001.
            const float p = float(m.elapsed / m.duration);
            m.t->SetLocalPosition(m.from + (m.to - m.from) * p);
        }
        benchmark::ClobberMemory();
    }
}

constexpr int kKilled = 1000;

// `total` tweens run: one on each of the 1000 targets that are killed, the rest on other targets.
void KillByTarget(benchmark::State& state, int total) {
    ScopedVirtualClock clock;
    FrameLoop::Instance().Reset();
    Tweens::ResetForTests();
    std::vector<GameObject*> targets, others;
    for (int i = 0; i < kKilled; ++i) targets.push_back(GameObject::Create("T"));
    for (int i = kKilled; i < total; ++i) others.push_back(GameObject::Create("O"));
    auto setter = [](const float&) {};
    for (GameObject* o : others) Tweens::To(0.0f, 1.0f, kLong, setter)->SetTarget(o);
    for (auto _ : state) {
        state.PauseTiming();
        // The timed kills use these tweens up, so they are made anew with the timer paused, which
        // brings the count back to `total`.
        for (GameObject* t : targets) Tweens::To(0.0f, 1.0f, kLong, setter)->SetTarget(t);
        state.ResumeTiming();
        for (GameObject* t : targets) benchmark::DoNotOptimize(Tweens::Kill(t));
    }
    Tweens::ResetForTests();
    FrameLoop::Instance().Reset();
}

void tween_kill_by_target_client(benchmark::State& state) { KillByTarget(state, 100000); }
void tween_kill_by_target_baseline(benchmark::State& state) { KillByTarget(state, kKilled); }

}  // namespace

BENCHMARK(tween_moves_10k_client)->Name("tween_moves_10k/client")->Unit(benchmark::kMicrosecond);
BENCHMARK(tween_moves_10k_baseline)->Name("tween_moves_10k/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(tween_kill_by_target_client)->Name("tween_kill_by_target/client")->Unit(benchmark::kMicrosecond);
BENCHMARK(tween_kill_by_target_baseline)->Name("tween_kill_by_target/baseline")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
