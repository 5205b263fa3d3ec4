// Scene effects on the virtual clock: the model fade's overlay, outline switch and timed fade; walls between the
// camera and the battle actors hidden or stippled frame by frame; the ambient-light override; animator-driven area
// effects with their template fields; the town's hologram material.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/scene/Effects/AreaEffectConfigObj.h"
#include "client/scene/Effects/EnvLightingUpdater.h"
#include "client/scene/Effects/GameTownShaderControl.h"
#include "client/scene/Effects/HideOcclusionCtrl.h"
#include "client/scene/Effects/ModelFade.h"
#include "client/scene/Effects/SceneEffectComponents.h"
#include "engine/animation/Animator.h"
#include "engine/content/RuntimeAnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateReader.h"
#include "engine/ui/Renderers.h"
#include "tests/support/EngineFixture.h"

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Material;
using engine::Vector3;
using MatPtr = std::shared_ptr<Material>;

// Steps the scene-effect components through frames and reads back what they leave on renderers,
// shader globals, render settings and animators. Child and the static helpers of the base fixture
// build small object trees with materials, and the derived fixtures put together a model or a
// camera with two walls before a test body runs. Where a component works from its fields as soon
// as it is enabled, the object is built inactive, filled in, then activated. Shader globals,
// render settings and the fade's property block are static, so the base fixture resets them before
// a test creates its components.
GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

class SceneEffectsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterSceneEffectComponents();
        engine::ShaderGlobals::ResetForTests();
        engine::RenderSettings::ResetForTests();
        ModelFade::GetMaterialPropertyBlock().Clear();
    }
    void TearDown() override {
        engine::ShaderGlobals::ResetForTests();
        engine::RenderSettings::ResetForTests();
        EngineFixture::TearDown();
    }
    static MatPtr Mat(const std::string& name, engine::Color color = engine::Color(0, 0, 0, 1)) {
        MatPtr m = Material::Create("Test/Lit");
        m->SetName(name);
        m->SetColor(ModelFade::kColor, color);
        return m;
    }
    // The renderer holds shared handles, so two renderers given the same MatPtr point at one
    // material, and comparing material lists in the tests compares identity, not colour or name.
    static engine::SkinnedMeshRenderer* Skin(GameObject* go, std::vector<MatPtr> mats) {
        auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
        r->SetSharedMaterials(std::move(mats));
        return r;
    }
};

// --- the model fade ---

class ModelFadeTest : public SceneEffectsTest {
protected:
    // The model stays inactive until its parts and filter are in place. ModelFade switches the
    // outline off on being enabled, so with an active model Face would be touched before its name
    // was in the filter.
    void SetUp() override {
        SceneEffectsTest::SetUp();
        model = GameObject::Create("Model");
        model->SetActive(false);
        body = Skin(Child(model, "Body"), {skin});
        face = Skin(Child(model, "Face"), {skin});
        bare = Skin(Child(model, "Bare"), {});
        fade = model->AddComponent<ModelFade>();
        fade->AddFilter("Face");
        fade->AddFilter("Face");
        model->SetActive(true);
    }
    // Gives null unless Body has exactly two materials, so a missing overlay and a stacked second
    // one both fail the comparison with the component's copy.
    MatPtr Overlay() const {
        const auto& mats = body->sharedMaterials();
        return mats.size() == 2 ? mats[1] : nullptr;
    }
    // Needs SetMaterial to have run, and must not be called after an auto-destroying fade has
    // ended: fade is a raw pointer and the component is gone by then.
    float Alpha() const { return fade->blackMaterial->GetColor(ModelFade::kColor).a; }

    // Member initialisers run when the fixture is constructed, before SetUp, so creating these
    // materials cannot rely on anything SetUp prepares.
    MatPtr skin = Mat("Skin");
    MatPtr black = Mat("Black", engine::Color(0.2f, 0.3f, 0.4f, 1));
    GameObject* model = nullptr;
    engine::SkinnedMeshRenderer *body = nullptr, *face = nullptr, *bare = nullptr;
    ModelFade* fade = nullptr;
};

