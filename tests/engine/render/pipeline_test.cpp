// The pipeline's frame: cameras in stacks, features' passes in event order
// among the own steps, culling and drawing, volumes, command buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/content/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Pictures.h"
#include "engine/render/RenderLog.h"
#include "engine/render/RenderPasses.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Volume.h"
#include "engine/ui/Renderers.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Adds whatever passes the test asks for, per camera.
class ListFeature : public ScriptableRendererFeature {
public:
    // The feature owns these passes while the renderer is handed raw pointers, so an entry has to
    // stay alive for the whole frame that enqueued it.
    std::vector<std::unique_ptr<ScriptableRenderPass>> passes;
    std::vector<std::string> seen;  // cameras, in hook order
    // Runs before the feature's own passes are enqueued; at equal events, passes enqueued here
    // therefore come ahead of those in the list.
    std::function<void(ScriptableRenderer&, RenderingData&)> extra;
    bool throwInHook = false;
    int created = 0, disposed = 0;
    void Create() override { ++created; }
    void Dispose() override { ++disposed; }
    // The camera name is recorded before the hook can throw or destroy the camera, so a failed or
    // destructive call still appears in `seen`. A throw also leaves this feature's own passes
    // unqueued for that camera.
    void AddRenderPasses(ScriptableRenderer& r, RenderingData& d) override {
        seen.push_back(d.cameraData.camera->gameObject()->name());
        if (throwInHook) throw std::runtime_error("hook broke");
        if (extra) extra(r, d);
        for (auto& p : passes) r.EnqueuePass(p.get());
    }
    // The returned pointer stays valid as the vector grows, because the vector moves only the
    // owning pointers and not the passes. The default mask of -1 has every bit set and so lets all
    // layers through.
    RenderObjectsPass* Add(std::string name, int event, std::vector<std::string> tags = {"A"},
                           RenderObjectsPass::Queue q = RenderObjectsPass::Queue::Opaque, int layers = -1) {
        passes.push_back(std::make_unique<RenderObjectsPass>(std::move(name), event, tags, q, layers));
        return static_cast<RenderObjectsPass*>(passes.back().get());
    }
};

// A pass that records a buffer of its own.
class BufferPass : public ScriptableRenderPass {
public:
    BufferPass() : ScriptableRenderPass("Buffer Pass", 300) {}
    std::function<void(CommandBuffer&)> record;
    // The buffer goes back to the pool only after the context has executed it; releasing it
    // earlier would hand out a buffer whose commands are still needed.
    void Execute(ScriptableRenderContext& c, RenderingData&) override {
        CommandBuffer* cmd = CommandBufferPool::Get("Buffer Pass");
        if (record) record(*cmd);
        c.ExecuteCommandBuffer(*cmd);
        CommandBufferPool::Release(cmd);
    }
};

// The initial values 1 and 5 matter to the tests: they are what a stack shows when no volume
// overrides the parameter, and what a failed read leaves in place.
struct TestSettings : VolumeComponent {
    VolumeParameter<int> a{1};
    VolumeParameter<float> b{5};
    // Ties each member to the name under which a profile record addresses it. A parameter left out
    // here could not be found by its name in the JSON.
    TestSettings() {
        AddParameter("a", a);
        AddParameter("b", b);
    }
};

}  // namespace

class PipelineTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::ResetForTests();
        // A square screen fixes the aspect ratio at 1, which makes the camera's view, and with it
        // what gets culled, the same on every machine.
        Screen::SetNativeResolution(100, 100);
        RegisterRenderTypes();
        RenderLog::SetEnabled(true);
        // `Sequence` and `Drawn` read the whole log, so entries left from earlier work would show
        // up in their results.
        RenderLog::Clear();
        RenderPipeline::Instance().SetRendererAsset(nullptr);
        shaderA = Shader::Create("Test/A", {"A"}, 2000);
        // "A" stands second in the tag list, so a pass that draws "A" has to look beyond the
        // shader's first tag. The last argument is the render queue, here in the transparent
        // range.
        shaderAB = Shader::Create("Test/AB", {"B", "A"}, 3000);
        shaderB = Shader::Create("Test/B", {"B"}, 2000);
    }
    void TearDown() override {
        // The pipeline lets go of its asset while the engine objects still exist; the base fixture
        // is torn down after that.
        RenderPipeline::Instance().SetRendererAsset(nullptr);
        RenderLog::SetEnabled(false);
        RenderLog::Clear();
        EngineFixture::TearDown();
        Screen::ResetForTests();
    }
    // Leaves the camera at its object's starting transform. The tests place their boxes and
    // compute distances as seen from the origin looking along +z.
    Camera* MakeCamera(const char* name, float depth, CameraRenderType type = CameraRenderType::Base) {
        auto* go = GameObject::Create(name);
        auto* c = go->AddComponent<Camera>();
        c->SetDepth(depth);
        c->SetRenderType(type);
        return c;
    }
    // The local shared pointer ends with this method, so the returned raw pointer is good only
    // while the pipeline holds the feature.
    ListFeature* MakeFeature() {
        auto f = std::make_shared<ListFeature>();
        f->name = "List";
        RenderPipeline::Instance().AddFeature(f);
        return f.get();
    }
    // A unit cube renderer at `pos` on `layer` with one material.
    MeshRenderer* Box(const char* name, Vector3 pos, int layer, const std::shared_ptr<Shader>& shader) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        // The boxes of a test share this one mesh, so a change to its bounds moves the culling box
        // of each of them. The culling test relies on that.
        if (!cube) {
            cube = std::make_shared<Mesh>();
            cube->SetBounds(Bounds({0, 0, 0}, {1, 1, 1}));
        }
        go->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        auto* r = go->AddComponent<MeshRenderer>();
        // Each box gets a material of its own, so a queue change made through one renderer's
        // shared material leaves the other boxes alone.
        r->SetSharedMaterial(Material::Create(shader));
        return r;
    }
    // "pass@event" for each pass opened and each own step, for one camera (all when empty).
    static std::vector<std::string> Sequence(const std::string& camera = {}) {
        std::vector<std::string> out;
        for (auto& e : RenderLog::entries()) {
            if (!camera.empty() && e.camera != camera) continue;
            // Passes are logged as "BeginSample" and the pipeline's own steps as "Step"; taking
            // both shows how they interleave. A step at event 275 comes out as "Opaques@275".
            if (e.op == "BeginSample" || e.op == "Step") out.push_back(e.pass + "@" + std::to_string(e.event));
        }
        return out;
    }
    // Returns the first matching entry only: with several cameras that is the first one to draw,
    // and after several frames the oldest, hence the log is cleared between frames. An empty
    // result means either that nothing was drawn or that the pass logged no draw at all.
    static std::vector<int32_t> Drawn(const std::string& pass) {
        for (auto& e : RenderLog::entries())
            if (e.pass == pass && e.op == "DrawRenderers") return e.drawn;
        return {};
    }
    std::shared_ptr<Shader> shaderA, shaderAB, shaderB;
    std::shared_ptr<Mesh> cube;
};

