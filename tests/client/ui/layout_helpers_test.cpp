/*
 * Checks the layout helpers on small object trees with known sizes, so that expected sizes, scales
 * and positions can be worked out by hand. MakeRect and AddLabel build the trees; a component is
 * then added and its public fields filled. Some components are driven by a direct call, such as
 * UpdateSize, ForceRebuildLayoutImmediate or a pointer handler, while others wait for Step to run
 * a frame.
 */
#include <gtest/gtest.h>

#include "client/ui/Layout/AdjustRotateUIObj.h"
#include "client/ui/Layout/AutoLayoutGridView.h"
#include "client/ui/Layout/BottomScrollViewLayout.h"
#include "client/ui/Layout/ContentScaleFitter.h"
#include "client/ui/Layout/ContentSizeFitterWithMax.h"
#include "client/ui/Layout/MyGridLayoutGroup.h"
#include "client/ui/Layout/PreferredAutoSize.h"
#include "client/ui/Layout/SpriteButton.h"
#include "engine/content/Texture2D.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {
// A rich label `width` wide at font size 10 (5 per character), 10 tall.
RichLabel* AddLabel(GameObject* go, int width) {
    // At 5 per character a width of 40 becomes 8 letters. The division drops remainders, so widths
    // should be multiples of 5. The bold tags add nothing to the measured width.
    auto* l = go->AddComponent<RichLabel>();
    l->SetFontSize(10);
    l->SetText("<b>" + std::string(size_t(width / 5), 'x') + "</b>");
    return l;
}

