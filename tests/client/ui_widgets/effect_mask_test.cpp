// Particle clipping inside masked lists: stencil ids per canvas, the clip pass of the list mask, the older per-item
// mask and the fixed stencil writer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/ui/BaseWidget/EffectMask.h"
#include "client/ui/BaseWidget/KrelEffectMask.h"
#include "client/ui/BaseWidget/NoDrawBlock.h"
#include "client/ui/BaseWidget/UIEffAttacher.h"
#include "engine/animation/Animator.h"
#include "engine/content/RuntimeAnimatorController.h"
#include "engine/content/ScreenCapture.h"
#include "engine/core/PictureSettings.h"
#include "engine/render/Pictures.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/RichSubMesh.h"
#include "tests/client/ui_widgets/ClipFixture.h"

using namespace engine;
using Kind = SortingLayerController::LayerSettingType;

namespace {

class EffectMaskTest : public krel::test::ClipFixture {};

// Makes a new root canvas on each call, even for a repeated name, so each call counts as a
// different canvas for the stencil ids.
Canvas* Bare(const char* name) { return GameObject::Create(name)->AddComponent<Canvas>(); }

}  // namespace

TEST_F(EffectMaskTest, StencilIdsPerCanvasWrapWithAFreshCache) {
    // Without a canvas there is no id to draw, and the result is 0.
    EXPECT_EQ(KrelEffectMask::GetEffectStencil(nullptr, 0), 0);
    Canvas* first = Bare("First");
    // The first canvas draws id 1, and the value is (id + offset) * 2: (1 + 0) * 2 = 2 here, and
    // (1 + 3) * 2 = 8 for offset 3 below.
    EXPECT_EQ(KrelEffectMask::GetEffectStencil(first, 0), 2);
    EXPECT_EQ(KrelEffectMask::GetEffectStencil(first, 0), 2) << "one id per canvas";
    EXPECT_EQ(KrelEffectMask::GetEffectStencil(first, 3), 8) << "the offset is added before doubling";
    // Uses up ids 2 to 127, giving 4 to 254. With the first canvas that makes 127 canvases, and
    // 254 is the last even value that fits in 8 bits.
    for (int i = 2; i <= 127; ++i) ASSERT_EQ(KrelEffectMask::GetEffectStencil(Bare("C"), 0), i * 2) << i;
    Canvas* wrapped = Bare("Wrapped");
    EXPECT_EQ(KrelEffectMask::GetEffectStencil(wrapped, 0), 2) << "the 128th canvas starts again";
    // The 128th canvas would get 256, so the cache is emptied and counting restarts with it. First
    // has lost its entry and draws id 2, hence 4 where it once had 2: a value handed out before
    // the wrap may no longer match a later query.
    EXPECT_EQ(KrelEffectMask::cacheCounters.size(), 1u);
    EXPECT_EQ(KrelEffectMask::GetEffectStencil(first, 0), 4) << "forgotten canvases draw new ids";
    EXPECT_FALSE(log->HasPart("needs more than 8 bits"));

    // Ids and cache are static and outlive a mask, so they are reset to make the next canvas id 1
    // again. With offset 127 that gives (1 + 127) * 2 = 256, which is still returned, with a
    // warning.
    KrelEffectMask::ResetForTests();
    EXPECT_EQ(KrelEffectMask::GetEffectStencil(Bare("Big"), 127), 256);
    EXPECT_TRUE(log->Has(LogType::Warning, "[KrelEffectMask]stencil 256 needs more than 8 bits (offset 127)"));
}

