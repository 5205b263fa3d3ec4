// 600 frames of 200 agents walking seeded paths on a 100 x 100 floor with 50 square holes, re-targeted on
// arrival, against the same corridor updates and steering written directly against Detour in a plain loop.
#include <benchmark/benchmark.h>

#include "bench/support/InterleavedMain.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationMesh.h"

using namespace engine;

namespace {

// Both benchmarks build the same floor and draw from a freshly seeded target sequence, so agent i
// starts on the same spot and first heads for the same goal on each side. One side hands
// destinations to agent components and lets the frame loop move them; the other keeps a corridor
// per walker, steers it and writes the result to a transform. Setup and the first destinations
// stay outside the timed loop. Inside it everyone moves first, then arrivals are looked for and
// given the next target.
constexpr int kAgents = 200;
constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60;
constexpr float kSpeed = 3.5f, kAccel = 8, kStop = 0.5f;

// 1 x 1 cells of a 100 x 100 floor, less 50 seeded 2 x 2 holes.
NavigationMesh* BuildFloor() {
    std::mt19937 rng(7);
    // The upper bound keeps a hole inside the grid: a corner at 93 covers cells 93 and 94. Holes
    // may overlap, so at most 200 of the 10,000 cells go.
    std::uniform_int_distribution<int> at(5, 93);
    std::vector<bool> hole(100 * 100, false);
    for (int i = 0; i < 50; ++i) {
        int x = at(rng), z = at(rng);
        for (int dx = 0; dx < 2; ++dx)
            for (int dz = 0; dz < 2; ++dz) hole[(z + dz) * 100 + x + dx] = true;
    }
    std::vector<float> v;
    std::vector<int32_t> t;
    for (int z = 0; z < 100; ++z)
        for (int x = 0; x < 100; ++x) {
            if (hole[z * 100 + x]) continue;
            // Index of the cell's first vertex, taken before its four corners are appended. Cells
            // share no vertices: the second cell kept starts at 12 / 3 = 4.
            int32_t b = int32_t(v.size() / 3);
            for (float c : {float(x), 0.0f, float(z), float(x), 0.0f, float(z + 1), float(x + 1), 0.0f, float(z + 1),
                            float(x + 1), 0.0f, float(z)})
                v.push_back(c);
            // Two triangles over the corners (x, z), (x, z+1), (x+1, z+1), (x+1, z), wound so that
            // the cross product of their edges points up.
            for (int i : {0, 1, 2, 0, 2, 3}) t.push_back(b + i);
        }
    auto* mesh = GameObject::Create("Floor")->AddComponent<NavigationMesh>();
    mesh->SetAgentRadius(0.3f);
    mesh->SetCellSize(0.25f);
    mesh->SetCellHeight(0.1f);
    mesh->SetTriangles(std::move(v), std::move(t));
    mesh->Build();
    return mesh;
}

// Seeded starts and targets: mesh points near random spots.
struct Targets {
    std::mt19937 rng{11};
    Vector3 Next() {
        std::uniform_real_distribution<float> d(2, 98);
        // Spots with no mesh within reach, such as the middle of a hole, are drawn again. Nothing
        // bounds the retries, so the floor must be built before the first call.
        for (;;) {
            NavMeshHit hit;
            if (NavMesh::SamplePosition(Vector3(d(rng), 0, d(rng)), hit, 1, NavMesh::AllAreas)) return hit.position;
        }
    }
};

void NavAgents200_Client(benchmark::State& state) {
    FrameLoop::Instance().Reset();
    ScopedVirtualClock clock;
    BuildFloor();
    Targets targets;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        GameObject* go = GameObject::Create("Agent");
        go->transform()->SetPosition(targets.Next());
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetRadius(0.3f);
        a->SetSpeed(kSpeed);
        a->SetAcceleration(kAccel);
        a->SetStoppingDistance(kStop);
        a->SetDestination(targets.Next());
        agents.push_back(a);
    }
    FrameLoop::Instance().Step(kDt);
    int retargets = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            FrameLoop::Instance().Step(kDt);
            // Arrival is tested after the whole frame has run, and an agent still waiting for its
            // path is passed over.
            for (NavMeshAgent* a : agents)
                if (!a->pathPending() && a->remainingDistance() <= kStop) {
                    a->SetDestination(targets.Next());
                    ++retargets;
                }
        }
    }
    // A plain total over all timed iterations, not a rate per iteration.
    state.counters["retargets"] = retargets;
    FrameLoop::Instance().Reset();
}