// Runs one feature through two event tables with the same pass objects, to show that the order
// follows `renderPassEvent` as it stands when the passes are enqueued.
TEST_F(PipelineTest, CustomTableRunsInEventOrderInBothModes) {
    MakeCamera("Main", 0);
    auto* f = MakeFeature();
    // The custom feature's table, enqueued in its own order.
    auto* coe = f->Add("Character Opaque Effect Pass", 251);
    auto* cte = f->Add("Character Transparent Effect Pass", 499);
    auto* outline = f->Add("Character Outline Pass", 252);
    bool dark = false;
    std::vector<std::unique_ptr<RenderObjectsPass>> normal, darkPasses;
    auto mk = [](std::vector<std::unique_ptr<RenderObjectsPass>>& v, const char* n, int e) {
        v.push_back(std::make_unique<RenderObjectsPass>(n, e, std::vector<std::string>{"A"},
                                                        RenderObjectsPass::Queue::Opaque, -1));
    };
    mk(normal, "Custom Opaque Pass", 250);
    mk(normal, "Custom Transparent Pass", 500);
    mk(darkPasses, "Before Dark Opaque Pass", 250);
    mk(darkPasses, "Before Dark Transparent Pass", 500);
    mk(darkPasses, "Dark Background Pass", 501);
    mk(darkPasses, "After Dark Opaque Pass", 502);
    mk(darkPasses, "After Dark Transparent Pass", 507);
    RenderObjectsPass bubble("Bubble 3DUI Pass", 550, {"A"}, RenderObjectsPass::Queue::Transparent, -1);
    // Emptying the feature's list stops its own loop from enqueuing these three passes a second
    // time. The local vector takes over ownership, which keeps `coe`, `cte` and `outline` valid
    // until the test ends.
    auto passes = std::move(f->passes);
    f->extra = [&](ScriptableRenderer& r, RenderingData&) {
        // The events are rewritten before each enqueue. In dark mode the outline moves from 252 to
        // 504, from ahead of the opaque step at 275 to behind the transparent step at 475.
        coe->renderPassEvent = dark ? 503 : 251;
        outline->renderPassEvent = dark ? 504 : 252;
        cte->renderPassEvent = dark ? 506 : 499;
        for (auto& p : dark ? darkPasses : normal) r.EnqueuePass(p.get());
        r.EnqueuePass(coe);
        r.EnqueuePass(cte);
        r.EnqueuePass(outline);
        r.EnqueuePass(&bubble);
    };
    Step();
    // Enqueued as 250, 500, 251, 499, 252, 550, the passes come out sorted, with the own steps at
    // 25, 75, 275, 375, 475 and 575 merged in between.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{
                              "Begin@25", "Shadows@75", "Custom Opaque Pass@250", "Character Opaque Effect Pass@251",
                              "Character Outline Pass@252", "Opaques@275", "Sky@375", "Transparents@475",
                              "Character Transparent Effect Pass@499", "Custom Transparent Pass@500",
                              "Bubble 3DUI Pass@550", "PostProcessing@575"}));
    RenderLog::Clear();
    // The hook captured `dark` by reference, so flipping it here is enough; neither the feature
    // nor its passes are set up again.
    dark = true;  // takes effect from the next camera, passes not remade
    Step();
    EXPECT_EQ(Sequence(), (std::vector<std::string>{
                              "Begin@25", "Shadows@75", "Before Dark Opaque Pass@250", "Opaques@275", "Sky@375",
                              "Transparents@475", "Before Dark Transparent Pass@500", "Dark Background Pass@501",
                              "After Dark Opaque Pass@502", "Character Opaque Effect Pass@503",
                              "Character Outline Pass@504", "Character Transparent Effect Pass@506",
                              "After Dark Transparent Pass@507", "Bubble 3DUI Pass@550", "PostProcessing@575"}));
}