TEST_F(EffectMaskTest, TwoMasksOnOneCanvasShareAValueAndAMaskWithoutParentDoesNothing) {
    Canvas* panel = Panel("HeroPanel");
    auto* a = Node("ViewA", panel->gameObject())->AddComponent<KrelEffectMask>();
    auto* b = Node("ViewB", panel->gameObject())->AddComponent<KrelEffectMask>();
    ASSERT_NE(a->maskMaterialCopy(), nullptr);
    ASSERT_NE(b->maskMaterialCopy(), nullptr);
    // The id belongs to the canvas and not to the mask, so both views write 2, each through its
    // own material copy.
    EXPECT_EQ(a->maskMaterialCopy()->GetFloat("_Stencil"), 2);
    EXPECT_EQ(b->maskMaterialCopy()->GetFloat("_Stencil"), 2);
    EXPECT_EQ(a->maskCanvas.Get(), panel);
    auto* img = a->gameObject()->GetComponent<Image>();
    ASSERT_NE(img, nullptr) << "the mask gets an image for its material";
    // The image is there to carry the mask material; as a raycast target it would take the pointer
    // from what lies beneath it.
    EXPECT_FALSE(img->raycastTarget());
    EXPECT_EQ(img->material(), a->maskMaterialCopy());

    // With no parent there is no canvas to take an id from, so the mask must neither add a
    // RectMask2D nor make a material, even after a frame has run.
    auto* lone = Node("Lone", nullptr)->AddComponent<KrelEffectMask>();
    Step();
    EXPECT_EQ(lone->rectMask2D.Get(), nullptr);
    EXPECT_EQ(lone->GetComponent<RectMask2D>(), nullptr);
    EXPECT_EQ(lone->maskMaterialCopy(), nullptr);
}

TEST_F(EffectMaskTest, ItemsWithoutEffectsLoseTheirCanvasUntilAnEffectIsClipped) {
    Canvas* panel = Panel("BagPanel");
    auto* viewport = Node("Viewport", panel->gameObject(), {200, 200});
    // Placed before the mask exists, so the mask's first pass already finds it. No particle system
    // is under the viewport at that point, which is why the item's canvas is taken away.
    SortingLayerController* item = Item("Item", viewport);
    ASSERT_NE(item->GetComponent<Canvas>(), nullptr);
    auto* mask = viewport->AddComponent<KrelEffectMask>();
    EXPECT_NE(mask->rectMask2D.Get(), nullptr) << "found or added on its own object";
    EXPECT_EQ(item->GetComponent<Canvas>(), nullptr);
    // Remembers that the mask took the canvas, so it can be given back once an effect needs
    // clipping.
    EXPECT_TRUE(item->hasRemoveCanvas);

    // Added after the mask's pass, so the clip has to be requested for this item by hand.
    ParticleSystem* ps = Particles("Glow", item->gameObject());
    // This attacher has no template and so no copies; the pass writes the stencil pair into its
    // fields.
    auto* attacher = Node("Attach", item->gameObject())->AddComponent<UIEffAttacher>();
    mask->SetParticleClipByGO(item->gameObject());
    Step();
    EXPECT_NE(item->GetComponent<Canvas>(), nullptr) << "the canvas comes back";
    EXPECT_EQ(Mat(ps, "_StencilComp"), 3);
    EXPECT_EQ(Mat(ps, "_Stencil"), 2);
    EXPECT_EQ(attacher->stencilComp, 3);
    EXPECT_EQ(attacher->stencil, 2);
    // The values must land in an instance the renderer owns. Written to a shared material, they
    // would show up on everything else that uses it.
    EXPECT_TRUE(ps->GetComponent<ParticleSystemRenderer>()->OwnsInstance(
        ps->GetComponent<ParticleSystemRenderer>()->material().get()));

    // Static, so it needs no mask: it puts the comparison back to 8 and the reference to 0.
    KrelEffectMask::ClearMatStencilValueByGo(item->gameObject());
    EXPECT_EQ(Mat(ps, "_StencilComp"), 8);
    EXPECT_EQ(Mat(ps, "_Stencil"), 0);
    // Bad input is logged and does nothing.
    KrelEffectMask::ClearMatStencilValueByGo(nullptr);
    mask->SetParticleClipByGO(nullptr);
    mask->SetImageClipByGO(nullptr);
    EXPECT_TRUE(log->HasPart("[KrelEffectMask]SetParticleClipByGO: no object"));
}

