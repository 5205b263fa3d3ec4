// The cached parent and root canvases follow every change of the tree; the
// driven-property tracker answers by rectangle; numbers that are not finite
// are refused by the canvas, group and layout setters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Layout.h"

using namespace engine;
using krel::test::UiFixture;

class CanvasCacheTest : public UiFixture {};

TEST_F(CanvasCacheTest, ParentAndRootFollowParentChangesEnablingAndDestruction) {
    Canvas* root = MakeCanvas("Root");
    Canvas* other = MakeCanvas("Other");
    // The tree is Root, Panel with `mid`, Plain, Leaf. Plain carries no canvas, so the search for
    // the leaf's parent has to pass over it.
    GameObject* panel = Rect("Panel", root->gameObject());
    auto* mid = panel->AddComponent<Canvas>();
    GameObject* leafGo = Rect("Leaf", Rect("Plain", panel));
    auto* leaf = leafGo->AddComponent<Canvas>();
    ASSERT_EQ(leaf->parentCanvas(), mid);
    ASSERT_EQ(leaf->rootCanvas(), root);

    // One change and the answers the leaf must give afterwards. The steps build on each other:
    // each starts from the tree the one before it left, so their order matters.
    struct Step {
        const char* what;
        std::function<void()> change;
        Canvas* parent;
        Canvas* rootWanted;
    };
    const std::vector<Step> steps = {
        {"the middle canvas is switched off", [&] { mid->SetEnabled(false); }, root, root},
        {"and on again", [&] { mid->SetEnabled(true); }, mid, root},
        {"the panel moves to another root", [&] { panel->transform()->SetParent(other->transform(), false); }, mid, other},
        {"the panel is deactivated", [&] { panel->SetActive(false); }, mid, other},
        {"and activated", [&] { panel->SetActive(true); }, mid, other},
        {"the middle canvas is destroyed", [&] { Object::DestroyImmediate(mid); }, other, other},
        {"the leaf moves to the top", [&] { leafGo->transform()->SetParent(nullptr, false); }, nullptr, leaf},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // While the panel is inactive the leaf is inactive too, and its answers are not checked.
        // The next step activates it and compares again.
        if (!leafGo->activeInHierarchy()) continue;
        EXPECT_EQ(leaf->parentCanvas(), s.parent);
        EXPECT_EQ(leaf->rootCanvas(), s.rootWanted);
        EXPECT_EQ(leaf->isRootCanvas(), s.parent == nullptr);
    }
    // A root canvas sizes itself to the screen; the nested one does not.
    Canvas::ForceUpdateCanvases();
    // The last step moved the leaf to the top, so it is a root now and takes the 1080 by 1920 of
    // the screen.
    EXPECT_EQ(RT(leafGo)->sizeDelta(), Vector2(1080, 1920));
}

TEST_F(CanvasCacheTest, NestedOverrideCanvasesSortByTheirOwnOrder) {
    Canvas* root = MakeCanvas("Root");
    Canvas* parent = root;
    std::vector<Canvas*> chain;
    for (int i = 0; i < 50; ++i) {
        auto* c = Rect(("N" + std::to_string(i)).c_str(), parent->gameObject())->AddComponent<Canvas>();
        // Even canvases set their own order; odd ones take that of the nearest overriding canvas
        // above them.
        if (i % 2 == 0) {
            c->SetOverrideSorting(true);
            c->SetSortingOrder(i);
        }
        chain.push_back(c);
        parent = c;
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(chain[size_t(i)]->rootCanvas(), root);
        // i - i % 2 is the nearest even number at or below i: canvas 7 answers 6 and canvas 8
        // answers 8.
        EXPECT_EQ(chain[size_t(i)]->effectiveOrder(), i - i % 2) << i;
    }
    chain[10]->SetOverrideSorting(false);
    // Canvas 10 no longer overrides and falls back past 9 to 8. Canvas 11 had its order from 10,
    // so the change must reach it as well, although nothing was set on 11 itself.
    EXPECT_EQ(chain[11]->effectiveOrder(), 8);
}

