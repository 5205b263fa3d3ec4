// One camera's render with one render-objects pass over 10,000 mesh renderers
// in view, against a hand loop over the same boxes in a plain vector. The
// client renders as a frame does when no one asked for pixels: drawing them is
// the pictures benchmark's work, not this one's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/content/Shader.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderLog.h"
#include "engine/render/RenderPasses.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Renderers.h"
#include "engine/ui/SortingLayer.h"

using namespace engine;

namespace {

// Both cases build the same scene through MakeScene. The client adds a feature that enqueues one
// render-objects pass and times RenderCameras on the shared pipeline. The baseline copies what it
// needs from each renderer into a flat array before timing, then culls, filters, sorts and
// collects ids in every iteration. The layer, the pass tag and the sort keys have to stay in step
// between the scene, the pass and the hand loop, or the two stop doing comparable work.
constexpr int kRenderers = 10000;
// A mask with bit 3 set, value 8. It matches the objects MakeScene puts on layer 3, while layer 4
// gives 16 and 16 & 8 is 0.
constexpr int kPassLayers = 1 << 3;

class OnePass : public ScriptableRendererFeature {
public:
    RenderObjectsPass pass{"Objects", 300, {"A"}, RenderObjectsPass::Queue::Opaque, kPassLayers};
    void Create() override {}
    // The pass is enqueued by address and lives inside the feature, so the feature must stay alive
    // while the pipeline renders.
    void AddRenderPasses(ScriptableRenderer& r, RenderingData&) override { r.EnqueuePass(&pass); }
};

struct Scene {
    Camera* camera = nullptr;
    std::shared_ptr<Shader> tagged, other;
    std::shared_ptr<Mesh> cube;
    std::vector<Renderer*> renderers;
};

// A 100 x 100 grid in front of the camera: every other renderer on the pass's
// layer, every fourth of those with a pass tagged "A".
Scene MakeScene() {
    FrameLoop::Instance().Reset();
    Screen::SetNativeResolution(1080, 1920);
    RegisterRenderTypes();
    RenderLog::SetEnabled(false);
    Scene s;
    s.camera = GameObject::Create("Cam")->AddComponent<Camera>();
    s.tagged = Shader::Create("Bench/Tagged", {"A"});
    s.other = Shader::Create("Bench/Other", {"B"});
    s.cube = std::make_shared<Mesh>();
    s.cube->SetBounds(Bounds({0, 0, 0}, {0.5f, 0.5f, 0.5f}));
    auto taggedMat = Material::Create(s.tagged);
    auto otherMat = Material::Create(s.other);
    for (int i = 0; i < kRenderers; ++i) {
        auto* go = GameObject::Create("R");
        const int x = i % 100, y = i / 100;
        // x runs from -15 to 14.7 and y from -25 to 24.5. Depth steps through 13 values from 40 to
        // 52, so i = 0 lands at (-15, -25, 40) and i = 1 at z = 47, which keeps neighbours from
        // being in distance order already.
        go->transform()->SetPosition(Vector3(float(x - 50) * 0.3f, float(y - 50) * 0.5f, 40.0f + float((i * 7) % 13)));
        const bool onPass = i % 2 == 0;
        go->SetLayer(onPass ? 3 : 4);
        go->AddComponent<MeshFilter>()->SetSharedMesh(s.cube);
        auto* r = go->AddComponent<MeshRenderer>();
        // The tagged material goes to i = 0, 8, 16 and so on, 1,250 renderers in all. For i = 2, 4
        // and 6 the layer matches but the shader lacks the tag, so both filters have something to
        // reject.
        r->SetSharedMaterial(onPass && (i / 2) % 4 == 0 ? taggedMat : otherMat);
        s.renderers.push_back(r);
    }
    return s;
}

void draw_renderers_10k_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    Scene s = MakeScene();
    auto feature = std::make_shared<OnePass>();
    RenderPipeline::Instance().AddFeature(feature);
    for (auto _ : state) RenderPipeline::Instance().RenderCameras();
    // The pipeline is a singleton that outlives this case, so the feature added above is disposed
    // here.
    RenderPipeline::Instance().DisposeFeatures();
    FrameLoop::Instance().Reset();
}

void draw_renderers_10k_baseline(benchmark::State& state) {
    ScopedVirtualClock clock;
    Scene s = MakeScene();
    struct Item {
        Bounds box;
        int layerBit;
        bool tagged;
        int32_t sortingLayerValue, order, queue, id;
        Vector3 center;
    };
    std::vector<Item> items;
    for (Renderer* r : s.renderers) {
        const Bounds b = r->bounds();
        // These values are read once, before timing. That holds only because nothing moves or
        // changes material during the loop. The tag test becomes a pointer comparison with the one
        // tagged shader.
        items.push_back({b, 1 << r->gameObject()->layer(), r->sharedMaterial()->shader() == s.tagged.get(),
                         SortingLayer::GetLayerValueFromID(r->sortingLayerID()), r->sortingOrder(),
                         r->sharedMaterial()->renderQueue(), r->GetInstanceID(), b.center});
    }
    const Vector3 eye = s.camera->transform()->position();
    struct Drawn {
        const Item* item;
        float distance;
    };
    std::vector<Drawn> drawn;
    std::vector<int32_t> ids;
    for (auto _ : state) {
        const Frustum f = Frustum::FromCamera(*s.camera);
        // Clearing keeps the capacity, so later iterations reuse the storage. The stored item
        // pointers stay valid because items does not grow after the setup loop.
        drawn.clear();
        for (const Item& it : items) {
            // The frustum test comes first, so every box pays for it, whatever its layer or
            // shader.
            if (!f.Touches(it.box) || !(it.layerBit & kPassLayers) || !it.tagged) continue;
            const Vector3 d = it.center - eye;
            // The squared distance orders items just as the true distance would and needs no
            // square root. An offset of (-15, -25, 40) gives 225 + 625 + 1600 = 2450.
            drawn.push_back({&it, d.x * d.x + d.y * d.y + d.z * d.z});
        }
        // Nearest comes first once sorting layer, order and queue are equal. The drawn items here
        // share one material, so distance does most of the deciding. The instance id breaks the
        // remaining ties, which gives a fixed result although std::sort is not stable.
        std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) {
            const Item& x = *a.item;
            const Item& y = *b.item;
            if (x.sortingLayerValue != y.sortingLayerValue) return x.sortingLayerValue < y.sortingLayerValue;
            if (x.order != y.order) return x.order < y.order;
            if (x.queue != y.queue) return x.queue < y.queue;
            if (a.distance != b.distance) return a.distance < b.distance;
            return x.id < y.id;
        });
        ids.clear();
        for (const Drawn& d : drawn) ids.push_back(d.item->id);
        benchmark::DoNotOptimize(ids.data());
    }
    FrameLoop::Instance().Reset();
}

}  // namespace

BENCHMARK(draw_renderers_10k_client)->Name("draw_renderers_10k/client")->Unit(benchmark::kMicrosecond);
BENCHMARK(draw_renderers_10k_baseline)->Name("draw_renderers_10k/baseline")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
