// Creating and closing a 200-object panel through the panel manager from a
// built-in template (its table's "Awake" an empty Lua function), against
// loading the same template, instantiating it under the same root with the
// same raycaster, canvas and binding component by hand, and destroying it.
// Each round steps one frame, so that the destruction really happens.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/support/ScriptHost.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Lua/LuaBehaviour.h"
#include "client/script/Manager/LuaManager.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "tools/packer/lib/BundlePacker.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPath = "UIPrefab/BenchPanel";

// A panel of 1 + 199 rectangle objects: 19 rows of 10 images and 9 spare objects.
std::string PanelTemplate() {
    nlohmann::json rows = nlohmann::json::array();
    int made = 1;
    for (int r = 0; r < 19; ++r) {
        nlohmann::json cells = nlohmann::json::array();
        for (int c = 0; c < 9; ++c)
            cells.push_back({{"name", "Cell"}, {"transform", {{"type", "RectTransform"}}},
                             {"components", {{{"type", "Image"}}}}});
        rows.push_back({{"name", "Row"}, {"transform", {{"type", "RectTransform"}}}, {"children", cells}});
        made += 10;
    }
    while (made < 200) {
        rows.push_back({{"name", "Spare"}, {"transform", {{"type", "RectTransform"}}}});
        ++made;
    }
    nlohmann::json root = {{"name", "BenchPanel"}, {"transform", {{"type", "RectTransform"}}}, {"children", rows}};
    return nlohmann::json{{"format", "krel-template"}, {"version", 1}, {"root", root}}.dump();
}

// A started client host (Main.lua defines the panel table), the interface root from the built-in template.
struct Host {
    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture quiet;
    krel::bench::ScriptHost script{"panel",
                                   "BenchPanel = { Awake = function(go) end }\n"
                                   "EventManager = { OnGlobalEvent = function() end }\nfunction Main() end\n",
                                   [](const fs::path& dir) {
                                       fs::create_directories(dir / "res/GameBase");
                                       fs::create_directories(dir / "res/UIPrefab");
                                       fs::copy_file(fs::path(KREL_SAMPLE_RESOURCES) / "GameBase/UICanvas.prefab",
                                                     dir / "res/GameBase/UICanvas.prefab");
                                       std::ofstream(dir / "res/UIPrefab/BenchPanel.prefab") << PanelTemplate();
                                       engine::Resources::SetRoot((dir / "res").string());
                                   }};
    LuaManager* manager = script.manager;
    engine::GameObject* prefab = nullptr;
    Host() {
        Tovrel::PanelManager::GetInst();
        prefab = engine::Resources::Load<engine::GameObject>(kPath);
        // Warm both paths (allocator, Lua heap, caches) before either is measured.
        for (int i = 0; i < 50; ++i) {
            engine::GameObject* made = nullptr;
            Tovrel::PanelManager::CreatePanel(kPath, [&](engine::GameObject* p) { made = p; }, true);
            Tovrel::PanelManager::ClosePanelUI(made, true);
            engine::FrameLoop::Instance().Step(0.02);
        }
    }
};

Host& TheHost() {
    static Host host;
    return host;
}

void BM_PanelClient(benchmark::State& state) {
    Host& host = TheHost();
    engine::GameObject* made = nullptr;
    for (auto _ : state) {
        Tovrel::PanelManager::CreatePanel(kPath, [&](engine::GameObject* p) { made = p; }, true);
        if (!made) state.SkipWithError("no panel");
        Tovrel::PanelManager::ClosePanelUI(made, true);
        engine::FrameLoop::Instance().Step(0.02);
    }
    (void)host;
}

void BM_PanelBaseline(benchmark::State& state) {
    Host& host = TheHost();
    engine::Transform* root = ScalerAdjust::Inst->UIRoot();
    for (auto _ : state) {
        auto* prefab = engine::Resources::Load<engine::GameObject>(kPath);
        engine::GameObject* go = engine::Instantiate(prefab, root, false);
        go->AddComponent<engine::GraphicRaycaster>();
        go->AddComponent<engine::Canvas>()->SetOverrideSorting(true);
        go->AddComponent<Tovrel::LuaBehaviour>();
        benchmark::DoNotOptimize(go);
        engine::Object::Destroy(go);
        engine::FrameLoop::Instance().Step(0.02);
    }
    (void)host;
}

}  // namespace

BENCHMARK(BM_PanelClient)->Name("panel_create_close_200/client");
BENCHMARK(BM_PanelBaseline)->Name("panel_create_close_200/baseline");

BENCHMARK_MAIN();
