// Blurred panel backgrounds: snapshot sizes, mounting once behind a panel, widening on long screens, removal,
// and the texture's pixels on screen.
#include <gtest/gtest.h>

#include "RenderFeatureFixture.h"
#include "engine/core/Scene.h"
#include "engine/scene/Instantiate.h"

namespace krel::test {
namespace {

using RplSnapshot::BlurOptions;
using RplSnapshot::SnapshotFeature;
using RplSnapshot::SnapshotType;

// Panel gives a stretched panel that already has one child, so a test can tell whether the
// background was put in front of the existing content in child order. Mounted finds the background
// by the name the manager gives it, or returns null.
class BlurShotTest : public RenderFeatureFixture {
protected:
    engine::GameObject* Panel() {
        engine::Canvas* c = MakeCanvas("PanelCanvas");
        auto* panel = Rect("Panel", c->gameObject());
        RT(panel)->SetAnchors(engine::Vector2(0, 0), engine::Vector2(1, 1));
        RT(panel)->SetSizeDelta(engine::Vector2(0, 0));
        Rect("Content", panel);
        return panel;
    }
    static engine::GameObject* Mounted(engine::GameObject* panel) {
        auto* t = panel->transform()->Find(BlurShotManager::kMountedName);
        return t ? t->gameObject() : nullptr;
    }
};

TEST_F(BlurShotTest, TextureSizesFollowTheShiftClampedToSaneValues) {
    engine::Screen::SetNativeResolution(1920, 1080);
    Add(std::make_shared<SnapshotFeature>());
    struct Case {
        BlurOptions opt;
        int w, h;
    };
    // The first option is a right shift of the screen size: Default gives 1920 / 4 = 480 and 1080
    // / 4 = 270. A negative shift counts as 0 and keeps the full size. A shift of 10 would give
    // 1920 >> 10 = 1 and 1080 >> 10 = 1, and 20 would give 0, which is raised to 1.
    for (const Case& c : {Case{BlurOptions::Default, 480, 270}, Case{BlurOptions::NoBlur, 1920, 1080},
                          Case{{20, 0, 2}, 1, 1}, Case{{-3, 0, 0}, 1920, 1080}, Case{{10, 0, 1}, 1, 1}}) {
        BlurShotManager::Instance()->Snapshot(c.opt, false);
        auto& t = BlurShotManager::Instance()->curTexture;
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), c.w) << c.opt.DownSampleNum;
        EXPECT_EQ(t->height(), c.h) << c.opt.DownSampleNum;
        EXPECT_EQ(t->depth(), 0);
        EXPECT_EQ(t->filterMode(), engine::FilterMode::Bilinear);
        // The feature must copy into the very texture the manager holds, or the panel would show a
        // blank one.
        EXPECT_EQ(SnapshotFeature::Instance->dstRT, t);
        EXPECT_EQ(SnapshotFeature::Instance->RequestType, SnapshotType::AfterUI);
    }
    BlurShotManager::Instance()->Snapshot(true);
    EXPECT_EQ(SnapshotFeature::Instance->RequestType, SnapshotType::BeforeUI);
    EXPECT_EQ(SnapshotFeature::Instance->blurOpt, BlurOptions::Default);
    // One persistent object.
    engine::GameObject* go = engine::GameObject::Find("BlurShotManager");
    ASSERT_TRUE(go);
    ASSERT_TRUE(go->scene());
    EXPECT_EQ(go->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(BlurShotManager::Instance(), go->GetComponent<BlurShotManager>());
}

TEST_F(BlurShotTest, MountingAddsOneBackgroundFirstAndShowsTheTexture) {
    engine::Screen::SetNativeResolution(128, 64);
    Add(std::make_shared<SnapshotFeature>());
    MakeCamera("Main", engine::Color(1, 0, 0, 1));
    engine::GameObject* panel = Panel();
    BlurShotManager* m = BlurShotManager::Instance();
    m->Mount(panel, 0);
    // Two frames, so that a mount which merely came late would still be caught.
    Step();
    Step();
    EXPECT_EQ(Mounted(panel), nullptr) << "nothing to mount before a snapshot";
    m->Mount(nullptr, 0);

    m->Snapshot(false);
    // Both calls start while the panel has no background, so a check made only at the call would
    // let both through and add two.
    m->Mount(panel, 5);
    m->Mount(panel, 5);  // the same frame: checked again after the wait
    Step();
    engine::GameObject* bg = Mounted(panel);
    ASSERT_TRUE(bg);
    int count = 0;
    for (int i = 0; i < panel->transform()->childCount(); ++i)
        if (panel->transform()->GetChild(i)->gameObject()->name() == BlurShotManager::kMountedName) ++count;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(panel->transform()->GetChild(0)->gameObject(), bg);
    EXPECT_EQ(bg->transform()->localPosition(), engine::Vector3(0, 0, 5));
    EXPECT_EQ(m->_curBlurObj.Get(), bg);
    auto* image = bg->GetComponent<engine::RawImage>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->texture(), m->curTexture);
    // The panel now has the background and Content, two children. Another mount must leave it so.
    m->Mount(panel, 0);
    Step();
    EXPECT_EQ(panel->transform()->childCount(), 2) << "already mounted";