TEST_F(ModelFadeTest, TheOverlayCopyGoesOnUnfilteredMeshesAndAFadeWithoutTimeSetsTheAlphaAtOnce) {
    EXPECT_EQ(fade->filter, std::vector<std::string>{"Face"}) << "a name is added once";
    fade->SetMaterial(black);
    ASSERT_TRUE(fade->blackMaterial);
    EXPECT_NE(fade->blackMaterial, black) << "the component's own copy";
    EXPECT_EQ(Overlay(), fade->blackMaterial);
    EXPECT_EQ(face->sharedMaterials(), std::vector<MatPtr>{skin}) << "filtered";
    EXPECT_TRUE(bare->sharedMaterials().empty()) << "a mesh without materials gets none";

    fade->PlayAni(0.3f, 0, 0);
    const engine::Color c = fade->blackMaterial->GetColor(ModelFade::kColor);
    EXPECT_FLOAT_EQ(c.a, 0.3f);
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.4f);
    EXPECT_FLOAT_EQ(black->GetColor(ModelFade::kColor).a, 1) << "the original is untouched";
    // A Ref turns false when its object is destroyed, which a raw pointer cannot show. The 2 s
    // that follow give a wrongly started fade time to remove the component.
    engine::Ref<ModelFade> held(fade);
    Step(0.5, 4);
    EXPECT_TRUE(held) << "no fade ran, so nothing ended it";
    EXPECT_FLOAT_EQ(Alpha(), 0.3f);
}

TEST_F(ModelFadeTest, AOneSecondFadeRunsOnScaledTimeAndRemovesItselfOnTheFrameThatReachesTheEnd) {
    fade->SetMaterial(black);
    // This frame passes before the fade starts and must not count: the first frame afterwards
    // gives 0.75, where counting it would give 0.5.
    Step(0.25);
    fade->PlayAni(0, 1, 5);  // the delay is not used
    engine::Ref<ModelFade> held(fade);
    std::vector<float> alphas;
    // The alpha falls in a straight line from 1 to 0 over 1 s, so 0.25 s gives 1 - 0.25 = 0.75.
    for (int i = 0; i < 3; ++i) {
        Step(0.25);
        alphas.push_back(Alpha());
    }
    EXPECT_NEAR(alphas[0], 0.75f, 1e-5f);
    EXPECT_NEAR(alphas[1], 0.5f, 1e-5f);
    EXPECT_NEAR(alphas[2], 0.25f, 1e-5f);
    ASSERT_TRUE(held);
    // A weak pointer, because a shared one would keep the copy alive itself. It expires once both
    // the component and the renderers have let go.
    std::weak_ptr<Material> copy = fade->blackMaterial;
    // The fourth quarter second. 0.25 is exact in binary, so the sum is exactly 1 and rounding
    // cannot push the end to a fifth frame.
    Step(0.25);
    EXPECT_FALSE(held) << "destroyed on the frame that reaches 1 s";
    EXPECT_EQ(body->sharedMaterials(), std::vector<MatPtr>{skin}) << "the overlay is off the model";
    EXPECT_TRUE(copy.expired()) << "and the copy is gone";
    EXPECT_FALSE(body->HasPropertyBlock()) << "the outline is back";
}

TEST_F(ModelFadeTest, WithoutAutoDestroyTheFadeEndsAndTheComponentStaysAndANewFadeStartsFromTheCurrentAlpha) {
    fade->SetMaterial(black);
    fade->isAutoDestroy = false;
    fade->PlayAni(0.5f, 0.5f, 0);
    // The fade lasts two of these frames; the third shows that the alpha then holds and that the
    // finished fade has zeroed its times.
    Step(0.25, 3);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(fade->aniTime, 0);
    EXPECT_FLOAT_EQ(fade->curTime, 0);
    fade->PlayAni(1, 1, 0);
    EXPECT_FLOAT_EQ(fade->startAlpha, 0.5f);
    // The offset is start minus target: 0.5 - 1 = -0.5. The alpha is start minus offset times
    // progress, so halfway through it is 0.5 + 0.5 * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(fade->offsetAlpha, -0.5f);
    Step(0.5);
    EXPECT_NEAR(Alpha(), 0.75f, 1e-5f);
    // The argument is a position in the fade, not an alpha: 0 puts back the start alpha of 0.5.
    fade->SetCurAniValue(0);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
}

