// The frame loop, routines and Refs against plain loops over the same objects.
#include <benchmark/benchmark.h>

#include <cstdint>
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

// Looping() written by hand: a state machine holding what the routine's frame
// holds (its resume point and its counter pointer), resumed by a virtual call
// that queues it for the next frame the way the routine's wait does.
class Waiter {
public:
    explicit Waiter(int* counter) : n_(counter) {}
    virtual ~Waiter() = default;
    virtual void Resume(std::vector<Waiter*>& next) {
        switch (point_) {
            case kStart:
            case kAfterWait:
                ++*n_;
                point_ = kAfterWait;
                next.push_back(this);
                break;
        }
    }

private:
    enum Point : int32_t { kStart, kAfterWait };
    Point point_ = kStart;
    int* n_;
};

// Both sides of resume_10k_routines run over one set of objects, built once
// per process and shared, so that they see the same heap history. Each
// routine is started right before its hand-written replacement is allocated,
// so every frame sits next to its replacement and both are spread over the
// heap alike: neither side gets a contiguous block the other lacks. The
// vectors of the baseline are reserved up front; the engine's own lists grow
// in between as they would in a game, and both sides live among them. A
// reset of the loop by another benchmark rebuilds both sides.
struct Resumers {
    Resumers() { Build(); }
    void Build() {
        FrameLoop::Instance().Reset();
        Time::SetFixedDeltaTime(1.0f);  // frames of 1/60 s run no fixed step
        waiters.clear();
        waiting.clear();
        next.clear();
        routineCounts.assign(kBehaviours, 0);
        waiterCounts.assign(kBehaviours, 0);
        waiters.reserve(kBehaviours);
        waiting.reserve(kBehaviours);
        next.reserve(kBehaviours);
        auto* host = GameObject::Create("Host")->AddComponent<Behaviour>();
        for (int i = 0; i < kBehaviours; ++i) {
            host->StartCoroutine(Looping(&routineCounts[i]));
            waiters.push_back(std::make_unique<Waiter>(&waiterCounts[i]));
            waiting.push_back(waiters.back().get());
        }
        generation = FrameLoop::Instance().resetGeneration();
    }
    static Resumers& Get() {
        static Resumers* r = new Resumers();  // the routines live on in the loop
        if (r->generation != FrameLoop::Instance().resetGeneration()) r->Build();
        return *r;
    }
    // One counter each on both sides: a shared one would chain every step
    // on the same memory location.
    std::vector<int> routineCounts, waiterCounts;
    std::vector<std::unique_ptr<Waiter>> waiters;
    std::vector<Waiter*> waiting, next;
    uint64_t generation = 0;
};

void resume_10k_routines_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    Resumers& r = Resumers::Get();
    for (auto _ : state) FrameLoop::Instance().Step(1.0 / 60);
    benchmark::DoNotOptimize(r.routineCounts.data());
}

void resume_10k_routines_baseline(benchmark::State& state) {
    Resumers& r = Resumers::Get();
    for (auto _ : state) {
        r.next.clear();
        for (Waiter* w : r.waiting) w->Resume(r.next);
        r.waiting.swap(r.next);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(r.waiterCounts.data());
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
// Nine repetitions per side: the routines' frames are the side most exposed to other programs' use of the
// shared cache, so a median of three moved with a single busy stretch.
BENCHMARK(resume_10k_routines_client)->Name("resume_10k_routines/client")->Repetitions(9);
BENCHMARK(resume_10k_routines_baseline)->Name("resume_10k_routines/baseline")->Repetitions(9);
BENCHMARK(ref_call_1m_client)->Name("ref_call_1m/client");
BENCHMARK(ref_call_1m_baseline)->Name("ref_call_1m/baseline");

BENCHMARK_MAIN();
