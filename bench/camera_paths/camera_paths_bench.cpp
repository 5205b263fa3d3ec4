// A path's point at a parameter on a still 30-point curve with handles,
// against the same walk by hand with every segment's share measured once.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "client/scene/Camera/BezierCurve.h"
#include "client/scene/Camera/BezierPoint.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using engine::Vector3;

namespace {

// Two timed loops evaluate the same seeded parameters on the same seeded curve, so their times
// compare directly. The client side asks the curve for each point with GetPointAt; the baseline
// measures the segment shares once before timing and then walks them itself. Both build the curve
// under a virtual clock, sum every result so that the work is kept, and reset the shared frame
// loop when done.
constexpr int kCalls = 100000;
constexpr int kPoints = 30;

BezierCurve* MakeCurve() {
    engine::FrameLoop::Instance().Reset();
    std::mt19937 rng(57);
    std::uniform_real_distribution<float> at(-20, 20), h(-3, 3);
    auto* curve = engine::GameObject::Create("Path")->AddComponent<BezierCurve>();
    curve->resolution = 30;
    for (int i = 0; i < kPoints; ++i) {
        // Braced lists evaluate left to right, so the order of these draws fixes the curve: adding
        // or moving one changes every later point.
        BezierPoint* p = curve->AddPointAt(Vector3{at(rng), at(rng), at(rng)}, false);
        p->SetHandle1(Vector3{h(rng), h(rng), h(rng)});
        p->SetDirection(Vector3{at(rng), at(rng), 0});
    }
    return curve;
}

std::vector<float> SeededParameters() {
    std::mt19937 rng(5757);
    std::uniform_real_distribution<float> t(0, 1);
    std::vector<float> out(kCalls);
    for (float& v : out) v = t(rng);
    return out;
}

void bezier_point_at_30_client(benchmark::State& state) {
    engine::ScopedVirtualClock clock;
    BezierCurve* curve = MakeCurve();
    const auto ts = SeededParameters();
    for (auto _ : state) {
        float sum = 0;
        Vector3 dir;
        for (float t : ts) {
            const Vector3 p = curve->GetPointAt(t, dir);
            sum += p.x + p.y + p.z + dir.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    engine::FrameLoop::Instance().Reset();
}

void bezier_point_at_30_baseline(benchmark::State& state) {
    engine::ScopedVirtualClock clock;
    BezierCurve* curve = MakeCurve();
    const auto ts = SeededParameters();
    const auto& pts = curve->GetPoints();
    const size_t n = pts.size();
    const float len = curve->length();
    // The curve is taken as open, so 30 points give 29 segments; n must be at least 1 here.
    std::vector<float> shares(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        shares[i] = BezierCurve::ApproximateLength(pts[i].Get(), pts[i + 1].Get(), curve->resolution) / len;
    for (auto _ : state) {
        float sum = 0;
        Vector3 dir;
        for (float t : ts) {
            Vector3 p;
            if (t <= 0) {
                p = pts.front()->position();
                dir = pts.front()->direction();
            } else if (t >= 1) {
                p = pts.back()->position();
                dir = pts.back()->direction();
            } else {
                // acc is the share already passed. With shares 0.2, 0.3 and 0.5 and t = 0.4, the
                // walk passes the first segment, stops at the second because 0.5 > 0.4, and asks
                // for (0.4 - 0.2) / 0.3, about 0.67 of it.
                float acc = 0;
                size_t i = 0;
                while (i + 1 < n && !(acc + shares[i] > t)) acc += shares[i++];
                // Rounding can leave the shares adding up to slightly less than 1, so a t close to
                // 1 may pass them all; the last point then answers.
                if (i + 1 < n) {
                    p = BezierCurve::GetPoint(pts[i].Get(), pts[i + 1].Get(), (t - acc) / shares[i], dir);
                } else {
                    p = pts.back()->position();
                    dir = pts.back()->direction();
                }
            }
            sum += p.x + p.y + p.z + dir.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    engine::FrameLoop::Instance().Reset();
}

}  // namespace

BENCHMARK(bezier_point_at_30_client)->Name("bezier_point_at_30/client")->Unit(benchmark::kMillisecond);
BENCHMARK(bezier_point_at_30_baseline)->Name("bezier_point_at_30/baseline")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
