// 600 drag steps of a viewport drag control whose finger crosses 60 of 500 boxes on the sweep layer (500 more lie
// on another layer), seen by a perspective camera looking down on a 100 x 100 plane: the control against a hand
// drag handler with the same pointer conversion, position write, ray cast and change test.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/InterleavedMain.h"
#include "client/ui/BaseWidget/UIDragCtrl.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Replays one recorded finger path through the drag control and through a hand-written handler,
// each on a scene newly made by Build. The path is projected to screen points beforehand, so the
// timed loops do only the work of a drag step. Both sides add to `changes` when the swept object
// changes, and that count proves afterwards that the rays met the boxes. The drag is begun once
// before timing and stays open over all iterations.
constexpr int kSweep = 8, kOther = 9;
constexpr int kSteps = 600;
constexpr float kReach = 1000;

struct Scene {
    Camera* cam = nullptr;
    RectTransform* viewport = nullptr;
    RectTransform* item = nullptr;
    std::vector<Vector2> path;  // screen points
    int changes = 0;
};

void Build(Scene& s) {
    FrameLoop::Instance().Reset();
    Screen::SetNativeResolution(1080, 1920);
    auto* camGo = GameObject::Create("Main Camera");
    // The benchmark hands the control no camera, so this tag is what marks the one in the scene as
    // the main camera.
    camGo->SetTag("MainCamera");
    s.cam = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition(Vector3(0, 120, 0));
    camGo->transform()->SetRotation(Quaternion::Euler(Vector3(90, 0, 0)));
    // A 25 x 20 grid of sweep boxes 4 apart, and as many others between them.
    for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 20; ++j)
            for (int layer : {kSweep, kOther}) {
                auto* go = GameObject::Create("Box");
                // The other layer is shifted by 2 in x and z. Boxes are 1.5 wide, so the two
                // layers do not overlap, and the path rows run along the centres of sweep boxes.
                const float off = layer == kOther ? 2.0f : 0.0f;
                go->transform()->SetPosition(Vector3(-48.0f + 4 * i + off, 0, -38.0f + 4 * j + off));
                go->AddComponent<BoxCollider>()->SetSize(Vector3(1.5f, 1, 1.5f));
                go->SetLayer(layer);
            }
    auto* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    s.viewport = static_cast<RectTransform*>(canvas->transform());
    auto* item = GameObject::CreateWith<RectTransform>("Item");
    item->transform()->SetParent(canvas->transform(), false);
    s.item = static_cast<RectTransform*>(item->transform());
    Canvas::ForceUpdateCanvases();
    FrameLoop::Instance().StepFrames(1, 1.0 / 60);
    // Three rows of 200 steps from x -38 to 40: over 20 sweep boxes each.
    for (float z : {-2.0f, 2.0f, 6.0f})
        for (int k = 0; k < kSteps / 3; ++k) {
            // Dividing by 199 puts the last step of a row exactly at x 40. Steps are about 0.39
            // apart, so a box 1.5 wide is met by three or four of them and none is jumped over.
            const Vector3 p = s.cam->WorldToScreenPoint(Vector3(-38.0f + 78.0f * float(k) / (kSteps / 3 - 1), 0, z));
            s.path.emplace_back(p.x, p.y);
        }
}

void drag_sweep_500_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    Scene s;
    Build(s);
    auto* ctrl = s.item->gameObject()->AddComponent<UIDragCtrl>();
    ctrl->Viewport = s.viewport;
    // The value is a bit mask, not a layer number: layer 8 gives 256.
    ctrl->SweepLayer.value = 1 << kSweep;
    ctrl->OnSweepObject = [&s](const lua::LuaValue&, Transform*) { ++s.changes; };
    PointerEventData e;
    e.position = s.path.front();
    // Begins at the first path point, after the viewport, layer and callback are set.
    ctrl->OnBeginDrag(e);
    for (auto _ : state) {
        for (const Vector2& p : s.path) {
            e.position = p;
            ctrl->OnDrag(e);
        }
    }
    if (s.changes < 100) state.SkipWithError("the path did not cross the sweep boxes");
    benchmark::DoNotOptimize(s.changes);
    FrameLoop::Instance().Reset();
}

void drag_sweep_500_baseline(benchmark::State& state) {
    ScopedVirtualClock clock;
    Scene s;
    Build(s);
    const int32_t mask = 1 << kSweep;
    Vector2 beginPoint;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(s.viewport, s.path.front(), nullptr, beginPoint);
    const Vector2 beginPosition = s.item->anchoredPosition();
    Transform* prev = nullptr;
    for (auto _ : state) {
        for (const Vector2& p : s.path) {
            Vector2 local;
            if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(s.viewport, p, nullptr, local)) continue;
            // The position is worked out from the start of the drag, not from the last step, so
            // replaying the path adds no drift. With a begin point of (10, 20), a local point of
            // (25, 20) moves the item by (15, 0).
            s.item->SetAnchoredPosition(beginPosition + (local - beginPoint));
            RaycastHit hit;
            // A miss gives null, so leaving a box for empty ground counts as a change, just as
            // entering one does.
            Transform* now = Physics::Raycast(s.cam->ScreenPointToRay(Vector3(p.x, p.y, 0)), hit, kReach, mask)
                                 ? hit.transform()
                                 : nullptr;
            if (now != prev) {
                prev = now;
                ++s.changes;
            }
        }
    }
    // One pass enters 60 boxes and leaves nearly all of them again, which makes about 120 changes.
    // Fewer than 100 over the whole run means that boxes were missed.
    if (s.changes < 100) state.SkipWithError("the path did not cross the sweep boxes");
    benchmark::DoNotOptimize(s.changes);
    FrameLoop::Instance().Reset();
}

}  // namespace

BENCHMARK(drag_sweep_500_client)->Name("drag_sweep_500/client")->Unit(benchmark::kMicrosecond);
BENCHMARK(drag_sweep_500_baseline)->Name("drag_sweep_500/baseline")->Unit(benchmark::kMicrosecond);

KREL_BENCHMARK_INTERLEAVED_MAIN();