TEST_F(EffectMaskTest, ImageClipReachesAppliedControllersAtOnceAndOthersWhenTheyApply) {
    Canvas* panel = Panel("ShopPanel");
    auto* viewport = Node("Viewport", panel->gameObject(), {200, 200});
    Particles("Glow", viewport);  // effects present: the items keep their canvases
    auto* mask = viewport->AddComponent<KrelEffectMask>();
    // The rectangle is in canvas space, the same space in which the images below report their
    // clipRect.
    const engine::Rect clip = mask->rectMask2D->canvasRect();

    SortingLayerController* applied = Item("Applied", viewport, {400, 400});
    ASSERT_TRUE(applied->hasAutoSetting);
    auto* appliedIcon = applied->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
    // An item added after the mask's pass is not clipped by itself; SetImageClipByGO has to be
    // called for it or for an object above it.
    EXPECT_FALSE(appliedIcon->hasRectClipping());
    // Not applied yet: its panel is inactive-free but it waits for its own enable.
    SortingLayerController* later = Item("Later", viewport, {400, 400});
    // Both flags are put back by hand so the controller looks as if it had not applied its layer
    // yet. Its icon is also unclipped below, to give a known starting point.
    later->hasAutoSetting = false;
    later->autoSetting = false;
    int scriptSaw = 0;
    // Set before the mask attaches itself. The mask listens through canvasLayerChangedListeners,
    // so this single handler slot is not overwritten.
    later->onCanvasLayerChanged = [&](SortingLayerController*) { ++scriptSaw; };
    auto* laterIcon = later->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
    laterIcon->DisableRectClipping();

    // Given the viewport, the call covers both controllers below it: the applied one is cut now,
    // the other is registered and waits.
    mask->SetImageClipByGO(viewport);
    EXPECT_TRUE(appliedIcon->hasRectClipping());
    EXPECT_EQ(appliedIcon->clipRect(), clip);
    EXPECT_FALSE(laterIcon->hasRectClipping());
    // Lets the controller apply in the next frame. Its notice then runs the script's handler and
    // the mask's listener, which cuts the icon.
    later->autoSetting = true;
    Step();
    EXPECT_EQ(scriptSaw, 1) << "the script's own handler still runs";
    EXPECT_TRUE(laterIcon->hasRectClipping());
    // The map is keyed by instance id, and the entry stays after the clip has been applied.
    EXPECT_EQ(mask->sortingLayerCtrls.count(later->GetInstanceID()), 1u);

    // A destroyed controller leaves the map; a disabled mask leaves the controllers.
    const int32_t appliedId = applied->GetInstanceID();
    Object::DestroyImmediate(applied->gameObject());
    EXPECT_EQ(mask->sortingLayerCtrls.count(appliedId), 0u);
    mask->SetEnabled(false);
    EXPECT_TRUE(mask->sortingLayerCtrls.empty());
    // Emptying the map alone would not do: a listener left behind would let the controller call
    // into a disabled mask.
    EXPECT_EQ(later->canvasLayerChangedListeners.Count(), 0u);
}

TEST_F(EffectMaskTest, PanelNoticesOfOtherPanelsLeaveTheMaskAloneAndEachPassReplacesItsMaterialCopy) {
    Canvas* panel = Panel("MailPanel");
    Canvas* other = Panel("OtherPanel");
    auto* mask = Node("Viewport", panel->gameObject())->AddComponent<KrelEffectMask>();
    // Holding a shared pointer keeps the object readable after the mask drops it, so the test can
    // ask whether it was destroyed.
    std::shared_ptr<Material> first = mask->maskMaterialCopy();
    // The event is static and reaches masks of all panels, so each has to compare the object in
    // the notice with its own panel.
    Tovrel::LuaBehaviour::onPanelSortingLayerChanged.Raise(other->gameObject(), "TopLayer", 9);
    EXPECT_EQ(mask->maskMaterialCopy(), first) << "another panel's notice";
    Tovrel::LuaBehaviour::onPanelSortingLayerChanged.Raise(panel->gameObject(), "TopLayer", 9);
    ASSERT_NE(mask->maskMaterialCopy(), first);
    EXPECT_TRUE(first->IsDestroyed()) << "the replaced copy is destroyed";
    std::vector<std::shared_ptr<Material>> seen{first, mask->maskMaterialCopy()};
    mask->Refresh();
    seen.push_back(mask->maskMaterialCopy());
    int live = 0;
    // Adds 1 for each copy not destroyed. Of the first copy, the one made by the notice and the
    // one made by Refresh, just the last may remain; otherwise each pass would leak a material.
    for (auto& m : seen) live += !m->IsDestroyed();
    EXPECT_EQ(live, 1) << "three passes leave one live copy";
    EXPECT_EQ(mask->GetComponent<Image>()->material(), seen.back());
    // A moved mask clips again in its next frame.
    mask->transform()->SetLocalPosition(Vector3(5, 0, 0));
    Step();
    EXPECT_NE(mask->maskMaterialCopy(), seen.back());
}

