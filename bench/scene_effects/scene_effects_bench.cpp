// The see-through step with 12 actor colliders among 500 scene colliders, 40 of them walls with renderers that
// every ray crosses, against a hand loop casting the same 156 rays through the same query and toggling the same
// renderers and keywords.
#include <benchmark/benchmark.h>

#include "bench/support/InterleavedMain.h"

#include <memory>
#include <string>
#include <vector>

#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/scene/Effects/HideOcclusionCtrl.h"
#include "engine/content/Material.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Renderers.h"

using namespace engine;

namespace {

// Both cases use the same World, in which walls stand between a block of actors and the camera.
// From 13 points on each actor's bounds a ray goes to the camera, and every wall it meets is
// either hidden or stippled, depending on its tag. The client times HideOcclusionCtrl's
// LateUpdate, and the baseline repeats the step by hand with that component switched off. Both
// check the number of recorded hits at the end, so a change to the layout that lets a ray miss is
// reported.
constexpr int kActors = 12;
constexpr int kWalls = 40;
constexpr int kSceneColliders = 500;

// The clock and the log capture are declared first, so they are in place before any object is
// created and go away only after the destructor has reset the frame loop.
struct World {
    ScopedVirtualClock clock;
    ScopedLogCapture log;
    std::vector<Collider*> actors;
    HideOcclusionCtrl* ctrl = nullptr;
    World() {
        FrameLoop::Instance().Reset();
        // The control is never given the actors. They are placed under the battle engine's actor
        // root instead.
        GameObject* root = KrelGame::QuorlBattleEngine::GetActorRoot();
        for (int i = 0; i < kActors; ++i) {
            GameObject* a = GameObject::Create("Actor" + std::to_string(i));
            a->transform()->SetParent(root->transform(), false);
            // Four columns at x = -3, -1, 1, 3 and three rows at y = -1, 0, 1. Actor 5 stands at
            // (-1, 0, 0).
            a->transform()->SetPosition({float(i % 4) * 2 - 3, float(i / 4) - 1, 0});
            actors.push_back(a->AddComponent<BoxCollider>());
        }
        auto mat = Material::Create("Bench/Lit");
        for (int i = 0; i < kWalls; ++i) {
            GameObject* w = GameObject::Create("Wall" + std::to_string(i));
            // The walls run from z = -1 to z = -16.6, between the actors at z = 0 and the camera
            // at z = -20. At 30 x 30 they are wide enough for every ray to cross all 40.
            w->transform()->SetPosition({0, 0, -1.0f - 0.4f * float(i)});
            w->AddComponent<BoxCollider>()->SetSize({30, 30, 0.1f});
            // Odd walls are hidden when hit and even ones stippled, so each branch gets 20 walls.
            if (i % 2) w->SetTag(HideOcclusionCtrl::kHideTag);
            w->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
        }
        // The rest of the scene, out of the rays' way.
        for (int i = kWalls; i < kSceneColliders; ++i) {
            GameObject* p = GameObject::Create("Prop" + std::to_string(i));
            p->transform()->SetPosition({100.0f + float(i % 23) * 3, float(i / 23) * 3, float(i % 7) * 3});
            p->AddComponent<BoxCollider>();
        }
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 0, -20});
        ctrl = cam->AddComponent<HideOcclusionCtrl>();
        FrameLoop::Instance().StepFrames(2, 0.1);
    }
    ~World() { FrameLoop::Instance().Reset(); }
};

void hide_occlusion_12x500_client(benchmark::State& state) {
    World w;
    // Called directly instead of through the frame loop, so the rest of a frame is not timed.
    for (auto _ : state) w.ctrl->LateUpdate();
    // One entry is expected per ray and wall, repeats included: 12 * 13 * 40 = 6240.
    if (w.ctrl->lastHitRenderers.size() != size_t(kActors * 13 * kWalls)) state.SkipWithError("not every ray hit");
}

void hide_occlusion_12x500_baseline(benchmark::State& state) {
    World w;
    w.ctrl->SetEnabled(false);
    std::vector<Renderer*> last;
    std::vector<RaycastHit> hits;
    // The camera's position in World. The two must be changed together.
    const Vector3 target{0, 0, -20};
    for (auto _ : state) {
        // Last pass's changes are undone before new rays are cast, or a wall that is no longer hit
        // would stay hidden or stippled. Both changes are undone without looking at the tag.
        for (Renderer* r : last) {
            r->SetEnabled(true);
            r->material()->DisableKeyword(HideOcclusionCtrl::kStippleKeyword);
        }
        last.clear();
        for (Collider* c : w.actors) {
            const Bounds b = c->bounds();
            const Vector3 m = b.center, e = b.extents;
            // The centre, then the 8 corners, then the 4 upright edges at mid height, which fills
            // all 13 slots.
            Vector3 points[13] = {m};
            int n = 1;
            for (float x : {-1.0f, 1.0f})
                for (float y : {-1.0f, 1.0f})
                    for (float z : {-1.0f, 1.0f}) points[n++] = {m.x + x * e.x, m.y + y * e.y, m.z + z * e.z};
            for (float x : {-1.0f, 1.0f})
                for (float z : {-1.0f, 1.0f}) points[n++] = {m.x + x * e.x, m.y, m.z + z * e.z};
            for (const Vector3& p : points) {
                const Vector3 d = target - p;
                const float len = d.magnitude();
                // A point on the camera itself has no direction, and the division below would be
                // by zero.
                if (len <= 0.00001f) continue;
                Physics::RaycastAll(p, d / len, HideOcclusionCtrl::kRayLength, hits);
                for (const RaycastHit& h : hits) {
                    GameObject* go = h.collider->gameObject();
                    Renderer* r = go->GetComponent<Renderer>();
                    // Only walls are given a renderer in World, so a hit on an actor's own box is
                    // not counted.
                    if (!r) continue;
                    if (go->CompareTag(HideOcclusionCtrl::kHideTag)) r->SetEnabled(false);
                    else r->material()->EnableKeyword(HideOcclusionCtrl::kStippleKeyword);
                    last.push_back(r);
                }
            }
        }
    }
    if (last.size() != size_t(kActors * 13 * kWalls)) state.SkipWithError("not every ray hit");
}

}  // namespace

BENCHMARK(hide_occlusion_12x500_client)->Name("hide_occlusion_12x500/client");
BENCHMARK(hide_occlusion_12x500_baseline)->Name("hide_occlusion_12x500/baseline");

KREL_BENCHMARK_INTERLEAVED_MAIN()
