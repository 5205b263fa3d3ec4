// Two list workloads, each against its baseline in the same run:
// - the virtual scroll view over a bounded 3-column grid (cells 100 high)
//   dragged back and forth over its first 100 lines by one finger for 3,000
//   frames of 1/60 s, with 100,000 items against the same with 600 items;
// - the grouped list with 100 open groups of 100 items dragged for 1,000
//   frames (one layout pass per frame over 10,100 records), against a
//   hand-written pass over a plain array of the same records that makes the
//   same offset sums and range tests and spawns and releases through the
//   same pools, on the same scroll view and finger.
#include <benchmark/benchmark.h>

#include "bench/support/InterleavedMain.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/content/resource/Pool/GameObjectPool.h"
#include "client/ui/ScrollRect/UIGroupWarpContent.h"
#include "client/ui/ScrollRect/UIScrollRect.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using KrelGame::Resource::GameObjectPool;

namespace {

constexpr double kDt = 1.0 / 60;

RectTransform* MakeRect(const char* name, Transform* parent, Vector2 size) {
    auto* go = GameObject::CreateWith<RectTransform>(name);
    auto* rt = static_cast<RectTransform*>(go->transform());
    if (parent) rt->SetParent(parent, false);
    rt->SetSizeDelta(size);
    return rt;
}

struct Scene {
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
};

// A canvas at `scale`, an event system and a view with a top-anchored content.
Scene Build(float scale, Vector2 viewSize) {
    FrameLoop::Instance().Reset();
    Input::ResetForTests();
    Screen::SetNativeResolution(1080, 1920);
    Scene s;
    auto* canvasGo = GameObject::CreateWith<RectTransform>("Canvas");
    canvasGo->AddComponent<Canvas>()->SetScaleFactor(scale);
    canvasGo->AddComponent<GraphicRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>()->SetPixelDragThreshold(0);
    s.view = MakeRect("List", canvasGo->transform(), viewSize);
    s.view->gameObject()->AddComponent<Image>();
    s.content = MakeRect("Content", s.view, Vector2(viewSize.x, 0));
    s.content->SetAnchors(Vector2(0, 1), Vector2(0, 1));
    s.content->SetPivot(Vector2(0, 1));
    Canvas::ForceUpdateCanvases();
    return s;
}

// One finger held on the list, moving up and down by a leg at a time.
class Finger {
public:
    Finger(float pixelsPerFrame, int framesPerLeg, Vector2 start) : pos_(start), step_(pixelsPerFrame), leg_(framesPerLeg) {}
    void Begin() {
        Input::BeginTouch(0, pos_);
        FrameLoop::Instance().StepFrames(1, kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            pos_.y += dir_ * step_;
            if (++frame_ == leg_) {
                frame_ = 0;
                dir_ = -dir_;
            }
            Input::MoveTouch(0, pos_);
            FrameLoop::Instance().StepFrames(1, kDt);
        }
    }

private:
    Vector2 pos_;  // on the list
    float step_;
    int leg_;
    float dir_ = 1;
    int frame_ = 0;
};

// --- the virtual grid ---------------------------------------------------------------------

// At a canvas scale of 0.1, 10 pixels a frame move the content one line: 100 frames a leg.
void RunGrid(benchmark::State& state, int count) {
    ScopedVirtualClock clock;
    ScopedLogCapture log;
    Scene s = Build(0.1f, Vector2(3000, 5000));
    auto* grid = s.content->gameObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize(Vector2(1000, 100));
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    s.content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    RectTransform* cell = MakeRect("Cell", s.view, Vector2(1000, 100));
    cell->gameObject()->SetActive(false);
    auto* view = s.view->gameObject()->AddComponent<UIScrollRect>();
    view->_viewport = s.view;
    view->_content = s.content;
    view->Prefab = cell->gameObject();
    int filled = 0;
    view->FillCellAction = [&filled](GameObject*, int) { ++filled; };
    view->Awake();  // the viewport was set after creation
    view->RefillCells(count, 0);
    Finger finger(10, 100, Vector2(540, 800));  // the view spans 710 .. 1210
    finger.Begin();
    for (auto _ : state) finger.Frames(3000);
    benchmark::DoNotOptimize(filled);
    FrameLoop::Instance().Reset();
}

void Grid_100k(benchmark::State& state) { RunGrid(state, 100000); }
void Grid_600(benchmark::State& state) { RunGrid(state, 600); }

// --- the grouped list ---------------------------------------------------------------------

constexpr int kGroups = 100, kItems = 100;
constexpr float kHeader = 40, kCell = 100, kViewPixel = 1000;

struct GroupScene {
    Scene s;
    ScrollRect* scroll = nullptr;
    GameObject* item = nullptr;
    GameObject* header = nullptr;
};

// At a canvas scale of 0.25, 8 pixels a frame move the content 32 units: 250 frames a leg.
GroupScene BuildGroups() {
    GroupScene g;
    g.s = Build(0.25f, Vector2(1000, 1000));
    g.scroll = g.s.view->gameObject()->AddComponent<ScrollRect>();
    g.scroll->SetContent(g.s.content);
    g.scroll->SetHorizontal(false);
    g.scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
    g.item = MakeRect("Item", g.s.view, Vector2(1000, kCell))->gameObject();
    g.header = MakeRect("Header", g.s.view, Vector2(1000, kHeader))->gameObject();
    g.item->SetActive(false);
    g.header->SetActive(false);
    return g;
}

void Group(benchmark::State& state) {
    ScopedVirtualClock clock;
    ScopedLogCapture log;
    GroupScene g = BuildGroups();
    auto* list = g.s.view->gameObject()->AddComponent<UIGroupWarpContent>();
    list->scrollRect = g.scroll;
    list->content = g.s.content;
    list->goItemPrefab = g.item;
    list->goHeaderPrefab = g.header;
    list->headerHeight = kHeader;
    list->cellHeight = kCell;
    list->viewPixel = kViewPixel;
    list->topHover = false;
    list->Init(std::vector<int>(kGroups, kItems));
    for (int i = 0; i < kGroups; ++i) list->ClickHeader(i);
    Finger finger(8, 250, Vector2(540, 900));  // the view spans 835 .. 1085
    finger.Begin();
    for (auto _ : state) finger.Frames(1000);
    FrameLoop::Instance().Reset();
}

// The pass without the list: a plain array of records, the same sums and tests.
class HandGroups : public Behaviour {
public:
    struct Record {
        float height;
        bool header;
        GameObject* object = nullptr;
    };
    void Setup(ScrollRect* scroll, RectTransform* content, GameObject* item, GameObject* header) {
        content_ = content;
        items_ = std::make_unique<GameObjectPool>("Item", item, 4, false, content->gameObject(), false, 10);
        headers_ = std::make_unique<GameObjectPool>("Header", header, 2, false, content->gameObject(), false, 10);
        for (int g = 0; g < kGroups; ++g) {
            records_.push_back({kHeader, true});
            for (int i = 0; i < kItems; ++i) records_.push_back({kCell, false});
        }
        float height = kGroups * kHeader + kGroups * kItems * kCell;
        content->SetSizeDelta(Vector2(content->sizeDelta().x, height));
        scroll->onValueChanged().AddListener([this](Vector2) { Pass(); });
        Pass();
    }

private:
    void Pass() {
        const float y0 = content_->anchoredPosition().y;
        float t = 0;
        for (Record& r : records_) {
            const float a = t - y0;
            if (a + r.height < 0 || a > kViewPixel) {
                if (r.object) {
                    (r.header ? headers_ : items_)->UnSpawn(r.object);
                    r.object = nullptr;
                }
            } else {
                if (!r.object) {
                    r.object = (r.header ? headers_ : items_)->Spawn(Vector3::zero, Quaternion::identity);
                    r.object->transform()->SetLocalScale(Vector3::one);
                }
                Vector3 p = r.object->transform()->localPosition();
                if (p.y != -t) r.object->transform()->SetLocalPosition(Vector3(p.x, -t, p.z));
            }
            t += r.height;
        }
    }
    RectTransform* content_ = nullptr;
    std::unique_ptr<GameObjectPool> items_, headers_;
    std::vector<Record> records_;
};

void HandGroup(benchmark::State& state) {
    ScopedVirtualClock clock;
    ScopedLogCapture log;
    GroupScene g = BuildGroups();
    g.s.view->gameObject()->AddComponent<HandGroups>()->Setup(g.scroll, g.s.content, g.item, g.header);
    Finger finger(8, 250, Vector2(540, 900));  // the view spans 835 .. 1085
    finger.Begin();
    for (auto _ : state) finger.Frames(1000);
    FrameLoop::Instance().Reset();
}

}  // namespace

// One iteration of the grid takes a third of a second: three repetitions of
// one or two iterations each let a single busy moment of the machine decide
// the ratio. Nine interleaved repetitions of a second each (whatever the
// command line asks) give a steadier median; workload and baseline are as before.
constexpr int kGridRepetitions = 9;
constexpr double kGridMinTime = 1.0;
BENCHMARK(Grid_100k)->Name("ui_virtual_grid_100k_items/client")->Unit(benchmark::kMillisecond)
    ->Repetitions(kGridRepetitions)->MinTime(kGridMinTime);
BENCHMARK(Grid_600)->Name("ui_virtual_grid_100k_items/baseline")->Unit(benchmark::kMillisecond)
    ->Repetitions(kGridRepetitions)->MinTime(kGridMinTime);
BENCHMARK(Group)->Name("ui_group_list_pass/client")->Unit(benchmark::kMillisecond);
BENCHMARK(HandGroup)->Name("ui_group_list_pass/baseline")->Unit(benchmark::kMillisecond);
KREL_BENCHMARK_INTERLEAVED_MAIN()