TEST_F(EffectMaskTest, RichTextSubMeshesUnderTheMaskAreCut) {
    Canvas* panel = Panel("ChatPanel");
    auto* viewport = Node("Viewport", panel->gameObject(), {200, 200});
    auto* mask = viewport->AddComponent<KrelEffectMask>();
    auto* label = Node("Text", viewport)->AddComponent<RichLabel>();
    auto asset = std::make_shared<RichSpriteAsset>();
    asset->SetName("Emoji");
    label->spriteAsset = asset;
    mask->Refresh();  // subscribes to the label
    // The sub-mesh comes into being here, after the mask's pass, so its clip can arrive only
    // through the label's onSubMeshChanged event.
    label->SetText("hi <sprite name=\"smile\">");
    ASSERT_EQ(label->subMeshes().size(), 1u);
    RichSubMesh* sub = label->subMeshes()[0];
    EXPECT_TRUE(sub->maskable());
    EXPECT_EQ(sub->canvas(), panel) << "a graphic of its label's canvas";
    EXPECT_TRUE(sub->UpdatedMesh().vertices.empty());
    EXPECT_TRUE(sub->hasRectClipping());
    EXPECT_EQ(sub->clipRect(), mask->rectMask2D->canvasRect());
    mask->SetEnabled(false);
    EXPECT_EQ(label->onSubMeshChanged.Count(), 0u) << "unsubscribed when disabled";
}

TEST_F(EffectMaskTest, OlderMaskWaitsForThePanelAnimationThenSetsStencilAndScalesIcons) {
    Canvas* panel = Panel("RewardPanel", 3);
    auto* animGo = Node("Anim", panel->gameObject());
    auto* animator = animGo->AddComponent<Animator>();
    std::string error;
    // One state lasting 1 second without looping, so the animation has a definite end for the mask
    // to wait for.
    auto controller = RuntimeAnimatorController::Parse(
        nlohmann::json::parse(R"({"layers": [{"states": [{"name": "Open", "length": 1, "loop": false}]}]})"), error);
    ASSERT_TRUE(controller) << error;
    animator->SetRuntimeAnimatorController(AssetHandle<RuntimeAnimatorController>(controller));
    animator->Play("Open", 0, 0);
    auto* viewport = Node("Viewport", animGo, {200, 200});
    viewport->AddComponent<RectMask2D>();
    auto* item = Node("Item", viewport, {50, 50});
    auto* icon = Node("Icon", item)->AddComponent<Image>();
    ParticleSystem* ps = Particles("Glow", item);
    // The mask sits on the item and works upwards: the RectMask2D is on the viewport and the
    // animator on the object above that.
    auto* em = item->AddComponent<EffectMask>();
    // A quarter of the one-second clip has played. Images are cut straight away, while the stencil
    // values wait for the animation to end.
    Step(0.25);
    EXPECT_FALSE(em->isDone) << "the panel still opens";
    EXPECT_TRUE(icon->hasRectClipping());
    EXPECT_EQ(icon->clipRect(), viewport->GetComponent<RectMask2D>()->canvasRect());
    EXPECT_EQ(Mat(ps, "_StencilComp"), 0);
    // This brings the total to 1.25 s, past the end of the clip, and the short step after it
    // leaves one more frame for the mask to act.
    Step(1.0);
    Step(0.125);
    ASSERT_TRUE(em->isDone);
    EXPECT_EQ(Mat(ps, "_StencilComp"), 3);
    // This older mask takes its value from the panel's layer value plus 2, not from the per-canvas
    // ids of KrelEffectMask. The viewport's image is checked below for the same number, since both
    // sides must agree for the effect to show inside the mask.
    EXPECT_EQ(Mat(ps, "_Stencil"), float(panel->effectiveLayerValue() + 2));
    // The factor follows the item's width: 50 gives 0.5, and it is multiplied into the effect's
    // scale.
    EXPECT_FLOAT_EQ(em->extraScale, 0.5f);
    EXPECT_FLOAT_EQ(ps->transform()->localScale().x, 0.5f);
    ASSERT_NE(viewport->GetComponent<Image>(), nullptr) << "the mask gets the mask material";
    EXPECT_EQ(viewport->GetComponent<Image>()->material()->GetFloat("_Stencil"), float(panel->effectiveLayerValue() + 2));
    // Disable divides by the factor applied; re-enable scales again.
    em->SetEnabled(false);
    EXPECT_FLOAT_EQ(ps->transform()->localScale().x, 1.0f);
    // Scale goes 0.5 / 0.5 = 1 on disable, then 1 * 0.5 = 0.5 after the next frame. Without the
    // division, each round would halve the effect again, to 0.25 and so on.
    em->SetEnabled(true);
    Step();
    EXPECT_FLOAT_EQ(ps->transform()->localScale().x, 0.5f);
    // A zero-width item never applies (or divides by) a factor of 0.
    em->SetEnabled(false);
    // Width 0 would give a factor of 0. Multiplying by it loses the scale, and dividing by it on
    // disable cannot bring 1 back, so the step has to be skipped both ways.
    static_cast<RectTransform*>(item->transform())->SetSizeDelta(Vector2(0, 50));
    em->SetEnabled(true);
    Step();
    em->SetEnabled(false);
    EXPECT_FLOAT_EQ(ps->transform()->localScale().x, 1.0f);
}

