// The head-look camera's follow step with blocking on, the target walking past
// 1,000 colliders (100 of them blocking), against the same arithmetic, the same
// physics query and the same sort written by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "client/scene/Camera/BezierCurve.h"
#include "client/scene/Camera/BezierPoint.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/HeadLookCamera.h"
#include "client/scene/Camera/HeadLookCameraConfigObj.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Moves a target through a field of boxes and times the camera's follow step, once through
// HeadLookCamera and once written out. MakeScene resets the engine before laying out boxes and
// path, so it must run before MakeRig creates the camera and target. The client calls FollowTarget
// and reads the block flag; the baseline takes configuration, curve and starting pose from the rig
// but keeps the camera's state in locals. On both sides that state carries over from step to step
// and from one iteration to the next.
constexpr int kSteps = 100000;
constexpr float kDt = 1.0f / 60;

// 1,000 boxes along the walk, every tenth blocking; the walk itself.
std::vector<Vector3> MakeScene() {
    engine::FrameLoop::Instance().Reset();
    CameraModule::ResetForTests();
    // The fixed seed gives both benchmarks the same boxes.
    std::mt19937 rng(58);
    std::uniform_real_distribution<float> x(-300, 300), z(-30, 12), y(0, 12), s(1, 3);
    for (int i = 0; i < 1000; ++i) {
        auto* go = engine::GameObject::Create("Box");
        // The braces matter: they fix the draws to left-to-right order, which ordinary call
        // arguments would not.
        go->transform()->SetPosition({x(rng), y(rng), z(rng)});
        go->AddComponent<engine::BoxCollider>()->SetSize({s(rng), s(rng), s(rng)});
        // Tags boxes 0, 10, 20 up to 990.
        if (i % 10 == 0) go->SetTag(HeadLookCamera::kBlockTag);
    }
    std::vector<Vector3> path(kSteps);
    // Steps of 0.006 along x from -300; the last point is 299.994, just short of 300.
    for (int i = 0; i < kSteps; ++i) path[size_t(i)] = {-300 + 600.0f * float(i) / kSteps, 0, 0};
    return path;
}

// Holds plain pointers and frees nothing. They are good only until the resets at the end of the
// benchmark.
struct Rig {
    engine::Transform* target = nullptr;
    HeadLookCameraConfigObj* holder = nullptr;
    HeadLookCamera* cam = nullptr;
    CameraModule* module = nullptr;
};

Rig MakeRig() {
    Rig r;
    r.module = CameraModule::Instance();  // no rig resource here: the module keeps the values
    auto* go = engine::GameObject::Create("HeadLook");
    r.holder = go->AddComponent<HeadLookCameraConfigObj>();
    r.cam = go->AddComponent<HeadLookCamera>();
    r.cam->m_kCameraModule = r.module;
    r.cam->IsUseCameraBlock = true;
    // The baseline repeats this value as its local speed; change both together.
    r.cam->tempCameraChangeSpeed = 10;
    r.target = engine::GameObject::Create("Player")->transform();
    r.cam->SetTarget(r.target, nullptr, false);
    return r;
}

void headlook_follow_block_client(benchmark::State& state) {
    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture quiet;
    const std::vector<Vector3> path = MakeScene();
    Rig r = MakeRig();
    for (auto _ : state) {
        int blocked = 0;
        for (const Vector3& at : path) {
            r.target->SetPosition(at);
            r.cam->FollowTarget(kDt, false);
            blocked += r.cam->m_isBlock ? 1 : 0;
        }
        benchmark::DoNotOptimize(blocked);
        benchmark::DoNotOptimize(r.module->m_kPos);
    }
    // Reports whether the last step was blocked, 0 or 1, not the number of blocked steps.
    state.counters["blocked"] = float(r.cam->m_isBlock);
    CameraModule::ResetForTests();
    engine::FrameLoop::Instance().Reset();
}

