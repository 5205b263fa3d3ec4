// Spawning and returning instances of a 20-object template through a warm pool, against instantiating the
// template and destroying each copy at once.
#include <benchmark/benchmark.h>

#include "bench/support/InterleavedMain.h"

#include <vector>

#include "client/content/resource/Pool/GameObjectPool.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"

using namespace engine;

namespace {

// Both cases build the same template and produce kInstances placed instances per state iteration.
// The client fills a vector from the pool and then hands every entry back, while the baseline
// creates and destroys one copy at a time. Template, parent and pool are built before the timed
// loop, and the frame loop is reset before and after each case.
constexpr int kInstances = 1000;

GameObject* MakeTemplate() {
    GameObject* root = GameObject::Create("Template");
    Transform* parent = root->transform();
    for (int i = 0; i < 19; ++i) {
        GameObject* child = GameObject::Create("part");
        // Every fourth part hangs under the root and the others under the part before them. Parts
        // 0 to 3 form one chain, 4 to 7 the next, and 16 to 18 a last chain of three, so the tree
        // is at most four levels below the root.
        child->transform()->SetParent(i % 4 == 0 ? root->transform() : parent, false);
        child->transform()->SetLocalPosition(Vector3(float(i), 0, 0));
        parent = child->transform();
    }
    return root;
}

void PoolSpawnReturn_Client(benchmark::State& state) {
    FrameLoop::Instance().Reset();
    ScopedVirtualClock clock;
    GameObject* tpl = MakeTemplate();
    GameObject* parent = GameObject::Create("Parent");
    KrelGame::Resource::GameObjectPool pool("Template", tpl, kInstances, false, parent, false, kInstances);
    std::vector<GameObject*> out(kInstances);
    for (auto _ : state) {
        // All 1,000 instances are out at once before the first goes back, so one instance cannot
        // serve the whole loop.
        for (int i = 0; i < kInstances; ++i) out[size_t(i)] = pool.Spawn(Vector3(float(i), 0, 0), Quaternion::identity);
        for (GameObject* go : out) pool.UnSpawn(go);
    }
    FrameLoop::Instance().Reset();
}

void PoolSpawnReturn_Baseline(benchmark::State& state) {
    FrameLoop::Instance().Reset();
    ScopedVirtualClock clock;
    GameObject* tpl = MakeTemplate();
    GameObject* parent = GameObject::Create("Parent");
    for (auto _ : state) {
        for (int i = 0; i < kInstances; ++i) {
            GameObject* go = Instantiate(tpl, Vector3(float(i), 0, 0), Quaternion::identity, parent->transform());
            Object::DestroyImmediate(go);
        }
    }
    FrameLoop::Instance().Reset();
}

}  // namespace

BENCHMARK(PoolSpawnReturn_Client)->Name("pool_spawn_1000x20/client")->Unit(benchmark::kMillisecond);
BENCHMARK(PoolSpawnReturn_Baseline)->Name("pool_spawn_1000x20/baseline")->Unit(benchmark::kMillisecond);

KREL_BENCHMARK_INTERLEAVED_MAIN()
