// One frame of gestures for 50 recognizers (20 taps, 20 pans, 10 touch pads) under two moving fingers: the
// manager's dispatch against a hand loop that copies the touches and calls the same recognizers' move steps.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/InterleavedMain.h"
#include "client/scene/Gestry/GYPanRecognizer.h"
#include "client/scene/Gestry/GYTapRecognizer.h"
#include "client/scene/Gestry/GYTouchPadRecognizer.h"
#include "client/scene/Gestry/Gestry.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/ui/Input.h"

using namespace engine;

namespace {

constexpr int kFrames = 10000;

struct Scene {
    std::vector<std::shared_ptr<GYAbstractGestureRecognizer>> recognizers;
    float sink = 0;
};

// 50 recognizers registered, both fingers down and tracked by all of them.
void SetUp(Scene& s) {
    FrameLoop::Instance().Reset();
    Input::ResetForTests();
    Screen::SetNativeResolution(1080, 2340);
    Gestry* g = Gestry::instance();
    g->shouldAutoUpdateTouches = false;
    for (int i = 0; i < 20; ++i) {
        auto tap = std::make_shared<GYTapRecognizer>();
        tap->numberOfTouchesRequired = 2;
        tap->gestureRecognizedEvent.Add([&s](GYTapRecognizer& r) { s.sink += r.touchLocation().x; });
        s.recognizers.push_back(tap);
    }
    for (int i = 0; i < 20; ++i) {
        auto pan = std::make_shared<GYPanRecognizer>(0.5f);
        pan->gestureRecognizedEvent.Add([&s](GYPanRecognizer& r) { s.sink += r.deltaTranslation.x; });
        s.recognizers.push_back(pan);
    }
    for (int i = 0; i < 10; ++i) {
        auto pad = std::make_shared<GYTouchPadRecognizer>(GYRect(0, 0, 320, 180));
        pad->gestureRecognizedEvent.Add([&s](GYTouchPadRecognizer& r) { s.sink += r.value.x; });
        s.recognizers.push_back(pad);
    }
    for (auto& r : s.recognizers) Gestry::addGestureRecognizer(r);
    Input::BeginTouch(0, Vector2(300, 1000));
    Input::BeginTouch(1, Vector2(700, 1000));
    Input::Advance();
    Gestry::updateTouches();
    // Far enough for the pans to be recognized, within a tap's centimetre.
    Input::MoveTouch(0, Vector2(300, 1100));
    Input::MoveTouch(1, Vector2(700, 1100));
    Input::Advance();
    Gestry::updateTouches();
}

// Small moves back and forth: every recognizer keeps its fingers.
void MoveFingers(int frame) {
    const float dy = (frame & 1) ? 1110 : 1100;
    Input::MoveTouch(0, Vector2(300, dy));
    Input::MoveTouch(1, Vector2(700, dy));
    Input::Advance();
}

void gesture_frame_50_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    Scene s;
    SetUp(s);
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            MoveFingers(f);
            Gestry::updateTouches();
        }
    }
    benchmark::DoNotOptimize(s.sink);
    FrameLoop::Instance().Reset();
}

void gesture_frame_50_baseline(benchmark::State& state) {
    ScopedVirtualClock clock;
    Scene s;
    SetUp(s);
    // The records the recognizers track, by finger id.
    GYTouchList records = s.recognizers[20]->trackingTouches();
    if (records.size() == 2 && records[0]->fingerId != 0) std::swap(records[0], records[1]);
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            MoveFingers(f);
            GYTouchList touches;
            for (const Touch& t : Input::touches()) {
                if (t.fingerId < 0 || t.fingerId >= int(records.size())) continue;
                records[size_t(t.fingerId)]->populateWithTouch(t);
                touches.push_back(records[size_t(t.fingerId)]);
            }
            for (const auto& r : s.recognizers) r->touchesMoved(touches);
        }
    }
    benchmark::DoNotOptimize(s.sink);
    FrameLoop::Instance().Reset();
}

}  // namespace

BENCHMARK(gesture_frame_50_client)->Name("gesture_frame_50/client")->Unit(benchmark::kMillisecond);
BENCHMARK(gesture_frame_50_baseline)->Name("gesture_frame_50/baseline")->Unit(benchmark::kMillisecond);

KREL_BENCHMARK_INTERLEAVED_MAIN();
