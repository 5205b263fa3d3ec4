// The screen-colour copy: users counted by kind, where the copy goes in the frame, and what each camera enqueues.
#include <gtest/gtest.h>

#include "RenderFeatureFixture.h"

namespace krel::test {
namespace {

using UserType = CopyColorManager::UserType;

// Drives the copy feature two ways: Run asks it for one camera's passes without drawing a frame,
// and the last test steps a real frame. Users come from direct Register calls on the manager or
// from controllers made by Controller.
class CopyColorTest : public RenderFeatureFixture {
protected:
    void SetUp() override {
        RenderFeatureFixture::SetUp();
        // Controller tests put an object on layer 9 and expect it to be counted as FX.
        engine::LayerMask::SetLayerName(9, "EffectSkill");
    }
    struct Enqueued {
        std::vector<std::string> names;
        // Read from the feature's own copy pass, so it holds a value even when that pass was not
        // enqueued for the camera.
        int copyEvent = 0;
    };
    // Uses a fresh renderer and data each time, so the names are this call's alone. The 64 by 32
    // description is where the target's expected width of 64 comes from.
    Enqueued Run(CopyColorRendererFeature& f, engine::CameraRenderType type) {
        engine::ScriptableRenderer renderer;
        engine::RenderingData data;
        data.cameraData.renderType = type;
        data.cameraData.cameraTargetDescriptor = engine::RenderTextureDescriptor(64, 32);
        f.AddRenderPasses(renderer, data);
        Enqueued out;
        for (auto* p : renderer.enqueued()) out.names.push_back(p->profilingName);
        out.copyEvent = f._copyColorPass->renderPassEvent;
        return out;
    }
    CopyColorController* Controller(int layer, UserType type = UserType::FX) {
        auto* go = engine::GameObject::Create("Fx");
        go->SetLayer(layer);
        // Inactive while the component is added, so UserType is already set when SetActive(true)
        // brings the controller to life.
        go->SetActive(false);
        auto* c = go->AddComponent<CopyColorController>();
        c->UserType = type;
        go->SetActive(true);
        return c;
    }
};

TEST_F(CopyColorTest, ManagerCountsNeverGoBelowZeroAndTheKeywordFollowsEnabled) {
    // Has to come before the first Instance() call, which brings the manager into being.
    EXPECT_FALSE(CopyColorManager::Exists());
    CopyColorManager& m = CopyColorManager::Instance();
    EXPECT_TRUE(engine::ShaderGlobals::IsKeywordEnabled("DISABLE_SCREEN_COLOR"));
    m.SetEnabled(true);
    EXPECT_FALSE(engine::ShaderGlobals::IsKeywordEnabled("DISABLE_SCREEN_COLOR"));
    m.SetEnabled(false);
    EXPECT_TRUE(engine::ShaderGlobals::IsKeywordEnabled("DISABLE_SCREEN_COLOR"));

    // With no user registered, this must leave the count at 0. At -1, the Register below would
    // only get back to 0 and NeedSceneCopyColor would be false.
    m.Unregister(UserType::Scene);
    EXPECT_EQ(m.UserCount(UserType::Scene), 0);
    EXPECT_FALSE(m.NeedSceneCopyColor());
    m.Register(UserType::Scene);
    // A value of 7 must not count for any of the three kinds. It is never unregistered here, yet
    // the hold still has to end at 0.
    m.Register(static_cast<UserType>(7));
    EXPECT_TRUE(m.NeedSceneCopyColor());
    EXPECT_FALSE(m.NeedUICopyColor());
    EXPECT_FALSE(m.NeedFxCopyColor());
    // While anybody uses the copy, every frame draws what it copies.
    EXPECT_EQ(engine::Pictures::holds(), 1);
    m.Register(UserType::UI);
    // The hold is shared by all kinds: one Scene user and one UI user make one hold, not two.
    EXPECT_EQ(engine::Pictures::holds(), 1);
    m.Unregister(UserType::Scene);
    m.Unregister(UserType::UI);
    m.Unregister(UserType::UI);
    EXPECT_EQ(m.UserCount(UserType::UI), 0);
    EXPECT_EQ(engine::Pictures::holds(), 0);
}

TEST_F(CopyColorTest, ControllersCountByLayerOnlyWhileTheManagerIsEnabled) {
    CopyColorController* early = Controller(0, UserType::Scene);
    EXPECT_FALSE(early->_Enabled) << "enabled while the manager is disabled: never counted";
    CopyColorManager::Instance().SetEnabled(true);
    // Enabling the manager does not go back and count a controller that came up earlier.
    EXPECT_FALSE(CopyColorManager::Instance().NeedSceneCopyColor());

    // All three ask for Scene, but the layer decides: 5 becomes UI, 9 becomes FX and 0 ends as
    // Scene.
    CopyColorController* ui = Controller(5, UserType::Scene);
    CopyColorController* fx = Controller(9, UserType::Scene);
    CopyColorController* scene = Controller(0, UserType::Scene);
    EXPECT_EQ(ui->UserType, UserType::UI);
    EXPECT_EQ(fx->UserType, UserType::FX);
    EXPECT_EQ(scene->UserType, UserType::Scene);
    auto& m = CopyColorManager::Instance();
    EXPECT_EQ(m.UserCount(UserType::UI), 1);
    EXPECT_EQ(m.UserCount(UserType::FX), 1);
    EXPECT_EQ(m.UserCount(UserType::Scene), 1);

    fx->Disable();
    fx->Disable();
    fx->SetEnabled(false);
    EXPECT_EQ(m.UserCount(UserType::FX), 0) << "twice subtracts once";
    // Destroying the object must take its user off as well, without an explicit Disable.
    engine::DestroyImmediate(scene->gameObject());
    EXPECT_EQ(m.UserCount(UserType::Scene), 0);
    // Off and on goes 1, 0, 1. A missed subtraction would leave 2, a missed registration 0.
    ui->gameObject()->SetActive(false);
    ui->gameObject()->SetActive(true);
    EXPECT_EQ(m.UserCount(UserType::UI), 1);
}

TEST_F(CopyColorTest, TheCopyGoesWhereItsUsersNeedItAndEachCameraEnqueuesItsShare) {
    auto* f = Add(std::make_shared<CopyColorRendererFeature>());
    EXPECT_TRUE(Run(*f, engine::CameraRenderType::Base).names.empty());
    EXPECT_FALSE(f->_ScreenColor) << "no users, no target";
    EXPECT_TRUE(engine::ShaderGlobals::IsKeywordEnabled("DISABLE_SCREEN_COLOR")) << "effects know nothing is copied";
    auto& m = CopyColorManager::Instance();
    EXPECT_TRUE(Run(*f, engine::CameraRenderType::Base).names.empty());

    // With only an FX user the copy sits late, at 548, just ahead of the after-effect pass at 549.
    m.Register(UserType::FX);
    auto base = Run(*f, engine::CameraRenderType::Base);
    EXPECT_EQ(base.names, (std::vector<std::string>{"Copy Color", "After SceneEffect Pass"}));
    EXPECT_EQ(base.copyEvent, 548);
    ASSERT_TRUE(f->_ScreenColor);
    EXPECT_EQ(f->_ScreenColor->name(), "_CameraOpaqueTexture");
    EXPECT_EQ(f->_ScreenColor->width(), 64);
    EXPECT_EQ(f->_ScreenColor->depth(), 0);
    // Kept to show that a second camera with an equal description does not replace the target.
    auto target = f->_ScreenColor;
    EXPECT_TRUE(Run(*f, engine::CameraRenderType::Overlay).names.empty());
    EXPECT_EQ(f->_ScreenColor, target) << "the same description keeps the target";

    // A UI user gives the overlay camera its own after-effect pass, but no second copy.
    m.Register(UserType::UI);
    EXPECT_EQ(Run(*f, engine::CameraRenderType::Overlay).names, (std::vector<std::string>{"After UIEffect Pass"}));
    m.Register(UserType::Scene);
    // The earliest need wins: FX and UI users are still registered, yet one Scene user moves the
    // copy from 548 to 300.
    EXPECT_EQ(Run(*f, engine::CameraRenderType::Base).copyEvent, 300);
    CustomRendererFeature::EnableDarkBackground = true;
    // Dark mode moves the Scene copy to 505, between the character outline at 504 and the
    // transparent character effects at 506. The two after-effect passes stay at 549, behind it.
    EXPECT_EQ(Run(*f, engine::CameraRenderType::Base).copyEvent, 505);
    EXPECT_EQ(f->_AfterUIEffectPass->renderPassEvent, 549);
    EXPECT_EQ(f->_AfterSceneEffectPass->renderPassEvent, 549);
}

TEST_F(CopyColorTest, InAFrameTheCopyHoldsTheCameraColourAtItsEvent) {
    // Supplies the dark background and character passes that the copy's place is measured against.
    auto* custom = Add(std::make_shared<CustomRendererFeature>());
    (void)custom;
    auto* f = Add(std::make_shared<CopyColorRendererFeature>());
    MakeCamera("Main", engine::Color(0, 1, 0, 1));
    CopyColorManager::Instance().Register(UserType::Scene);
    CustomRendererFeature::EnableDarkBackground = true;
    Step();  // held: no request needed
    ASSERT_TRUE(f->_ScreenColor);
    // Nothing but the clear colour is expected here, so green (0, 1, 0, 1) must arrive in the copy
    // as bytes 0, 255, 0, 255.
    EXPECT_EQ(PixelOf(f->_ScreenColor->pixels(), 64, 10, 10), (engine::Color32{0, 255, 0, 255}));
    const auto passes = PassesOf("Main");
    // A name that was not logged yields the list's size. Copy Color stands on the left of the last
    // comparison, so a missing copy fails there.
    auto at = [&](const char* name) { return std::find(passes.begin(), passes.end(), name) - passes.begin(); };
    EXPECT_LT(at("Dark Background Pass"), at("Copy Color"));
    EXPECT_LT(at("Character Outline Pass"), at("Copy Color"));
    EXPECT_LT(at("Copy Color"), at("Character Transparent Effect Pass"));
    // Shaders read the copy through this global name, so it must still refer to the feature's own
    // target after the frame.
    EXPECT_EQ(engine::ShaderGlobals::GetGlobalTexture(engine::ShaderProperties::PropertyToID("_CameraOpaqueTexture")),
              f->_ScreenColor);
}

}  // namespace
}  // namespace krel::test