// The sort has to be stable: the two passes at 50 keep the order in which they were added. "First"
// is added last, yet its event 0 puts it even before the pipeline's step at 25.
TEST_F(PipelineTest, EqualEventsKeepEnqueueOrderAndStepsSitBetween) {
    MakeCamera("Main", 0);
    auto* f = MakeFeature();
    f->Add("Late", 300);
    f->Add("Second At 50", 50);
    f->Add("Third At 50", 50);
    f->Add("First", 0);
    Step();
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"First@0", "Begin@25", "Second At 50@50", "Third At 50@50",
                                                    "Shadows@75", "Opaques@275", "Late@300", "Sky@375",
                                                    "Transparents@475", "PostProcessing@575"}));
}

TEST_F(PipelineTest, RenderObjectsDrawsVisibleTaggedOpaquesSorted) {
    auto* cam = MakeCamera("Main", 0);
    cam->SetCullingMask(~(1 << 9));  // layer 9 is not this camera's
    auto* f = MakeFeature();
    // The pass itself accepts layer 9, so only the camera's mask can keep the box on that layer
    // out.
    f->Add("Objects", 300, {"A"}, RenderObjectsPass::Queue::Opaque, (1 << 3) | (1 << 4) | (1 << 9));
    auto* far = Box("far", {0, 0, 30}, 3, shaderA);
    auto* near = Box("near", {0, 0, 5}, 4, shaderA);
    auto* mid = Box("mid", {1, 0, 10}, 3, shaderA);
    Box("behind", {0, 0, -10}, 3, shaderA);        // outside the view
    Box("wrong layer", {0, 0, 8}, 5, shaderA);     // not on the pass's layers
    Box("culled layer", {0, 0, 8}, 9, shaderA);    // not on the camera's mask
    Box("no tag", {0, 0, 8}, 3, shaderB);          // no pass tagged "A"
    Box("transparent", {0, 0, 8}, 3, shaderAB);    // queue 3000
    // The unit box spans z from 999.9 to 1000.9. It has to be judged by its extent, since its
    // centre alone would not tell that it reaches the view.
    auto* edge = Box("edge", {0, 0, 1000.4f}, 3, shaderA);  // its box touches the far plane
    auto* ordered = Box("ordered", {0, 0, 50}, 3, shaderA);
    ordered->SetSortingOrder(-1);  // sorting order comes before distance
    auto* disabled = Box("disabled", {0, 0, 6}, 3, shaderA);
    disabled->SetEnabled(false);
    auto* inst = Box("instance", {0, 0, 12}, 4, shaderA);
    inst->material()->SetRenderQueue(2600);  // its own instance left the opaque range
    Step();
    // The sorting order of -1 puts the box at 50 first. The rest follow by squared distance from
    // the camera: near 25, mid 1 + 100 = 101, far 900, then edge.
    EXPECT_EQ(Drawn("Objects"), (std::vector<int32_t>{ordered->GetInstanceID(), near->GetInstanceID(),
                                                      mid->GetInstanceID(), far->GetInstanceID(),
                                                      edge->GetInstanceID()}));
}

// The cameras are created out of depth order and render by depth: 0, 1, 5. No call ties the
// overlay to a base; at depth 1 it joins the base at depth 0 that comes before it.
TEST_F(PipelineTest, StacksRenderOverlaysBeforeTheBaseLatePasses) {
    MakeCamera("Second", 5);
    auto* overlay = MakeCamera("Overlay", 1, CameraRenderType::Overlay);
    // Asks for a colour clear that an overlay must not carry out; the log check further down
    // expects only depth to be cleared.
    overlay->SetClearFlags(CameraClearFlags::SolidColor);
    MakeCamera("First", 0);
    auto* f = MakeFeature();
    f->Add("After Post", 600);
    Step();
    EXPECT_EQ(f->seen, (std::vector<std::string>{"First", "Overlay", "Second"}));
    auto first = Sequence();
    std::vector<std::string> expect = {
        // First, up to post-processing; its overlay; then First's late passes.
        "Begin@25", "Shadows@75", "Opaques@275", "Sky@375", "Transparents@475",
        "Begin@25", "Shadows@75", "Opaques@275", "Sky@375", "Transparents@475", "PostProcessing@575", "After Post@600",
        "PostProcessing@575", "After Post@600",
        "Begin@25", "Shadows@75", "Opaques@275", "Sky@375", "Transparents@475", "PostProcessing@575", "After Post@600"};
    // The 21 entries are five for First, seven for the overlay, First's remaining two, and seven
    // for Second.
    EXPECT_EQ(first, expect);
    // `Sequence` without a camera name does not say whose entry is whose, so the owners of the
    // late passes are checked separately.
    std::vector<std::string> cams;
    for (auto& e : RenderLog::entries())
        if (e.op == "BeginSample" && e.pass == "After Post") cams.push_back(e.camera);
    EXPECT_EQ(cams, (std::vector<std::string>{"Overlay", "First", "Second"}));
    // Overlays never clear colour.
    for (auto& e : RenderLog::entries()) {
        if (e.camera == "Overlay" && e.pass == "Begin") {
            EXPECT_EQ(e.args, "clear depth");
        }
    }
    // Only the hook's list is emptied. A second frame must add exactly three names, which would
    // fail if the overlay were visited once by itself and once more through its base.
    f->seen.clear();
    Step();
    EXPECT_EQ(f->seen.size(), 3u);  // once per camera per frame
}