TEST_F(EffectMaskTest, OlderMaskWithoutMaskOrCanvasAndNoDrawBlocks) {
    auto* root = Node("Root", nullptr);
    auto* item = Node("Item", root);
    ParticleSystem* ps = Particles("Glow", item);
    auto* icon = Node("Icon", item)->AddComponent<Image>();
    // A clip is set beforehand so that its removal can be seen: with no mask above the item, a
    // leftover clip must go.
    icon->EnableRectClipping(engine::Rect(0, 0, 1, 1));
    auto* em = item->AddComponent<EffectMask>();
    em->maskMode = EffectMask::MaskMode::OTHER;
    Step();
    EXPECT_TRUE(em->isDone);
    EXPECT_FALSE(icon->hasRectClipping());
    // With no mask or canvas the effect gets 8 and 0, the same pair ClearMatStencilValueByGo
    // writes, and its scale is left at 1.
    EXPECT_EQ(Mat(ps, "_StencilComp"), 8);
    EXPECT_EQ(Mat(ps, "_Stencil"), 0);
    EXPECT_FLOAT_EQ(ps->transform()->localScale().x, 1.0f);

    Canvas* panel = Panel("BlockPanel");
    auto* viewport = Node("Viewport", panel->gameObject());
    viewport->AddComponent<RectMask2D>();
    // The block is already a graphic on the viewport, so the older mask does not add the Image it
    // gave the viewport in the previous test.
    viewport->AddComponent<NoDrawBlock>();
    auto* item2 = Node("Item", viewport);
    item2->AddComponent<EffectMask>();
    Step();
    EXPECT_EQ(viewport->GetComponent<Image>(), nullptr) << "a block on the mask needs no image";
}

TEST_F(EffectMaskTest, JoinRules) {
    const engine::Rect a(0, 0, 10, 10);
    struct Case {
        engine::Rect b;
        engine::Rect want;
    };
    // The join is the overlap of both rectangles, but falls back to the first when there is none:
    // (20, 20) lies apart and (10, 0) only touches the edge, so both give a. Spans 0..10 and 5..15
    // share 5..10, hence (5, 5, 5, 5), and a rectangle inside a comes back unchanged.
    for (const Case& c : {Case{a, a}, Case{engine::Rect(20, 20, 5, 5), a}, Case{engine::Rect(10, 0, 5, 5), a},
                          Case{engine::Rect(5, 5, 10, 10), engine::Rect(5, 5, 5, 5)}, Case{engine::Rect(2, 2, 3, 3), engine::Rect(2, 2, 3, 3)}}) {
        SCOPED_TRACE(testing::Message() << c.b.x << "," << c.b.y << "," << c.b.width << "," << c.b.height);
        EXPECT_EQ(EffectMask::ComputeJoinRect(a, c.b), c.want);
    }
    EXPECT_FALSE(EffectMask::IsRectOverlap(a, engine::Rect(10, 0, 5, 5))) << "touching edges do not overlap";
    EXPECT_FALSE(EffectMask::IsRectOverlap(a, engine::Rect()));
    // Nothing overlaps an empty rectangle, so the fallback returns the first argument, which here
    // is the empty one. The order of the arguments matters.
    EXPECT_EQ(EffectMask::ComputeJoinRect(engine::Rect(), a), engine::Rect()) << "empty stays empty";
}

