// 10,000 timeline-module ticks over 100 playing, looping timelines of 30 commands each (commands that only keep
// their flags), against a hand loop making the same two passes over flat command records. Allocations inside the
// client's ticks are counted; there must be none.
#include <benchmark/benchmark.h>

#include "bench/support/InterleavedMain.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "client/actor/TimeLine/QuorlCmtBase.h"
#include "client/actor/TimeLine/QuorlCmtTimeLineCtrl.h"
#include "client/actor/TimeLine/TimelineModule.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Framework/Core/Facade.h"
#include "client/script/Manager/GameManager.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

// Times the same timeline load twice: real timeline controls driven through the module's fixed
// update, and plain records stepped by a loop. Both take their command windows from StartOf and
// EndOf, and the records go through the client's FrameOf, so seconds turn into frames the same
// way. The counter declared here is read before and after the timed ticks on both sides, and the
// differences are summed. Neither side rebuilds its timelines between iterations, so playback
// carries on where the last iteration left it.
extern std::atomic<uint64_t> g_allocations;  // alloc_counter.cpp

namespace {

using KrelGame::QuorlCmtBase;
using KrelGame::QuorlCmtTimeLineCtrl;

constexpr int kTimelines = 100;
constexpr int kCommands = 30;
constexpr int kTicks = 10000;
constexpr int kLoopEnd = 59;

// Staggered windows inside a two-second loop: every command starts and stops once per pass.
float StartOf(int c) { return float(c % 20) / 30.0f; }
// The latest end is at c = 19: 19/30 + 0.3 + 5/30 = 1.1 s. That lies well inside the loop, so no
// window is cut off by the jump back to the start.
float EndOf(int c) { return StartOf(c) + 0.3f + float(c % 7) / 30.0f; }

void TimelineTick_Client(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::FrameLoop::Instance().Reset();
    engine::ScopedVirtualClock clock;
    Facade::ResetForTests();
    engine::GameObject::Create("GameManager");
    auto* gm = AppFacade::Instance().AddManager<Tovrel::GameManager>("GameManager");
    auto* module = dynamic_cast<TimelineModule*>(gm->GetGameModule("TimelineModule"));
    std::vector<QuorlCmtTimeLineCtrl*> timelines;
    for (int t = 0; t < kTimelines; ++t) {
        engine::GameObject* root = engine::GameObject::Create("Timeline");
        auto* ctrl = root->AddComponent<QuorlCmtTimeLineCtrl>();
        for (int c = 0; c < kCommands; ++c) {
            engine::GameObject* child = engine::GameObject::Create("Cmd");
            child->transform()->SetParent(root->transform(), false);
            auto* cmd = child->AddComponent<QuorlCmtBase>();
            cmd->Start = StartOf(c);
            cmd->End = EndOf(c);
            ctrl->TimeLines.emplace_back(cmd);
        }
        ctrl->Length = 1 << 30;
        ctrl->IsLoop = true;
        ctrl->LoopStart = 0;
        ctrl->LoopEnd = kLoopEnd;
        ctrl->SetReleaseFunc([](engine::GameObject*) {});
        // The commands are attached and the loop fields set before Initialize, so that it starts
        // from a complete timeline.
        ctrl->Initialize(root, nullptr, KrelGame::PlayTimeLineMode::DUNGEON_MODE, false,
                         KrelGame::CameraAnimMode::PLAY);
        timelines.push_back(ctrl);
    }
    uint64_t frame = module->PrevFrame;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        for (int i = 0; i < kTicks; ++i) {
            // Counting on from the module's own PrevFrame, and not starting over per iteration,
            // keeps the frame numbers rising for the whole run.
            frame += 2;
            module->OnScaledFixedUpdate(frame);
        }
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(timelines.front()->m_iCurrentFrame);
    }
    state.counters["allocations"] = benchmark::Counter(double(allocations));
    state.counters["actions"] = benchmark::Counter(double(module->ActionCount()));
    // A single allocation in the ticks turns the run into an error. Those made while building the
    // scene lie outside the two counter reads.
    if (allocations) state.SkipWithError("the timeline tick allocates");
    for (QuorlCmtTimeLineCtrl* t : timelines) t->Stop();
    engine::FrameLoop::Instance().Reset();
    Facade::ResetForTests();
}

struct Record {
    float start;
    float end;
    bool running;
};
struct FlatTimeline {
    std::vector<Record> commands;
    int32_t frame = 0;
};

void TimelineTick_Baseline(benchmark::State& state) {
    std::vector<FlatTimeline> timelines(kTimelines);
    for (FlatTimeline& t : timelines)
        for (int c = 0; c < kCommands; ++c) t.commands.push_back({StartOf(c), EndOf(c), false});
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        for (int i = 0; i < kTicks; ++i) {
            for (FlatTimeline& t : timelines) {
                // Stops come before starts. A record whose end is the current frame is cleared
                // here, and the end test in the second pass keeps it from starting again in the
                // same tick.
                for (Record& r : t.commands)
                    if (QuorlCmtTimeLineCtrl::FrameOf(r.end) == t.frame) r.running = false;
                for (Record& r : t.commands)
                    if (!r.running && QuorlCmtTimeLineCtrl::FrameOf(r.start) <= t.frame &&
                        t.frame < QuorlCmtTimeLineCtrl::FrameOf(r.end))
                        r.running = true;
                // Moving by one frame a tick means the equality test for the end cannot step over
                // it. Frames run from 0 to 59, so 10,000 ticks are 166 passes and 40 ticks more,
                // and the second iteration begins at frame 40.
                t.frame = t.frame >= kLoopEnd ? 0 : t.frame + 1;
            }
        }
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(timelines.data());
        benchmark::ClobberMemory();
    }
    // The same counters as the client's: the CSV report aborts when rows carry different ones.
    state.counters["allocations"] = benchmark::Counter(double(allocations));
    // This is the number of flat timelines, 100, where the client row reports the module's
    // ActionCount.
    state.counters["actions"] = benchmark::Counter(double(timelines.size()));
}

}  // namespace

BENCHMARK(TimelineTick_Client)->Name("timeline_tick_100/client")->Unit(benchmark::kMillisecond);
BENCHMARK(TimelineTick_Baseline)->Name("timeline_tick_100/baseline")->Unit(benchmark::kMillisecond);

KREL_BENCHMARK_INTERLEAVED_MAIN()