TEST_F(PipelineTest, SceneViewAndPreviewCamerasRenderAndReportTheirKind) {
    MakeCamera("Scene", 0)->SetCameraType(CameraType::SceneView);
    MakeCamera("Preview", 1)->SetCameraType(CameraType::Preview);
    auto* f = MakeFeature();
    std::vector<CameraType> kinds;
    // The kind is copied inside the hook, because the rendering data is handed over by reference
    // for the duration of the call.
    f->extra = [&](ScriptableRenderer&, RenderingData& d) { kinds.push_back(d.cameraData.cameraType); };
    Step();
    EXPECT_EQ(kinds, (std::vector<CameraType>{CameraType::SceneView, CameraType::Preview}));
}

TEST_F(PipelineTest, HooksSeeVisibleLightsInCreationOrder) {
    MakeCamera("Main", 0);
    auto light = [](const char* n, LightType t, Vector3 pos, float range) {
        auto* go = GameObject::Create(n);
        go->transform()->SetPosition(pos);
        auto* l = go->AddComponent<Light>();
        l->SetType(t);
        l->SetRange(range);
        return l;
    };
    // A directional light counts as visible wherever it stands, here far behind the camera and
    // with a range of only 1.
    auto* sun = light("Sun", LightType::Directional, {0, 0, -500}, 1);
    auto* lamp = light("Lamp", LightType::Point, {0, 0, 10}, 2);
    // With range 5 this light reaches from z -50 only to -45, still behind the camera. The spot at
    // z -5 with range 6 reaches z 1 and is kept.
    light("Away", LightType::Point, {0, 0, -50}, 5);
    auto* reach = light("Reach", LightType::Spot, {0, 0, -5}, 6);  // its range reaches the near plane
    auto* f = MakeFeature();
    std::vector<Light*> seen;
    f->extra = [&](ScriptableRenderer&, RenderingData& d) { seen = d.visibleLights; };
    Step();
    EXPECT_EQ(seen, (std::vector<Light*>{sun, lamp, reach}));
}

TEST_F(PipelineTest, VolumeStackTakesEachParameterFromTheHighestOverridingVolume) {
    VolumeManager::Register<TestSettings>("TestSettings");
    auto stack = VolumeManager::CreateStack();
    VolumeManager::Update(*stack);
    // The pointer is fetched once and read after each update, so an update has to write into this
    // same component and not replace it.
    auto* s = stack->GetComponent<TestSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->a.value, 1);
    EXPECT_FLOAT_EQ(s->b.value, 5);

    // Sets nothing but the priority: a fresh volume already counts as global, with a weight above
    // zero.
    auto volume = [](float priority) {
        auto* v = GameObject::Create("Volume")->AddComponent<Volume>();
        v->priority = priority;
        return v;
    };
    auto* low = volume(1);
    // The two volumes override different parameters. The higher priority wins per parameter and
    // not per component, so `a` comes from the low volume and `b` from the high one.
    low->profile()->Add<TestSettings>()->a.Override(10);
    auto* high = volume(2);
    high->profile()->Add<TestSettings>()->b.Override(7);
    VolumeManager::Update(*stack);
    EXPECT_EQ(s->a.value, 10);
    EXPECT_FLOAT_EQ(s->b.value, 7);

    // Now both volumes override `a`, and 20 from priority 2 beats 10 from priority 1.
    high->profile()->Get<TestSettings>()->a.Override(20);
    // Priorities 9 and 8 would beat both earlier volumes. That `a` stays 20 shows that a
    // non-global volume and one of weight 0 are left out altogether.
    auto* local = volume(9);
    local->isGlobal = false;
    local->profile()->Add<TestSettings>()->a.Override(99);
    auto* weightless = volume(8);
    weightless->weight = 0;
    weightless->profile()->Add<TestSettings>()->a.Override(98);
    VolumeManager::Update(*stack);
    EXPECT_EQ(s->a.value, 20);

    // With one volume disabled and the other's component inactive, no override is left. Each
    // update must start from the defaults, or the old 20 and 7 would linger.
    high->SetEnabled(false);
    low->profile()->Get<TestSettings>()->active = false;
    VolumeManager::Update(*stack);
    EXPECT_EQ(s->a.value, 1);
    EXPECT_FLOAT_EQ(s->b.value, 5);

    // The stack reaches the hooks.
    MakeCamera("Main", 0);
    high->SetEnabled(true);
    auto* f = MakeFeature();
    float b = 0;
    // The test does not update this stack itself; the pipeline must have done so before calling
    // the hook.
    f->extra = [&](ScriptableRenderer&, RenderingData& d) { b = d.volumeStack->GetComponent<TestSettings>()->b.value; };
    Step();
    EXPECT_FLOAT_EQ(b, 7);
}

