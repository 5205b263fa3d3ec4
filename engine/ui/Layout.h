/*
 * Declares the layout components, the utility that reads the sizes they report, the rebuilder that
 * queues roots, and the tracker that records which rectangles are driven. A setter stores its
 * value first and then calls SetDirty, so the rebuild that follows sees the new value. Groups play
 * two roles: their calculation methods produce per-axis totals, which the size getters report to
 * an enclosing group, and their SetLayout methods place the children. An axis must therefore be
 * calculated before it is placed. Per-axis state sits in arrays indexed 0 for horizontal and 1 for
 * vertical.
 */
#pragma once
// Automatic layout: elements report sizes, groups place their children,
// fitters size themselves. Changes mark a layout root for rebuilding; the
// canvas update rebuilds pending roots: sizes bottom-up then rectangles
// top-down, horizontally first, then vertically.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    // Total width taken by the padding: left 10 and right 5 give 15. The sum is not clamped, so
    // negative offsets reduce it.
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Which rectangle values a layout component drives (others must not set them).
enum DrivenTransformProperties : uint32_t {
    kDrivenNone = 0,
    // Each flag is a separate bit, so a driver combines them with |: position X and size delta X
    // give 2 | 128 = 130.
    kDrivenAnchoredPositionX = 1 << 1, kDrivenAnchoredPositionY = 1 << 2,
    kDrivenAnchorMinX = 1 << 3, kDrivenAnchorMinY = 1 << 4, kDrivenAnchorMaxX = 1 << 5, kDrivenAnchorMaxY = 1 << 6,
    kDrivenSizeDeltaX = 1 << 7, kDrivenSizeDeltaY = 1 << 8, kDrivenPivotX = 1 << 9, kDrivenPivotY = 1 << 10,
    kDrivenScaleX = 1 << 11, kDrivenScaleY = 1 << 12,
};

namespace ui_detail {
// Sizes and spacings from scripts and templates: NaN or infinity is refused
// with an error line and the old value kept.
bool FiniteLayoutValue(float v, const char* what, const Object* context);
// One answer covers the whole vector, so a caller such as SetCellSize stores both components or
// neither.
bool FiniteLayoutValue(Vector2 v, const char* what, const Object* context);
}  // namespace ui_detail

// Remembers which driver controls which properties of which rectangle. Entries are kept per driver
// and rectangle pair, while RectInfo gathers the properties per rectangle, so that DrivenOf can
// answer without naming a driver.
class DrivenRectTransformTracker {
public:
    struct Entry {
        const Object* driver;
        Ref<RectTransform> rect;
        uint32_t properties;
    };
    void Add(const Object* driver, RectTransform* rect, uint32_t properties);
    void Clear();
    const std::vector<Entry>& entries() const { return entries_; }
    // What is driven of `rect` (0 when nothing).
    uint32_t DrivenOf(const RectTransform* rect) const;

private:
    // A rebuild adds every child of a group, once per axis and in the same
    // order: open-addressed tables (no allocation per child) find an entry,
    // and the entry after the last one found is tried first.
    struct RectInfo {
        const RectTransform* rect;
        size_t entry;  // one entry of this rectangle, to tell whether it still lives
        // Flags for the rectangle as a whole, unlike Entry::properties, which belong to one
        // driver.
        uint32_t properties;
    };
    size_t FindEntry(const Object* driver, const RectTransform* rect) const;
    size_t FindRect(const RectTransform* rect) const;
    void Grow();
    std::vector<Entry> entries_;
    std::vector<RectInfo> rects_;
    // The offset by one lets a zero-filled table mean empty: slot value 5 refers to index 4, and
    // index 0 is stored as 1. Slots hold indexes, so reordering the vectors without rebuilding
    // these tables would make lookups land on the wrong entry.
    std::vector<uint32_t> entrySlots_, rectSlots_;  // index + 1; 0 is empty
    // Where the next lookup starts guessing. It is only a hint, which pays off while children
    // arrive in the same order as in the previous pass.
    size_t next_ = 0;
};

