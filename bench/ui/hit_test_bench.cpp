// One pointer hit test over 2,000 raycast-target images in nested rectangles
// under a camera canvas, against a hand-written loop over the same
// rectangles that computes their screen corners and tests the point.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Compares the event system's raycast with a plain loop on one scene, which Build makes afresh for
// each benchmark. The client passes a pointer position through RaycastAll, while the baseline
// projects the corners of the rectangles in `rects` to the screen and tests the same point against
// their edges. Both report their number of hits, so that a difference in the result shows beside
// the times. The pointers held here refer to objects of the frame loop's scene and are not used
// after its reset.
struct Scene {
    Camera* camera = nullptr;
    EventSystem* events = nullptr;
    std::vector<RectTransform*> rects;
};

// The cast holds because the object is created with a RectTransform as its transform. A null
// parent leaves the rectangle at the root.
RectTransform* MakeRect(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
    auto* go = GameObject::CreateWith<RectTransform>(name);
    auto* rt = static_cast<RectTransform*>(go->transform());
    if (parent) rt->SetParent(parent, false);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Scene Build() {
    FrameLoop::Instance().Reset();
    Screen::SetNativeResolution(1080, 1920);
    Scene s;
    auto* camGo = GameObject::Create("UICamera");
    s.camera = camGo->AddComponent<Camera>();
    s.camera->SetOrthographic(true);
    s.camera->SetOrthographicSize(6.67f);
    camGo->transform()->SetPosition(Vector3(0, 0, -10));
    auto* canvasGo = GameObject::CreateWith<RectTransform>("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(s.camera);
    canvasGo->AddComponent<GraphicRaycaster>();
    s.events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    // The canvas is updated while still empty, before panels are placed under it, and once more
    // when the tree is complete, so no pending layout is left to the timed loop.
    Canvas::ForceUpdateCanvases();
    // 40 panels of 5 rows of 10 images: canvas / panel / row / image.
    for (int p = 0; p < 40; ++p) {
        // Panels stand in 4 columns and 10 rows only 10 units apart, from (-15, -45) to (15, 45).
        // At 700 x 1200 they overlap heavily, so one point can lie in images of many panels.
        RectTransform* panel = MakeRect("Panel", canvasGo->transform(), Vector2(float(p % 4) * 10 - 15, float(p / 4) * 10 - 45),
                                        Vector2(700, 1200));
        for (int r = 0; r < 5; ++r) {
            RectTransform* row = MakeRect("Row", panel, Vector2(0, float(r) * 200 - 400), Vector2(700, 180));
            for (int i = 0; i < 10; ++i) {
                RectTransform* img = MakeRect("Image", row, Vector2(float(i) * 65 - 290, 0), Vector2(60, 160));
                img->gameObject()->AddComponent<Image>();
                s.rects.push_back(img);
            }
        }
    }
    Canvas::ForceUpdateCanvases();
    return s;
}

const Vector2 kPoint(700, 1000);

void HitTest_Client(benchmark::State& state) {
    ScopedVirtualClock clock;
    Scene s = Build();
    PointerEventData data;
    data.position = kPoint;
    std::vector<RaycastResult> results;
    for (auto _ : state) {
        s.events->RaycastAll(data, results);
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["hits"] = double(results.size());
    FrameLoop::Instance().Reset();
}

// The sign tells on which side of the line a-b the point lies, and zero means on it. For a = (0,
// 0), b = (10, 0), p = (5, 3) the result is 10 * 3 - 0 * 5 = 30.
float Cross(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

void HitTest_Baseline(benchmark::State& state) {
    ScopedVirtualClock clock;
    Scene s = Build();
    const Transform* ct = s.camera->transform();
    // The camera does not move during the run, so its values are read once, outside the timing.
    const Vector3 camPos = ct->position();
    const Quaternion inv = Quaternion::Inverse(ct->rotation());
    const float halfH = s.camera->orthographicSize(), halfW = halfH * s.camera->aspect();
    const Rect px = s.camera->pixelRect();
    // Valid for an orthographic camera only, as depth is ignored. A point 3.335 above the camera
    // axis gives 3.335 / 13.34 + 0.5 = 0.75 of the pixel height.
    auto project = [&](Vector3 w) {
        Vector3 l = inv * (w - camPos);
        return Vector2(px.x + (l.x / (2 * halfW) + 0.5f) * px.width, px.y + (l.y / (2 * halfH) + 0.5f) * px.height);
    };
    std::vector<RectTransform*> hits;
    for (auto _ : state) {
        hits.clear();
        for (RectTransform* rt : s.rects) {
            auto c = rt->GetWorldCorners();
            Vector2 q[4] = {project(c[0]), project(c[1]), project(c[2]), project(c[3])};
            float c0 = Cross(q[0], q[1], kPoint), c1 = Cross(q[1], q[2], kPoint), c2 = Cross(q[2], q[3], kPoint),
                  c3 = Cross(q[3], q[0], kPoint);
            // Either sign is accepted, so the winding of the corners does not matter, and a point
            // on an edge counts as inside.
            if ((c0 >= 0 && c1 >= 0 && c2 >= 0 && c3 >= 0) || (c0 <= 0 && c1 <= 0 && c2 <= 0 && c3 <= 0))
                hits.push_back(rt);
        }
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = double(hits.size());
    FrameLoop::Instance().Reset();
}

}  // namespace

BENCHMARK(HitTest_Client)->Name("ui_hit_test_2000/client");
BENCHMARK(HitTest_Baseline)->Name("ui_hit_test_2000/baseline");
BENCHMARK_MAIN();