TEST_F(PipelineTest, VolumeProfilesReadFromTemplateRecords) {
    // Reading finds component types by their registered name, so registration comes first; "Nope"
    // has none and is reported.
    VolumeManager::Register<TestSettings>("TestSettings");
    VolumeProfile p;
    p.Read(nlohmann::json::parse(R"({"TestSettings": {"a": {"override": true, "value": 4}, "b": {"value": "x"}},
                                     "Nope": {}})"));
    auto* s = p.Get<TestSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->a.overrideState);
    EXPECT_EQ(s->a.value, 4);
    // The text "x" cannot become a float: `b` keeps its default of 5, the problem is logged, and
    // the valid entry for `a` is read all the same.
    EXPECT_FLOAT_EQ(s->b.value, 5);
    EXPECT_TRUE(log->HasPart("\"Nope\""));
    EXPECT_TRUE(log->HasPart("\"b\""));
}

TEST_F(PipelineTest, ShadowMapIsRemadeOnlyWhenItsSizeChanges) {
    std::shared_ptr<RenderTexture> map;
    // Returns true only when it made a texture, which it places in the caller's pointer. An empty
    // pointer counts as needing one.
    EXPECT_TRUE(ShadowMapHelper::ReAllocateIfNeeded(map, 1024, 1024, "_CharacterShadowmapTexture"));
    EXPECT_EQ(map->depth(), 16);
    EXPECT_EQ(map->name(), "_CharacterShadowmapTexture");
    // Holding the first texture keeps its address from being reused, so the equality below can
    // only mean that the same object was kept.
    auto first = map;
    EXPECT_FALSE(ShadowMapHelper::ReAllocateIfNeeded(map, 1024, 1024, "_CharacterShadowmapTexture"));
    EXPECT_EQ(map, first);
    EXPECT_TRUE(ShadowMapHelper::ReAllocateIfNeeded(map, 2048, 2048, "_CharacterShadowmapTexture"));
    EXPECT_EQ(map->width(), 2048);
    EXPECT_FALSE(ShadowMapHelper::ReAllocateIfNeeded(map, 2048, 2048, "_CharacterShadowmapTexture"));
}

TEST_F(PipelineTest, BufferOperationsRunAndLogInOrder) {
    MakeCamera("Main", 0);
    auto* f = MakeFeature();
    auto pass = std::make_unique<BufferPass>();
    auto target = std::make_shared<RenderTexture>(4, 4);
    target->SetName("Target");
    const int tmp = ShaderProperties::PropertyToID("_Tmp");
    // The lambda runs inside `Step` and captures locals by reference, so the target and the id
    // must still be in scope then.
    pass->record = [&](CommandBuffer& cmd) {
        cmd.SetRenderTarget(target);
        cmd.ClearRenderTarget(true, true, Color{1, 0, 0, 1});
        cmd.SetGlobalVector("_Params", Vector4{1, 0, 1, 0});
        cmd.EnableShaderKeyword("_KEY");
        cmd.GetTemporaryRT(tmp, 8, 8);
        cmd.Blit(RenderTargetIdentifier::CameraTarget(), RenderTargetIdentifier(tmp), nullptr, 0);
        // The global is bound while the temporary exists and released right after. The binding
        // must still give the 8 by 8 texture once the frame is over, as the width check shows.
        cmd.SetGlobalTexture("_Copy", RenderTargetIdentifier(tmp));
        cmd.ReleaseTemporaryRT(tmp);
        // A null mesh still leaves a "DrawMesh" entry, which is all this test needs from the call.
        cmd.DrawMesh(nullptr, Matrix4x4::identity, Material::Create(shaderA), 0, 0);
    };
    f->passes.push_back(std::move(pass));
    // The pool may already hold textures from elsewhere, so the later check compares with this
    // count and not with a fixed number.
    const size_t freeBefore = RenderTexture::TemporaryFreeCount();
    Pictures::Request();  // the clear acts on pixels only in a frame that draws them
    Step();
    std::vector<std::string> ops;
    // Collects every operation logged under the pass's name. This pass opens no sample, so the
    // list holds its buffer's commands and nothing else.
    for (auto& e : RenderLog::entries())
        if (e.pass == "Buffer Pass") ops.push_back(e.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"SetRenderTarget", "ClearRenderTarget", "SetGlobalVector",
                                             "EnableShaderKeyword", "GetTemporaryRT", "Blit", "SetGlobalTexture",
                                             "ReleaseTemporaryRT", "DrawMesh"}));
    // The first two bytes are red and green of the first pixel: the clear colour 1, 0 becomes 255,
    // 0.
    EXPECT_EQ(target->pixels()[0], 255);
    EXPECT_EQ(target->pixels()[1], 0);
    EXPECT_EQ(ShaderGlobals::GetGlobalVector("_Params").z, 1);
    EXPECT_TRUE(ShaderGlobals::IsKeywordEnabled("_KEY"));
    auto copy = ShaderGlobals::GetGlobalTexture("_Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width(), 8);
    EXPECT_EQ(RenderTexture::TemporaryFreeCount(), freeBefore + 1);  // back in the pool
    EXPECT_EQ(CommandBufferPool::inUse(), 0u);
    // The shader globals do not belong to the fixture, and `TearDown` leaves them alone; without
    // this the vector, keyword and texture would carry over into later tests.
    ShaderGlobals::ResetForTests();
}