// The outline is switched through a property block on the renderer, not through the material, so
// disabling the component brings it back by taking the block away.
TEST_F(ModelFadeTest, TheOutlineIsOffWhileEnabledExceptOnFilteredMeshesAndRemoveMaterialIgnoresTheFilter) {
    ASSERT_TRUE(body->HasPropertyBlock());
    EXPECT_FLOAT_EQ(body->EffectiveFloat(engine::ShaderProperties::PropertyToID(ModelFade::kOutlineWidth)), 0);
    EXPECT_FALSE(face->HasPropertyBlock());
    fade->SetEnabled(false);
    EXPECT_FALSE(body->HasPropertyBlock());

    // Filtered meshes still lose a material that RemoveMaterial names, wherever it was.
    MatPtr extra = Mat("Extra");
    // Two copies side by side would leave one behind if removal skipped the entry after a hit; on
    // Body the material sits in front instead.
    face->SetSharedMaterials({skin, extra, extra});
    body->SetSharedMaterials({extra, skin});
    fade->RemoveMaterial(extra);
    EXPECT_EQ(face->sharedMaterials(), std::vector<MatPtr>{skin});
    EXPECT_EQ(body->sharedMaterials(), std::vector<MatPtr>{skin});
    fade->RemoveMaterial(nullptr);
}

TEST_F(ModelFadeTest, ASecondOverlayReplacesTheFirstAndMissingMaterialsAreRefusedWithAWarning) {
    fade->SetMaterial(black);
    std::weak_ptr<Material> first = fade->blackMaterial;
    fade->SetMaterial(Mat("Red", engine::Color(1, 0, 0, 1)));
    EXPECT_TRUE(first.expired()) << "the earlier copy is off the model and destroyed";
    ASSERT_EQ(body->sharedMaterials().size(), 2u);
    EXPECT_EQ(Overlay()->name(), "Red");

    // A component that never received a material. Its calls are refused, and aniTime staying 0
    // shows that the duration of 1 was not kept, so the frames at the end have no fade to run.
    ModelFade* other = GameObject::Create("Other")->AddComponent<ModelFade>();
    other->PlayAni(0.5f, 1, 0);
    other->SetMaterial(nullptr);
    other->AddMaterial(nullptr);
    other->PlayAni(NAN, 1, 0);
    EXPECT_TRUE(log->HasPart("[ModelFade]"));
    EXPECT_FLOAT_EQ(other->aniTime, 0);
    Step(1, 2);
}

// --- hiding and stippling what is in the way ---

class HideOcclusionTest : public SceneEffectsTest {
protected:
    // Along z the camera sits at -10, Glass at -7, Wall at -5 and the actor at 0. The walls reach
    // 3 units to the sides while rays between the camera and a unit cube stay within 0.5, so all
    // of them cross both walls.
    void SetUp() override {
        SceneEffectsTest::SetUp();
        // Fetched before the camera component is added, because that component looks the root up
        // when it is enabled.
        root = KrelGame::QuorlBattleEngine::GetActorRoot();
        actor = Child(root, "Actor");
        actor->AddComponent<engine::BoxCollider>();  // a unit cube at the origin
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 0, -10});
        ctrl = cam->AddComponent<HideOcclusionCtrl>();
        wall = Wall("Wall", -5, true);
        glass = Wall("Glass", -7, false);
    }
    // The collider is what a ray hits and the renderer is what gets hidden or stippled, so a wall
    // needs both. The walls share wallMat, so a keyword set on the shared material would show on
    // both.
    engine::MeshRenderer* Wall(const char* name, float z, bool tagged) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({0, 0, z});
        go->AddComponent<engine::BoxCollider>()->SetSize({6, 6, 0.2f});
        if (tagged) go->SetTag(HideOcclusionCtrl::kHideTag);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(wallMat);
        return r;
    }
    static bool Stippled(engine::Renderer* r) {
        for (const MatPtr& m : r->sharedMaterials())
            if (m && m->IsKeywordEnabled(HideOcclusionCtrl::kStippleKeyword)) return true;
        return false;
    }
    MatPtr wallMat = Mat("Wall");
    GameObject* root = nullptr;
    GameObject* actor = nullptr;
    HideOcclusionCtrl* ctrl = nullptr;
    engine::MeshRenderer *wall = nullptr, *glass = nullptr;
};

