// Screen rays and projections through a camera against the same arithmetic by
// hand, and the brain's live virtual camera against a scan of the priorities.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/ui/Camera.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"

using namespace engine;

namespace {

// Measures two camera services against plain arithmetic. The ray pair turns screen points into
// rays and projects a point on each ray back to the screen, once through Camera and once with
// matrices prepared up front. The virtual camera pair asks which camera is live 10,000 times while
// priorities change now and then, once through the brain and once by scanning a vector. The sums
// built in the loops are there to keep the results in use.
constexpr int kPoints = 10000;

// The fixed seed gives both sides the same points, spread over the 1080 by 2340 screen that
// MakeCamera sets.
std::vector<Vector3> SeededScreenPoints() {
    std::mt19937 rng(44);
    std::uniform_real_distribution<float> x(0, 1080), y(0, 2340);
    std::vector<Vector3> out;
    out.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) out.emplace_back(x(rng), y(rng), 0);
    return out;
}

// Resets the loop and sets the resolution before the camera is made. The baseline writes the same
// width and height out by hand, so they have to agree.
Camera* MakeCamera() {
    FrameLoop::Instance().Reset();
    Screen::SetNativeResolution(1080, 2340);
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->transform()->SetPositionAndRotation(Vector3(2, 5, -8), Quaternion::Euler(15, 30, 0));
    return cam;
}

void camera_rays_10k_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    Camera* cam = MakeCamera();
    const auto points = SeededScreenPoints();
    for (auto _ : state) {
        float sum = 0;
        for (const Vector3& p : points) {
            const Ray r = cam->ScreenPointToRay(p);
            // Projecting a point on the ray should land close to the pixel it started from, so one
            // pass exercises both directions.
            const Vector3 s = cam->WorldToScreenPoint(r.GetPoint(10));
            sum += s.x + s.y + s.z;
        }
        benchmark::DoNotOptimize(sum);
    }
    FrameLoop::Instance().Reset();
}

void camera_rays_10k_baseline(benchmark::State& state) {
    ScopedVirtualClock clock;
    Camera* cam = MakeCamera();
    const auto points = SeededScreenPoints();
    const Transform* t = cam->transform();
    // The inverse of the camera's pose brings world points into its space, where forward is +z.
    // The scale flips z because the projection expects to look along -z, so a point 10 ahead gets
    // z = -10.
    const Matrix4x4 view = Matrix4x4::Scale(Vector3(1, 1, -1)) * Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one).inverse();
    const Matrix4x4 proj = Matrix4x4::Perspective(cam->fieldOfView(), 1080.0f / 2340.0f, cam->nearClipPlane(), cam->farClipPlane());
    const Matrix4x4 vp = proj * view;
    // The camera doesn't move during the loop, so the matrices and the inverse are computed once,
    // outside the timing.
    const Matrix4x4 inv = vp.inverse();
    const float w = 1080, h = 2340;
    for (auto _ : state) {
        float sum = 0;
        for (const Vector3& p : points) {
            // Maps pixels to the range -1 to 1, so x = 540 becomes 0.
            const float nx = p.x / w * 2 - 1, ny = p.y / h * 2 - 1;
            // Unprojects the pixel at the near depth, -1, and the far depth, 1. The results need
            // dividing by w before they are points in space, and the ray runs from the first to
            // the second.
            const Vector4 a = inv * Vector4(nx, ny, -1, 1), b = inv * Vector4(nx, ny, 1, 1);
            const Vector3 nearP(a.x / a.w, a.y / a.w, a.z / a.w), farP(b.x / b.w, b.y / b.w, b.z / b.w);
            const Ray r(nearP, farP - nearP);
            const Vector3 q = r.GetPoint(10);
            const Vector4 c = vp * Vector4(q.x, q.y, q.z, 1);
            // Undoes the mapping to get pixels back. The third value is w, which for this
            // projection is the depth in front of the camera.
            const Vector3 s((c.x / c.w + 1) * 0.5f * w, (c.y / c.w + 1) * 0.5f * h, c.w);
            sum += s.x + s.y + s.z;
        }
        benchmark::DoNotOptimize(sum);
    }
    FrameLoop::Instance().Reset();
}

constexpr int kCameras = 200;
constexpr int kFrames = 10000;

void vcam_live_200_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    FrameLoop::Instance().Reset();
    auto* brain = GameObject::Create("Brain")->AddComponent<CameraBrain>();
    std::vector<VirtualCamera*> cams;
    for (int i = 0; i < kCameras; ++i) {
        auto* v = GameObject::Create("V")->AddComponent<VirtualCamera>();
        // Priorities repeat from 0 to 36, so the highest is shared by five cameras, the last at
        // index 184.
        v->SetPriority(i % 37);
        cams.push_back(v);
    }
    for (auto _ : state) {
        size_t acc = 0;
        for (int f = 0; f < kFrames; ++f) {
            // One camera in turn gets a new priority every 100 queries. At query 100, camera 1
            // gets 47, above the starting maximum of 36.
            if (f % 100 == 0) cams[size_t(f / 100 % kCameras)]->SetPriority(f % 53);
            acc += reinterpret_cast<uintptr_t>(brain->ActiveVirtualCamera());
        }
        benchmark::DoNotOptimize(acc);
    }
    FrameLoop::Instance().Reset();
}

void vcam_live_200_baseline(benchmark::State& state) {
    std::vector<int> priorities;
    for (int i = 0; i < kCameras; ++i) priorities.push_back(i % 37);
    for (auto _ : state) {
        size_t acc = 0;
        for (int f = 0; f < kFrames; ++f) {
            if (f % 100 == 0) priorities[size_t(f / 100 % kCameras)] = f % 53;
            // Exposes the data to the compiler as possibly changed, so the scan is really repeated
            // and not reused between priority changes.
            benchmark::DoNotOptimize(priorities.data());
            // The comparison below accepts equal values, so the later index wins a tie. With the
            // starting priorities that is index 184.
            size_t best = 0;
            for (size_t i = 1; i < priorities.size(); ++i)
                if (priorities[i] >= priorities[best]) best = i;
            acc += best;
        }
        benchmark::DoNotOptimize(acc);
    }
}

}  // namespace

BENCHMARK(camera_rays_10k_client)->Name("camera_rays_10k/client")->Unit(benchmark::kMicrosecond);
BENCHMARK(camera_rays_10k_baseline)->Name("camera_rays_10k/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(vcam_live_200_client)->Name("vcam_live_200/client")->Unit(benchmark::kMicrosecond);
BENCHMARK(vcam_live_200_baseline)->Name("vcam_live_200/baseline")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