TEST_F(CanvasCacheTest, TrackerAnswersByRectangleAndForgetsTheDestroyed) {
    DrivenRectTransformTracker tracker;
    GameObject* a = Rect("A");
    GameObject* b = Rect("B");
    Object driver1, driver2;
    tracker.Add(&driver1, RT(a), kDrivenSizeDeltaX);
    tracker.Add(&driver1, RT(a), kDrivenAnchoredPositionX);
    tracker.Add(&driver2, RT(a), kDrivenScaleY);
    tracker.Add(&driver1, RT(b), kDrivenPivotX);
    tracker.Add(&driver1, nullptr, kDrivenPivotY);
    // Flags from both drivers are joined for one rectangle.
    EXPECT_EQ(tracker.DrivenOf(RT(a)), uint32_t(kDrivenSizeDeltaX | kDrivenAnchoredPositionX | kDrivenScaleY));
    EXPECT_EQ(tracker.DrivenOf(RT(b)), uint32_t(kDrivenPivotX));
    // Two calls with the same driver and rectangle share an entry, and the call without a
    // rectangle adds none: driver1 with A, driver2 with A, driver1 with B.
    EXPECT_EQ(tracker.entries().size(), 3u);
    Object::DestroyImmediate(b);
    // Asked after B is gone: neither the entry of a destroyed rectangle nor the earlier call with
    // null may answer for null.
    EXPECT_EQ(tracker.DrivenOf(nullptr), 0u);
    tracker.Clear();
    EXPECT_EQ(tracker.DrivenOf(RT(a)), 0u);
    EXPECT_TRUE(tracker.entries().empty());
}

TEST_F(CanvasCacheTest, GroupsThatLayOutThousandsOfChildrenStillDriveEachOne) {
    Canvas* root = MakeCanvas("Root");
    GameObject* grid = Rect("Grid", root->gameObject());
    RT(grid)->SetSizeDelta(Vector2(1000, 1000));
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->SetCellSize(Vector2(10, 20));
    g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(100);
    std::vector<GameObject*> kids;
    for (int i = 0; i < 3000; ++i) kids.push_back(Rect("c", grid));
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(grid));
    EXPECT_EQ(RT(kids[2999])->sizeDelta(), Vector2(10, 20));
    // 100 columns put child 2999 in column 99 of row 29. Its centre is half a cell further in: x =
    // 99 * 10 + 5 = 995 and y = -(29 * 20 + 10) = -590, with y counted downwards from the top.
    EXPECT_EQ(RT(kids[2999])->anchoredPosition(), Vector2(99 * 10 + 5, -(29 * 20 + 10)));
}

TEST_F(CanvasCacheTest, NumbersThatAreNotFiniteAreRefusedAndTheOldValueKept) {
    Canvas* root = MakeCanvas("Root");
    root->SetScaleFactor(2);
    Canvas::ForceUpdateCanvases();
    // Remembered after an update with the factor of 2, to compare with the size after the refused
    // values.
    const Vector2 size = RT(root->gameObject())->sizeDelta();
    auto* group = root->gameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    GameObject* holder = Rect("Holder", root->gameObject());
    auto* v = holder->AddComponent<VerticalLayoutGroup>();
    v->SetSpacing(3);
    // Cell size and spacing are left as they come, so the checks at the end expect 100 by 100 and
    // 0 by 0.
    auto* grid = Rect("Grid", root->gameObject())->AddComponent<GridLayoutGroup>();
    auto* element = Rect("E", holder)->AddComponent<LayoutElement>();
    element->SetPreferredWidth(40);

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Made after the valid settings, so it hears only what the loop logs.
    ScopedLogCapture capture;
    for (float bad : {nan, inf, -inf}) {
        root->SetScaleFactor(bad);
        group->SetAlpha(bad);
        v->SetSpacing(bad);
        // Only one component is bad here and in the next line. The whole vector is refused, so the
        // good 10 and the good 1 must not get in either.
        grid->SetCellSize(Vector2(bad, 10));
        grid->SetSpacing(Vector2(1, bad));
        element->SetPreferredWidth(bad);
        element->SetMinHeight(bad);
        element->SetFlexibleWidth(bad);
    }
    // Eight setters with three bad values each, and one error for each refusal.
    EXPECT_EQ(capture->Count(LogType::Error), 24u);
    EXPECT_TRUE(capture->Has(LogType::Error, "Canvas.scaleFactor must be a finite number"));
    EXPECT_TRUE(capture->Has(LogType::Error, "CanvasGroup.alpha must be a finite number"));
    EXPECT_TRUE(capture->Has(LogType::Error, "Layout value cellSize must be a finite number"));
    // Lays everything out again, so that a bad number that had been stored would spread into the
    // size and position checked below.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(root->scaleFactor(), 2);
    EXPECT_EQ(RT(root->gameObject())->sizeDelta(), size);
    EXPECT_TRUE(std::isfinite(root->transform()->position().x));
    EXPECT_EQ(group->alpha(), 0.5f);
    EXPECT_EQ(v->spacing(), 3);
    EXPECT_EQ(grid->cellSize(), Vector2(100, 100));
    EXPECT_EQ(grid->spacing(), Vector2(0, 0));
    EXPECT_EQ(element->preferredWidth(), 40);
    // It was never given a valid value, so the -1 it started with must remain.
    EXPECT_EQ(element->minHeight(), -1);
}
