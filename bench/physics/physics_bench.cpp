// Ray casts among 10,000 boxes through the bounding-volume tree, against the same exact ray-box test on every
// box; and one fixed step of trigger contacts among 1,000 moving capsules and 1,000 trigger boxes, against the
// same overlap test on all million pairs.
#include <benchmark/benchmark.h>

#include "bench/support/InterleavedMain.h"

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeMath.h"

using namespace engine;

namespace {

// Two pairs of benchmarks set an engine query against a plain loop over the same kind of shapes.
// Both sides of a pair build their scene with the same code and fixed random seeds, so they start
// from the same layout. The ray pair casts one fixed list of rays per iteration; the trigger pair
// moves a Crowd and then steps the frame loop. The found counter reports the result of the last
// iteration, which lets the two sides be compared.
constexpr int kBoxes = 10000;
constexpr int kRays = 10000;
constexpr float kRayLength = 50;

struct RayCase {
    Vector3 origin, direction;
};

std::vector<BoxCollider*> MakeBoxes() {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> plane(0, 1000);
    std::vector<BoxCollider*> boxes;
    boxes.reserve(kBoxes);
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* go = GameObject::Create("Box");
        go->transform()->SetPosition(Vector3(plane(rng), 0.5f, plane(rng)));
        boxes.push_back(go->AddComponent<BoxCollider>());
    }
    return boxes;
}

std::vector<RayCase> MakeRays() {
    std::mt19937 rng(5678);
    std::uniform_real_distribution<float> plane(0, 1000);
    std::normal_distribution<float> normal(0, 1);
    std::vector<RayCase> rays;
    rays.reserve(kRays);
    while (int(rays.size()) < kRays) {
        // Three normal deviates, once normalized, give a direction spread evenly over the sphere.
        // Very short vectors are dropped before the division by their length.
        Vector3 d(normal(rng), normal(rng), normal(rng));
        if (d.sqrMagnitude() < 1e-6f) continue;
        d = d.normalized();
        // Mirroring keeps the spread even and sends the ray down from height 5 toward boxes
        // centred at 0.5. Over the length of 50, a y of -0.09 descends 4.5 and just reaches that
        // height.
        if (d.y > 0) d.y = -d.y;  // the lower half-sphere
        if (d.y == 0) continue;
        rays.push_back({Vector3(plane(rng), 5, plane(rng)), d});
    }
    return rays;
}

