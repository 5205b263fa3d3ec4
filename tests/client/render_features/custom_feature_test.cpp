// The custom feature's passes in both modes, the full-screen blitter, and the features the built-in renderer
// asset makes.
#include <gtest/gtest.h>

#include "RenderFeatureFixture.h"

namespace krel::test {
namespace {

// Checks the custom feature by listing what it enqueues and by reading the pass log of drawn
// frames, then checks the blitter's resources, geometry and copied pixels, and last the features
// that an installed renderer asset creates. The dark background switch is a static flag, which the
// feature reads when a camera's passes are added.
class CustomFeatureTest : public RenderFeatureFixture {
protected:
    // Gives names with their events in the order of enqueuing, which is not the order of running:
    // the transparent pass at 500 is listed before the character pass at 251.
    static std::vector<std::pair<std::string, int>> Enqueued(CustomRendererFeature& f) {
        engine::ScriptableRenderer renderer;
        engine::RenderingData data;
        f.AddRenderPasses(renderer, data);
        std::vector<std::pair<std::string, int>> out;
        for (auto* p : renderer.enqueued()) out.emplace_back(p->profilingName, p->renderPassEvent);
        return out;
    }
};

TEST_F(CustomFeatureTest, BothModesEnqueueTheirPassesAndASwitchActsAtTheNextCameraWithoutNewPasses) {
    auto* f = Add(std::make_shared<CustomRendererFeature>());
    using V = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(Enqueued(*f), (V{{"Custom Opaque Pass", 250},
                               {"Custom Transparent Pass", 500},
                               {"Character Opaque Effect Pass", 251},
                               {"Character Transparent Effect Pass", 499},
                               {"Character Outline Pass", 252},
                               {"Bubble 3DUI Pass", 550}}));
    // Taken before the switch, so the later comparison can tell a reused pass from a new one.
    engine::RenderObjectsPass* outline = f->Pass("Character Outline Pass");
    CustomRendererFeature::EnableDarkBackground = true;
    // Sorted by event, dark mode runs the background at 501, then after-dark opaque 502, character
    // opaque effects 503, outline 504, transparent effects 506 and after-dark transparent 507.
    // Slot 505 stays free, and that is where the screen-colour copy goes in dark mode for Scene
    // users.
    EXPECT_EQ(Enqueued(*f), (V{{"Before Dark Opaque Pass", 250},
                               {"Before Dark Transparent Pass", 500},
                               {"Dark Background Pass", 501},
                               {"After Dark Opaque Pass", 502},
                               {"After Dark Transparent Pass", 507},
                               {"Character Opaque Effect Pass", 503},
                               {"Character Transparent Effect Pass", 506},
                               {"Character Outline Pass", 504},
                               {"Bubble 3DUI Pass", 550}}));
    EXPECT_EQ(f->Pass("Character Outline Pass"), outline) << "a switch makes no new passes";
    CustomRendererFeature::EnableDarkBackground = false;
    // This call does more than check a name: adding the passes again is what sets the outline's
    // event back from 504 to 252 for the next line.
    EXPECT_EQ(Enqueued(*f).front().first, "Custom Opaque Pass");
    EXPECT_EQ(outline->renderPassEvent, 252);
}

TEST_F(CustomFeatureTest, DarkModeRunsCharacterEffectsBetweenTheAfterDarkLayers) {
    auto f = std::make_shared<CustomRendererFeature>();
    // A layer mask with only bit 8 set, that is 256. Both fields are filled in before Add, so the
    // feature has them from the start.
    f->AfterDarkLayers = 1 << 8;
    f->ShaderTags = {"KrelCustom"};
    Add(f);
    MakeCamera("Main", engine::Color(0, 0, 0, 1));
    CustomRendererFeature::EnableDarkBackground = true;
    Frame();
    const std::vector<std::string> dark = PassesOf("Main");
    auto at = [&](const char* name) { return std::find(dark.begin(), dark.end(), name) - dark.begin(); };
    // These four comparisons form one chain, matching events 502, 503, 504, 506 and 507.
    EXPECT_LT(at("After Dark Opaque Pass"), at("Character Opaque Effect Pass"));
    EXPECT_LT(at("Character Opaque Effect Pass"), at("Character Outline Pass"));
    EXPECT_LT(at("Character Outline Pass"), at("Character Transparent Effect Pass"));
    EXPECT_LT(at("Character Transparent Effect Pass"), at("After Dark Transparent Pass"));
    EXPECT_FALSE(Logged("Main", "Custom Opaque Pass"));
    // Switched back: from the next camera on.
    CustomRendererFeature::EnableDarkBackground = false;
    // Without this the dark passes logged by the first frame would still be found, and the last
    // check would fail.
    engine::RenderLog::Clear();
    Frame();
    EXPECT_TRUE(Logged("Main", "Custom Opaque Pass"));
    EXPECT_FALSE(Logged("Main", "Dark Background Pass"));
}

TEST_F(CustomFeatureTest, BlitterMakesItsMaterialAndTriangleOnceAndAgainAfterCleanup) {
    // Starts from nothing, whatever an earlier user of these static members left behind.
    CustomBlitter::Cleanup();
    CustomBlitter::Initialize();
    auto mat = CustomBlitter::_sBlitMat;
    auto mesh = CustomBlitter::_sTriangleMesh;
    ASSERT_TRUE(mat && mesh);
    EXPECT_EQ(mat->shaderName(), engine::Shader::kCoreBlitName);
    // A repeated Initialize must keep the existing material and mesh, so several features can call
    // it.
    CustomBlitter::Initialize();
    EXPECT_EQ(CustomBlitter::_sBlitMat, mat);
    EXPECT_EQ(CustomBlitter::_sTriangleMesh, mesh);
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<int>{0, 1, 2}));
    CustomBlitter::Cleanup();
    EXPECT_FALSE(CustomBlitter::_sBlitMat);
    EXPECT_FALSE(CustomBlitter::_sTriangleMesh);
    // After Cleanup, Initialize has to build new objects; the old ones must not come back.
    CustomBlitter::Initialize();
    EXPECT_NE(CustomBlitter::_sBlitMat, mat);
    EXPECT_NE(CustomBlitter::_sTriangleMesh, mesh);
    // The texture and its scale and bias need separate property ids, or setting one would
    // overwrite the other.
    EXPECT_NE(CustomBlitter::_BlitTexture(), CustomBlitter::_BlitScaleBias());
}

TEST_F(CustomFeatureTest, TriangleListsUnderBothPlatformFlags) {
    using V3 = std::vector<engine::Vector3>;
    using V2 = std::vector<engine::Vector2>;
    // One oversized triangle covers the screen. Its long edge runs from (3, -1) to (-1, 3) and
    // passes through the corner (1, 1), so the whole square from -1 to 1 lies inside. The flag
    // only changes the depth, 1 or -1.
    EXPECT_EQ(CustomBlitter::GetFullScreenTriangleVertexPosition(CustomBlitter::TriangleDepth(true)),
              (V3{{-1, -1, 1}, {3, -1, 1}, {-1, 3, 1}}));
    EXPECT_EQ(CustomBlitter::GetFullScreenTriangleVertexPosition(CustomBlitter::TriangleDepth(false)),
              (V3{{-1, -1, -1}, {3, -1, -1}, {-1, 3, -1}}));
    // Coordinates run to 2 because the triangle is twice the screen's size: x from -1 to 3 maps to
    // u from 0 to 2, so the visible edge at x = 1 gets exactly u = 1.
    EXPECT_EQ(CustomBlitter::GetFullScreenTriangleTexCoord(false), (V2{{0, 0}, {2, 0}, {0, 2}}));
    // With v starting at the top, each v becomes 1 - v: 0 turns into 1 and 2 into -1. The visible
    // range is still 0 to 1, only upside down.
    EXPECT_EQ(CustomBlitter::GetFullScreenTriangleTexCoord(true), (V2{{0, 1}, {2, 1}, {0, -1}}));
    // The running platform's.
    EXPECT_EQ(CustomBlitter::GetFullScreenTriangleTexCoord(),
              CustomBlitter::GetFullScreenTriangleTexCoord(engine::GraphicsPlatform::uvStartsAtTop()));
}