class LayoutUtility {
public:
    // Axis 0 is horizontal. The highest-priority enabled element with an
    // opinion gives each value; preferred is at least min.
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    // The named forms only fix the axis, 0 for widths and 1 for heights, so the rules for choosing
    // a value live in the three axis functions.
    static float GetMinWidth(const RectTransform* r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
    static float GetFlexibleWidth(const RectTransform* r) { return GetFlexibleSize(r, 0); }
    static float GetMinHeight(const RectTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
    static float GetFlexibleHeight(const RectTransform* r) { return GetFlexibleSize(r, 1); }
};

class LayoutRebuilder {
public:
    // Marks the topmost layout group above `rect` (or `rect`) for rebuilding.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Runs both passes on `rect`'s subtree now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    static void RebuildPending();
    static size_t pendingCount();
};

// Overrides the sizes its object reports to layout groups.
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    // The flag is stored before SetDirty, and there is no comparison with the old value, so
    // setting the same value again still marks the layout.
    void SetIgnoreLayout(bool v) { ignoreLayout_ = v; SetDirty(); }
    float minWidth() const override { return minWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredWidth() const override { return preferredWidth_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return layoutPriority_; }
    void SetMinWidth(float v) {
        // A refused value returns before SetDirty, so it changes nothing and asks for no rebuild.
        // Negative numbers are finite: passing -1 withdraws the opinion again.
        if (!ui_detail::FiniteLayoutValue(v, "minWidth", this)) return;
        minWidth_ = v;
        SetDirty();
    }
    void SetMinHeight(float v) {
        if (!ui_detail::FiniteLayoutValue(v, "minHeight", this)) return;
        minHeight_ = v;
        SetDirty();
    }
    void SetPreferredWidth(float v) {
        if (!ui_detail::FiniteLayoutValue(v, "preferredWidth", this)) return;
        preferredWidth_ = v;
        SetDirty();
    }
    void SetPreferredHeight(float v) {
        if (!ui_detail::FiniteLayoutValue(v, "preferredHeight", this)) return;
        preferredHeight_ = v;
        SetDirty();
    }
    void SetFlexibleWidth(float v) {
        if (!ui_detail::FiniteLayoutValue(v, "flexibleWidth", this)) return;
        flexibleWidth_ = v;
        SetDirty();
    }
    void SetFlexibleHeight(float v) {
        if (!ui_detail::FiniteLayoutValue(v, "flexibleHeight", this)) return;
        flexibleHeight_ = v;
        SetDirty();
    }
    void SetLayoutPriority(int v) { layoutPriority_ = v; SetDirty(); }

    void OnEnable() override { SetDirty(); }
    // Disabling marks the layout too, because a disabled element no longer counts and the sizes
    // seen by the group above may change.
    void OnDisable() override { SetDirty(); }
    // This marks the layout at the new place in the hierarchy; a group that lost or gained a child
    // marks itself through OnTransformChildrenChanged.
    void OnTransformParentChanged() override { SetDirty(); }

private:
    void SetDirty();
    bool ignoreLayout_ = false;
    // -1 means no opinion, so a newly added element changes no size until a setter is called.
    float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    // One above the interface default of 0, which LayoutGroup keeps. If a group reports a minimum
    // width of 200 and an element on the same object says 50, the element's 50 is used.
    int layoutPriority_ = 1;
};

// Base of the groups: children active in the hierarchy and not ignoring
// layout are laid out inside the padding.
class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    const RectOffset& padding() const { return padding_; }
    // The offsets are integers, so no finite check is needed here, unlike the float setters.
    void SetPadding(RectOffset p) { padding_ = p; SetDirty(); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a) { childAlignment_ = a; SetDirty(); }

    void CalculateLayoutInputHorizontal() override;
    // The six size getters only return stored totals and compute nothing. Read before the
    // calculation pass, they give the previous result, or 0 if there was none.
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    // Returns the group's own list by reference, not a snapshot; the pointers in it do not own the
    // children.
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    // Adding, removing or reordering children changes both the totals and the positions, so the
    // group marks itself.
    void OnTransformChildrenChanged() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

protected:
    void SetDirty();
    // The totals are private to LayoutGroup, so derived groups hand in their result for one axis
    // here and read it back through the GetTotal functions.
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    // Pass the space the children need by themselves; including the padding in it would count the
    // padding twice.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // The overload without a size is for children that keep their own size on this axis; the other
    // also takes the size to give them.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor);
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor);

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> rectChildren_;
    DrivenRectTransformTracker tracker_;

private:
    // These start at 0 rather than -1, so a group that has not been calculated yet reports a size
    // of zero, not a missing opinion.
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

// Shared base of the row and column groups. Both go through the same two functions, and the
// direction is passed in as isVertical instead of being stored.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void SetSpacing(float v) {
        if (!ui_detail::FiniteLayoutValue(v, "spacing", this)) return;
        spacing_ = v;
        SetDirty();
    }
    bool childForceExpandWidth() const { return forceExpand_[0]; }
    bool childForceExpandHeight() const { return forceExpand_[1]; }
    bool childControlWidth() const { return control_[0]; }
    bool childControlHeight() const { return control_[1]; }
    bool childScaleWidth() const { return scale_[0]; }
    bool childScaleHeight() const { return scale_[1]; }
    bool reverseArrangement() const { return reverse_; }
    void SetChildForceExpandWidth(bool v) { forceExpand_[0] = v; SetDirty(); }
    void SetChildForceExpandHeight(bool v) { forceExpand_[1] = v; SetDirty(); }
    void SetChildControlWidth(bool v) { control_[0] = v; SetDirty(); }
    void SetChildControlHeight(bool v) { control_[1] = v; SetDirty(); }
    void SetChildScaleWidth(bool v) { scale_[0] = v; SetDirty(); }
    void SetChildScaleHeight(bool v) { scale_[1] = v; SetDirty(); }
    void SetReverseArrangement(bool v) { reverse_ = v; SetDirty(); }

