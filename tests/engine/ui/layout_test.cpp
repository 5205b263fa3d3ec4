/*
 * Checks the sizes and positions that layout groups, the content fitter and labels compute,
 * against sums written out in the expectations. The tests build a small tree of rectangles, set up
 * a group on the parent, run a rebuild and then read the children's RectTransforms. The rebuild is
 * run in three ways: at once on a single root, through Canvas::ForceUpdateCanvases, or by stepping
 * a frame. Children sit at their centre pivot below the parent's top-left corner, so expected
 * positions include half a child's size.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RichLabel.h"

using namespace engine;
using krel::test::UiFixture;

class LayoutTest : public UiFixture {
protected:
    // Adds a LayoutElement when at least one preferred size is 0 or more; the other is then passed
    // on as -1. With both left at -1 the child has no element and brings just its own size.
    GameObject* Child(GameObject* parent, Vector2 size, float prefW = -1, float prefH = -1) {
        auto* go = Rect("Item", parent);
        RT(go)->SetSizeDelta(size);
        if (prefW >= 0 || prefH >= 0) {
            auto* e = go->AddComponent<LayoutElement>();
            e->SetPreferredWidth(prefW);
            e->SetPreferredHeight(prefH);
        }
        return go;
    }
};

TEST_F(LayoutTest, GridPlacesCellsFromItsCornerAlongItsAxis) {
    struct Case {
        const char* what;
        GridLayoutGroup::Constraint constraint;
        int count;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        int children;
        // Upper-left positions (x, -y from the top) of the first three cells.
        std::vector<Vector2> firstCells;
        float preferredHeight;
    };
    using C = GridLayoutGroup::Constraint;
    using K = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::Axis;
    // Preferred height is rows * 50 plus 10 between rows: 7 children in 3 columns need 3 rows, 3 *
    // 60 - 10 = 170. The start corner is a corner of the block of cells, not of the 400x300 grid:
    // from the upper right, three columns start at x = 220, and from the lower left, two rows
    // start at y = 60.
    std::vector<Case> cases = {
        {"fixed 3 columns", C::FixedColumnCount, 3, K::UpperLeft, A::Horizontal, 7,
         {{0, 0}, {110, 0}, {220, 0}}, 3 * 60 - 10},
        {"fixed 2 rows, vertical", C::FixedRowCount, 2, K::UpperLeft, A::Vertical, 5,
         {{0, 0}, {0, 60}, {110, 0}}, 2 * 60 - 10},
        {"flexible fits floor((400+10+0.001)/110) = 3", C::Flexible, 0, K::UpperRight, A::Horizontal, 4,
         {{220, 0}, {110, 0}, {0, 0}}, 2 * 60 - 10},
        {"lower-left corner", C::FixedColumnCount, 2, K::LowerLeft, A::Horizontal, 3,
         {{0, 60}, {110, 60}, {0, 0}}, 2 * 60 - 10},
    };
    for (const Case& k : cases) {
        loop().Reset();
        auto* grid = Rect("Grid");
        RT(grid)->SetSizeDelta(Vector2(400, 300));
        auto* g = grid->AddComponent<GridLayoutGroup>();
        g->SetCellSize(Vector2(100, 50));
        g->SetSpacing(Vector2(10, 10));
        g->SetConstraint(k.constraint);
        // The flexible case carries a count of 0, which means the group's own count is left alone.
        if (k.count > 0) g->SetConstraintCount(k.count);
        g->SetStartCorner(k.corner);
        g->SetStartAxis(k.axis);
        std::vector<GameObject*> kids;
        // The children start at 5x5, unlike the cell size, so finding 100x50 later proves that the
        // group resized them.
        for (int i = 0; i < k.children; ++i) kids.push_back(Child(grid, Vector2(5, 5)));
        LayoutRebuilder::ForceRebuildLayoutImmediate(RT(grid));
        // Indexes kids by the expected cells, so a case needs at least as many children as it
        // lists positions.
        for (size_t i = 0; i < k.firstCells.size(); ++i) {
            auto* rt = RT(kids[i]);
            EXPECT_EQ(rt->sizeDelta(), Vector2(100, 50)) << k.what;
            // Turns the centre, measured upwards, into an upper-left corner measured downwards. An
            // anchored position of (160, -25) gives (160 - 50, -(-25 + 25)) = (110, 0).
            Vector2 ul(rt->anchoredPosition().x - 50, -(rt->anchoredPosition().y + 25));
            EXPECT_EQ(ul, k.firstCells[i]) << k.what << " cell " << i;
        }
        EXPECT_EQ(g->preferredHeight(), k.preferredHeight) << k.what;
    }
}

TEST_F(LayoutTest, HorizontalGroupSharesSurplusByFlexibleSizeAndSkipsIgnoredChildren) {
    auto* row = Rect("Row");
    RT(row)->SetSizeDelta(Vector2(500, 80));
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->SetSpacing(10);
    h->SetPadding(RectOffset{5, 5, 0, 0});
    // With expansion off, surplus width goes by flexible width alone, and b is the one child that
    // has some.
    h->SetChildForceExpandWidth(false);
    auto* a = Child(row, Vector2(1, 1), 100, 40);
    auto* b = Child(row, Vector2(1, 1), 100, 40);
    b->GetComponent<LayoutElement>()->SetFlexibleWidth(1);
    auto* ignored = Child(row, Vector2(33, 33), 100, 40);
    ignored->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    auto* hidden = Child(row, Vector2(1, 1), 100, 40);
    hidden->SetActive(false);
    Canvas::ForceUpdateCanvases();  // pending roots are rebuilt by the canvas update
    EXPECT_EQ(LayoutRebuilder::pendingCount(), 0u);
    EXPECT_EQ(RT(a)->sizeDelta().x, 100);
    // The preferred widths, spacing and padding take 220 of 500. The surplus of 280 goes to b,
    // making it 100 + 280 = 380.
    EXPECT_EQ(RT(b)->sizeDelta().x, 500 - 5 - 5 - 10 - 100);
    EXPECT_EQ(RT(a)->anchoredPosition().x, 5 + 50);
    EXPECT_EQ(RT(b)->anchoredPosition().x, 5 + 100 + 10 + 190);
    EXPECT_EQ(RT(a)->sizeDelta().y, 80);  // force-expanded height
    EXPECT_EQ(RT(ignored)->sizeDelta(), Vector2(33, 33));
    // Neither the ignored nor the hidden child adds width or spacing, and the surplus handed to b
    // is not part of the preferred size.
    EXPECT_EQ(h->preferredWidth(), 5 + 100 + 10 + 100 + 5);
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(RT(row)), 220);
}

TEST_F(LayoutTest, FitterSizesAVerticalListToItsChildren) {
    auto* list = Rect("List");
    RT(list)->SetSizeDelta(Vector2(300, 10));
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->SetSpacing(4);
    // The group leaves heights alone, so the children's own 30 is what gets summed.
    v->SetChildControlHeight(false);
    v->SetChildForceExpandHeight(false);
    list->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) Child(list, Vector2(50, 30));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(RT(list)->size().y, 3 * 30 + 2 * 4);
    EXPECT_EQ(RT(list)->size().x, 300);
    // Two children with their gaps, 34 each, lie above the third, whose centre is 15 further down:
    // -83.
    EXPECT_EQ(RT(list->transform()->GetChild(2)->gameObject())->anchoredPosition().y, -(34 * 2 + 15));

    // A new child marks the layout again; the next frame rebuilds it.
    Child(list, Vector2(50, 30));
    Step();
    EXPECT_EQ(RT(list)->size().y, 4 * 30 + 3 * 4);
}

TEST_F(LayoutTest, LabelsPreferTheirTextsMeasuredSize) {
    struct Case {
        const char* text;
        bool rich;
        Vector2 size;  // font size 20: 10 per UTF-16 unit, 20 per line
    };
    // A trailing newline opens a third line, hence height 60. Tags vanish in a rich label, but a
    // plain one counts their 25 characters as text. A lone "<" stays text even when rich. The
    // three-byte UTF-8 sequence makes one UTF-16 unit and the four-byte one a surrogate pair: 3
    // units, width 30.
    for (Case k : {Case{"abcd", false, {40, 20}}, Case{"ab\nabcdef\n", false, {60, 60}},
                   Case{"<color=#ff0000>ab</color>", true, {20, 20}}, Case{"<color=#ff0000>ab</color>", false, {250, 20}},
                   Case{"a < b", true, {50, 20}}, Case{"\xE4\xBD\xA0\xF0\x9F\x98\x80", false, {30, 20}}, Case{"", false, {0, 0}}}) {
        auto* go = Rect("Text");
        Label* l = k.rich ? go->AddComponent<RichLabel>() : go->AddComponent<Label>();
        l->SetFontSize(20);
        // Unwrapped: a wrapping label prefers the height of its text wrapped at its own width.
        l->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
        l->SetText(k.text);
        EXPECT_EQ(Vector2(l->preferredWidth(), l->preferredHeight()), k.size) << k.text;
        EXPECT_EQ(LayoutUtility::GetPreferredWidth(RT(go)), k.size.x) << k.text;
    }
}