TEST_F(HideOcclusionTest, EnablingPublishesTheStippleValuesAndFindsTheActorRoot) {
    EXPECT_EQ(ctrl->actorRoot.Get(), root);
    const engine::Matrix4x4 m = engine::ShaderGlobals::GetGlobalMatrix("_StippleMatrix");
    // The numbers 1 to 16 each occur once and are divided by 17, which keeps the values strictly
    // between 0 and 1: 1/17 is about 0.06 and 16/17 about 0.94. Against the alpha of 0.5, 8/17 =
    // 0.47 lies below and 9/17 = 0.53 above, so half of them fall on either side.
    const float rows[4][4] = {{1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m(r, c), rows[r][c] / 17) << r << ", " << c;
    EXPECT_EQ(engine::ShaderGlobals::GetGlobalMatrix("_StippleRowAccess"), engine::Matrix4x4::identity);
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalFloat("_StippleAlpha"), 0.5f);
}

TEST_F(HideOcclusionTest, ATaggedWallIsHiddenWhileHitAndAnUntaggedOneStippledOnItsOwnMaterial) {
    Step();
    EXPECT_FALSE(wall->enabled()) << "tagged: hidden";
    EXPECT_TRUE(glass->enabled());
    EXPECT_TRUE(Stippled(glass)) << "untagged: the stipple keyword";
    EXPECT_TRUE(glass->OwnsInstance(glass->sharedMaterial().get())) << "on its own material";
    EXPECT_FALSE(wallMat->IsKeywordEnabled(HideOcclusionCtrl::kStippleKeyword)) << "the shared one is untouched";
    EXPECT_EQ(ctrl->corners.size(), 13u);
    // Every ray crosses both walls: each renderer joins the list once per hit.
    EXPECT_EQ(ctrl->lastHitRenderers.size(), 26u);
    // Hiding turns off the renderer and leaves the collider, so the wall is hit again on the next
    // frame. Otherwise it would flicker between hidden and shown.
    Step();
    EXPECT_FALSE(wall->enabled()) << "still in the way";
    EXPECT_TRUE(Stippled(glass));

    // Out of the way: shown again on the first frame without a hit.
    wall->transform()->SetPosition({50, 0, -5});
    glass->transform()->SetPosition({-50, 0, -7});
    Step();
    EXPECT_TRUE(wall->enabled());
    EXPECT_FALSE(Stippled(glass));
    EXPECT_TRUE(ctrl->lastHitRenderers.empty());
}

TEST_F(HideOcclusionTest, ThirteenPointsPerActiveColliderAndChangesFollowTheTag) {
    GameObject* second = Child(actor, "Second");
    second->transform()->SetPosition({2, 0, 0});
    second->AddComponent<engine::BoxCollider>()->SetSize({2, 4, 2});
    GameObject* off = Child(actor, "Off");
    off->AddComponent<engine::BoxCollider>();
    // Neither a collider on an inactive object nor a disabled one adds points: two live boxes
    // times 13 gives the 26 below.
    off->SetActive(false);
    Child(actor, "Disabled")->AddComponent<engine::BoxCollider>()->SetEnabled(false);
    Step();
    ASSERT_EQ(ctrl->corners.size(), 26u);
    // The second box: centre, 8 corners, 4 points around its middle.
    std::vector<Vector3> expected = {{2, 0, 0}};
    for (float x : {1.0f, 3.0f})
        for (float y : {-2.0f, 2.0f})
            for (float z : {-1.0f, 1.0f}) expected.push_back({x, y, z});
    for (float x : {1.0f, 3.0f})
        for (float z : {-1.0f, 1.0f}) expected.push_back({x, 0, z});
    // Skips the 13 points of the actor's own cube. Points are stored collider by collider, with
    // the parent's box ahead of the child's.
    std::vector<Vector3> got(ctrl->corners.begin() + 13, ctrl->corners.end());
    auto less = [](Vector3 a, Vector3 b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        return a.z < b.z;
    };
    std::sort(expected.begin(), expected.end(), less);
    std::sort(got.begin(), got.end(), less);
    EXPECT_EQ(got, expected);

    // The tag changes between frames: the hidden wall comes back stippled, the stippled one goes hidden.
    wall->gameObject()->SetTag("Untagged");
    // Undoing last frame's change has to go by what was done, not by the present tag: Wall is now
    // untagged, and clearing a stipple it never had would leave its renderer off.
    glass->gameObject()->SetTag(HideOcclusionCtrl::kHideTag);
    Step();
    EXPECT_TRUE(wall->enabled());
    EXPECT_TRUE(Stippled(wall));
    EXPECT_FALSE(glass->enabled());
    EXPECT_FALSE(Stippled(glass));
}

