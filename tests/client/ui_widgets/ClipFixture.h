#pragma once
// Panels on a non-interface root (so sorting controllers apply at once), list viewports and items with nested
// canvases, particle systems with their own materials, and the built-in resources of the sample.
#include <gtest/gtest.h>

#include "client/script/Lua/LuaBehaviour.h"
#include "client/ui/BaseWidget/KrelEffectMask.h"
#include "client/ui/Sorting/SortingLayerController.h"
#include "client/ui/UIManager.h"
#include "engine/content/Resources.h"
#include "engine/core/LayerMask.h"
#include "engine/ui/Renderers.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/TestPaths.h"

namespace krel::test {

class ClipFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::SortingLayer::SetLayers({"Default", "TopLayer", "Effect"});
        engine::LayerMask::ResetLayers();
        engine::LayerMask::SetLayerName(8, "3DUI");
        Tovrel::LuaBehaviour::ResetStaticsForTests();
        KrelEffectMask::ResetForTests();
        engine::Resources::SetRoot(SourceDir() + "/sample/packaged/Resources");
        RegisterUIComponents();
    }
    void TearDown() override {
        KrelEffectMask::ResetForTests();
        Tovrel::LuaBehaviour::ResetStaticsForTests();
        engine::Resources::SetRoot("");
        engine::LayerMask::ResetLayers();
        UiFixture::TearDown();
    }
    static engine::GameObject* Node(const char* name, engine::GameObject* parent, engine::Vector2 size = {100, 100}) {
        auto* go = Rect(name, parent);
        go->SetLayer(8);
        RT(go)->SetSizeDelta(size);
        return go;
    }
    // A sorting panel: a root canvas on the 3DUI layer.
    engine::Canvas* Panel(const char* name, int order = 5) {
        auto* go = Node(name, nullptr, {1080, 1920});
        auto* c = go->AddComponent<engine::Canvas>();
        c->SetSortingLayerName("TopLayer");
        c->SetSortingOrder(order);
        go->AddComponent<engine::GraphicRaycaster>();
        return c;
    }
    // A list item whose sorting controller gives it a nested canvas, with an image below it.
    static SortingLayerController* Item(const char* name, engine::GameObject* parent, engine::Vector2 size = {100, 100},
                                        SortingLayerController::LayerSettingType kind =
                                            SortingLayerController::LayerSettingType::Normal) {
        auto* go = Node(name, parent, size);
        go->SetActive(false);
        auto* c = go->AddComponent<SortingLayerController>();
        c->layerSettingType = kind;
        c->orderOpValue = 1;
        auto* icon = Node("Icon", go, size);
        icon->AddComponent<engine::Image>();
        go->SetActive(true);
        return c;
    }
    // A particle system with a renderer that has a shared material (so it owns an instance once asked).
    static engine::ParticleSystem* Particles(const char* name, engine::GameObject* parent) {
        auto* go = Node(name, parent);
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        go->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(engine::Material::Create("Particles"));
        return ps;
    }
    static float Mat(engine::ParticleSystem* ps, const char* prop) {
        return ps->GetComponent<engine::ParticleSystemRenderer>()->material()->GetFloat(prop);
    }
};

}  // namespace krel::test
