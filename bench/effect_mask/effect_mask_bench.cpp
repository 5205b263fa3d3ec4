// One clip pass of a list mask over 200 items (each a nested canvas with three images and a particle system),
// against a hand loop that finds the same objects by the same child walks (inactive included) and sets the same
// rect clips, mask-material copy and stencil floats.
#include <benchmark/benchmark.h>
#include "bench/support/InterleavedMain.h"

#include <memory>
#include <vector>

#include "client/script/Lua/LuaBehaviour.h"
#include "client/ui/BaseWidget/KrelEffectMask.h"
#include "client/ui/BaseWidget/UIEffAttacher.h"
#include "client/ui/BaseWidget/UIMultiEffAttacher.h"
#include "client/ui/Sorting/SortingLayerController.h"
#include "engine/content/Material.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Renderers.h"
#include "engine/ui/SortingLayer.h"

using namespace engine;

namespace {

// Times one DoClip call of the mask component against the same work written out, each side over
// its own freshly built World. The World constructor resets shared registries, names the layers
// and builds the viewport under a canvas, and the destructor resets shared state again for
// whatever runs next. The client side adds a mask to the viewport and calls it, while the baseline
// adds none and walks the children itself.
constexpr int kItems = 200;

// A null parent leaves the object at the root. The cast holds because CreateWith<RectTransform>
// gives the object that kind of transform.
GameObject* Node(const char* name, GameObject* parent) {
    auto* go = GameObject::CreateWith<RectTransform>(name);
    go->SetLayer(8);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    static_cast<RectTransform*>(go->transform())->SetSizeDelta(Vector2(100, 100));
    return go;
}

// The clock and the log capture are declared first, so they are in place before the constructor
// body runs and go away only after the destructor's resets.
struct World {
    ScopedVirtualClock clock;
    ScopedLogCapture log;
    GameObject* viewport = nullptr;
    std::shared_ptr<Material> maskMat = Material::Create("UI/PSMask");
    World() {
        FrameLoop::Instance().Reset();
        // Layers are registered before the canvas below asks for "TopLayer" by name.
        SortingLayer::SetLayers({"Default", "TopLayer"});
        LayerMask::ResetLayers();
        LayerMask::SetLayerName(8, "3DUI");
        KrelEffectMask::ResetForTests();
        auto* panel = Node("BagPanel", nullptr);
        auto* canvas = panel->AddComponent<Canvas>();
        canvas->SetSortingLayerName("TopLayer");
        canvas->SetSortingOrder(5);
        viewport = Node("Viewport", panel);
        viewport->AddComponent<RectMask2D>();
        viewport->AddComponent<Image>();
        auto particleMat = Material::Create("Particles");
        for (int i = 0; i < kItems; ++i) {
            auto* item = Node("Item", viewport);
            // The item stays off while its controller, images and particles are added, so that
            // whatever activation triggers sees the whole subtree.
            item->SetActive(false);
            item->AddComponent<SortingLayerController>();
            for (const char* g : {"Frame", "Icon", "Badge"}) Node(g, item)->AddComponent<Image>();
            auto* fx = Node("Glow", item);
            fx->AddComponent<ParticleSystem>();
            fx->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(particleMat);
            item->SetActive(true);
        }
    }
    ~World() {
        FrameLoop::Instance().Reset();
        KrelEffectMask::ResetForTests();
        Tovrel::LuaBehaviour::ResetStaticsForTests();
        LayerMask::ResetLayers();
        SortingLayer::ResetForTests();
    }
};

void effect_mask_200_client(benchmark::State& state) {
    World w;
    // Switched off while the mask is added, so that maskMat is already set when the component
    // becomes active.
    w.viewport->SetActive(false);
    auto* mask = w.viewport->AddComponent<KrelEffectMask>();
    mask->maskMat = w.maskMat;
    w.viewport->SetActive(true);
    for (auto _ : state) mask->DoClip();
    benchmark::DoNotOptimize(mask->maskMaterialCopy());
}

void effect_mask_200_baseline(benchmark::State& state) {
    World w;
    std::shared_ptr<Material> copy;
    for (auto _ : state) {
        auto* mask = w.viewport->GetComponent<RectMask2D>();
        Canvas* canvas = nullptr;
        // Takes the nearest canvas above the viewport, beginning with its parent; here the first
        // step already finds BagPanel's.
        for (Transform* t = w.viewport->transform()->parent(); t && !canvas; t = t->parent())
            canvas = t->gameObject()->GetComponent<Canvas>();
        const float stencil = float(KrelEffectMask::GetEffectStencil(canvas, 0));
        auto next = Material::CreateCopy(*w.maskMat);
        next->SetFloat("_Stencil", stencil);
        w.viewport->GetComponent<Image>()->SetMaterial(next);
        // The previous pass's copy is destroyed only after the image has received the new one. On
        // the first pass copy is null and there is nothing to destroy.
        if (copy) Object::DestroyImmediate(copy.get());
        copy = std::move(next);
        const Rect r = mask->canvasRect();
        const auto ctrls = w.viewport->GetComponentsInChildren<SortingLayerController>(true);
        // Each of the 200 controllers leads to its own item's three images, so a pass visits 600
        // of them.
        for (auto* c : ctrls)
            for (auto* g : c->gameObject()->GetComponentsInChildren<Graphic>(true))
                if (g->maskable()) g->EnableRectClipping(r);
        for (auto* ps : w.viewport->GetComponentsInChildren<ParticleSystem>(true)) {
            auto m = ps->GetComponent<ParticleSystemRenderer>()->material();
            m->SetFloat("_StencilComp", 3);
            m->SetFloat("_Stencil", stencil);
        }
        // World adds no attachers, but the two searches belong to the pass; handing over their
        // results keeps them from being optimized away.
        benchmark::DoNotOptimize(w.viewport->GetComponentsInChildren<UIEffAttacher>(true));
        benchmark::DoNotOptimize(w.viewport->GetComponentsInChildren<UIMultiEffAttacher>(true));
        // Unlike the walks above, this one skips inactive objects. One active particle system is
        // enough for AddCanvas to run on every controller.
        if (!w.viewport->GetComponentsInChildren<ParticleSystem>(false).empty())
            for (auto* c : ctrls) c->AddCanvas();
    }
    benchmark::DoNotOptimize(copy);
}

}  // namespace

BENCHMARK(effect_mask_200_client)->Name("effect_mask_200/client");
BENCHMARK(effect_mask_200_baseline)->Name("effect_mask_200/baseline");

KREL_BENCHMARK_INTERLEAVED_MAIN()