TEST_F(HideOcclusionTest, SwitchingTheComponentOffOrLosingTheActorsPutsTheWallsBack) {
    Step();
    ASSERT_FALSE(wall->enabled());
    // No frame is stepped before the checks, so the walls have to be restored inside the call.
    ctrl->SetEnabled(false);
    EXPECT_TRUE(wall->enabled()) << "not left hidden between battles";
    EXPECT_FALSE(Stippled(glass));
    Step();
    EXPECT_TRUE(wall->enabled());
    ctrl->SetEnabled(true);
    Step();
    EXPECT_FALSE(wall->enabled());

    engine::Object::DestroyImmediate(root);
    Step();
    EXPECT_TRUE(wall->enabled()) << "no actors, nothing in the way";
    EXPECT_FALSE(Stippled(glass));
    engine::Object::DestroyImmediate(wall->gameObject());
    Step();
    // A wall destroyed while hidden is skipped.
    ctrl->SetEnabled(false);
    EXPECT_TRUE(log->Messages(engine::LogType::Error).empty());
}

TEST_F(HideOcclusionTest, AStartOnTheCameraCastsNoRayAndLogsNothing) {
    // The cube's centre now lies exactly on the camera, and a ray of zero length has no direction.
    // The point still counts among the 13.
    actor->transform()->SetPosition({0, 0, -10});
    Step();
    EXPECT_EQ(ctrl->corners.size(), 13u);
    EXPECT_TRUE(log->Messages(engine::LogType::Error).empty());
}

// --- the ambient override ---

TEST_F(SceneEffectsTest, TheAmbientColourIsHeldWhileEnabledAndRestoredWhenAsked) {
    const engine::Color grey(0.4f, 0.4f, 0.4f, 1), red(1, 0, 0, 1);
    for (bool reset : {true, false}) {
        engine::RenderSettings::SetAmbientLight(grey);
        GameObject* go = GameObject::Create("Env");
        // Enabling is the moment the old colour is stored, so the grey must be set and the fields
        // filled before the object is activated.
        go->SetActive(false);
        auto* env = go->AddComponent<EnvLightingUpdater>();
        env->AmbientColor = red;
        env->ResetWhenDisable = reset;
        go->SetActive(true);
        EXPECT_EQ(env->m_OldColor, grey);
        Step();
        EXPECT_EQ(engine::RenderSettings::ambientLight(), red);
        engine::RenderSettings::SetAmbientLight(grey);
        Step();
        EXPECT_EQ(engine::RenderSettings::ambientLight(), red) << "held every frame";
        env->SetEnabled(false);
        EXPECT_EQ(engine::RenderSettings::ambientLight(), reset ? grey : red) << reset;
        engine::Object::DestroyImmediate(go);
    }
}

// --- area effects ---

std::shared_ptr<engine::RuntimeAnimatorController> EffectController() {
    std::string error;
    // Start leads from Default to Play, Stop from Play to End, and End returns to Default once its
    // 0.5 s have played, as exit time 1.0 is the end of the clip. Nothing but Start leads out of
    // Default, so a Start left on would play the effect again after a stop.
    auto c = engine::RuntimeAnimatorController::Parse(nlohmann::json::parse(R"({
        "parameters": [{"name": "Start", "type": "bool"}, {"name": "Stop", "type": "bool"}],
        "layers": [{"name": "Base", "defaultState": "Default",
                    "states": [{"name": "Default", "length": 1, "loop": true},
                               {"name": "Play", "length": 1, "loop": true},
                               {"name": "End", "length": 0.5}],
                    "transitions": [{"from": "Default", "to": "Play", "conditions": [{"parameter": "Start", "mode": "true"}]},
                                    {"from": "Play", "to": "End", "conditions": [{"parameter": "Stop", "mode": "true"}]},
                                    {"from": "End", "to": "Default", "exitTime": 1.0}]}]})"),
                                                     error);
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns one.
    EXPECT_TRUE(c) << error;
    return c;
}