protected:
    // The axis is the one being worked on and isVertical the direction of stacking. They are
    // independent: a column handles axis 1 as its stacking direction and axis 0 as the cross
    // direction.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    // The three sizes come back through the reference parameters; the flags are passed in because
    // they differ per axis.
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
    float spacing_ = 0;
    // In these three arrays index 0 is width and 1 is height. By default children are resized and
    // expanded, and their scale is ignored.
    bool forceExpand_[2] = {true, true};
    bool control_[2] = {true, true};
    bool scale_[2] = {false, false};
    bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    // Needed in each concrete group: LayoutGroup does not override the vertical calculation, so
    // the empty interface version would run and leave the vertical totals unset.
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup {
public:
    // The values encode both sides: value % 2 is 1 for the right and value / 2 is 1 for the
    // bottom, so LowerRight, 3, gives 1 and 1. Renumbering would break code relying on that.
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner() const { return startCorner_; }
    void SetStartCorner(Corner c) { startCorner_ = c; SetDirty(); }
    Axis startAxis() const { return startAxis_; }
    void SetStartAxis(Axis a) { startAxis_ = a; SetDirty(); }
    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 v) {
        if (!ui_detail::FiniteLayoutValue(v, "cellSize", this)) return;
        cellSize_ = v;
        SetDirty();
    }
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 v) {
        if (!ui_detail::FiniteLayoutValue(v, "spacing", this)) return;
        spacing_ = v;
        SetDirty();
    }
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c) { constraint_ = c; SetDirty(); }
    // At least 1.
    int constraintCount() const { return constraintCount_; }
    // Raises 0 and negative counts to 1, so a fixed grid has at least one column or row to divide
    // its children by.
    void SetConstraintCount(int v) { constraintCount_ = v < 1 ? 1 : v; SetDirty(); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    // Each pass handles only its own axis, so a full placement takes both calls.
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0, 0};
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

// Sizes its own rectangle to its min or preferred size, per axis.
class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit() const { return fit_[0]; }
    FitMode verticalFit() const { return fit_[1]; }
    // The axes are independent: a fitter can leave the width alone and take its preferred height,
    // as a wrapped text block would.
    void SetHorizontalFit(FitMode m) { fit_[0] = m; SetDirty(); }
    void SetVerticalFit(FitMode m) { fit_[1] = m; SetDirty(); }

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

protected:
    // Virtual, so a derived fitter can change how one axis is fitted.
    virtual void HandleSelfFittingAlongAxis(int axis);
    void SetDirty();
    DrivenRectTransformTracker tracker_;

private:
    // Both axes start unconstrained, so a fitter needs a mode set before it sizes anything.
    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine
