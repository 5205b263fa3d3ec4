// The characters' own shadow map on the virtual clock: the volume settings that switch it, the light it is seen
// from, the box it is fitted to, its matrices against ones worked out by hand, what the render log shows of the
// draw, the caster list, disposal, and the light-camera fit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RenderFeatureFixture.h"
#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowPass.h"
#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowRendererFeature.h"
#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowSettings.h"
#include "client/scene/Rendering/Utilities/ShadowUtils.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Light.h"
#include "engine/render/Volume.h"

namespace krel::test {
namespace {

using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;
using KrelGame::QuorlActorCtrl;

constexpr int kCharacterLayer = 8;
// Layer masks hold one bit for each layer, so layer 8 is the value 256, the number the profile
// record below uses.
constexpr int32_t kCharacterMask = 1 << kCharacterLayer;
constexpr float kPi = 3.14159265358979f;

// Compares element by element without stopping, so a failure lists each wrong cell with its row
// and column. The tolerance allows for float rounding in products of several matrices.
void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, const char* what, float eps = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), eps) << what << " at (" << r << ", " << c << ")";
}
void ExpectNear(Vector4 a, Vector4 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
    EXPECT_NEAR(a.w, b.w, 1e-5f) << what;
}

// Each test starts with a camera at z = -10 looking along +z, the shadow feature, and a volume
// whose settings name the character layer. Light and actors are left to the test, since their
// absence is itself a case.
class CharacterShadowTest : public RenderFeatureFixture {
public:
    void SetUp() override {
        RenderFeatureFixture::SetUp();
        // Both shaders have the forward pass, but only this one has the shadow caster's tag. The
        // shadow draw filters by that tag, so the plain one serves as a character that casts
        // nothing.
        casterShader = engine::Shader::Create("Test/Character", {engine::kForwardTag, CharacterShadowPass::kShadowCasterTag});
        plainShader = engine::Shader::Create("Test/Plain", {engine::kForwardTag});
        caster = engine::Material::Create(casterShader);
        plain = engine::Material::Create(plainShader);
        auto* go = engine::GameObject::Create("Main");
        cam = go->AddComponent<engine::Camera>();
        cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
        go->transform()->SetPosition({0, 0, -10});
        feature = Add(std::make_shared<CharacterShadowRendererFeature>());
        volume = engine::GameObject::Create("Volume")->AddComponent<engine::Volume>();
        settings = volume->profile()->Add<CharacterShadowSettings>();
        // The setting defaults to no layer, which switches the whole feature off. Without this
        // override no test here would get a shadow pass.
        settings->CharacterLayer.Override(kCharacterMask);
    }
    void TearDown() override {
        // The globals can still hold the shadow maps and the keyword from the last frame, so they
        // are cleared before the pipeline is taken down.
        engine::ShaderGlobals::ResetForTests();
        RenderFeatureFixture::TearDown();
    }

    // The mask of -1 has all bits set and so includes the character layer. The position does not
    // change a directional light's rays, but it does enter the view matrix checked further down.
    engine::Light* Sun(Vector3 at = {0, 10, 0}, Vector3 euler = {50, 30, 0}, int mask = -1) {
        auto* go = engine::GameObject::Create("Sun");
        go->transform()->SetPosition(at);
        go->transform()->SetRotation(engine::Quaternion::Euler(euler));
        auto* l = go->AddComponent<engine::Light>();
        l->SetType(engine::LightType::Directional);
        l->SetCullingMask(mask);
        return l;
    }
    // A character: its renderer's box is `size` around `at`.
    QuorlActorCtrl* Actor(const char* name, Vector3 at, Vector3 size = {1, 2, 1}) {
        auto* go = engine::GameObject::Create(name);
        // The layer decides whether the renderer is drawn into the shadow map; the actor component
        // at the end is what the feature's list collects.
        go->SetLayer(kCharacterLayer);
        go->transform()->SetPosition(at);
        auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
        r->SetLocalBounds(engine::Bounds({0, 0, 0}, size));
        r->SetSharedMaterial(caster);
        return go->AddComponent<QuorlActorCtrl>();
    }
    // Reads through the feature pointer, so a test that replaces the feature must set that member
    // again before it calls this.
    CharacterShadowPass& pass() { return *feature->characterShadowPass; }
    // Collects the entries of the shadow pass for the main camera since the log was last cleared.
    // They may span several frames, so a test that wants one frame clears the log first.
    std::vector<engine::RenderLogEntry> ShadowEntries() const {
        std::vector<engine::RenderLogEntry> out;
        for (const auto& e : engine::RenderLog::entries())
            if (e.camera == "Main" && e.pass == "Character Shadowmap") out.push_back(e);
        return out;
    }
    static Vector4 Global(const char* name) { return engine::ShaderGlobals::GetGlobalVector(name); }
    static bool KeywordOn() { return engine::ShaderGlobals::IsKeywordEnabled(CharacterShadowPass::CharacterLightShadows); }

    std::shared_ptr<engine::Shader> casterShader, plainShader;
    std::shared_ptr<engine::Material> caster, plain;
    engine::Camera* cam = nullptr;
    CharacterShadowRendererFeature* feature = nullptr;
    engine::Volume* volume = nullptr;
    CharacterShadowSettings* settings = nullptr;
};

TEST_F(CharacterShadowTest, SettingsAreActiveOnlyWithALayerAndSomeStrengthAndComeFromProfileRecords) {
    CharacterShadowSettings defaults;
    EXPECT_EQ(defaults.CharacterShadowmapResolution.value, 1024);
    EXPECT_FLOAT_EQ(defaults.ShadowRadius.value, 5);
    EXPECT_FLOAT_EQ(defaults.ShadowStrength.value, 0.55f);
    EXPECT_EQ(defaults.CharacterLayer.value, 0);
    EXPECT_FALSE(defaults.IsActive()) << "no layer";
    defaults.CharacterLayer.value = kCharacterMask;
    EXPECT_TRUE(defaults.IsActive());
    // NAN is in the list because comparisons with it are false: a test for strength <= 0 would let
    // it through, while one for strength > 0 rejects it.
    for (float strength : {0.0f, -0.5f, NAN}) {
        defaults.ShadowStrength.value = strength;
        EXPECT_FALSE(defaults.IsActive()) << strength;
    }
    // Writing the value directly goes past the limits, so 3 stays in the field and Strength()
    // brings it to 1. A value read from a profile record is limited on the way in, which is why 7
    // is already 1 in the field below.
    defaults.ShadowStrength.value = 3;
    EXPECT_FLOAT_EQ(defaults.Strength(), 1) << "kept within 0..1";

    engine::VolumeProfile p;
    p.Read(nlohmann::json::parse(R"({"CharacterShadowSettings": {"ShadowStrength": {"override": true, "value": 7},
                                     "CharacterLayer": {"override": true, "value": 256}}})"));
    auto* read = p.Get<CharacterShadowSettings>();
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->ShadowStrength.value, 1);
    EXPECT_EQ(read->CharacterLayer.value, 256);
}