// The same work by hand: one corridor per agent, planned at once, steered and moved the same way.
void NavAgents200_Baseline(benchmark::State& state) {
    FrameLoop::Instance().Reset();
    ScopedVirtualClock clock;
    NavigationMesh* mesh = BuildFloor();
    dtNavMeshQuery* q = mesh->query();
    dtQueryFilter filter;
    Targets targets;
    const float half[3] = {0.6f, 2, 0.6f};
    struct Walker {
        dtPathCorridor corridor;
        Transform* transform = nullptr;
        float speed = 0;
        float remaining = 0;
    };
    // Built at full size and never grown, because a corridor owns its path buffer.
    std::vector<Walker> walkers(kAgents);
    auto plan = [&](Walker& w, Vector3 goal) {
        const float g[3] = {goal.x, goal.y, goal.z};
        dtPolyRef end = 0;
        float endPt[3];
        dtPolyRef path[256];
        int n = 0;
        const float* pos = w.corridor.getPos();
        q->findNearestPoly(g, half, &filter, &end, endPt);
        if (end && dtStatusSucceed(q->findPath(w.corridor.getFirstPoly(), end, pos, endPt, &filter, path, &n, 256)) &&
            n > 0) {
            // getPos points into the corridor that reset is about to write, hence the copy. reset
            // anchors the corridor at the current position, then setCorridor supplies the path and
            // the goal.
            float p[3] = {pos[0], pos[1], pos[2]};
            w.corridor.reset(path[0], p);
            w.corridor.setCorridor(endPt, path, n);
        }
        // Holds off another retarget until steer measures the new path. If planning failed, the
        // old corridor stays, steer finds the walker still at rest, and the next target is tried
        // that frame.
        w.remaining = INFINITY;
    };
    for (Walker& w : walkers) {
        // init allocates the path buffer and has to come before reset.
        w.corridor.init(256);
        Vector3 s = targets.Next();
        const float p[3] = {s.x, s.y, s.z};
        dtPolyRef ref = 0;
        float at[3];
        q->findNearestPoly(p, half, &filter, &ref, at);
        w.corridor.reset(ref, at);
        w.transform = GameObject::Create("Agent")->transform();
        w.transform->SetPosition(Vector3(at[0], at[1], at[2]));
        plan(w, targets.Next());
    }
    int retargets = 0;
    auto steer = [&](Walker& w) {
        float verts[16 * 3];
        unsigned char flags[16];
        dtPolyRef refs[16];
        const int n = w.corridor.findCorners(verts, flags, refs, 16, q, &filter);
        const float* pos = w.corridor.getPos();
        Vector3 at(pos[0], pos[1], pos[2]);
        std::vector<Vector3> corners{at};
        for (int i = 0; i < n; ++i) corners.emplace_back(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
        float remaining = 0;
        for (size_t i = 1; i < corners.size(); ++i) remaining += Vector3::Distance(corners[i - 1], corners[i]);
        // Distance left before the stopping point, which lies kStop short of the goal.
        const float room = remaining - kStop;
        if (room <= 1e-4f || corners.size() < 2) {
            w.speed = 0;
            w.remaining = remaining;
            return;
        }
        // The lowest of top speed, the speed that can still brake to zero within room, and what
        // one frame's acceleration allows. Braking takes over when room falls below 3.5² / (2 *
        // 8), about 0.77; from rest, top speed takes 27 frames at 0.133 each.
        const float s = std::min({kSpeed, std::sqrt(2 * kAccel * room), w.speed + kAccel * kDt});
        float step = std::min(s * kDt, room);
        // Carries the step across corners: with 0.058 to go and the next corner 0.02 away, the
        // remaining 0.038 is spent on the following segment.
        for (size_t i = 1; i < corners.size() && step > 0; ++i) {
            const Vector3 seg = corners[i] - at;
            const float len = seg.magnitude();
            if (len <= 1e-4f) continue;
            if (step <= len) {
                at = at + seg * (step / len);
                step = 0;
            } else {
                at = corners[i];
                step -= len;
            }
        }
        const float target[3] = {at.x, at.y, at.z};
        // The corridor keeps the move on the mesh and may end elsewhere than asked, so the
        // position is read back from it.
        w.corridor.movePosition(target, q, &filter);
        w.speed = s;
        const float* now = w.corridor.getPos();
        w.transform->SetPosition(Vector3(now[0], now[1], now[2]));
        w.remaining = remaining - Vector3::Distance(corners[0], Vector3(now[0], now[1], now[2]));
    };
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            for (Walker& w : walkers) steer(w);
            // A second pass, so that planning starts only after every walker has moved. Speed
            // carries over into the new path.
            for (Walker& w : walkers)
                if (w.remaining <= kStop + 1e-4f) {  // at rest at the stopping distance, as the agents read it
                    plan(w, targets.Next());
                    ++retargets;
                }
        }
    }
    state.counters["retargets"] = retargets;
    FrameLoop::Instance().Reset();
}

}  // namespace

// One iteration is 600 frames of 200 agents, or 120,000 agent updates.
BENCHMARK(NavAgents200_Client)->Name("nav_agents_200/client")->Unit(benchmark::kMillisecond);
BENCHMARK(NavAgents200_Baseline)->Name("nav_agents_200/baseline")->Unit(benchmark::kMillisecond);

KREL_BENCHMARK_INTERLEAVED_MAIN()
