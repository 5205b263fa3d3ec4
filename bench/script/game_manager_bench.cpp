// The game manager's per-frame and late hooks with 5 empty modules after a
// 10.01 s stall, against the same number of virtual calls in a plain loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Framework/Core/Facade.h"
#include "client/script/Manager/GameManager.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

// Times one stalled frame of the game manager against the same hooks called from plain loops. The
// client side registers a module for each name the manager lists, then adds up how far the two
// frame counters move, while the baseline has its pass counts written in. The steps_per_frame
// counter is therefore the check that both sides did equal work. Both get their modules as base
// pointers from this factory, whose declaration must be kept in step with its definition by hand.
std::unique_ptr<GameModule> MakeEmptyModule();  // bench_modules.cpp

namespace {

constexpr float kStall = 10.01f;


void BM_StallClient(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::FrameLoop::Instance().Reset();
    Facade::ResetForTests();
    engine::GameObject::Create("GameManager");
    auto* gm = AppFacade::Instance().AddManager<Tovrel::GameManager>("GameManager");
    // Holds a reference to every module until the function ends, so the modules outlive the
    // measured loop whatever the manager keeps.
    std::vector<std::shared_ptr<GameModule>> modules;
    for (const std::string& name : gm->GameModuleNames()) {
        modules.push_back(std::shared_ptr<GameModule>(MakeEmptyModule()));
        gm->RegisterGameModule(name, modules.back());
    }
    uint64_t steps = 0;
    for (auto _ : state) {
        // Only the change in the two counters is added. If each moves on by 600, the frame counts
        // as 1200 steps, the number of step passes the baseline makes.
        const uint64_t before = gm->CurUnscaledFrame() + gm->CurScaledFrame();
        gm->Tick(kStall, kStall);
        gm->LateUpdate();
        steps += gm->CurUnscaledFrame() + gm->CurScaledFrame() - before;
    }
    state.counters["steps_per_frame"] = benchmark::Counter(double(steps) / double(state.iterations()));
    engine::FrameLoop::Instance().Reset();
    Facade::ResetForTests();
}

// The same calls: 1200 step passes, one update pass and one late pass over 5 modules.
void BM_StallBaseline(benchmark::State& state) {
    std::vector<std::unique_ptr<GameModule>> owned;
    std::vector<GameModule*> modules;
    for (int i = 0; i < 5; ++i) {
        owned.push_back(MakeEmptyModule());
        modules.push_back(owned.back().get());
    }
    benchmark::DoNotOptimize(modules.data());
    for (auto _ : state) {
        // With five modules the loops make 600 * 5 * 2 = 6000 step calls, and the update and late
        // passes add ten, so one iteration is 6010 virtual calls. Frame numbers start at 1.
        for (uint64_t f = 1; f <= 600; ++f)
            for (GameModule* m : modules) m->OnUnscaledFixedUpdate(f);
        for (uint64_t f = 1; f <= 600; ++f)
            for (GameModule* m : modules) m->OnScaledFixedUpdate(f);
        for (GameModule* m : modules) m->OnUpdate();
        for (GameModule* m : modules) m->OnLateUpdate();
        benchmark::DoNotOptimize(modules.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_StallClient)->Name("gamemanager_stall_hooks/client");
BENCHMARK(BM_StallBaseline)->Name("gamemanager_stall_hooks/baseline");

BENCHMARK_MAIN();
