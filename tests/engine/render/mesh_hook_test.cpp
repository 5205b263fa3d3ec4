// The graphics' mesh hook (what a graphic's hook fills is what the canvas draws; marking it dirty runs it again)
// and the ray-cast filters asked above a hit graphic.
#include <gtest/gtest.h>

#include "engine/content/ScreenCapture.h"
#include "engine/core/PictureSettings.h"
#include "engine/render/Pictures.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/VertexHelper.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

Color32 Px(int x, int y) {
    const auto& px = ScreenCapture::ScreenPixels();
    const uint8_t* p = px.data() + (size_t(y) * size_t(ScreenCapture::ScreenWidth()) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

const Color32 kNone{0, 0, 0, 0}, kRed{255, 0, 0, 255};

// One triangle over the lower-left half of its rectangle.
class Wedge : public Graphic {
public:
    int runs = 0;
    void OnPopulateMesh(VertexHelper& vh) override {
        ++runs;
        const Rect r = rect()->rect();
        vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), Color32(color()), Vector2(0, 0));
        vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), Color32(color()), Vector2(0, 1));
        vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), Color32(color()), Vector2(1, 0));
        vh.AddTriangle(0, 1, 2);
        vh.AddTriangle(0, 1, 7);  // names a vertex that is not there: dropped
    }
};

class Refuse : public Behaviour, public ICanvasRaycastFilter {
public:
    bool allow = false;
    int asked = 0;
    bool IsRaycastLocationValid(Vector2, const Camera*) override {
        ++asked;
        return allow;
    }
};

class MeshHookTest : public krel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Screen::SetNativeResolution(64, 64);
        ScreenCapture::ResetForTests();
        Pictures::ResetForTests();
        PictureSettings::ResetForTests();
        RenderPipeline::Instance().SetRendererAsset(nullptr);
        RenderPipeline::Instance().ResetPictures();
        RenderPipeline::EnsureInstalled();
    }
    void TearDown() override {
        PictureSettings::ResetForTests();
        UiFixture::TearDown();
    }
    void Frame() {
        ScreenCapture::FillScreen(kNone);
        Pictures::Request();
        Step();
    }
    std::vector<GameObject*> HitsAt(Vector2 p) {
        PointerEventData data;
        data.position = p;
        std::vector<RaycastResult> hits;
        EventSystem::current()->RaycastAll(data, hits);
        std::vector<GameObject*> out;
        for (auto& h : hits) out.push_back(h.gameObject.Get());
        return out;
    }
};

}  // namespace

TEST_F(MeshHookTest, HookTriangleIsAllThatDrawsAndDirtyRunsItAgain) {
    Canvas* c = MakeCanvas("Overlay");
    auto* go = Rect("Wedge", c->gameObject());
    RT(go)->SetSizeDelta(Vector2(32, 32));  // 16 .. 48 on both axes
    auto* w = go->AddComponent<Wedge>();
    w->SetColor(Color(1, 0, 0, 1));
    Canvas::ForceUpdateCanvases();
    Frame();
    EXPECT_EQ(Px(20, 20), kRed);   // lower-left half
    EXPECT_EQ(Px(44, 44), kNone);  // upper-right half: no triangle there
    EXPECT_EQ(w->runs, 1);
    Frame();
    EXPECT_EQ(w->runs, 1) << "an unchanged graphic keeps its mesh";
    w->SetAllDirty();
    Frame();
    EXPECT_EQ(w->runs, 2);
    RT(go)->SetSizeDelta(Vector2(16, 16));  // a new rectangle is new geometry
    Frame();
    EXPECT_EQ(w->runs, 3);
    EXPECT_EQ(Px(20, 20), kNone);
    EXPECT_EQ(Px(26, 26), kRed);
}

TEST_F(MeshHookTest, FiltersAboveAGraphicCanRefuseItsHitUpToASortingCanvas) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Canvas* c = MakeCanvas("Overlay");
    Refuse* top = c->gameObject()->AddComponent<Refuse>();
    top->allow = true;
    auto* panel = Rect("Panel", c->gameObject());
    RT(panel)->SetSizeDelta(Vector2(64, 64));
    Refuse* mid = panel->AddComponent<Refuse>();
    Image* img = MakeImage("Img", panel, Vector2(0, 0), Vector2(20, 20));
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(HitsAt(Vector2(32, 32)).empty()) << "a refusal misses the graphic";
    EXPECT_GT(mid->asked, 0);
    mid->allow = true;
    EXPECT_EQ(HitsAt(Vector2(32, 32)), std::vector<GameObject*>{img->gameObject()});
    // A canvas that sorts on its own ends the walk after its object: filters above it are not asked.
    Canvas* nested = panel->AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    panel->AddComponent<GraphicRaycaster>();
    Canvas::ForceUpdateCanvases();
    top->allow = false;
    top->asked = 0;
    EXPECT_EQ(HitsAt(Vector2(32, 32)), std::vector<GameObject*>{img->gameObject()});
    EXPECT_EQ(top->asked, 0);
}

TEST_F(MeshHookTest, ClipMaskRefusesPointsOutsideItForTheGraphicsItCuts) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Canvas* c = MakeCanvas("Overlay");
    auto* maskGo = Rect("Mask", c->gameObject());
    RT(maskGo)->SetSizeDelta(Vector2(16, 16));  // 24 .. 40
    maskGo->AddComponent<RectMask2D>();
    Image* img = MakeImage("Img", maskGo, Vector2(0, 0), Vector2(40, 40));
    // A nested canvas below the mask is not cut by it, so its graphics still take the ray.
    auto* nestedGo = Rect("Nested", maskGo);
    nestedGo->AddComponent<Canvas>();
    Image* inner = MakeImage("Inner", nestedGo, Vector2(0, 0), Vector2(40, 40));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(HitsAt(Vector2(32, 32)).size(), 2u);
    EXPECT_EQ(HitsAt(Vector2(16, 32)), std::vector<GameObject*>{inner->gameObject()});
    maskGo->GetComponent<RectMask2D>()->SetEnabled(false);
    EXPECT_EQ(HitsAt(Vector2(16, 32)).size(), 2u) << "a disabled mask refuses nothing";
    (void)img;
}
