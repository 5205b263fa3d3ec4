// The frame loop, routines and Refs against plain loops over the same objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Empty : public Behaviour {
public:
    void Update() override {}
};

// What the baseline calls: the same objects, a plain virtual call each.
struct Plain {
    virtual ~Plain() = default;
    virtual void Tick() {}
};

constexpr int kBehaviours = 10000;

struct World {
    World() {
        FrameLoop::Instance().Reset();
        Time::SetFixedDeltaTime(1.0f);  // frames of 1/60 s run no fixed step
        for (int i = 0; i < kBehaviours; ++i) behaviours.push_back(GameObject::Create("B")->AddComponent<Empty>());
        FrameLoop::Instance().Step(1.0 / 60);  // Start callbacks
    }
    ~World() { FrameLoop::Instance().Reset(); }
    std::vector<Behaviour*> behaviours;
};

void frame_10k_behaviours_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    World world;
    for (auto _ : state) FrameLoop::Instance().Step(1.0 / 60);
}

void frame_10k_behaviours_baseline(benchmark::State& state) {
    ScopedVirtualClock clock;
    World world;
    auto& list = world.behaviours;
    for (auto _ : state) {
        for (Behaviour* b : list) b->Update();
        benchmark::ClobberMemory();
    }
}

Routine Looping(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

void resume_10k_routines_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    FrameLoop::Instance().Reset();
    auto* host = GameObject::Create("Host")->AddComponent<Behaviour>();
    // One counter each, as each baseline waiter has: a shared one would chain
    // every resume on the same memory location.
    std::vector<int> counts(kBehaviours);
    for (int i = 0; i < kBehaviours; ++i) host->StartCoroutine(Looping(&counts[i]));
    for (auto _ : state) FrameLoop::Instance().Step(1.0 / 60);
    benchmark::DoNotOptimize(counts.data());
    FrameLoop::Instance().Reset();
}

struct Waiter {
    virtual ~Waiter() = default;
    virtual void Resume(std::vector<Waiter*>& next) {
        ++count;
        next.push_back(this);
    }
    int count = 0;
};

void resume_10k_routines_baseline(benchmark::State& state) {
    std::vector<std::unique_ptr<Waiter>> owned;
    std::vector<Waiter*> waiting, next;
    for (int i = 0; i < kBehaviours; ++i) {
        owned.push_back(std::make_unique<Waiter>());
        waiting.push_back(owned.back().get());
    }
    for (auto _ : state) {
        next.clear();
        for (Waiter* w : waiting) w->Resume(next);
        waiting.swap(next);
        benchmark::ClobberMemory();
    }
}

class Counted : public Object {
public:
    int Value() const { return value_; }
    int value_ = 1;
};

constexpr int kRefs = 1000000;

struct Objects {
    Objects() {
        for (int i = 0; i < kRefs; ++i) owned.push_back(std::make_unique<Counted>());
    }
    std::vector<std::unique_ptr<Counted>> owned;
};

void ref_call_1m_client(benchmark::State& state) {
    Objects objs;
    std::vector<Ref<Counted>> refs;
    refs.reserve(kRefs);
    for (auto& o : objs.owned) refs.emplace_back(o.get());
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& r : refs) sum += r->Value();
        benchmark::DoNotOptimize(sum);
    }
}

void ref_call_1m_baseline(benchmark::State& state) {
    Objects objs;
    std::vector<Counted*> ptrs;
    ptrs.reserve(kRefs);
    for (auto& o : objs.owned) ptrs.push_back(o.get());
    for (auto _ : state) {
        int64_t sum = 0;
        for (Counted* p : ptrs) sum += p->Value();
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(frame_10k_behaviours_client)->Name("frame_10k_behaviours/client");
BENCHMARK(frame_10k_behaviours_baseline)->Name("frame_10k_behaviours/baseline");
BENCHMARK(resume_10k_routines_client)->Name("resume_10k_routines/client");
BENCHMARK(resume_10k_routines_baseline)->Name("resume_10k_routines/baseline");
BENCHMARK(ref_call_1m_client)->Name("ref_call_1m/client");
BENCHMARK(ref_call_1m_baseline)->Name("ref_call_1m/baseline");

BENCHMARK_MAIN();