TEST_F(PipelineTest, BadInputIsLoggedAndTheFrameGoesOn) {
    // The asset names its features by type, so the type must be registered before the asset is put
    // to use.
    RendererFeatureRegistry::Register<ListFeature>("ListFeature");
    auto asset = std::make_shared<RendererAsset>(nlohmann::json::parse(
        R"({"features": [{"type": "NoSuchFeature"}, {"type": "ListFeature", "name": "Good"}, 7]})"));
    RenderPipeline::Instance().SetRendererAsset(asset);
    EXPECT_TRUE(log->HasPart("\"NoSuchFeature\""));
    ASSERT_EQ(RenderPipeline::Instance().features().size(), 1u);
    // Looked up before `MakeFeature` adds a second `ListFeature`, while the type alone still
    // identifies the one from the asset.
    auto* good = RenderPipeline::Instance().GetFeature<ListFeature>();
    EXPECT_EQ(good->name, "Good");
    EXPECT_EQ(good->created, 1);
    good->Add("Good Pass", 300);

    auto* bad = MakeFeature();
    // A hook that throws must cost only its own feature its passes; the pass of the other feature
    // still has to run in the same frame.
    bad->throwInHook = true;
    MakeCamera("Main", 0);
    Step();
    EXPECT_TRUE(log->HasPart("hook broke"));
    bool ran = false;
    for (auto& e : RenderLog::entries()) ran |= e.pass == "Good Pass";
    EXPECT_TRUE(ran);

    CommandBuffer* cmd = CommandBufferPool::Get("Twice");
    CommandBufferPool::Release(cmd);
    CommandBufferPool::Release(cmd);
    EXPECT_TRUE(log->Has(LogType::Error, "CommandBufferPool: buffer \"Twice\" released twice or not from the pool"));

    // Replacing the asset disposes the features it made.
    auto keep = RenderPipeline::Instance().features()[0];
    // `keep` is a second shared owner, so the feature outlives its removal from the pipeline and
    // its dispose count can still be read.
    RenderPipeline::Instance().SetRendererAsset(nullptr);
    EXPECT_EQ(static_cast<ListFeature*>(keep.get())->disposed, 1);
}

TEST_F(PipelineTest, AHookMayDestroyRenderersAndCameras) {
    auto* cam = MakeCamera("Main", 0);
    MakeCamera("Other", 1);
    auto* f = MakeFeature();
    f->Add("Objects", 300);
    auto* victim = Box("victim", {0, 0, 5}, 0, shaderA);
    auto* stays = Box("stays", {0, 0, 6}, 0, shaderA);
    int calls = 0;
    f->extra = [&](ScriptableRenderer&, RenderingData& d) {
        // The hook is called for both cameras, but the victim may be destroyed only once; on later
        // calls its pointer no longer refers to a live renderer.
        if (calls++ == 0) {
            Object::DestroyImmediate(victim->gameObject());
            EXPECT_EQ(d.cameraData.camera, cam);
        }
    };
    Step();
    // The victim was the nearer box. Its absence shows that a renderer destroyed in the hook is
    // gone by the time the same camera draws.
    EXPECT_EQ(Drawn("Objects"), (std::vector<int32_t>{stays->GetInstanceID()}));
    RenderLog::Clear();
    f->extra = [&](ScriptableRenderer&, RenderingData& d) {
        // The camera being rendered destroys itself in its own hook. From then on `cam` is only
        // compared as an address and not dereferenced, and the next camera must still get its
        // turn.
        if (d.cameraData.camera == cam) Object::DestroyImmediate(cam->gameObject());
    };
    Step();
    EXPECT_EQ(f->seen.back(), "Other");
}

TEST_F(PipelineTest, ExplicitRenderClearsItsTargetAndRaisesRendered) {
    auto* cam = MakeCamera("Shot", 0);
    auto target = std::make_shared<RenderTexture>(2, 2);
    cam->SetTargetTexture(target);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color{0, 1, 0, 1});
    int raised = 0;
    cam->rendered.Add([&](Camera*) { ++raised; });
    // An explicit render writes pixels at once, outside the frame and without `Pictures::Request`.
    // Byte 1 is the green channel, so the background colour gives 255.
    cam->Render();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(target->pixels()[1], 255);
    // The frame's own rendering draws no pixels.
    target->pixels()[1] = 7;
    // No picture was requested for this frame, so the 7 planted in the target survives. The event
    // is raised even so, which brings the count to 2.
    Step();
    EXPECT_EQ(target->pixels()[1], 7);
    EXPECT_EQ(raised, 2);
}