GameObject* MakeRect(const char* name, GameObject* parent = nullptr, Vector2 size = Vector2(100, 100)) {
    auto* go = GameObject::CreateWith<RectTransform>(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    static_cast<RectTransform*>(go->transform())->SetSizeDelta(size);
    return go;
}
RectTransform* RT(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
}  // namespace

class LayoutHelpersTest : public krel::test::EngineFixture {};

TEST_F(LayoutHelpersTest, PreferredAutoSizeSumsWhatItFound) {
    struct Case {
        const char* what;
        bool findImage, findText, applyWidth, applyHeight;
        Vector2 expected;
    };
    // Widths add up over the matching children and Offset comes on top: labels give 40 + 60 + 8 =
    // 108. An axis that is not applied takes DefaultSize plus Offset, here 30 + 4 = 34. With
    // neither kind asked for, the first child, ImgA, gives the width 20 + 8.
    for (Case k : {Case{"labels, width only", false, true, true, false, Vector2(108, 34)},
                   Case{"images, both axes", true, false, true, true, Vector2(20 + 30 + 8, 5 + 7 + 4)},
                   Case{"nothing to find: the first child", false, false, true, false, Vector2(20 + 8, 34)}}) {
        loop().Reset();
        auto* go = MakeRect("Auto");
        AddLabel(go, 995);  // on its own object: never counted
        auto* imgA = MakeRect("ImgA", go, Vector2(20, 5));
        imgA->AddComponent<Image>();
        MakeRect("ImgB", go, Vector2(30, 7))->AddComponent<Image>();
        auto* hiddenImg = MakeRect("Hidden", go, Vector2(500, 500));
        hiddenImg->AddComponent<Image>();
        for (int w : {40, 60}) AddLabel(MakeRect("Label", go), w);
        MakeRect("Plain", go)->AddComponent<Label>()->SetText("not a rich label");
        auto* p = go->AddComponent<PreferredAutoSize>();
        p->FindImage = k.findImage;
        p->FindText = k.findText;
        p->ApplyWidth = k.applyWidth;
        p->ApplyHeight = k.applyHeight;
        p->DefaultSize = Vector2(10, 30);
        p->Offset = Vector2(8, 4);
        // Collects the children, so it has to run before Hidden is switched off. UpdateSize must
        // then skip the inactive entry; counting it would make the images case 558 by 516.
        p->ForceUpdate();
        hiddenImg->SetActive(false);  // collected while active, inactive by the update
        p->UpdateSize();
        EXPECT_EQ(RT(go)->sizeDelta(), k.expected) << k.what;
    }
}

TEST_F(LayoutHelpersTest, RotatedChildrenFollowTheContainer) {
    auto* box = MakeRect("Box", nullptr, Vector2(100, 200));
    auto* hor = MakeRect("Hor", box, Vector2(30, 40));
    auto* ver = MakeRect("Ver", box, Vector2(50, 60));
    // The box is inactive while its lists are filled, so the component first becomes active with
    // both lists complete.
    box->SetActive(false);
    auto* a = box->AddComponent<AdjustRotateUIObj>();
    a->horObjs.push_back({RT(hor), {}});
    a->verObjs.push_back({RT(ver), {}});
    box->SetActive(true);
    RT(box)->SetSizeDelta(Vector2(150, 300));  // both change in one frame
    Step();
    // The box grew by half on both axes, and the horizontal entry takes that on its height: 40 *
    // 1.5 = 60, with the width left at 30.
    EXPECT_EQ(RT(hor)->sizeDelta(), Vector2(30, 60));
    EXPECT_EQ(RT(ver)->sizeDelta(), Vector2(50, 60));  // the horizontal step took the new height
    // Now the width stays at 150 and the height doubles from 300, so the vertical entry's width
    // becomes 50 * 600 / 300 = 100.
    RT(box)->SetSizeDelta(Vector2(150, 600));
    Step();
    EXPECT_EQ(RT(ver)->sizeDelta(), Vector2(100, 60));
}

TEST_F(LayoutHelpersTest, GridViewDividesItsRectangleOrWarns) {
    struct Case {
        int col, row;
        Vector2 cell;
        bool warns;
    };
    // 400 / 4 by 300 / 2 gives cells of 100 by 150. A zero or negative count logs a warning and
    // leaves the cell size at 7 by 7, a value no division here yields.
    for (Case k : {Case{4, 2, Vector2(100, 150), false}, Case{0, 2, Vector2(7, 7), true}, Case{3, -1, Vector2(7, 7), true}}) {
        log->Clear();
        auto* go = MakeRect("Grid", nullptr, Vector2(400, 300));
        auto* grid = go->AddComponent<MyGridLayoutGroup>();
        grid->SetCellSize(Vector2(7, 7));
        auto* v = go->AddComponent<AutoLayoutGridView>();
        v->col = k.col;
        v->row = k.row;
        Step();
        EXPECT_EQ(grid->cellSize(), k.cell) << k.col << "x" << k.row;
        EXPECT_EQ(log->Count(LogType::Warning) > 0, k.warns);
    }
}

TEST_F(LayoutHelpersTest, BottomScrollItemsSinkAndShrinkWithDistance) {
    auto* view = MakeRect("View");
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* content = MakeRect("Content", view);
    scroll->SetContent(RT(content));
    auto* anchor = GameObject::Create("Anchor");
    anchor->transform()->SetPosition(Vector3(0, 5, 0));
    auto* near = GameObject::Create("Near");
    auto* far = GameObject::Create("Far");
    near->transform()->SetParent(content->transform(), false);
    far->transform()->SetParent(content->transform(), false);
    // Near lies 1 away from the anchor across x and Far 3 away in depth. Each sinks 0.1 per unit,
    // to 4.9 and 4.7; the starting height gap of 5 does not count.
    near->transform()->SetPosition(Vector3(1, 0, 0));
    far->transform()->SetPosition(Vector3(0, 0, 3));
    auto* b = view->AddComponent<BottomScrollViewLayout>();
    b->scrollRect = scroll;
    b->anchorObject = anchor;
    Step();  // start records the depths
    Step();
    EXPECT_NEAR(near->transform()->localScale().x, 0.75f, 1e-5);
    EXPECT_NEAR(near->transform()->position().y, 5 - 0.1f, 1e-5);
    EXPECT_NEAR(far->transform()->localScale().x, 0.5f, 1e-5);
    EXPECT_NEAR(far->transform()->position().y, 5 - 0.3f, 1e-5);
    EXPECT_NEAR(far->transform()->position().z, 3, 1e-5);
}

TEST_F(LayoutHelpersTest, FittersScaleAndCap) {
    struct Case {
        float parentWidth, base, expectScale;
    };
    // 300 / 600 gives 0.5, 1200 / 600 gives 2 and is held at the maximum of 1, and a base of 0 is
    // not divided by: the starting scale of 2 stays. The y scale stays too, as vertical fitting is
    // not turned on.
    for (Case k : {Case{300, 600, 0.5f}, Case{1200, 600, 1}, Case{300, 0, 2}}) {
        auto* parent = MakeRect("Parent", nullptr, Vector2(k.parentWidth, 100));
        auto* go = MakeRect("Fit", parent);
        go->transform()->SetLocalScale(Vector3(2, 2, 1));
        auto* f = go->AddComponent<ContentScaleFitter>();
        f->_baseSize = Vector2(k.base, 0);
        f->_maxScale = Vector2(1, 1);
        f->_horFit = true;
        LayoutRebuilder::ForceRebuildLayoutImmediate(RT(go));
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, k.expectScale) << k.parentWidth << "/" << k.base;
        EXPECT_FLOAT_EQ(go->transform()->localScale().y, 2);
    }

    auto* list = MakeRect("List", nullptr, Vector2(100, 10));
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->SetChildControlHeight(false);
    v->SetChildForceExpandHeight(false);
    for (int i = 0; i < 2; ++i) MakeRect("Row", list, Vector2(100, 70));
    auto* fit = list->AddComponent<ContentSizeFitterWithMax>();
    fit->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(list));
    EXPECT_EQ(RT(list)->size().y, 100);  // preferred 140, capped at the default 100
}

TEST_F(LayoutHelpersTest, SpriteButtonSwapsExtraImagesWithItsState) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    auto hi = Sprite::Create(tex, engine::Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f));
    auto* go = MakeRect("Button");
    go->AddComponent<Image>();
    // This image has no sprite of its own, so activeSprite is null whenever no override is in
    // force, even if the highlight was shown just before.
    auto* extra = MakeRect("Extra", go)->AddComponent<Image>();
    auto* b = go->AddComponent<SpriteButton>();
    SpriteState st;
    st.highlightedSprite = hi;  // no pressed sprite
    b->_otherSprites.push_back({extra, st});
    PointerEventData e;
    b->OnPointerEnter(e);
    EXPECT_EQ(extra->overrideSprite(), hi);
    b->OnPointerDown(e);
    EXPECT_EQ(extra->activeSprite(), nullptr);  // pressed: its own sprite (none)
    b->OnPointerUp(e);
    b->OnPointerExit(e);
    EXPECT_EQ(extra->activeSprite(), nullptr);
}
