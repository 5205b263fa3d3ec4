// The resource-update panel's per-frame callback, 10,000 frames of 1/60 s
// with a creeping bar tween and the animated state line, against a plain
// loop that computes the same creeping value, formats the same percentage
// with the engine's formatter and writes it and the dotted state text into
// the same two labels.
#include <benchmark/benchmark.h>

#include <string>

#include "client/startup/UI/UIResUpdateCtrl.h"
#include "client/startup/language/LanguageModule.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/Widgets.h"

using namespace KrelGame::StartUp;

namespace {

constexpr int kFrames = 10000;
// The integer division gives 16666666 ns, a little under 1/60 s, so 10,000 frames cover about
// 166.67 s of virtual time.
constexpr int64_t kFrameNanos = 1000000000LL / 60;

// Walks the path one name at a time and creates the nodes that are absent. For
// "Node_Progress/Frame" the first slash is at 13, so the first name is "Node_Progress" and the
// search goes on from 14; the second pass finds no slash, takes "Frame" and stops. Nodes already
// there are reused, so paths with a common start share their parents.
engine::RichLabel* AddLabel(engine::GameObject* root, const std::string& path) {
    engine::Transform* parent = root->transform();
    size_t start = 0;
    engine::GameObject* go = nullptr;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        engine::Transform* child = parent->Find(name);
        if (!child) {
            go = engine::GameObject::CreateWith<engine::RectTransform>(name);
            go->transform()->SetParent(parent, false);
            child = go->transform();
        }
        parent = child;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    auto* label = parent->gameObject()->GetComponent<engine::RichLabel>();
    // A label already on the last node is returned as it is, so asking twice for one path doesn't
    // add a second label.
    return label ? label : parent->gameObject()->AddComponent<engine::RichLabel>();
}

// Plain pointers into the scene; the struct owns nothing and frees nothing.
struct Panel {
    engine::GameObject* root = nullptr;
    engine::RichLabel* line = nullptr;
    engine::RichLabel* percent = nullptr;
    engine::Slider* slider = nullptr;
};

Panel Build() {
    engine::FrameLoop::Instance().Reset();
    KrelGame::Language::LanguageConfig config;
    // The connecting text has to stay at index 3, and the entries before it hold that place. The
    // baseline has its own copy of the text, which must be changed together with this one.
    config.BundleStringList = {"", "", "", "Connecting to the server..."};
    KrelGame::Language::LanguageModule::Instance().Init1({{config}}, {{"Chinese"}, {}});
    Panel p;
    p.root = engine::GameObject::CreateWith<engine::RectTransform>("UI_ResUpdate_Panel");
    p.line = AddLabel(p.root, UIResUpdateCtrl::kDescribePath);
    p.percent = AddLabel(p.root, UIResUpdateCtrl::kProgressPath);
    AddLabel(p.root, UIResUpdateCtrl::kSpeedPath);
    AddLabel(p.root, UIResUpdateCtrl::kResetCachePath);
    auto* bar = engine::GameObject::CreateWith<engine::RectTransform>("Slider_Progress");
    // This lookup needs Node_Progress/Frame to exist, and in this function only the AddLabel calls
    // above can have made it, so the bar must be built after them.
    bar->transform()->SetParent(p.root->transform()->Find("Node_Progress/Frame"), false);
    p.slider = bar->AddComponent<engine::Slider>();
    engine::GameObject::CreateWith<engine::RectTransform>("Node_ReviewAni")
        ->transform()
        ->SetParent(p.root->transform()->Find("Node_Progress/Frame"), false);
    return p;
}

void BM_PanelFrames_Client(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    engine::ScopedVirtualClock clock;
    Panel p = Build();
    for (auto _ : state) {
        // Each iteration starts with a new controller and a new tween, and replacing the old one
        // is kept out of the timing. The old controller is removed at once, so the panel never
        // carries two.
        state.PauseTiming();
        auto* ctrl = p.root->GetComponent<UIResUpdateCtrl>();
        if (ctrl) engine::DestroyImmediate(ctrl);
        ctrl = p.root->AddComponent<UIResUpdateCtrl>();
        ctrl->sliderProcessBar = p.slider;
        ctrl->minProcessValue = 0;
        ctrl->ChangeState(UIResUpdateStateEnum::ConnectServer);
        ctrl->StartProcessBarTween(0, 1, 1, true, 10);
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            // Time moves only by this call. It comes before the update, so even the first update
            // sees one frame of progress, and the baseline does the same.
            clock->AdvanceNanos(kFrameNanos);
            ctrl->UpdateProcessBarValue();
        }
        // An end value of 0.00% would mean that the loop had timed a bar standing still, so the
        // run is reported as an error instead.
        if (p.percent->text() == "0.00%") state.SkipWithError("the bar did not move");
        benchmark::DoNotOptimize(p.percent->text().size());
    }
}

void BM_PanelFrames_Baseline(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    engine::ScopedVirtualClock clock;
    Panel p = Build();
    const std::string full = "Connecting to the server...";
    const std::string stem = full.substr(0, full.size() - 3);
    for (auto _ : state) {
        // The virtual clock runs on from one iteration to the next, so the start is read again
        // each time to bring the value back to zero.
        const float start = engine::Time::realtimeSinceStartup();
        float nextDots = 0;
        int dots = 0;
        for (int i = 0; i < kFrames; ++i) {
            clock->AdvanceNanos(kFrameNanos);
            const float now = engine::Time::realtimeSinceStartup();
            // nextDots begins at 0, so the first frame writes the text at once. After that the
            // line changes about every 30 frames, while the percentage is written in each one.
            if (nextDots <= now) {
                nextDots = now + 0.5f;
                // dots % 4 takes 0, 1, 2 or 3 characters from the tail of the full text, so the
                // line cycles from no dots to three and then starts over.
                p.line->SetText(stem + full.substr(stem.size(), size_t(dots % 4)));
                ++dots;
            }
            // The value rises ever more slowly and stays below 1: after 10 s it is 1 - 1 / 2 =
            // 0.5, shown as 50.00%, and after the full 166.67 s it is about 0.943.
            const float v = 1.0f - 1.0f / ((now - start) / 10.0f + 1.0f);
            p.percent->SetText(engine::Format("{0:0.00}%", v * 100.0f));
        }
        benchmark::DoNotOptimize(p.percent->text().size());
    }
}

}  // namespace

// One iteration is the whole run of 10,000 frames, so the time per frame is the reported figure
// divided by 10,000.
BENCHMARK(BM_PanelFrames_Client)->Name("resupdate_panel_frames_10k/client")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelFrames_Baseline)->Name("resupdate_panel_frames_10k/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