void Raycast10kBoxes_Client(benchmark::State& state) {
    FrameLoop::Instance().Reset();
    ScopedVirtualClock clock;
    MakeBoxes();
    std::vector<RayCase> rays = MakeRays();
    Physics::Raycast(rays[0].origin, rays[0].direction, kRayLength);  // builds the tree
    int hits = 0;
    for (auto _ : state) {
        // Starts again at zero so that the counter holds one pass over the rays, not the sum of
        // all iterations.
        hits = 0;
        RaycastHit hit;
        for (const RayCase& r : rays) hits += Physics::Raycast(r.origin, r.direction, hit, kRayLength) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    // One counter name in every row: the CSV report aborts when rows carry different counters.
    state.counters["found"] = hits;
    FrameLoop::Instance().Reset();
}

void Raycast10kBoxes_Baseline(benchmark::State& state) {
    FrameLoop::Instance().Reset();
    ScopedVirtualClock clock;
    std::vector<BoxCollider*> boxes = MakeBoxes();
    std::vector<RayCase> rays = MakeRays();
    std::vector<ColliderShape> shapes(boxes.size());
    // The boxes stand still, so their world shapes are taken once, outside the timed loop.
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->GetWorldShape(shapes[i]);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const RayCase& r : rays) {
            // This is both the nearest hit so far and the length for the next test: after a hit at
            // 12, later boxes are tested against 12 rather than 50. The any flag makes a ray count
            // once however many boxes it meets.
            float best = kRayLength;
            bool any = false;
            for (const ColliderShape& s : shapes) {
                float t;
                Vector3 n;
                if (shape_math::RayShape(r.origin, r.direction, best, s, t, n)) {
                    best = t;
                    any = true;
                }
            }
            hits += any ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["found"] = hits;
    FrameLoop::Instance().Reset();
}

// --- trigger contacts ----------------------------------------------------------

constexpr int kBodies = 1000;
// 1/64 is exact in binary floating point, so adding up frame times brings no rounding error, and a
// frame of this length equals the fixed step that both trigger benchmarks set.
constexpr float kStep = 1.0f / 64;

// Takes the trigger calls and does nothing with them, so that handler work adds next to nothing to
// the measured step.
struct Quiet : Behaviour, TriggerHandler {
    void OnTriggerEnter(Collider*) override {}
    void OnTriggerStay(Collider*) override {}
    void OnTriggerExit(Collider*) override {}
};

struct Crowd {
    std::vector<CapsuleCollider*> capsules;
    std::vector<Vector3> directions;
    std::vector<BoxCollider*> triggers;

    Crowd() {
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> area(0, 100);
        std::uniform_real_distribution<float> angle(0, 6.2831853f);
        for (int i = 0; i < kBodies; ++i) {
            GameObject* go = GameObject::Create("Capsule");
            go->transform()->SetPosition(Vector3(area(rng), 1, area(rng)));
            auto* c = go->AddComponent<CapsuleCollider>();
            c->SetRadius(0.5f);
            c->SetHeight(2);
            go->AddComponent<Rigidbody>()->SetIsKinematic(true);
            go->AddComponent<Quiet>();
            capsules.push_back(c);
            float a = angle(rng);
            directions.emplace_back(std::cos(a) * 0.1f, 0, std::sin(a) * 0.1f);
        }
        for (int i = 0; i < kBodies; ++i) {
            GameObject* go = GameObject::Create("Trigger");
            go->transform()->SetPosition(Vector3(area(rng), 1, area(rng)));
            auto* b = go->AddComponent<BoxCollider>();
            b->SetSize(Vector3(2, 2, 2));
            b->SetIsTrigger(true);
            go->AddComponent<Quiet>();
            triggers.push_back(b);
        }
    }
    // Each capsule walks 0.1 along its own direction and turns back at the area's edge.
    void Move() {
        for (size_t i = 0; i < capsules.size(); ++i) {
            Transform* t = capsules[i]->transform();
            Vector3 p = t->position() + directions[i];
            // The position is stored even when it is past the edge, and the turn takes effect on
            // the next step: from x 99.95 heading +0.1 a capsule goes to 100.05 and then back to
            // 99.95.
            if (p.x < 0 || p.x > 100) directions[i].x = -directions[i].x;
            if (p.z < 0 || p.z > 100) directions[i].z = -directions[i].z;
            t->SetPosition(p);
        }
    }
};

void TriggerStep1k_Client(benchmark::State& state) {
    FrameLoop::Instance().Reset();
    ScopedVirtualClock clock;
    Time::SetFixedDeltaTime(kStep);
    Crowd crowd;
    // Ten untimed steps, as in the baseline, keep the first contacts of the starting layout out of
    // the measurement.
    for (int i = 0; i < 10; ++i) {
        crowd.Move();
        FrameLoop::Instance().Step(kStep);
    }
    for (auto _ : state) {
        crowd.Move();
        FrameLoop::Instance().Step(kStep);
    }
    // Read after the last step. The capsules walk on with each iteration, so rows that ran
    // different numbers of iterations can show different counts.
    state.counters["found"] = double(PhysicsWorld::Instance().contactCount());
    FrameLoop::Instance().Reset();
}

void TriggerStep1k_Baseline(benchmark::State& state) {
    FrameLoop::Instance().Reset();
    ScopedVirtualClock clock;
    Time::SetFixedDeltaTime(kStep);
    Crowd crowd;
    // Off the engine's own contacts: the baseline does all of the work itself.
    for (auto* c : crowd.capsules) c->SetEnabled(false);
    for (auto* b : crowd.triggers) b->SetEnabled(false);
    std::vector<ColliderShape> caps(crowd.capsules.size()), boxes(crowd.triggers.size());
    // The triggers stay put, so their shapes are computed once; the capsules' shapes are taken
    // anew in each step, after Move.
    for (size_t i = 0; i < crowd.triggers.size(); ++i) crowd.triggers[i]->GetWorldShape(boxes[i]);
    auto step = [&] {
        crowd.Move();
        for (size_t i = 0; i < crowd.capsules.size(); ++i) crowd.capsules[i]->GetWorldShape(caps[i]);
        int overlapping = 0;
        for (size_t t = 0; t < boxes.size(); ++t)
            for (size_t c = 0; c < caps.size(); ++c)
                if (shape_math::Overlap(boxes[t], caps[c])) {
                    ++overlapping;
                    // An overlapping pair is sent twice with the arguments swapped, once for each
                    // object. It is a Stay whether the overlap is new or old, since this loop
                    // keeps no record of the step before.
                    PhysicsWorld::SendTrigger(PhysicsWorld::TriggerEvent::Stay, crowd.triggers[t], crowd.capsules[c]);
                    PhysicsWorld::SendTrigger(PhysicsWorld::TriggerEvent::Stay, crowd.capsules[c], crowd.triggers[t]);
                }
        // The frame loop is stepped here too, so that both sides carry the cost of a frame.
        FrameLoop::Instance().Step(kStep);
        return overlapping;
    };
    for (int i = 0; i < 10; ++i) step();
    int overlapping = 0;
    for (auto _ : state) overlapping = step();
    state.counters["found"] = overlapping;
    FrameLoop::Instance().Reset();
}

}  // namespace

BENCHMARK(Raycast10kBoxes_Client)->Name("raycast_10k_boxes/client")->Unit(benchmark::kMillisecond);
BENCHMARK(Raycast10kBoxes_Baseline)->Name("raycast_10k_boxes/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(TriggerStep1k_Client)->Name("trigger_step_1k/client")->Unit(benchmark::kMillisecond);
BENCHMARK(TriggerStep1k_Baseline)->Name("trigger_step_1k/baseline")->Unit(benchmark::kMillisecond);

KREL_BENCHMARK_INTERLEAVED_MAIN()
