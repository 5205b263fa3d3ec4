// A vertical recycling list (cells 100 high, 12 lines of objects in a
// 1000-high viewport, an empty Lua item function with a self table) dragged
// back and forth over its first 60 lines by one finger for 3,000 frames of
// 1/60 s: with 100,000 items against the same with 100 items, and against a
// hand-written behaviour in the same scene that moves the content by the
// finger and re-places, renames and calls back the 13 items changing line.
#include <benchmark/benchmark.h>

#include "bench/support/InterleavedMain.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/script/Lua/LuaBinder.h"
#include "client/ui/ScrollRect/UIWarpContent.h"
#include "client/ui/ScrollRect/ListSupport.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

constexpr int kFrames = 3000;
constexpr double kDt = 1.0 / 60;
// The canvas is scaled by 1/4: 12 screen pixels per frame move the content 48 units.
constexpr float kPixelsPerFrame = 12;
constexpr int kFramesPerLeg = 125;  // 6,000 units: 60 lines of 100

RectTransform* MakeRect(const char* name, Transform* parent, Vector2 size) {
    auto* go = GameObject::CreateWith<RectTransform>(name);
    auto* rt = static_cast<RectTransform*>(go->transform());
    if (parent) rt->SetParent(parent, false);
    rt->SetSizeDelta(size);
    return rt;
}

struct Scene {
    std::unique_ptr<lua::LuaState> lua;
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    RectTransform* cell = nullptr;
    lua::LuaFunction fn;
    lua::LuaTable self;
};

// Canvas, event system, a 1000 x 1000 view with a top-anchored content, an
// inactive cell template and the script function.
Scene Build() {
    FrameLoop::Instance().Reset();
    Input::ResetForTests();
    Screen::SetNativeResolution(1080, 1920);
    Scene s;
    auto* canvasGo = GameObject::CreateWith<RectTransform>("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->SetScaleFactor(0.25f);
    canvasGo->AddComponent<GraphicRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>()->SetPixelDragThreshold(0);
    s.view = MakeRect("List", canvasGo->transform(), Vector2(1000, 1000));
    s.view->gameObject()->AddComponent<Image>();
    s.content = MakeRect("Content", s.view, Vector2(1000, 0));
    s.content->SetAnchors(Vector2(0, 1), Vector2(0, 1));
    s.content->SetPivot(Vector2(0, 1));
    s.cell = MakeRect("Cell", s.view, Vector2(1000, 100));
    s.cell->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    s.lua = std::make_unique<lua::LuaState>();
    s.lua->Start();
    LuaBinder::Bind(*s.lua);
    s.lua->DoString("item_self = {} function on_item(self, go, index) end");
    s.fn = s.lua->GetFunction("on_item");
    s.self = s.lua->GetTable("item_self");
    return s;
}

// One finger held on the list, moving up and down by a leg at a time.
class Finger {
public:
    void Begin() {
        Input::BeginTouch(0, pos_);
        FrameLoop::Instance().StepFrames(1, kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            pos_.y += dir_ * kPixelsPerFrame;
            if (++frame_ == kFramesPerLeg) {
                frame_ = 0;
                dir_ = -dir_;
            }
            Input::MoveTouch(0, pos_);
            FrameLoop::Instance().StepFrames(1, kDt);
        }
    }

private:
    Vector2 pos_{540, 900};  // on the list
    float dir_ = 1;
    int frame_ = 0;
};

void RunList(benchmark::State& state, int count) {
    ScopedVirtualClock clock;
    ScopedLogCapture log;
    Scene s = Build();
    auto* scroll = s.view->gameObject()->AddComponent<ScrollRect>();
    scroll->SetContent(s.content);
    scroll->SetHorizontal(false);
    auto* list = s.view->gameObject()->AddComponent<UIWarpContent>();
    list->scrollRect = scroll;
    list->content = s.content;
    list->goItemPrefab = s.cell->gameObject();
    list->arrangement = UIWarpContent::Arrangement::Vertical;
    list->cellWidth = 1000;
    list->cellHeight = 100;
    list->viewCount = 12;
    list->onInitializeItemLua = s.fn;
    list->AddInitFunction(s.self);
    list->Init(count);
    Finger finger;
    finger.Begin();
    for (auto _ : state) finger.Frames(kFrames);
    benchmark::DoNotOptimize(list->GetCurrentScrollPerLineIndex());
    FrameLoop::Instance().Reset();
}

// The least a list must do: follow the finger, find the first line and
// re-place, rename and call back the items whose line changed.
class HandList : public Behaviour {
public:
    void Setup(RectTransform* content, RectTransform* cell, lua::LuaFunction fn, lua::LuaTable self) {
        content_ = content;
        fn_ = std::move(fn);
        self_ = std::move(self);
        for (int i = 0; i < 13; ++i) {
            auto* go = GameObject::CreateWith<RectTransform>("Cell");
            auto* rt = static_cast<RectTransform*>(go->transform());
            rt->SetParent(content, false);
            rt->SetSizeDelta(cell->sizeDelta());
            items_.push_back(go);
            lines_.push_back(-1);
        }
        Place(0);
    }
    void Update() override {
        if (Input::touchCount() != 1) return;
        const Touch t = Input::GetTouch(0);
        if (t.phase != TouchPhase::Moved) return;
        Vector2 p = content_->anchoredPosition();
        p.y += t.deltaPosition.y * 4;  // the canvas's scale
        content_->SetAnchoredPosition(p);
        const int first = std::max(0, int(std::floor(p.y / 100)));
        if (first != first_) Place(first);
    }

private:
    void Place(int first) {
        first_ = first;
        for (int line = first; line < first + 13; ++line) {
            const size_t slot = size_t(line % 13);
            if (lines_[slot] == line) continue;
            lines_[slot] = line;
            GameObject* go = items_[slot];
            go->transform()->SetLocalPosition(Vector3(500, -50 - 100.0f * float(line), 0));
            go->SetName("Cell" + std::to_string(line));
            ListSupport::CallLua(fn_, self_, go, line);
        }
    }
    RectTransform* content_ = nullptr;
    lua::LuaFunction fn_;
    lua::LuaTable self_;
    std::vector<GameObject*> items_;
    std::vector<int> lines_;
    int first_ = -1;
};

void List_100k(benchmark::State& state) { RunList(state, 100000); }
void List_100(benchmark::State& state) { RunList(state, 100); }

void Hand(benchmark::State& state) {
    ScopedVirtualClock clock;
    ScopedLogCapture log;
    Scene s = Build();
    s.view->gameObject()->AddComponent<HandList>()->Setup(s.content, s.cell, s.fn, s.self);
    Finger finger;
    finger.Begin();
    for (auto _ : state) finger.Frames(kFrames);
    FrameLoop::Instance().Reset();
}

}  // namespace

// Nine interleaved repetitions per side (whatever the command line asks): on
// a shared machine three let one busy stretch move a ratio by a third.
constexpr int kRepetitions = 9;
BENCHMARK(List_100k)->Name("ui_list_100k_items/client")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(List_100)->Name("ui_list_100k_items/baseline")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(List_100k)->Name("ui_list_drag_frames/client")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(Hand)->Name("ui_list_drag_frames/baseline")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
KREL_BENCHMARK_INTERLEAVED_MAIN()