TEST_F(EffectMaskTest, FixedStencilIsWrittenOnTheFirstEnableOnly) {
    auto* root = Node("Root", nullptr);
    ParticleSystem* ps = Particles("Glow", root);
    // Switched off so that both values are in place before the component is enabled for the first
    // time.
    root->SetActive(false);
    auto* fixed = root->AddComponent<EffectMaterialStencil>();
    fixed->StencilComp = 3;
    fixed->StencilID = 6;
    root->SetActive(true);
    EXPECT_EQ(Mat(ps, "_StencilComp"), 3);
    EXPECT_EQ(Mat(ps, "_Stencil"), 6);
    // Wipes the values, so that a second write on re-enable would show as 6 instead of 0.
    KrelEffectMask::ClearMatStencilValueByGo(root);
    fixed->SetEnabled(false);
    fixed->SetEnabled(true);
    EXPECT_EQ(Mat(ps, "_Stencil"), 0);
}

TEST_F(EffectMaskTest, WithPicturesAListItemOnANestedCanvasIsCutAtTheViewport) {
    // A 64 by 64 screen matches the panel's size below, so canvas units and pixels line up. The
    // capture, picture and pipeline state is static and is reset so that earlier tests do not show
    // through.
    Screen::SetNativeResolution(64, 64);
    ScreenCapture::ResetForTests();
    Pictures::ResetForTests();
    PictureSettings::ResetForTests();
    RenderPipeline::Instance().SetRendererAsset(nullptr);
    RenderPipeline::Instance().ResetPictures();
    RenderPipeline::EnsureInstalled();
    Canvas* panel = Panel("ListPanel");
    RT(panel->gameObject())->SetSizeDelta(Vector2(64, 64));
    auto* viewport = Node("Viewport", panel->gameObject(), {16, 16});  // 24 .. 40
    // The glow is what lets the item keep its nested canvas, as asserted below. Without it the
    // mask would remove that canvas and the test would cover a plain child instead.
    Particles("Glow", viewport);
    // 40 wide around the centre at 32, so it spans 12 to 52. The probes at x = 14 and x = 45 are
    // inside the item but outside the viewport's 24 to 40, so only clipping can make them black.
    SortingLayerController* item = Item("Item", viewport, {40, 40});
    auto* icon = item->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
    icon->SetColor(Color(1, 0, 0, 1));
    viewport->AddComponent<KrelEffectMask>();
    ASSERT_NE(item->GetComponent<Canvas>(), nullptr);
    // The mask image's own pixels: keep them out of the way.
    viewport->GetComponent<Image>()->SetColor(Color(0, 0, 0, 0));
    Canvas::ForceUpdateCanvases();
    // Starts from black, so that any red found later was drawn by this frame. The picture has to
    // be requested before the step that draws it.
    ScreenCapture::FillScreen({0, 0, 0, 0});
    Pictures::Request();
    Step();
    const auto& px = ScreenCapture::ScreenPixels();
    // Four bytes per pixel in rows of 64, returning the first, which is red: (32, 32) is at (32 *
    // 64 + 32) * 4 = 8320.
    auto at = [&](int x, int y) { return px[(size_t(y) * 64 + size_t(x)) * 4]; };
    EXPECT_EQ(at(32, 32), 255);
    EXPECT_EQ(at(14, 32), 0) << "cut at the viewport";
    EXPECT_EQ(at(45, 32), 0);
    PictureSettings::ResetForTests();
}