TEST_F(SceneEffectsTest, AnAreaEffectStaysStoppedUntilItsAnimatorIsBackInDefaultAndItsNamesFollowTheHolder) {
    GameObject* holder = GameObject::Create("Square");
    holder->SetActive(false);
    auto* animator = Child(holder, "Fx")->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AssetHandle<engine::RuntimeAnimatorController>(EffectController()));
    auto* obj = holder->AddComponent<AreaEffectConfigObj>();
    auto config = std::make_shared<AreaEffectConfig>();
    config->m_EffectAnimator = animator;
    auto idle = std::make_shared<AreaEffectConfig>();  // no animator: every call does nothing
    // The null entry keeps its place in the count: the third record becomes Square_2, not
    // Square_1.
    obj->m_Configs = {config, nullptr, idle};
    holder->SetActive(true);
    EXPECT_EQ(config->m_Name, "Square_0");
    EXPECT_EQ(idle->m_Name, "Square_2");
    EXPECT_EQ(config->m_StartParam, "Start");
    EXPECT_EQ(config->m_StopParam, "Stop");

    config->StartEffect();
    idle->StartEffect();
    idle->StopEffect();
    Step(0.1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Play"));
    // Stopping clears Start as well as setting Stop. Without the first, the return to Default
    // would lead straight back into Play.
    config->StopEffect();
    EXPECT_FALSE(animator->GetBool("Start"));
    Step(0.1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("End"));
    Step(0.1, 2);
    EXPECT_TRUE(animator->GetBool("Stop")) << "stopped while the end plays";
    // The cap ends the loop if Stop is never cleared. End lasts 5 frames of 0.1 s and some have
    // passed already, so 4 more have to be enough.
    int frames = 0;
    while (animator->GetBool("Stop") && frames < 20) {
        Step(0.1);
        ++frames;
    }
    EXPECT_FALSE(animator->GetBool("Stop"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Default"));
    EXPECT_LE(frames, 4) << "cleared as soon as the animator is back";
    Step(0.1, 3);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Default")) << "and it stays stopped";

    // Empty parameter names are left alone.
    config->m_StartParam.clear();
    config->m_StopParam.clear();
    config->StartEffect();
    config->StopEffect();
    Step(0.1);
    EXPECT_TRUE(log->Messages(engine::LogType::Warning).empty()) << testing::PrintToString(log->Messages());
}

TEST_F(SceneEffectsTest, AreaEffectRecordsComeFromTemplatesAndTheirAnimatorsFollowCopies) {
    // The record refers to component id 2, which the document defines further down, on the child,
    // so the reference can be resolved no earlier than that. The null entry must keep its slot.
    const char* doc = R"({"format": "krel-template", "version": 1, "root": {
        "name": "Square",
        "components": [{"type": "AreaEffectConfigObj", "fields": {"m_Configs": [
            {"m_Name": "x", "m_EffectAnimator": {"ref": 2}, "m_StartParam": "Go", "m_StopParam": "Halt", "m_StopDelayTime": 1.5},
            null]}}],
        "children": [{"name": "Fx", "components": [{"type": "Animator", "id": 2}]}]}})";
    GameObject* tpl = engine::TemplateReader::BuildTemplate(engine::TemplateReader::ParseTemplate(doc), nullptr, "Square");
    ASSERT_TRUE(tpl);
    auto* obj = tpl->GetComponent<AreaEffectConfigObj>();
    ASSERT_TRUE(obj);
    ASSERT_EQ(obj->m_Configs.size(), 2u);
    ASSERT_TRUE(obj->m_Configs[0]);
    EXPECT_FALSE(obj->m_Configs[1]);
    EXPECT_EQ(obj->m_Configs[0]->m_Name, "x") << "a template is not created until it is instantiated";
    EXPECT_EQ(obj->m_Configs[0]->m_StartParam, "Go");
    EXPECT_EQ(obj->m_Configs[0]->m_StopParam, "Halt");
    EXPECT_FLOAT_EQ(obj->m_Configs[0]->m_StopDelayTime, 1.5f);
    auto* animator = tpl->transform()->Find("Fx")->gameObject()->GetComponent<engine::Animator>();
    EXPECT_EQ(obj->m_Configs[0]->m_EffectAnimator.Get(), animator);

    // Activating the copy runs the naming step, which replaces the template's x with holder name
    // and index. Records are held by shared pointers, so copying has to make new ones and point
    // them at the copy's own animator; otherwise starting one would act on the template.
    GameObject* copy = engine::Instantiate(tpl);
    copy->SetActive(true);
    auto* copied = copy->GetComponent<AreaEffectConfigObj>();
    ASSERT_EQ(copied->m_Configs.size(), 2u);
    EXPECT_NE(copied->m_Configs[0], obj->m_Configs[0]) << "a record of its own";
    EXPECT_EQ(copied->m_Configs[0]->m_EffectAnimator.Get(),
              copy->transform()->Find("Fx")->gameObject()->GetComponent<engine::Animator>());
    EXPECT_EQ(copied->m_Configs[0]->m_Name, "Square(Clone)_0");

    // A number where a parameter name is expected makes the whole build throw; the field is not
    // quietly left at its default.
    const char* bad = R"({"format": "krel-template", "version": 1, "root": {
        "components": [{"type": "AreaEffectConfigObj", "fields": {"m_Configs": [{"m_StopParam": 3}]}}]}})";
    EXPECT_THROW(engine::TemplateReader::BuildTemplate(engine::TemplateReader::ParseTemplate(bad), nullptr, "Bad"),
                 engine::TemplateError);
}