// The follow step's arithmetic for the player configuration, by hand.
void headlook_follow_block_baseline(benchmark::State& state) {
    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture quiet;
    const std::vector<Vector3> path = MakeScene();
    Rig r = MakeRig();
    const HeadLookCameraConfig& tc = *r.holder->m_Config;
    // tc holds the values to reach and nc the current ones. As nc starts as a copy, the lerps
    // below aim at values it already has, except for m_DistancePect, which the zoom overwrites on
    // each step.
    HeadLookCameraConfig nc(tc);
    BezierCurve* curve = r.holder->m_Curve.Get();
    engine::Transform* root = r.holder->m_CurveRootObj->transform();
    const auto& pts = curve->GetPoints();
    Vector3 camPos = r.module->Pos();
    Quaternion camRot = r.module->Rot();
    float zoom = HeadLookCamera::m_DistancePect;
    Vector3 changeOffset, startOffset;
    float endBlocked = 0;
    for (auto _ : state) {
        int blocked = 0;
        for (const Vector3& tpos : path) {
            r.target->SetPosition(tpos);
            // The share of the remaining gap closed in one step. A change speed of 6 would give
            // 6/60 = 0.1; the clamp prevents overshooting when speed times step exceeds 1.
            const float k = Mathf::Clamp01(tc.m_ChangeSpeed * kDt);
            nc.m_CameraSpeed = Mathf::Lerp(nc.m_CameraSpeed, tc.m_CameraSpeed, k);
            nc.m_CameraFOV = Mathf::Lerp(nc.m_CameraFOV, tc.m_CameraFOV, k);
            nc.m_Distance = Mathf::Lerp(nc.m_Distance, tc.m_Distance, k);
            nc.m_YawAngle = Mathf::Lerp(nc.m_YawAngle, tc.m_YawAngle, k);
            nc.m_PitchAngle = Mathf::Lerp(nc.m_PitchAngle, tc.m_PitchAngle, k);
            nc.m_DistancePect = Mathf::Lerp(nc.m_DistancePect, tc.m_DistancePect, k);
            nc.m_CameraLookOffset = Vector3::Lerp(nc.m_CameraLookOffset, tc.m_CameraLookOffset, k);
            const Vector3 node0 = r.target->position() + nc.m_CameraLookOffset;
            root->SetPositionAndRotation(node0, Quaternion::Euler(nc.m_PitchAngle, nc.m_YawAngle, 0));
            // The zoom is only ever raised here, toward the minimum; a value at or above the
            // minimum stays as it is.
            if (tc.m_DistancePectMin > zoom) zoom = Mathf::Lerp(zoom, tc.m_DistancePectMin, k);
            nc.m_DistancePect = zoom;
            // The walk along the curve's length.
            const float t = zoom / 100;
            const float len = curve->length();
            // The last point is the fallback when no segment reaches past t, as with a zoom of
            // 100, or when the approximated shares add up to slightly too little.
            Vector3 dir, onCurve = pts.back()->position();
            float acc = 0;
            // Finds the segment containing t and rescales t to that segment. With shares 0.4 and
            // 0.6 and t = 0.7, the first segment is passed and the second is sampled at (0.7 -
            // 0.4) / 0.6 = 0.5.
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                const float share = BezierCurve::ApproximateLength(pts[i].Get(), pts[i + 1].Get(), curve->resolution) / len;
                if (acc + share > t) {
                    onCurve = BezierCurve::GetPoint(pts[i].Get(), pts[i + 1].Get(), (t - acc) / share, dir);
                    break;
                }
                acc += share;
            }
            // Keeps the camera from dropping below the point it looks at.
            onCurve.y = std::max(onCurve.y, node0.y);
            changeOffset = Vector3::Lerp(changeOffset, Vector3::zero, k);
            Vector3 dest = onCurve + changeOffset;
            Vector3 look = node0 - dest;
            // The blocking test.
            const Vector3 rayDir = Vector3::Normalize(-look);
            bool isBlock = false;
            Vector3 blockPos;
            std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(
                engine::Ray(tpos, rayDir), Vector3::Distance(tpos, dest), engine::Physics::AllLayers);
            // Nearest first, so the first tagged hit in the loop below is the closest blocker.
            // Untagged boxes are passed over, even when they are nearer.
            std::stable_sort(hits.begin(), hits.end(),
                             [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
            for (const auto& h : hits) {
                if (h.collider->gameObject()->CompareTag(HeadLookCamera::kBlockTag)) {
                    isBlock = true;
                    blockPos = h.point;
                    break;
                }
            }
            // A blocked camera heads straight for the hit point, while a free one first covers
            // only a share of its way. The lerp into camPos below smooths both cases.
            if (isBlock) {
                dest = blockPos;
                look = node0 - blockPos;
            } else {
                dest = camPos + (dest - camPos) * Mathf::Clamp01(nc.m_CameraSpeed * kDt);
            }
            dest.y = std::max(dest.y, tpos.y);
            startOffset = Vector3::Lerp(startOffset, Vector3::zero, k);
            const float speed = 10;
            // This is a second smoothing for a free camera: if the first share is 0.5, this step's
            // 10/60 leaves it with a twelfth of the gap covered, given no start offset and no
            // height clamp.
            camPos = Vector3::Lerp(camPos, dest + startOffset, Mathf::Clamp01(speed * kDt));
            r.module->m_fFov = nc.m_CameraFOV;
            // While blocked, the rotation keeps its last value.
            if (!isBlock) camRot = Quaternion::Lerp(camRot, Quaternion::LookRotation(look), Mathf::Clamp01(speed * kDt));
            blocked += isBlock ? 1 : 0;
            endBlocked = isBlock ? 1.f : 0.f;
        }
        benchmark::DoNotOptimize(blocked);
        benchmark::DoNotOptimize(camPos);
        benchmark::DoNotOptimize(camRot);
    }
    // The same counter as the client's: the CSV report aborts when rows carry different ones.
    state.counters["blocked"] = endBlocked;
    CameraModule::ResetForTests();
    engine::FrameLoop::Instance().Reset();
}

}  // namespace

// One iteration covers the whole path of 100,000 steps, so a time in milliseconds divided by 100
// gives microseconds per 1,000 steps times 100, or ten nanoseconds per step for each millisecond.
BENCHMARK(headlook_follow_block_client)->Name("headlook_follow_block/client")->Unit(benchmark::kMillisecond);
BENCHMARK(headlook_follow_block_baseline)->Name("headlook_follow_block/baseline")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