// Copies the camera's picture with the blitter at the end of the camera.
class BlitPass : public engine::ScriptableRenderPass {
public:
    // Runs after the camera's other rendering, so the picture it copies is finished.
    BlitPass() : ScriptableRenderPass("Blit Test", engine::RenderPassEvent::AfterRendering) {}
    void Execute(engine::ScriptableRenderContext& ctx, engine::RenderingData&) override {
        engine::CommandBuffer cmd;
        CustomBlitter::BlitCameraTexture(cmd, ctx.Resolve(engine::RenderTargetIdentifier::CameraTarget()), dst);
        // A null source must leave dst as the first call filled it; the pixel comparison in the
        // test depends on that.
        CustomBlitter::BlitCameraTexture(cmd, nullptr, dst);  // nothing to copy
        ctx.ExecuteCommandBuffer(cmd);
    }
    // Set by the test before the frame and read by it afterwards.
    std::shared_ptr<engine::RenderTexture> dst;
};
class BlitFeature : public engine::ScriptableRendererFeature {
public:
    // The blitter's material and mesh must exist before the pass executes.
    void Create() override { CustomBlitter::Initialize(); }
    // The renderer gets a pointer to a member, so the feature has to outlive the frame that uses
    // it.
    void AddRenderPasses(engine::ScriptableRenderer& r, engine::RenderingData&) override { r.EnqueuePass(&pass); }
    BlitPass pass;
};

TEST_F(CustomFeatureTest, BlitCameraTextureCopiesThePictureExactly) {
    auto* f = Add(std::make_shared<BlitFeature>());
    // Must match the screen's size, since the two pixel buffers are compared whole.
    f->pass.dst = std::make_shared<engine::RenderTexture>(64, 64);
    engine::Camera* cam = MakeCamera("Main", engine::Color(1, 0, 0, 1));
    engine::Canvas* c = MakeCanvas("CamCanvas", cam);
    // Lies off centre and is not square, so a flipped or shifted copy would differ. In a 64 by 64
    // picture its middle is at 32 - 10 = 22 and 32 - 7 = 25, the pixel checked at the end.
    MakeImage("A", c->gameObject(), engine::Vector2(-10, -7), engine::Vector2(9, 13))->SetColor(engine::Color(0, 1, 0, 1));
    // Half transparent, so the copy must also reproduce blended colours.
    MakeImage("B", c->gameObject(), engine::Vector2(12, 5), engine::Vector2(3, 3))->SetColor(engine::Color(0, 0, 1, 0.5f));
    Frame();
    EXPECT_EQ(f->pass.dst->pixels(), engine::ScreenCapture::ScreenPixels());
    // Equal buffers could both lack the image; this pins down that the green really was drawn.
    EXPECT_EQ(PixelOf(f->pass.dst->pixels(), 64, 22, 25), (engine::Color32{0, 255, 0, 255}));
}

TEST_F(CustomFeatureTest, TheBuiltInRendererAssetMakesTheThreeFeaturesWithTheirFields) {
    ASSERT_TRUE(ClientRenderer::Install());
    auto& pipeline = engine::RenderPipeline::Instance();
    auto* custom = pipeline.GetFeature<CustomRendererFeature>();
    // An assertion that stops the test, because the next lines go through the pointer.
    ASSERT_TRUE(custom);
    EXPECT_NE(custom->AfterDarkLayers, 0);
    EXPECT_FALSE(custom->ShaderTags.empty());
    ASSERT_TRUE(pipeline.GetFeature<RplSnapshot::SnapshotFeature>());
    EXPECT_EQ(RplSnapshot::SnapshotFeature::Instance, pipeline.GetFeature<RplSnapshot::SnapshotFeature>());
    ASSERT_TRUE(RplSnapshot::SnapshotFeature::Instance->m_ScriptablePass->_blurMaterial)
        << "the blur shader comes from the built-in resources";
    EXPECT_TRUE(pipeline.GetFeature<CopyColorRendererFeature>());
    EXPECT_FALSE(log->HasPart("unknown renderer feature"));
    // Missing or broken: logged, nothing made, no throw.
    pipeline.SetRendererAsset(nullptr);
    EXPECT_EQ(RplSnapshot::SnapshotFeature::Instance, nullptr) << "a gone feature is no longer the instance";
    // A path that cannot be found makes Install return false, and the feature list stays empty as
    // the null asset left it.
    EXPECT_FALSE(ClientRenderer::Install("Settings/NoSuchRenderer"));
    EXPECT_TRUE(pipeline.features().empty());
}

}  // namespace
}  // namespace krel::test
