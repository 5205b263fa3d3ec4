// Frame and layout costs that must follow what changed, not what exists. Each
// pair measures the same program at two sizes; where the goal is per element
// the baseline runs the smaller size as many times as the sizes differ.
//   ui_idle_frame_20k: an idle frame (a still mouse over the canvas) over
//     20,000 raycast-target images, against 2,000.
//   ui_nested_canvases_2000: a frame with 2,000 nested override-sorting
//     canvases, against 8 frames with 250.
//   ui_layout_rebuild_4000 / ui_layout_rebuild_vertical_4000: a full rebuild
//     of a grid / vertical group of 4,000 children, against 8 of 500.
//   ui_reorder_frame_20k: a frame after one sibling reorder under a root
//     canvas of 20,000 images, against 2,000.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/InterleavedMain.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

RectTransform* MakeRect(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
    auto* go = GameObject::CreateWith<RectTransform>(name);
    auto* rt = static_cast<RectTransform*>(go->transform());
    if (parent) rt->SetParent(parent, false);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Canvas* Fresh() {
    FrameLoop::Instance().Reset();
    Input::ResetForTests();
    Screen::SetNativeResolution(1080, 1920);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* go = GameObject::CreateWith<RectTransform>("Canvas");
    auto* canvas = go->AddComponent<Canvas>();
    go->AddComponent<GraphicRaycaster>();
    Canvas::ForceUpdateCanvases();
    return canvas;
}

// Panels of 10 rows of 10 images (canvas / panel / row / image), spread over the screen.
std::vector<RectTransform*> Images(Canvas* canvas, int count) {
    std::vector<RectTransform*> out;
    for (int p = 0; p < count / 100; ++p) {
        RectTransform* panel = MakeRect("Panel", canvas->transform(), Vector2(float(p % 7) * 10, float(p % 11) * 10),
                                        Vector2(1000, 1000));
        for (int r = 0; r < 10; ++r) {
            RectTransform* row = MakeRect("Row", panel, Vector2(0, float(r) * 90 - 450), Vector2(1000, 80));
            for (int i = 0; i < 10; ++i) {
                RectTransform* img = MakeRect("Image", row, Vector2(float(i) * 90 - 450, 0), Vector2(80, 80));
                img->gameObject()->AddComponent<Image>();
                out.push_back(img);
            }
        }
    }
    return out;
}

void IdleFrame(benchmark::State& state, int count) {
    ScopedVirtualClock clock;
    Canvas* canvas = Fresh();
    Images(canvas, count);
    Input::SetMousePosition(Vector2(540, 960));
    FrameLoop::Instance().StepFrames(3, kFrame);
    for (auto _ : state) FrameLoop::Instance().Step(kFrame);
    FrameLoop::Instance().Reset();
}
void Idle_Client(benchmark::State& state) { IdleFrame(state, 20000); }
void Idle_Baseline(benchmark::State& state) { IdleFrame(state, 2000); }

void NestedFrame(benchmark::State& state, int count, int framesPerIteration) {
    ScopedVirtualClock clock;
    Canvas* canvas = Fresh();
    // Panels with their own sorting, each holding a chain of three more.
    for (int p = 0; p < count / 4; ++p) {
        Transform* parent = canvas->transform();
        for (int depth = 0; depth < 4; ++depth) {
            RectTransform* rt = MakeRect("Nested", parent, Vector2(float(depth) * 5, 0), Vector2(400, 400));
            auto* c = rt->gameObject()->AddComponent<Canvas>();
            c->SetOverrideSorting(true);
            c->SetSortingOrder(p * 4 + depth);
            rt->gameObject()->AddComponent<Image>();
            parent = rt;
        }
    }
    FrameLoop::Instance().StepFrames(3, kFrame);
    for (auto _ : state)
        for (int i = 0; i < framesPerIteration; ++i) FrameLoop::Instance().Step(kFrame);
    FrameLoop::Instance().Reset();
}
void Nested_Client(benchmark::State& state) { NestedFrame(state, 2000, 1); }
void Nested_Baseline(benchmark::State& state) { NestedFrame(state, 250, 8); }

template <class Group>
void Rebuild(benchmark::State& state, int count, int rebuildsPerIteration) {
    ScopedVirtualClock clock;
    Canvas* canvas = Fresh();
    RectTransform* holder = MakeRect("Group", canvas->transform(), Vector2::zero, Vector2(1000, 1000));
    auto* group = holder->gameObject()->template AddComponent<Group>();
    if constexpr (std::is_same_v<Group, GridLayoutGroup>) {
        group->SetCellSize(Vector2(20, 20));
        group->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        group->SetConstraintCount(50);
    }
    for (int i = 0; i < count; ++i) MakeRect("Child", holder, Vector2::zero, Vector2(20, 20));
    LayoutRebuilder::ForceRebuildLayoutImmediate(holder);
    for (auto _ : state)
        for (int i = 0; i < rebuildsPerIteration; ++i) LayoutRebuilder::ForceRebuildLayoutImmediate(holder);
    FrameLoop::Instance().Reset();
}
void Grid_Client(benchmark::State& state) { Rebuild<GridLayoutGroup>(state, 4000, 1); }
void Grid_Baseline(benchmark::State& state) { Rebuild<GridLayoutGroup>(state, 500, 8); }
void Vertical_Client(benchmark::State& state) { Rebuild<VerticalLayoutGroup>(state, 4000, 1); }
void Vertical_Baseline(benchmark::State& state) { Rebuild<VerticalLayoutGroup>(state, 500, 8); }

// No pointer on the device: nothing needs the new drawing order yet. The
// images moved are those of the first panel at both sizes, so that the pair
// compares work that grows with the canvas, not which memory is still cached.
void ReorderFrame(benchmark::State& state, int count) {
    ScopedVirtualClock clock;
    Canvas* canvas = Fresh();
    std::vector<RectTransform*> images = Images(canvas, count);
    FrameLoop::Instance().StepFrames(3, kFrame);
    size_t next = 0;
    for (auto _ : state) {
        images[next]->SetAsFirstSibling();
        next = (next + 7) % 100;
        FrameLoop::Instance().Step(kFrame);
    }
    FrameLoop::Instance().Reset();
}
void Reorder_Client(benchmark::State& state) { ReorderFrame(state, 20000); }
void Reorder_Baseline(benchmark::State& state) { ReorderFrame(state, 2000); }

}  // namespace

BENCHMARK(Idle_Client)->Name("ui_idle_frame_20k/client");
BENCHMARK(Idle_Baseline)->Name("ui_idle_frame_20k/baseline");
BENCHMARK(Nested_Client)->Name("ui_nested_canvases_2000/client");
BENCHMARK(Nested_Baseline)->Name("ui_nested_canvases_2000/baseline");
BENCHMARK(Grid_Client)->Name("ui_layout_rebuild_4000/client");
BENCHMARK(Grid_Baseline)->Name("ui_layout_rebuild_4000/baseline");
BENCHMARK(Vertical_Client)->Name("ui_layout_rebuild_vertical_4000/client");
BENCHMARK(Vertical_Baseline)->Name("ui_layout_rebuild_vertical_4000/baseline");
BENCHMARK(Reorder_Client)->Name("ui_reorder_frame_20k/client");
BENCHMARK(Reorder_Baseline)->Name("ui_reorder_frame_20k/baseline");
KREL_BENCHMARK_INTERLEAVED_MAIN();