// --- the town's holograms ---

TEST_F(SceneEffectsTest, HologramsGoOnBodyRenderersOncePerCallAndComeOffOneAtATime) {
    GameObject* town = GameObject::Create("Town");
    town->SetActive(false);
    auto* control = town->AddComponent<GameTownShaderControl>();
    MatPtr holo = Mat("Hologram");
    control->hologramMat = engine::AssetHandle<Material>(holo);
    town->SetActive(true);
    EXPECT_EQ(GameTownShaderControl::GetInst(), control);

    GameObject* statue = GameObject::Create("Statue");
    MatPtr stone = Mat("Stone");
    // The name decides: Statue_Body matches and Base does not. Body_Off has the word too, so it is
    // left alone for being inactive.
    auto* body = Skin(Child(statue, "Statue_Body"), {stone});
    auto* base = Skin(Child(statue, "Base"), {stone});
    GameObject* hiddenBody = Child(statue, "Body_Off");
    auto* off = Skin(hiddenBody, {stone});
    hiddenBody->SetActive(false);

    control->AddHologramMaterial(statue);
    control->AddHologramMaterial(statue);
    EXPECT_EQ(body->sharedMaterials(), (std::vector<MatPtr>{stone, holo, holo})) << "added twice, there twice";
    EXPECT_EQ(base->sharedMaterials(), std::vector<MatPtr>{stone});
    EXPECT_EQ(off->sharedMaterials(), std::vector<MatPtr>{stone}) << "inactive renderers are left";
    // Removal goes by name: a copy of the hologram counts too, and only the last one goes.
    MatPtr copy = Material::CreateCopy(*holo);
    body->SetSharedMaterials({stone, holo, stone, copy});
    control->RemoveHologramMaterial(statue);
    EXPECT_EQ(body->sharedMaterials(), (std::vector<MatPtr>{stone, holo, stone}));
    // The first removal took the copy at the end. This one takes holo from the middle and keeps
    // the order of the rest; the third finds nothing left.
    control->RemoveHologramMaterial(statue);
    control->RemoveHologramMaterial(statue);
    EXPECT_EQ(body->sharedMaterials(), (std::vector<MatPtr>{stone, stone}));

    // Missing statue or material: nothing happens.
    control->AddHologramMaterial(nullptr);
    control->hologramMat = nullptr;
    control->AddHologramMaterial(statue);
    control->RemoveHologramMaterial(statue);
    EXPECT_EQ(body->sharedMaterials(), (std::vector<MatPtr>{stone, stone}));
    EXPECT_TRUE(log->HasPart("[GameTownShaderControl]"));

    // The town goes: no instance is handed out any more.
    engine::Object::Destroy(town);
    // Destroy is carried out by the frame, unlike DestroyImmediate, so the instance is checked
    // after a step.
    Step();
    EXPECT_EQ(GameTownShaderControl::GetInst(), nullptr);
}

}  // namespace
}  // namespace krel::test