// Culling keeps what it read of every renderer between frames: each kind of
// change must still show in the next frame's drawing.
TEST_F(PipelineTest, CullingFollowsEveryChangeBetweenFrames) {
    MakeCamera("Main", 0);
    auto* f = MakeFeature();
    f->Add("Objects", 300, {"A"}, RenderObjectsPass::Queue::Opaque, 1 << 3);
    auto* a = Box("a", {0, 0, 5}, 3, shaderA);
    auto* b = Box("b", {0, 0, 10}, 3, shaderA);
    auto* parent = GameObject::Create("parent");
    // Keeping the world position leaves `b` at z 10 under a parent at the origin. Moving the
    // parent to z -30 later takes `b` to -20, behind the camera, without touching its own local
    // position.
    b->gameObject()->transform()->SetParent(parent->transform(), true);
    // The ids are copied out because the expected lists still refer to them while one of the
    // renderers is destroyed by the last case.
    const int32_t A = a->GetInstanceID(), B = b->GetInstanceID();
    auto frame = [&] {
        RenderLog::Clear();
        Step();
        return Drawn("Objects");
    };
    using Ids = std::vector<int32_t>;
    ASSERT_EQ(frame(), (Ids{A, B}));
    ASSERT_EQ(frame(), (Ids{A, B}));  // nothing changed: the same again

    auto offsetMesh = std::make_shared<Mesh>();  // its box lies 25 ahead of its object
    offsetMesh->SetBounds(Bounds({0, 0, 25}, {1, 1, 1}));
    // The cases run in order on the same objects, each starting from the state the one before it
    // left. A new case must therefore undo its change or be allowed for in those that follow.
    struct Case {
        const char* what;
        std::function<void()> change;
        Ids drawn;
    };
    const Case cases[] = {
        {"own move out of view", [&] { a->transform()->SetPosition({0, 0, -20}); }, {B}},
        {"own move back", [&] { a->transform()->SetPosition({0, 0, 5}); }, {A, B}},
        {"parent move", [&] { parent->transform()->SetPosition({0, 0, -30}); }, {A}},
        {"parent back", [&] { parent->transform()->SetPosition({0, 0, 0}); }, {A, B}},
        {"layer", [&] { a->gameObject()->SetLayer(4); }, {B}},
        {"layer back", [&] { a->gameObject()->SetLayer(3); }, {A, B}},
        {"parent inactive", [&] { parent->SetActive(false); }, {A}},
        {"parent active", [&] { parent->SetActive(true); }, {A, B}},
        {"disabled", [&] { a->SetEnabled(false); }, {B}},
        {"enabled", [&] { a->SetEnabled(true); }, {A, B}},
        {"sorting order", [&] { b->SetSortingOrder(-1); }, {B, A}},
        {"sorting order back", [&] { b->SetSortingOrder(0); }, {A, B}},
        {"rendering layers", [&] { a->SetRenderingLayerMask(0); }, {B}},
        {"rendering layers back", [&] { a->SetRenderingLayerMask(1); }, {A, B}},
        {"untagged material", [&] { a->SetSharedMaterial(Material::Create(shaderB)); }, {B}},
        {"tagged material", [&] { a->SetSharedMaterials({Material::Create(shaderA)}); }, {A, B}},
        {"shared queue", [&] { a->sharedMaterial()->SetRenderQueue(3000); }, {B}},
        {"shared queue back", [&] { a->sharedMaterial()->SetRenderQueue(-1); }, {A, B}},
        {"mesh bounds", [&] { cube->SetBounds(Bounds({0, 0, -40}, {1, 1, 1})); }, {}},
        {"mesh bounds back", [&] { cube->SetBounds(Bounds({0, 0, 0}, {1, 1, 1})); }, {A, B}},
        {"other mesh", [&] { a->GetComponent<MeshFilter>()->SetSharedMesh(nullptr); }, {A, B}},  // a point, in view
        {"offset mesh", [&] {
             // The object goes behind the camera while the mesh's box stays in view: -20 + 25 = 5,
             // which is nearer than `b` at 10. Culling has to use the mesh's offset box and not
             // the object's position.
             a->transform()->SetPosition({0, 0, -20});
             a->GetComponent<MeshFilter>()->SetSharedMesh(offsetMesh);
         }, {A, B}},
        {"filter gone", [&] { Object::DestroyImmediate(a->GetComponent<MeshFilter>()); }, {B}},  // a point behind
        {"new filter", [&] { a->gameObject()->AddComponent<MeshFilter>()->SetSharedMesh(offsetMesh); }, {A, B}},
        {"destroyed", [&] { Object::DestroyImmediate(a); }, {B}},
    };
    for (const Case& c : cases) {
        c.change();
        // The case's name is attached to the failure message, since all cases share this one
        // check.
        EXPECT_EQ(frame(), c.drawn) << c.what;
    }
    // Added after another renderer was destroyed, so what culling keeps between frames must cope
    // with both the removal and the addition. At z 2 it sorts ahead of `b`.
    auto* c = Box("c", {0, 0, 2}, 3, shaderA);
    EXPECT_EQ(frame(), (Ids{c->GetInstanceID(), B})) << "new renderer";
}

