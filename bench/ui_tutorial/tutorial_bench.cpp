// tutorial_find_poll: 2,000 frames of 0.025 s, each running one poll of the guide's search for the rooted path
// "/UICanvas/GUIRoot/Panel/Group/Target" in a scene of 20,000 active objects under 20 roots (1,000 each; every
// object on the path has 49 siblings). The target is inactive, so every poll looks the whole path up again. The
// baseline is a behaviour in the same scene, stepped the same frames, that finds the root among the scene roots by
// name and walks the children by name with the same active tests.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/support/InterleavedMain.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/GameManager.h"
#include "client/ui/UIScript/Tutorial/TutorialHelper.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaStack.h"

namespace {

constexpr int kFrames = 2000;
constexpr double kFrame = 0.025;
constexpr int kRoots = 20;
constexpr int kPerRoot = 1000;
constexpr int kSiblings = 49;
// Element 0 is matched against scene roots and the others against children, one level each, so a
// lookup goes at most four levels below the root.
constexpr std::string_view kPath[] = {"UICanvas", "GUIRoot", "Panel", "Group", "Target"};

engine::GameObject* Child(engine::GameObject* parent, std::string_view name) {
    auto* go = engine::GameObject::Create(std::string(name));
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

// The same lookup by hand.
class HandFind : public engine::Behaviour {
public:
    int polls = 0;
    engine::GameObject* found = nullptr;
    void Update() override {
        ++polls;
        found = Lookup();
    }
    // Takes the first active match at each level and never backtracks: if that object lacks the
    // next name, the result is null even when a later namesake has it.
    static engine::GameObject* Lookup() {
        engine::GameObject* cur = nullptr;
        auto rootIn = [&](engine::Scene* scene) {
            // Once a root is found, the remaining calls return at once, so an earlier scene wins
            // and the persistent scene, asked last, is only a fallback. A null scene is skipped.
            if (cur || !scene) return;
            for (engine::GameObject* root : scene->GetRootGameObjects())
                if (root->activeInHierarchy() && root->name() == kPath[0]) {
                    cur = root;
                    return;
                }
        };
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) rootIn(engine::SceneManager::GetSceneAt(i));
        rootIn(engine::SceneManager::persistentScene());
        for (size_t level = 1; cur && level < std::size(kPath); ++level) {
            engine::GameObject* next = nullptr;
            for (engine::Transform* t : cur->transform()->children())
                if (t->gameObject()->activeInHierarchy() && t->gameObject()->name() == kPath[level]) {
                    next = t->gameObject();
                    break;
                }
            // Null when no active child matched, which ends the loop and becomes the result. Here
            // that happens at the last level, after the four active objects above it were found.
            cur = next;
        }
        return cur;
    }
};

// One scene serves both benchmarks. The clock and log capture are declared first, so they are in
// place before the Lua state and the objects are made, and outlive the Lua state on destruction.
struct World {
    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture quiet;
    engine::lua::LuaState lua;
    TutorialHelper* helper = nullptr;
    HandFind* hand = nullptr;
    int objects = 0;

    World() {
        engine::GameObject::Create("GameManager");
        AppFacade::Instance().AddManager<Tovrel::GameManager>("GameManager");
        lua.DoString("found = 0\nfunction onFound(go) found = found + 1 end\n");
        // The path's root with its 19 sibling roots, each 1,000 objects.
        for (int r = 0; r < kRoots; ++r) {
            engine::GameObject* root = engine::GameObject::Create(r == 0 ? std::string(kPath[0]) : "Root" + std::to_string(r));
            ++objects;
            // Objects still owed to this root. The path takes 4 levels of 50, leaving 999 - 200 =
            // 799 leaves. With kPerRoot below 201 this would go negative and the total kept in
            // objects would be too high.
            int left = kPerRoot - 1;
            engine::GameObject* level = root;
            std::vector<engine::GameObject*> fillers;
            // Runs for the first root only. Path objects stay out of fillers, so leaves never land
            // under them and each level keeps exactly 50 children.
            for (size_t depth = 1; r == 0 && depth < std::size(kPath); ++depth) {
                for (int s = 0; s < kSiblings; ++s) fillers.push_back(Child(level, "Sibling" + std::to_string(s)));
                level = Child(level, kPath[depth]);
                left -= kSiblings + 1;
            }
            // After the loop, level is the last object of the path; its ancestors stay active.
            if (r == 0) level->SetActive(false);
            // The other roots get 50 nodes, leaving 949 leaves.
            if (fillers.empty())
                for (int s = 0; s < 50 && left > 0; ++s, --left) fillers.push_back(Child(root, "Node" + std::to_string(s)));
            // Deals leaves out in turn: 799 over 196 siblings gives the first 15 five each and the
            // rest four.
            for (size_t i = 0; left > 0; ++i, --left) Child(fillers[i % fillers.size()], "Leaf" + std::to_string(i));
            objects += kPerRoot - 1;
        }
        auto* overlay = engine::GameObject::CreateWith<engine::RectTransform>("TutorialPanel");
        helper = overlay->AddComponent<TutorialHelper>();
        helper->FindAction = lua.GetFunction("onFound");
        hand = engine::GameObject::Create("HandFind")->AddComponent<HandFind>();
        hand->SetEnabled(false);
        // Two frames pass here, before any timed loop starts.
        engine::FrameLoop::Instance().StepFrames(2, kFrame);
    }
    // Each call switches the other side off first, so the two can alternate in any order without
    // both polling in the same frames.
    void Run(bool client) {
        if (client) {
            hand->SetEnabled(false);
            helper->FindGameObject("/UICanvas/GUIRoot/Panel/Group/Target", 0, 0, false);
        } else {
            helper->FindGameObject("", 0, 0, false);  // stops the search
            hand->SetEnabled(true);
        }
        engine::FrameLoop::Instance().StepFrames(kFrames, kFrame);
    }
};

// Built on the first call. Both benchmarks call this ahead of their timed loop, which keeps
// construction out of the figures.
World& TheWorld() {
    static World world;
    return world;
}

void BM_FindPollClient(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) w.Run(true);
    // A search that had ended would leave the remaining frames nearly idle and the time
    // meaningless.
    if (!w.helper->searchRoutine().IsRunning()) state.SkipWithError("the search did not keep polling");
    if (w.objects != kRoots * kPerRoot) state.SkipWithError("the scene is not the one described");
}

void BM_FindPollBaseline(benchmark::State& state) {
    World& w = TheWorld();
    // The counter lives as long as the shared scene and carries over between repetitions, so only
    // the difference counts. One iteration must add at least 2,000.
    const int before = w.hand->polls;
    for (auto _ : state) w.Run(false);
    if (w.hand->polls - before < kFrames || w.hand->found) state.SkipWithError("the hand lookup did not poll");
    benchmark::DoNotOptimize(w.hand->found);
}

}  // namespace

BENCHMARK(BM_FindPollClient)->Name("tutorial_find_poll/client")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPollBaseline)->Name("tutorial_find_poll/baseline")->Unit(benchmark::kMillisecond);

KREL_BENCHMARK_INTERLEAVED_MAIN();
