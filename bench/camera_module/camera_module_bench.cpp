// The camera module's late tick against the same writes by hand, and a timer
// manager's pass against a hand loop doing the same accumulation and calls.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Timer/TimerMgr.h"
#include "engine/content/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/vcam/VirtualCamera.h"

using namespace engine;

namespace {

// Compares two pieces of per-frame client code with hand-written loops. The camera pair feeds a
// repeating set of poses to the module's late tick, or writes the same poses straight to the live
// virtual camera and its parent. The timer pair runs 10,000 repeating timers for 1,000 passes,
// with their creation and release kept out of the measured time. MakeRig serves both camera runs,
// and each of them resets the module and the frame loop at the end.
constexpr int kTicks = 100000;
constexpr int kCameras = 50;

struct Rig {
    CameraModule* module = nullptr;
    VirtualCamera* live = nullptr;
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
};

// The sample's rig plus 50 virtual cameras under parents, the last one live.
Rig MakeRig() {
    // The module is reset and the resource root set before Instance is called, because the module
    // builds its rig from those resources.
    FrameLoop::Instance().Reset();
    CameraModule::ResetForTests();
    Resources::SetRoot(KREL_SAMPLE_RESOURCES);
    Rig rig;
    rig.module = CameraModule::Instance();
    for (int i = 0; i < kCameras; ++i) {
        auto* parent = GameObject::Create("Parent");
        // Each parent sits away from the origin, so turning a world pose into a local one is real
        // work on both sides.
        parent->transform()->SetPosition(Vector3(float(i), 2, -3));
        auto* vcam = GameObject::Create("V")->AddComponent<VirtualCamera>();
        vcam->transform()->SetParent(parent->transform(), false);
        // Priorities run from 20 to 69, so the camera made last has the highest and is the one
        // kept in live.
        vcam->SetPriority(20 + i);
        rig.live = vcam;
    }
    rig.module->OnLateUpdate();  // the switch
    // The count must stay a power of two, because the loops pick a pose with i & 63. Tick 100, for
    // instance, uses pose 36.
    for (int i = 0; i < 64; ++i) {
        rig.positions.emplace_back(float(i % 7), float(i % 5), float(i % 3) - 10);
        rig.rotations.push_back(Quaternion::Euler(float(i * 5), float(i * 11), 0));
    }
    return rig;
}

void camera_late_tick_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    ScopedLogCapture quiet;
    Rig rig = MakeRig();
    CameraModule* m = rig.module;
    for (auto _ : state) {
        for (int i = 0; i < kTicks; ++i) {
            // The pose differs from the one before on each tick, including the wrap from 63 to 0,
            // so no tick repeats its predecessor.
            m->SetPos(rig.positions[size_t(i & 63)]);
            m->SetRot(rig.rotations[size_t(i & 63)]);
            m->OnLateUpdate();
        }
        benchmark::DoNotOptimize(rig.live->transform()->localPosition());
    }
    CameraModule::ResetForTests();
    FrameLoop::Instance().Reset();
}

void camera_late_tick_baseline(benchmark::State& state) {
    ScopedVirtualClock clock;
    ScopedLogCapture quiet;
    Rig rig = MakeRig();
    VirtualCamera* vcam = rig.live;
    Transform* t = vcam->transform();
    Transform* parent = t->parent();
    // Saved before the loop and written back on each tick, so the parent never drifts and the
    // conversion below keeps its meaning.
    const Vector3 parentPos = parent->localPosition();
    const Quaternion parentRot = parent->localRotation();
    const float fov = vcam->fieldOfView();
    for (auto _ : state) {
        for (int i = 0; i < kTicks; ++i) {
            // Turns the world pose into the parent's local space. The live camera's parent is at
            // (49, 2, -3) without rotation, so pose 0 at (0, 0, -10) becomes (-49, -2, -7).
            const Vector3 pos = parent->InverseTransformPoint(rig.positions[size_t(i & 63)]);
            const Quaternion rot = Quaternion::Inverse(parent->rotation()) * rig.rotations[size_t(i & 63)];
            parent->SetLocalPosition(parentPos);
            parent->SetLocalRotation(parentRot);
            t->SetLocalPosition(pos);
            t->SetLocalRotation(rot);
            vcam->SetFieldOfView(fov);
        }
        benchmark::DoNotOptimize(t->localPosition());
    }
    CameraModule::ResetForTests();
    FrameLoop::Instance().Reset();
}