TEST_F(PipelineTest, CullingKeepsExactlyTheBoxesTouchingTheViewWhateverTheirPlaceInTheList) {
    // Boxes of many sizes on both sides of every plane, some off the camera's mask, in a count that is no
    // multiple of four: culling keeps what the six-plane test keeps, each once, sorted front to back.
    auto* cam = MakeCamera("Main", 0);
    cam->SetCullingMask(~(1 << 9));
    auto* f = MakeFeature();
    f->Add("Objects", 300, {"A"}, RenderObjectsPass::Queue::Opaque, -1);
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 103; ++i) {
        // The multipliers and remainders scatter the boxes repeatably without random numbers: x
        // runs from -30 to 30, y from -23 to 23, z from -6 to 36. For i = 1 they give 7, 0, 5, and
        // the box lands at (4.9, 0, 5).
        const float x = float((i * 37) % 61 - 30), y = float((i * 23) % 47 - 23), z = float((i * 11) % 43 - 6);
        // Every fifth box, 21 of the 103, goes on the layer that the camera masks out.
        auto* r = Box("b", {x * 0.7f, y * 0.7f, z}, i % 5 == 0 ? 9 : 3, shaderA);
        r->transform()->SetLocalScale(Vector3(1.0f + float(i % 4), 1.0f + float(i % 3), 1.0f));
        all.push_back(r);
    }
    Step();
    // The expected list is built by testing one box at a time against the same camera's frustum,
    // independently of how the pipeline walks its own list.
    const Frustum view = Frustum::FromCamera(*cam);
    const Vector3 eye = cam->transform()->position();
    std::vector<std::pair<float, int32_t>> expected;
    for (MeshRenderer* r : all) {
        if (r->gameObject()->layer() == 9 || !view.Touches(r->bounds())) continue;
        const Vector3 d = r->bounds().center - eye;
        // Squared distance sorts the same as distance. As the first half of the pair it decides,
        // and the id settles ties, which matches the pipeline's order because the sorting orders
        // and queues are equal here.
        expected.push_back({d.x * d.x + d.y * d.y + d.z * d.z, r->GetInstanceID()});
    }
    std::sort(expected.begin(), expected.end());
    std::vector<int32_t> ids;
    for (auto& e : expected) ids.push_back(e.second);
    // Guards against a test that proves little. 82 boxes are on the camera's mask, so fewer than
    // 80 results means that the frustum rejected at least three, and more than 10 leaves a real
    // order to compare.
    ASSERT_GT(ids.size(), 10u);
    ASSERT_LT(ids.size(), 80u);
    EXPECT_EQ(Drawn("Objects"), ids);
}

TEST_F(PipelineTest, PassesSortByOrderQueueDistanceThenIdBothWays) {
    // Negative and positive sorting orders, two queues, ties in distance: opaques front to back, transparents
    // back to front, equal keys by id.
    MakeCamera("Main", 0);
    auto* f = MakeFeature();
    f->Add("Opaque", 300, {"A"}, RenderObjectsPass::Queue::Opaque, -1);
    f->Add("Transparent", 500, {"A"}, RenderObjectsPass::Queue::Transparent, -1);
    // The sort keys of one box as the test set them, with the distance squared.
    struct Made {
        int32_t id, order, queue;
        float distance;
    };
    std::vector<Made> opaque, transparent;
    // The value close to the smallest 32-bit integer would break a sort that subtracts orders: 5
    // minus it does not fit in 32 bits.
    const int orders[] = {0, -3, 2, 0, -2147483647, 5, 0, -1};
    for (int i = 0; i < 24; ++i) {
        const bool see = i % 2 == 1;
        // Odd boxes are transparent, even ones opaque. The camera stands at the origin, so x from
        // -1 to 1 and z from 4 to 8 keep the boxes close in front of it.
        auto* r = Box("b", {float(i % 3) - 1, 0, float(4 + (i * 7) % 5)}, 3, see ? shaderAB : shaderA);
        r->SetSortingOrder(orders[i % 8]);
        const int queue = see ? (i % 4 == 1 ? 3000 : 2800) : (i % 4 == 0 ? 2000 : 2400);
        // Sets the queue on the renderer's own material instance, overriding the one that came
        // with the shader.
        r->material()->SetRenderQueue(queue);
        const Vector3 c = r->bounds().center;
        const float distance = c.x * c.x + c.y * c.y + c.z * c.z;
        (see ? transparent : opaque).push_back({r->GetInstanceID(), orders[i % 8], queue, distance});
    }
    auto expect = [](std::vector<Made> v, bool backToFront) {
        // Sorting order and queue ascend for both kinds; only the distance changes direction. The
        // keys are compared and not subtracted, so extreme orders cannot overflow.
        std::sort(v.begin(), v.end(), [&](const Made& a, const Made& b) {
            if (a.order != b.order) return a.order < b.order;
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.distance != b.distance) return backToFront ? a.distance > b.distance : a.distance < b.distance;
            return a.id < b.id;
        });
        std::vector<int32_t> ids;
        for (auto& m : v) ids.push_back(m.id);
        return ids;
    };
    Step();
    // The lowest order belongs to boxes 4, 12 and 20, with squared distances 49, 65 and 17, so the
    // opaque list opens with 20, 4, 12.
    EXPECT_EQ(Drawn("Opaque"), expect(opaque, false));
    // Order -3 belongs to boxes 1, 9 and 17, with squared distances 36, 50 and 65; drawn back to
    // front, they open the list as 17, 9, 1.
    EXPECT_EQ(Drawn("Transparent"), expect(transparent, true));
}