    // A second snapshot drops the first texture; removal drops both.
    std::shared_ptr<engine::RenderTexture> first = m->curTexture;
    m->Snapshot(false);
    EXPECT_NE(m->curTexture, first);
    EXPECT_FALSE(first->IsCreated());
    m->Remove(true);
    EXPECT_FALSE(m->curTexture);
    // The second snapshot's request was still pending, as no frame ran since. Remove has to cancel
    // it together with the texture.
    EXPECT_EQ(SnapshotFeature::Instance->RequestType, SnapshotType::None) << "no copy into a dropped texture";
    Step();
    EXPECT_EQ(Mounted(panel), nullptr);
    EXPECT_FALSE(m->_curBlurObj);
    m->Remove(false);  // nothing left: nothing happens
}

TEST_F(BlurShotTest, LongScreensWidenTheBackground) {
    engine::Canvas* c = MakeCanvas("C");
    struct Case {
        int w, h;
        float e;
    };
    // 2160 by 1080 is exactly 2 to 1 and is not widened, and neither is 1920 by 1080. 2400 by 1080
    // is longer, so the background grows by the same amount to the left and right and not in
    // height.
    for (const Case& k : {Case{2400, 1080, 83.333f}, Case{2160, 1080, 0}, Case{1920, 1080, 0}}) {
        engine::Screen::SetNativeResolution(k.w, k.h);
        auto* go = Rect("Bg", c->gameObject());
        RT(go)->SetAnchors(engine::Vector2(0, 0), engine::Vector2(1, 1));
        // The rectangle starts with a size that does not fit its parent, so the zero offsets
        // expected below show that the old values are overwritten and not added to.
        RT(go)->SetSizeDelta(engine::Vector2(30, 40));
        BlurShotManager::AdjustAllScreen(RT(go));
        EXPECT_NEAR(RT(go)->offsetMin().x, -k.e, 0.01f) << k.w;
        EXPECT_NEAR(RT(go)->offsetMax().x, k.e, 0.01f) << k.w;
        EXPECT_NEAR(RT(go)->offsetMin().y, 0, 0.01f);
        EXPECT_NEAR(RT(go)->offsetMax().y, 0, 0.01f);
    }
    BlurShotManager::AdjustAllScreen(nullptr);
}

TEST_F(BlurShotTest, TheMountedBackgroundShowsTheSnapshotOnScreen) {
    Add(std::make_shared<SnapshotFeature>());
    engine::Camera* cam = MakeCamera("Main", engine::Color(1, 0, 0, 1));
    engine::Canvas* scene = MakeCanvas("SceneCanvas", cam);
    MakeImage("Green", scene->gameObject(), engine::Vector2(-16, -16), engine::Vector2(16, 16))
        ->SetColor(engine::Color(0, 1, 0, 1));
    engine::GameObject* panel = Panel();
    // NoBlur keeps the copy at 64 by 64 with sharp edges, so single pixels can be compared.
    BlurShotManager::Instance()->Snapshot(BlurOptions::NoBlur, true);
    BlurShotManager::Instance()->Mount(panel, 0);
    Step();  // the snapshot asked for this frame's pixels
    ASSERT_TRUE(Mounted(panel));
    const auto shot = BlurShotManager::Instance()->curTexture->pixels();
    // The green square spans -16 to 16 in a world where pixel 0 is at -32, so it covers pixels 16
    // to 47. Pixel 16 is its first one and 48 the first outside.
    EXPECT_EQ(PixelOf(shot, 64, 16, 16), (engine::Color32{0, 255, 0, 255}));
    // The scene changes; the background still shows the copy, over it.
    cam->SetBackgroundColor(engine::Color(0, 0, 1, 1));
    scene->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(Screen(16, 16), (engine::Color32{0, 255, 0, 255}));
    // The camera now clears to blue, so red at this pixel can only come from the stored picture.
    EXPECT_EQ(Screen(48, 48), (engine::Color32{255, 0, 0, 255}));
}

TEST_F(BlurShotTest, WithoutAFeatureOrTemplateItLogsAndDoesNothing) {
    BlurShotManager* m = BlurShotManager::Instance();
    // Without a feature there is nobody to fill the texture, but it is made all the same, so
    // mounting can go on with a blank picture.
    m->Snapshot(false);
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "[BlurShotManager]no snapshot feature, the snapshot stays blank"));
    ASSERT_TRUE(m->curTexture);
    engine::Resources::ResetForTests();
    engine::Resources::SetRoot(SourceDir() + "/tests/no-such-folder");
    engine::GameObject* panel = Panel();
    m->Mount(panel, 0);
    Step();
    EXPECT_EQ(Mounted(panel), nullptr);
    EXPECT_TRUE(log->HasPart("[BlurShotManager]no template UIPrefab/UI_BlurBackgroundShot"));
    // A target destroyed during the wait.
    engine::Resources::SetRoot(SourceDir() + "/sample/packaged/Resources");
    m->Mount(panel, 0);
    engine::DestroyImmediate(panel);
    Step();
    EXPECT_FALSE(m->_curBlurObj);
}

}  // namespace
}  // namespace krel::test