constexpr int kTimers = 10000;
constexpr int kPasses = 1000;
constexpr float kStep = 1.0f / 60.0f;

// Both sides time the passes only: making and freeing the timers is not
// what the goal measures.
void timer_pass_10k_client(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto mgr = std::make_unique<GameBase::TimerMgr>();
        int calls = 0;
        // The arguments match the trigger 0, hold -1 and interval 0.1 of the baseline's records.
        // The callback refers to the local counter, so the timers must not run after this
        // iteration.
        for (int i = 0; i < kTimers; ++i) mgr->Wait(0.0f, -1.0f, 0.1f, [&calls] { ++calls; });
        state.ResumeTiming();
        for (int p = 0; p < kPasses; ++p) mgr->OnUpdate(kStep);
        benchmark::DoNotOptimize(calls);
        state.PauseTiming();
        mgr.reset();
        state.ResumeTiming();
    }
}

// The same trigger, hold and interval arithmetic over plain records, and the same calls.
void timer_pass_10k_baseline(benchmark::State& state) {
    struct Plain {
        bool active = true;
        // The interval counter starts full, so the first call comes on the first pass. A negative
        // hold stands for a timer without an end.
        float curTrigger = 0, trigger = 0, hold = -1, curHold = 0, interval = 0.1f, curInterval = 0.1f;
        std::function<void()> handler;
    };
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Plain>> timers;
        int calls = 0;
        for (int i = 0; i < kTimers; ++i) {
            auto t = std::make_unique<Plain>();
            t->handler = [&calls] { ++calls; };
            timers.push_back(std::move(t));
        }
        state.ResumeTiming();
        for (int p = 0; p < kPasses; ++p) {
            for (auto& tp : timers) {
                Plain& t = *tp;
                if (!t.active) continue;
                // The tolerance lets a timer start on the intended pass even when the summed steps
                // fall just short of the trigger.
                if (double(t.curTrigger) + 0.00001 >= double(t.trigger)) {
                    // Skipped for the hold of -1 used here. With a hold of zero or more, the timer
                    // is switched off once the held time is reached, but it still makes the calls
                    // due in that pass.
                    if (t.hold + 0.0001f >= 0) {
                        if (t.curHold + 0.0001f >= t.hold) t.active = false;
                        t.curHold += kStep;
                    }
                    // Loops so that a step longer than the interval makes up for several calls.
                    // The interval must be above zero, or the counter would never drop and the
                    // loop would not end.
                    while (t.curInterval + 0.0001f >= t.interval) {
                        // Subtracting, rather than setting to zero, carries the remainder over. At
                        // 1/60 s a step, a 0.1 s interval is refilled after six passes, so calls
                        // fall on passes 1, 7, 13 and so on, 167 for each timer in 1,000 passes.
                        t.curInterval -= t.interval;
                        t.handler();
                    }
                    t.curInterval += kStep;
                }
                t.curTrigger += kStep;
            }
        }
        benchmark::DoNotOptimize(calls);
        state.PauseTiming();
        // Freed while the timing is paused, as is the manager on the client side.
        timers.clear();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(camera_late_tick_client)->Name("camera_late_tick/client")->Unit(benchmark::kMillisecond);
BENCHMARK(camera_late_tick_baseline)->Name("camera_late_tick/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(timer_pass_10k_client)->Name("timer_pass_10k/client")->Unit(benchmark::kMillisecond);
BENCHMARK(timer_pass_10k_baseline)->Name("timer_pass_10k/baseline")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
