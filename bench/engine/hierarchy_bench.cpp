// Object churn at two scene sizes, and world positions read from cached
// transforms against the same matrices computed by hand.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"

using namespace engine;

namespace {

// Times object churn and world-position reads, each as a client and a baseline row. Both churn
// rows run the same ChurnRound through the engine and differ only in scene size, so a gap between
// them shows what a larger number of live objects costs. The position rows share the tree from
// TreeNodes: the client builds Transforms from it and reads the leaves, while the baseline
// multiplies matrices over the flat array. The benchmarks that use the engine reset the frame loop
// before and after their work, under a virtual clock.
class Churner : public Behaviour {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

// One round over `n` objects: create them (half with a pending delayed call),
// hang all but the first hundredth under those, cancel some calls, destroy
// half at once and half at the end of a frame.
void ChurnRound(int n) {
    std::vector<GameObject*> objects;
    objects.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("o");
        auto* c = go->AddComponent<Churner>();
        // A round advances only three frames of 1/60 s, so a call set for 100 s does not come due
        // within it.
        if (i % 2 == 0) c->Invoke("later", 100.0f, [c] { ++c->ticks; });
        objects.push_back(go);
    }
    // n must be at least 100, or parents is 0 and the modulo below divides by zero. For n = 100000
    // there are 1000 parents with 99 children each: object 1000 goes under 0, object 1001 under 1.
    const int parents = n / 100;
    for (int i = parents; i < n; ++i) objects[size_t(i)]->transform()->SetParent(objects[size_t(i % parents)]->transform(), false);
    FrameLoop::Instance().Step(1.0 / 60);
    // parents is 1000 or 100 here, both multiples of 4, so i stays even and each object reached
    // has a pending call. The other half of the children's calls are still pending when their
    // objects are destroyed.
    for (int i = parents; i < n; i += 4) objects[size_t(i)]->GetComponent<Churner>()->CancelInvoke();
    for (int i = parents; i < n; ++i) {
        if (i % 2) Object::DestroyImmediate(objects[size_t(i)]);
        else Object::Destroy(objects[size_t(i)]);
    }
    // Carries out the delayed destroys of the even children, so the parents have no children left
    // when they are destroyed below.
    FrameLoop::Instance().Step(1.0 / 60);
    for (int i = 0; i < parents; ++i) Object::DestroyImmediate(objects[size_t(i)]);
    FrameLoop::Instance().Step(1.0 / 60);
}

// The same 100,000 objects per iteration: one scene of 100,000, or ten of 10,000.
void object_churn_100k_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    FrameLoop::Instance().Reset();
    for (auto _ : state) ChurnRound(100000);
    FrameLoop::Instance().Reset();
}

// Each round destroys its own objects before the next begins, so at most 10,000 of them are alive
// at a time.
void object_churn_100k_baseline(benchmark::State& state) {
    ScopedVirtualClock clock;
    FrameLoop::Instance().Reset();
    for (auto _ : state)
        for (int k = 0; k < 10; ++k) ChurnRound(10000);
    FrameLoop::Instance().Reset();
}

// 2*2*2*2*5*5*5*5 = 10,000 leaves at depth 8.
constexpr int kFanOut[8] = {2, 2, 2, 2, 5, 5, 5, 5};

// parent is an index into the same vector, or -1 for the root.
struct Node {
    int parent;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Parents before children.
std::vector<Node> TreeNodes() {
    std::vector<Node> nodes{{-1, {0, 0, 0}, Quaternion::identity, {1, 1, 1}}};
    std::vector<int> level{0};
    for (int depth = 0; depth < 8; ++depth) {
        std::vector<int> next;
        // Children are appended after their parent, so a parent's index is smaller than its
        // child's. The levels add up to 12,511 nodes: 1 + 2 + 4 + 8 + 16 + 80 + 400 + 2,000 +
        // 10,000.
        for (int p : level)
            for (int k = 0; k < kFanOut[depth]; ++k) {
                nodes.push_back({p, Vector3(float(k), 1, 0), Quaternion::Euler(0, float(10 * k), 0), Vector3(1.1f, 1, 1)});
                next.push_back(int(nodes.size()) - 1);
            }
        level.swap(next);
    }
    return nodes;
}

void world_position_deep_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    FrameLoop::Instance().Reset();
    std::vector<Node> nodes = TreeNodes();
    std::vector<Transform*> transforms;
    std::vector<Transform*> leaves;
    for (const Node& n : nodes) {
        Transform* t = GameObject::Create("n")->transform();
        // transforms is filled in the order of nodes, so the parent's entry already exists and has
        // the same index.
        if (n.parent >= 0) t->SetParent(transforms[size_t(n.parent)], false);
        t->SetLocalPosition(n.position);
        t->SetLocalRotation(n.rotation);
        t->SetLocalScale(n.scale);
        transforms.push_back(t);
    }
    for (Transform* t : transforms)
        if (t->childCount() == 0) leaves.push_back(t);
    if (leaves.size() != 10000) state.SkipWithError("the tree does not have 10,000 leaves");
    float x = 0;
    for (auto _ : state) {
        // The root moves on each iteration, which changes every leaf's world position, so results
        // from the previous iteration cannot simply be read again.
        transforms[0]->SetLocalPosition(Vector3(x += 1, 0, 0));
        Vector3 sum;
        for (Transform* t : leaves) sum = sum + t->position();
        benchmark::DoNotOptimize(sum);
    }
    FrameLoop::Instance().Reset();
}

void world_position_deep_baseline(benchmark::State& state) {
    std::vector<Node> nodes = TreeNodes();
    std::vector<Matrix4x4> world(nodes.size());
    // Marks the inner nodes, so that the sum below takes in the same leaves the client reads.
    std::vector<char> isParent(nodes.size(), 0);
    for (const Node& n : nodes)
        if (n.parent >= 0) isParent[size_t(n.parent)] = 1;
    float x = 0;
    for (auto _ : state) {
        nodes[0].position = Vector3(x += 1, 0, 0);
        Vector3 sum;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const Node& n = nodes[i];
            Matrix4x4 local = Matrix4x4::TRS(n.position, n.rotation, n.scale);
            // The parent's matrix was computed earlier in this same pass, because parents come
            // first.
            world[i] = n.parent >= 0 ? world[size_t(n.parent)] * local : local;
            if (!isParent[i]) sum = sum + world[i].GetPosition();
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(object_churn_100k_client)->Name("object_churn_100k/client")->Unit(benchmark::kMillisecond);
BENCHMARK(object_churn_100k_baseline)->Name("object_churn_100k/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(world_position_deep_client)->Name("world_position_deep/client")->Unit(benchmark::kMicrosecond);
BENCHMARK(world_position_deep_baseline)->Name("world_position_deep/baseline")->Unit(benchmark::kMicrosecond);