TEST_F(CharacterShadowTest, WithoutLayerStrengthEnabledFlagOrVolumeNothingIsEnqueuedAndTheKeywordIsOff) {
    Sun();
    Actor("Hero", {0, 0, 0});
    struct Case {
        const char* what;
        void (*apply)(CharacterShadowTest&);
    };
    // The table holds plain function pointers, so the lambdas capture nothing and reach the
    // fixture through their argument.
    const Case cases[] = {
        {"empty layer", [](CharacterShadowTest& t) { t.settings->CharacterLayer.Override(0); }},
        {"no strength", [](CharacterShadowTest& t) { t.settings->ShadowStrength.Override(0); }},
        {"feature disabled", [](CharacterShadowTest& t) { t.feature->Enabled = false; }},
        {"no volume", [](CharacterShadowTest& t) { t.volume->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        // All four switches are put back first and one frame is drawn with the keyword on. A
        // missing keyword after the change is then due to this case and not left over from the one
        // before.
        settings->CharacterLayer.Override(kCharacterMask);
        settings->ShadowStrength.Override(0.55f);
        feature->Enabled = true;
        volume->SetEnabled(true);
        Frame();
        ASSERT_TRUE(KeywordOn()) << "rendering before: " << c.what;
        c.apply(*this);
        // Drops the entries of the good frame, so the empty result below speaks for the second
        // frame alone.
        engine::RenderLog::Clear();
        Frame();
        EXPECT_FALSE(KeywordOn()) << c.what;
        EXPECT_TRUE(ShadowEntries().empty()) << c.what;
    }
}

TEST_F(CharacterShadowTest, WithoutADirectionalLightOnTheCharacterLayerTheStandByMapIsBound) {
    Actor("Hero", {0, 0, 0});
    struct Case {
        const char* what;
        void (*make)(CharacterShadowTest&);
    };
    const Case cases[] = {
        {"no light", [](CharacterShadowTest&) {}},
        {"a point light", [](CharacterShadowTest& t) { t.Sun()->SetType(engine::LightType::Point); }},
        {"a sun lighting other layers", [](CharacterShadowTest& t) { t.Sun({0, 10, 0}, {50, 30, 0}, 1); }},
        {"a switched-off sun", [](CharacterShadowTest& t) { t.Sun()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        // Loops over a copy, because destroying a light changes the list that All() returns and
        // would upset a loop running over it.
        for (engine::Light* l : std::vector<engine::Light*>(engine::Light::All()))
            engine::Object::DestroyImmediate(l->gameObject());
        c.make(*this);
        // Switched off by hand so that finding it on afterwards proves this frame set it. Shaders
        // still sample a map in the stand-by case, so the keyword stays in use.
        engine::ShaderGlobals::DisableKeyword(CharacterShadowPass::CharacterLightShadows);
        Frame();
        EXPECT_TRUE(KeywordOn()) << c.what;
        EXPECT_TRUE(pass().m_CreateEmptyShadowmap) << c.what;
        EXPECT_FALSE(pass().characterLight) << c.what;
        // The first value is the strength. The third is 1 for the stand-by map and 0 for a real
        // one, as the matrix test below shows.
        ExpectNear(Global("_CharacterShadowParams"), {1, 0, 1, 0}, c.what);
        // The layout is 1 / width, 1 / height, width, height, so a map of one pixel gives four
        // ones.
        ExpectNear(Global("_CharacterShadowmapSize"), {1, 1, 1, 1}, c.what);
        EXPECT_EQ(engine::ShaderGlobals::GetGlobalTexture("_CharacterShadowmapTexture"),
                  pass().m_EmptyCharacterShadowmapTexture)
            << c.what;
        EXPECT_EQ(pass().m_EmptyCharacterShadowmapTexture->width(), 1);
        // With the identity matrix no values from a light that is gone stay in use.
        EXPECT_EQ(pass().m_CharacterShadowMatrice, Matrix4x4::identity) << c.what;
    }
    // With a sun the real map takes over.
    Sun();
    Frame();
    EXPECT_FALSE(pass().m_CreateEmptyShadowmap);
    EXPECT_EQ(engine::ShaderGlobals::GetGlobalTexture("_CharacterShadowmapTexture"), pass().m_CharacterShadowmapTexture);
}

TEST_F(CharacterShadowTest, TheBoxJoinsTheActorsNearTheViewAndSpansTwiceTheRadiusAroundItsCentre) {
    engine::Light* sun = Sun();
    Actor("Left", {-1, 0, 0});
    Actor("Right", {3, 0, 0});
    // At the actors' depth the view reaches about 5.8 to each side: a radius-5 cube around x = 9 still touches
    // it, one around x = 25 does not, nor one behind the camera.
    Actor("Edge", {9, 0, 0});
    Actor("Away", {25, 0, 0});
    Actor("Behind", {0, 0, -30});
    Frame();
    const CharacterShadowPass& p = pass();
    // The joined box of Left, Right and Edge runs from x = -1.5 to 9.5: its centre is x = 4.
    const Vector3 centre{4, 0, 0};
    // Projection times view takes a world point to the light's clip space, where the box runs from
    // -1 to 1 on each axis and its centre is 0.
    const Matrix4x4 vp = p.m_ProjectionMatrix * p.m_ViewMatrix;
    const Vector3 c = vp.MultiplyPoint(centre);
    EXPECT_NEAR(c.x, 0, 1e-4f);
    EXPECT_NEAR(c.y, 0, 1e-4f);
    EXPECT_NEAR(c.z, 0, 1e-4f) << "the centre is half-way between near and far";
    // One radius along the light's right, up and forward reaches the box's sides.
    const Vector3 right = sun->gameObject()->transform()->right(), up = sun->gameObject()->transform()->up(),
                  fwd = sun->gameObject()->transform()->forward();
    EXPECT_NEAR(vp.MultiplyPoint(centre + right * 5).x, 1, 1e-4f);
    EXPECT_NEAR(vp.MultiplyPoint(centre + up * 5).y, 1, 1e-4f);
    // The absolute value leaves open which end of the depth range is which; the matrix test
    // settles that direction.
    EXPECT_NEAR(std::abs(vp.MultiplyPoint(centre + fwd * 5).z), 1, 1e-4f);

    // However large the casters are, the box stays 2 x radius wide.
    Actor("Giant", {4, 0, 0}, {40, 40, 40});
    settings->ShadowRadius.Override(2);
    Frame();
    // The scale is one over the radius: with 2 it is 0.5, so a width of 4 fills the range from -1
    // to 1. The depth scale is negative because the view matrix mirrors z.
    EXPECT_NEAR(pass().m_ProjectionMatrix(0, 0), 1.0f / 2, 1e-6f);
    EXPECT_NEAR(pass().m_ProjectionMatrix(1, 1), 1.0f / 2, 1e-6f);
    EXPECT_NEAR(pass().m_ProjectionMatrix(2, 2), -1.0f / 2, 1e-6f);
    EXPECT_NEAR((pass().m_ProjectionMatrix * pass().m_ViewMatrix).MultiplyPoint(centre).x, 0, 1e-4f);
}

TEST_F(CharacterShadowTest, WithoutVisibleActorsTheBoxSitsAtTheOrigin) {
    Sun();
    // The cube around x = 40 begins at 35, far outside the view. The light is still valid, so a
    // real map is drawn around the origin instead of the stand-by one being bound.
    Actor("Away", {40, 0, 0});
    Frame();
    const Vector3 c = (pass().m_ProjectionMatrix * pass().m_ViewMatrix).MultiplyPoint({0, 0, 0});
    EXPECT_NEAR(c.x, 0, 1e-4f);
    EXPECT_NEAR(c.y, 0, 1e-4f);
    EXPECT_NEAR(c.z, 0, 1e-4f);
}

TEST_F(CharacterShadowTest, ChangingTheResolutionRemakesTheMapOnce) {
    Sun();
    Actor("Hero", {0, 0, 0});
    Frame();
    // Holding the first map keeps its address taken, so the later comparison cannot be fooled by a
    // new map placed at the same address.
    const std::shared_ptr<engine::RenderTexture> first = pass().m_CharacterShadowmapTexture;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 1024);
    EXPECT_EQ(first->height(), 1024);
    EXPECT_EQ(first->format(), engine::RenderTextureFormat::Shadowmap);
    EXPECT_EQ(first->depth(), CharacterShadowPass::k_ShadowmapBufferBits);
    const auto empty = pass().m_EmptyCharacterShadowmapTexture;
    Frame();
    EXPECT_EQ(pass().m_CharacterShadowmapTexture, first) << "the same size keeps the map";
    settings->CharacterShadowmapResolution.Override(2048);
    Frame();
    const std::shared_ptr<engine::RenderTexture> second = pass().m_CharacterShadowmapTexture;
    EXPECT_NE(second, first);
    EXPECT_EQ(second->width(), 2048);
    // One more frame at the new size: a pass that compared against an outdated size would build
    // another map each frame.
    Frame();
    EXPECT_EQ(pass().m_CharacterShadowmapTexture, second);
    EXPECT_EQ(pass().m_EmptyCharacterShadowmapTexture, empty) << "the stand-by map is made once";
    ExpectNear(Global("_CharacterShadowmapSize"), {1.0f / 2048, 1.0f / 2048, 2048, 2048}, "size");
}

TEST_F(CharacterShadowTest, WorldToShadowMatchesTheMatrixWorkedOutByHandWithAndWithoutReversedDepth) {
    engine::Light* sun = Sun({0, 10, 0}, {50, 30, 0});
    sun->SetShadowStrength(0.8f);
    // With no actors the box centre is known exactly, so the matrices can be worked out from the
    // light alone.
    Frame();  // no actors: the box is at the origin
    // The light's axes for a turn of 50 about x, then 30 about y (left-handed).
    const float a = 50 * kPi / 180, b = 30 * kPi / 180;
    // These are the world x, y and z axes turned first about x and then about y. They are written
    // out in full so that the expected values do not depend on the engine's own quaternion code.
    const Vector3 right{std::cos(b), 0, -std::sin(b)};
    const Vector3 up{std::sin(a) * std::sin(b), std::cos(a), std::sin(a) * std::cos(b)};
    const Vector3 fwd{std::cos(a) * std::sin(b), -std::sin(a), std::cos(a) * std::cos(b)};
    const Vector3 pos{0, 10, 0};
    auto dot = [](Vector3 u, Vector3 v) { return u.x * v.x + u.y * v.y + u.z * v.z; };
    // View: the light's axes as rows, z mirrored, then moved by minus the position.
    Matrix4x4 view = Matrix4x4::identity;
    // Each row projects a point on one axis and subtracts the light's own position along it. In
    // the third row both parts change sign, because view space looks down -z.
    view.SetRow(0, {right.x, right.y, right.z, -dot(right, pos)});
    view.SetRow(1, {up.x, up.y, up.z, -dot(up, pos)});
    view.SetRow(2, {-fwd.x, -fwd.y, -fwd.z, dot(fwd, pos)});
    // The origin in the light's space, and the orthographic box of radius 5 around it.
    const Vector3 c{-dot(right, pos), -dot(up, pos), -dot(fwd, pos)};
    const float r = 5;
    Matrix4x4 proj = Matrix4x4::identity;
    proj(0, 0) = 1 / r;
    proj(0, 3) = -c.x / r;
    proj(1, 1) = 1 / r;
    proj(1, 3) = -c.y / r;
    // The mirrored view z makes the result (distance - 7.66) / 5. The near side at distance 2.66
    // gives -1, the origin 0 and the far side at 12.66 gives 1.
    proj(2, 2) = -1 / r;
    proj(2, 3) = -c.z / r;
    Matrix4x4 bias = Matrix4x4::identity;
    // Moves the clip range -1..1 to the 0..1 that texture lookups and depth compares use: x * 0.5
    // + 0.5.
    for (int i = 0; i < 3; ++i) bias(i, i) = 0.5f, bias(i, 3) = 0.5f;
    // On reversed depth the z row is negated before the bias is applied, so the near side ends at
    // 1 and the far side at 0. Negating after the bias would give values from -1 to 0.
    Matrix4x4 reversed = proj;
    for (int k = 0; k < 4; ++k) reversed(2, k) = -reversed(2, k);

    ExpectNear(pass().m_ViewMatrix, view, "view");
    ExpectNear(pass().m_ProjectionMatrix, proj, "projection");
    // Both depth conventions are checked through the static function with the flag passed in,
    // since the pass itself can show just the one its platform uses.
    ExpectNear(CharacterShadowPass::GetShadowTransform(proj, view, false), bias * proj * view, "plain depth");
    ExpectNear(CharacterShadowPass::GetShadowTransform(proj, view, true), bias * reversed * view, "reversed depth");
    // The expected matrices below use the reversed form, so they mean something only while the
    // platform reports it. The test stops here if it does not.
    ASSERT_TRUE(engine::GraphicsPlatform::usesReversedZBuffer());
    ExpectNear(pass().m_CharacterShadowMatrice, bias * reversed * view, "the pass");
    ExpectNear(engine::ShaderGlobals::GetGlobalMatrix("_CharacterWordToShadow"), bias * reversed * view, "published");
    // The origin lands in the middle of the map; the light's own depth axis runs along its forward direction.
    const Vector3 mid = pass().m_CharacterShadowMatrice.MultiplyPoint({0, 0, 0});
    EXPECT_NEAR(mid.x, 0.5f, 1e-4f);
    EXPECT_NEAR(mid.y, 0.5f, 1e-4f);
    EXPECT_NEAR(mid.z, 0.5f, 1e-4f);
    // One unit farther along the light is 1 / 5 in clip depth, negated and halved: 0.5 - 0.1 =
    // 0.4, which is below the 0.5 of the origin.
    EXPECT_LT(pass().m_CharacterShadowMatrice.MultiplyPoint(fwd).z, mid.z) << "reversed: farther is smaller";
    // The light's strength and the setting's are multiplied: 0.8 * 0.55 = 0.44.
    ExpectNear(Global("_CharacterShadowParams"), {0.8f * 0.55f, 0, 0, 0}, "params");
}

TEST_F(CharacterShadowTest, TheRenderLogShowsTheCasterDrawOfTheCharacterLayerWithItsBiasViewportAndMatrices) {
    Sun();
    QuorlActorCtrl* hero = Actor("Hero", {0, 0, 0});
    // Not drawn: a caster shader on another layer, and a character without the caster pass.
    auto* prop = engine::GameObject::Create("Prop");
    // The prop keeps the default layer, so the layer mask alone excludes it, while Flat is on the
    // right layer and is excluded by its missing caster tag. Between them they test both filters.
    prop->AddComponent<engine::SkinnedMeshRenderer>()->SetSharedMaterial(caster);
    QuorlActorCtrl* flat = Actor("Flat", {1, 0, 0});
    flat->GetComponent<engine::SkinnedMeshRenderer>()->SetSharedMaterial(plain);
    // A size other than the default, so that the viewport in the log has to come from the setting.
    settings->CharacterShadowmapResolution.Override(512);
    Frame();

    std::vector<std::string> ops;
    std::vector<int32_t> drawn;
    for (const auto& e : ShadowEntries()) {
        EXPECT_EQ(e.event, engine::RenderPassEvent::BeforeRenderingShadows);
        // Of the global setters just the name before the first space is kept. Their values are
        // floats whose printed form is awkward to match, and they are compared with a tolerance
        // further down.
        if (e.op == "SetGlobalVector" || e.op == "SetGlobalMatrix" || e.op == "SetGlobalTexture")
            ops.push_back(e.op + " " + e.args.substr(0, e.args.find(' ')));
        else ops.push_back(e.op + (e.args.empty() ? "" : " " + e.args));
        if (e.op == "DrawRenderers") drawn = e.drawn;
    }
    const std::string layers = std::to_string(kCharacterMask);
    // The order matters. The depth bias and viewport must be set before the draw, and the bias
    // goes back to zero after it so that it does not affect later passes. The texture is published
    // last, once the map is complete.
    const std::vector<std::string> expected = {
        "ClearRenderTarget depth color (0, 0, 0, 1)",
        "EnableShaderKeyword _CHARACTER_LIGHT_SHADOWS",
        "BeginSample Character Shadowmap",
        "SetGlobalVector _WorldSpaceCameraPos",
        "SetGlobalDepthBias 1 2.5",
        "SetViewport (0, 0, 512, 512)",
        "SetViewProjectionMatrices",
        "DrawRenderers queue 0..2500 layers " + layers + " tags CharacterShadowCaster",
        "DisableScissorRect",
        "SetGlobalDepthBias 0 0",
        "SetGlobalMatrix _CharacterWordToShadow",
        "SetGlobalVector _CharacterShadowParams",
        "SetGlobalVector _CharacterShadowmapSize",
        "EndSample Character Shadowmap",
        "SetGlobalTexture _CharacterShadowmapTexture",
    };
    // Calling front() on an empty vector is undefined, so the test has to stop here if the pass
    // logged nothing.
    ASSERT_FALSE(ops.empty());
    // The clear's wording is the engine's; only its colour is checked here.
    EXPECT_EQ(ops.front().rfind("ClearRenderTarget", 0), 0u);
    EXPECT_NE(ops.front().find("(0, 0, 0, 1)"), std::string::npos) << ops.front();
    // Replaced by the expected text after its own checks, so the single comparison below still
    // covers the number and order of all the operations.
    ops.front() = expected.front();
    EXPECT_EQ(ops, expected);
    // One id in the list proves both exclusions at once: neither the prop nor Flat was drawn.
    EXPECT_EQ(drawn, std::vector<int32_t>{hero->GetComponent<engine::SkinnedMeshRenderer>()->GetInstanceID()});
    // Read after the frame, the matrix globals still hold what the pass set, so they show which
    // matrices the casters were drawn with.
    ExpectNear(engine::ShaderGlobals::GetGlobalMatrix("unity_MatrixV"), pass().m_ViewMatrix, "light view");
    ExpectNear(engine::ShaderGlobals::GetGlobalMatrix("glstate_matrix_projection"), pass().m_ProjectionMatrix,
               "light projection");
    ExpectNear(Global("_WorldSpaceCameraPos"), {0, 0, -10, 0}, "camera position");
    // The pass renders before the pipeline's own shadows.
    bool seenPass = false, shadowsAfter = false;
    for (const auto& e : engine::RenderLog::entries()) {
        if (e.camera != "Main") continue;
        if (e.pass == "Character Shadowmap") seenPass = true;
        // Takes over whether the pass has been seen by the time the Shadows step comes. If the
        // pass ran later, this would stay false even though both appear in the log.
        if (e.op == "Step" && e.pass == "Shadows") shadowsAfter = seenPass;
    }
    EXPECT_TRUE(shadowsAfter);
}

TEST_F(CharacterShadowTest, ActorsAreListedOnceNeverWhileDisabledAndGoneOnesAreCleanedWhenRead) {
    Sun();
    QuorlActorCtrl* a = Actor("A", {0, 0, 0});
    QuorlActorCtrl* b = Actor("B", {1, 0, 0});
    Frame();
    // The actors offer themselves again while they run, so a second frame would reveal a list that
    // takes duplicates.
    Frame();
    EXPECT_EQ(feature->Characters(), (std::vector<QuorlActorCtrl*>{a, b}));
    EXPECT_EQ(feature->ListedCount(), 2u);
    b->SetEnabled(false);
    Frame();
    EXPECT_EQ(feature->ListedCount(), 1u) << "a disabled actor leaves the list and does not come back";
    // A direct request to add the disabled actor is refused too, so the rule sits in the list
    // itself and does not depend on the caller.
    feature->UpdateCharacterList(b, true);
    EXPECT_EQ(feature->ListedCount(), 1u);
    b->SetEnabled(true);
    Frame();
    EXPECT_EQ(feature->Characters(), (std::vector<QuorlActorCtrl*>{a, b})) << "enabled again, it enrols again";
    engine::Object::DestroyImmediate(a->gameObject());
    // The destroyed actor's entry is still counted, because entries are cleaned when a camera
    // reads the list and no frame has run yet. From here on the pointer a must not be followed.
    EXPECT_EQ(feature->ListedCount(), 2u);
    Frame();
    EXPECT_EQ(feature->Characters(), std::vector<QuorlActorCtrl*>{b});
    EXPECT_EQ(feature->ListedCount(), 1u) << "the destroyed one is cleaned out when the camera reads the list";
    // A new actor may reuse the old one's address; it is listed once all the same.
    QuorlActorCtrl* c = Actor("C", {2, 0, 0});
    Frame();
    // Again two frames, so that an actor sitting at a reused address is neither taken for the old
    // one and left out nor listed twice.
    Frame();
    EXPECT_EQ(feature->ListedCount(), 2u);
    EXPECT_EQ(feature->Characters(), (std::vector<QuorlActorCtrl*>{b, c}));
}

TEST_F(CharacterShadowTest, DisposalReleasesBothMapsAndCreationComesFromTheRendererAsset) {
    Sun();
    Actor("Hero", {0, 0, 0});
    Frame();
    // Weak pointers do not keep the maps alive, so they show whether someone else still does.
    std::weak_ptr<engine::RenderTexture> map = pass().m_CharacterShadowmapTexture, empty = pass().m_EmptyCharacterShadowmapTexture;
    ASSERT_TRUE(map.lock());
    // This copy holds the features past the point where the pipeline drops them. Without it the
    // pass() calls below would read freed memory.
    const auto kept = engine::RenderPipeline::Instance().features();  // the pass is read after disposal
    engine::RenderPipeline::Instance().SetRendererAsset(nullptr);
    EXPECT_FALSE(pass().m_CharacterShadowmapTexture);
    EXPECT_FALSE(pass().m_EmptyCharacterShadowmapTexture);
    // The shader globals may still hold a map after disposal. That is allowed, but its memory must
    // have been released, so a map that survives has to report itself as not created.
    for (const auto& w : {map, empty})
        if (auto held = w.lock()) {
            EXPECT_FALSE(held->IsCreated()) << "released where the shaders still hold it";
        }

    ASSERT_TRUE(ClientRenderer::Install()) << testing::PrintToString(log->Messages());
    auto* made = engine::RenderPipeline::Instance().GetFeature<CharacterShadowRendererFeature>();
    ASSERT_TRUE(made);
    EXPECT_EQ(CharacterShadowRendererFeature::Instance(), made);
    EXPECT_TRUE(made->Enabled);
    ASSERT_TRUE(made->characterShadowPass);
    EXPECT_TRUE(made->characterShadowPass->m_EmptyCharacterShadowmapTexture) << "the stand-by map is made with the pass";
    // The fixture's pointer still names the disposed feature, so it is moved to the new one before
    // pass() is used again. The volume and its settings stayed in place, which is why the next
    // frame draws a real map.
    feature = made;
    Frame();
    EXPECT_TRUE(KeywordOn());
    EXPECT_TRUE(made->characterShadowPass->m_CharacterShadowmapTexture);
    EXPECT_FALSE(log->HasPart("unknown renderer feature"));
}

TEST_F(CharacterShadowTest, BadSettingsStandByOrAreKeptInRangeWithAWarning) {
    Sun();
    Actor("Hero", {0, 0, 0});
    // The projection scales by 1 / radius, so 0 would fill the matrices with infinities. The pass
    // binds the stand-by map instead and logs a warning that names the setting.
    settings->ShadowRadius.Override(0);
    Frame();
    EXPECT_TRUE(pass().m_CreateEmptyShadowmap) << "no box fits a radius of 0";
    EXPECT_TRUE(log->HasPart("ShadowRadius"));
    // NAN needs its own case, since a check written as radius <= 0 does not catch it.
    settings->ShadowRadius.Override(NAN);
    Frame();
    EXPECT_TRUE(pass().m_CreateEmptyShadowmap);
    settings->ShadowRadius.Override(5);
    // A bad resolution can be brought into range, unlike a bad radius, so the pass goes on with a
    // real map: -3 becomes 1, and 1 << 20 becomes kMaxResolution.
    settings->CharacterShadowmapResolution.Override(-3);
    Frame();
    EXPECT_FALSE(pass().m_CreateEmptyShadowmap);
    EXPECT_EQ(pass().m_CharacterShadowmapTexture->width(), 1);
    settings->CharacterShadowmapResolution.Override(1 << 20);
    Frame();
    EXPECT_EQ(pass().m_CharacterShadowmapTexture->width(), CharacterShadowPass::kMaxResolution);
    EXPECT_TRUE(log->HasPart("CharacterShadowmapResolution"));
    // One infinite or undefined element here would spread to each shadow lookup, so the whole
    // matrix is checked after the bad values have been through.
    for (float v : pass().m_CharacterShadowMatrice.m) EXPECT_TRUE(std::isfinite(v));
}

TEST(ShadowUtilsTest, TheLightCameraIsFittedAroundTheBoxAndStepsBackForWhatIsBehindIt) {
    // This test uses no fixture, so it resets the frame loop itself, here and at the end, to keep
    // its objects away from other tests.
    engine::FrameLoop::Instance().Reset();
    engine::ScopedLogCapture log;
    auto* go = engine::GameObject::Create("LightCam");
    auto* cam = go->AddComponent<engine::Camera>();
    using Assets::Script::Utils::ShadowUtils;
    // A box 4 wide, 2 high and 6 deep: half of it lies behind its centre, so the camera steps back 3.
    ShadowUtils::SetLightCamera(engine::Bounds({1, 2, 3}, {4, 2, 6}), cam);
    EXPECT_TRUE(cam->orthographic());
    const Vector3 p = go->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 0, 1e-5f);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 1);
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    EXPECT_FLOAT_EQ(cam->nearClipPlane(), 0);
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 6);

    // Turned a quarter about y, the box's depth is its width.
    go->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    ShadowUtils::SetLightCamera(engine::Bounds({0, 0, 0}, {4, 2, 6}), cam);
    EXPECT_NEAR(go->transform()->position().x, -2, 1e-4f);
    EXPECT_NEAR(cam->aspect(), 3, 1e-4f);
    EXPECT_NEAR(cam->farClipPlane(), 4, 1e-4f);

    // A flat box: no height and no depth.
    go->transform()->SetRotation(engine::Quaternion::identity);
    // With no height the aspect would divide by 0, and with no depth the far plane would fall on
    // the near one. The fit falls back to a size and aspect of 1 and a far plane of 0.1, which
    // keeps the projection usable.
    ShadowUtils::SetLightCamera(engine::Bounds({5, 0, 0}, {2, 0, 0}), cam);
    EXPECT_NEAR(go->transform()->position().x, 5, 1e-5f) << "nothing behind it: no step back";
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 1);
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 0.1f);
    ShadowUtils::SetLightCamera(engine::Bounds(), nullptr);  // no camera: nothing
    engine::FrameLoop::Instance().Reset();
}

}  // namespace
}  // namespace krel::test
