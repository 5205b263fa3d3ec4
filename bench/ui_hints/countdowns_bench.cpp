// countdowns_200: 200 running countdown labels ("1:59:59" style) with an
// empty Lua progress function and a self table, 600 frames of 1/60 s, the
// server clock advancing with the frames. The baseline is a hand-written
// behaviour per label in the same scene that formats the same text with the
// one formatter only when the server second changes, and calls the same Lua
// function with the same arguments as often.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/InterleavedMain.h"
#include "bench/support/ScriptHost.h"
#include "client/net/netproto/ServerTime.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/ui/BaseWidget/CountDownTimer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace {

// Runs 200 countdown timers and 200 hand-written ones in turn within a single shared scene. Run
// activates one group, starts its labels from 7200 seconds and steps 600 frames, and Counted then
// checks the text that was reached. Client and hand labels share the Lua function and, pair by
// pair, the self table, so the script side costs the same. Starting the labels is part of the
// measured time on both sides.
constexpr int kLabels = 200;
constexpr int kFrames = 600;
constexpr int32_t kSeconds = 7200;

// The same label kept by hand.
class HandCountdown : public engine::Behaviour {
public:
    engine::Label* label = nullptr;
    engine::lua::LuaFunction progress;
    engine::lua::LuaTable self;
    uint64_t end = 0;
    uint64_t shownSecond = 0;
    uint64_t reportedMs = 0;

    // Reads the clock anew, so a label can be started again on each run whatever the server time
    // has become. The full time is shown at once, without waiting for the next second.
    void Begin(int32_t seconds) {
        shownSecond = Tovrel::LuaHelper::GetCurTime();
        reportedMs = Tovrel::LuaHelper::GetTickCount();
        end = shownSecond + uint64_t(seconds);
        Show(seconds);
    }
    // For t = 3725 the parts are 1, 125 / 60 = 2 and 5, shown as "1:02:05".
    void Show(int64_t t) { label->SetText(engine::Format("{0}:{1:00}:{2:00}", t / 3600, (t % 3600) / 60, t % 60)); }
    void Update() override {
        const uint64_t now = Tovrel::LuaHelper::GetCurTime();
        const uint64_t ms = Tovrel::LuaHelper::GetTickCount();
        // Strictly more than 100 ms: at 1/60 s a frame, six frames make just 100, so the report
        // normally comes on the seventh. The subtraction is unsigned and relies on a clock that
        // does not run backwards.
        if (ms - reportedMs > 100) {
            reportedMs = ms;
            const double left = double(end * 1000 - ms);
            // The fraction grows from 0 towards 1. With 7190 s left it is 1 - 7190 / 7200, about
            // 0.0014.
            progress.Invoke<void>(self, float(1.0 - left / 1000.0 / kSeconds));
        }
        if (now != shownSecond) {
            shownSecond = now;
            Show(int64_t(end) - int64_t(now));
        }
    }
};

// Members are built in the order written, so the virtual clock and the log capture are in place
// before the script host starts and before the constructor makes the labels.
struct Scene {
    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture quiet;
    krel::bench::ScriptHost host{"countdowns", "function progress(self, v) end\nfunction Main() end\n"};
    engine::GameObject* clientRoot = nullptr;
    engine::GameObject* baselineRoot = nullptr;
    std::vector<CountDownTimer*> timers;
    std::vector<HandCountdown*> hands;

    Scene() {
        KrelGame::Network::ServerTime::Init(1.8e12, 1.8e12);
        engine::lua::LuaState& L = *host.manager->Lua();
        engine::lua::LuaFunction fn = L.GetFunction("progress");
        clientRoot = engine::GameObject::CreateWith<engine::RectTransform>("Countdowns");
        baselineRoot = engine::GameObject::CreateWith<engine::RectTransform>("HandCountdowns");
        for (int i = 0; i < kLabels; ++i) {
            engine::lua::LuaTable self = L.DoStringResults("return {}")[0].ToTable();
            auto* a = engine::GameObject::CreateWith<engine::RectTransform>("Countdown");
            a->transform()->SetParent(clientRoot->transform(), false);
            a->AddComponent<engine::Label>();
            auto* t = a->AddComponent<CountDownTimer>();
            t->OnTimerProgressUpdated = fn;
            t->SetSelf(self);
            timers.push_back(t);
            auto* b = engine::GameObject::CreateWith<engine::RectTransform>("HandCountdown");
            b->transform()->SetParent(baselineRoot->transform(), false);
            auto* h = b->AddComponent<HandCountdown>();
            h->label = b->AddComponent<engine::Label>();
            h->progress = fn;
            h->self = self;
            hands.push_back(h);
        }
    }
    void Run(bool client) {
        // The roots are switched before the countdowns start, so the group being started is active
        // and the other one is left out of the frames.
        clientRoot->SetActive(client);
        baselineRoot->SetActive(!client);
        if (client) {
            for (CountDownTimer* t : timers) t->StartTimer(kSeconds, 0);
        } else {
            for (HandCountdown* h : hands) h->Begin(kSeconds);
        }
        engine::FrameLoop::Instance().StepFrames(kFrames, 1.0 / 60);
    }
    // Both sides must have counted the same ten seconds down.
    bool Counted(bool client) const {
        const engine::Label* label = client ? timers.back()->gameObject()->GetComponent<engine::Label>() : hands.back()->label;
        // 600 frames of 1/60 s are 10 s, and 7200 - 10 = 7190 s reads "1:59:50". The last label
        // stands for the whole group.
        return label->text() == "1:59:50";
    }
};

Scene& TheScene() {
    // Built on the first call, which comes before the timing loop of whichever benchmark runs
    // first, and kept until the program exits. Both benchmarks reuse its objects, so neither may
    // reset the frame loop when it finishes.
    static Scene scene;
    return scene;
}

void BM_CountdownsClient(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) scene.Run(true);
    if (!scene.Counted(true)) state.SkipWithError("the countdowns did not run");
    benchmark::DoNotOptimize(scene.timers.front()->GetSavedTime());
}

void BM_CountdownsBaseline(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) scene.Run(false);
    if (!scene.Counted(false)) state.SkipWithError("the hand-kept labels did not run");
    benchmark::DoNotOptimize(scene.hands.front()->shownSecond);
}

}  // namespace

BENCHMARK(BM_CountdownsClient)->Name("countdowns_200/client")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountdownsBaseline)->Name("countdowns_200/baseline")->Unit(benchmark::kMillisecond);

KREL_BENCHMARK_INTERLEAVED_MAIN();
