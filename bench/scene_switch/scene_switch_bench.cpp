// The end of a switch between two loaded groups of 10 scenes with 200 roots each, against a hand loop that sets
// the same roots' active flags and the active scene.
#include <benchmark/benchmark.h>

#include "bench/support/InterleavedMain.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/scene/SceneSchedulerNative.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// Setup writes two groups of small scene files, loads both through the scheduler and leaves group
// 1 shown. Each case then switches back and forth between the groups kSwitches times per
// iteration, starting with group 2. The client calls Goto, and the baseline sets the active flags
// on root pointers it collected beforehand. No frame is stepped while timing, so a switch has to
// finish inside the call that starts it.
constexpr int kScenes = 10;
constexpr int kRoots = 200;
constexpr int kSwitches = 1000;

// Group 1's first scene is "G1S0". The name serves as file name, as scheduler entry and for
// lookup, so it must differ between the groups.
std::string SceneName(int group, int i) { return "G" + std::to_string(group) + "S" + std::to_string(i); }

// Packaged scenes for groups 1 and 2, the scheduler, and both groups loaded with group 1 shown.
struct Setup {
    krel::test::TempDir dir{"krel-bench-scene-"};
    // Read before the constructor body changes the path, so that the destructor can put it back.
    // The directory is a member too, so it outlasts the destructor body.
    std::string oldStreaming = Application::streamingAssetsPath();

    Setup() {
        Log::SetStderrEnabled(false);
        FrameLoop::Instance().Reset();
        for (int g = 1; g <= 2; ++g)
            for (int s = 0; s < kScenes; ++s) {
                nlohmann::json roots = nlohmann::json::array();
                for (int r = 0; r < kRoots; ++r) roots.push_back({{"id", r + 1}, {"name", "R" + std::to_string(r)}});
                const std::string name = SceneName(g, s);
                dir.Write("Scenes/" + name + ".scene.json",
                          nlohmann::json{{"format", "krel-scene"}, {"version", 1}, {"name", name}, {"roots", roots}}.dump());
            }
        // The files are written and the path is set before the first Goto needs to load from it.
        Application::SetStreamingAssetsPath(dir.path().string());
        GameObject::Create("SceneScheduler")->AddComponent<SceneSchedulerNative>();
        SceneSchedulerNative::GCMode = SceneSchedulerGCMode::BELOW_THRESHOLD;
        for (int g = 1; g <= 2; ++g) {
            for (int s = 0; s < kScenes; ++s) SceneSchedulerNative::AddScene(g, SceneName(g, s));
            SceneSchedulerNative::SetMainScene(g, SceneName(g, 0));
        }
        // Group 2 goes first and group 1 second, so both have been loaded and group 1 is the one
        // showing. The first timed switch, to group 2, is then a real change.
        for (int g : {2, 1}) {
            SceneSchedulerNative::Goto(g, nullptr, nullptr, nullptr, 0.0f);
            // Steps until the scheduler is idle, but at most 400 times 0.02, or 8 seconds of frame
            // time per group.
            for (int i = 0; i < 400 && SceneSchedulerNative::IsBusy(); ++i) FrameLoop::Instance().Step(0.02);
        }
    }
    ~Setup() {
        FrameLoop::Instance().Reset();
        SceneSchedulerNative::ResetStaticsForTests();
        Application::SetStreamingAssetsPath(oldStreaming);
        Log::SetStderrEnabled(true);
    }
};

void Client(benchmark::State& state) {
    // Declared before setup, so loading and teardown both run under the virtual clock.
    ScopedVirtualClock clock;
    Setup setup;
    int target = 2;
    for (auto _ : state) {
        for (int i = 0; i < kSwitches; ++i) {
            SceneSchedulerNative::Goto(target, nullptr, nullptr, nullptr, 0.0f);
            // Turns 2 into 1 and 1 into 2. As kSwitches is even, every iteration ends on group 1
            // and the next again starts with group 2.
            target = 3 - target;
        }
    }
    // A scheduler that is still busy would mean the loop timed only the start of the work.
    if (SceneSchedulerNative::IsBusy()) state.SkipWithError("a switch between loaded groups did not end at once");
}

void Baseline(benchmark::State& state) {
    ScopedVirtualClock clock;
    Setup setup;
    // Three slots let the group number be the index; slot 0 stays empty.
    std::vector<std::vector<GameObject*>> roots(3);
    std::vector<Scene*> mains(3);
    // The pointers are collected once, 2,000 roots per group, and rely on both groups staying
    // loaded.
    for (int g = 1; g <= 2; ++g) {
        mains[size_t(g)] = SceneManager::GetSceneByName(SceneName(g, 0));
        for (int s = 0; s < kScenes; ++s)
            for (GameObject* go : SceneManager::GetSceneByName(SceneName(g, s))->GetRootGameObjects())
                roots[size_t(g)].push_back(go);
    }
    int target = 2;
    for (auto _ : state) {
        for (int i = 0; i < kSwitches; ++i) {
            // Hide both groups, show the target.
            for (int g = 1; g <= 2; ++g)
                for (GameObject* go : roots[size_t(g)])
                    if (go->activeSelf()) go->SetActive(false);
            // All roots are inactive by now. A switch from group 1 to group 2 thus takes 2,000
            // calls to hide and 2,000 to show.
            for (GameObject* go : roots[size_t(target)])
                if (!go->activeSelf()) go->SetActive(true);
            SceneManager::SetActiveScene(mains[size_t(target)]);
            target = 3 - target;
        }
    }
}

}  // namespace

// Each repetition runs the benchmark function again with its own Setup, so the destructor has to
// restore the shared state every time.
constexpr int kRepetitions = 9;
BENCHMARK(Client)->Name("group_show_hide/client")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(Baseline)->Name("group_show_hide/baseline")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
KREL_BENCHMARK_INTERLEAVED_MAIN()
