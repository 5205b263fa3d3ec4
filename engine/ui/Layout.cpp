/*
 * Sizes and places rectangles in four steps per rebuild: widths are calculated from the children
 * up and applied from the parent down, then the same is done for heights. A change does no layout
 * itself; it queues the outermost of an unbroken chain of enclosing groups, and RebuildPending
 * later runs the steps on each queued root. A group collects its children in the horizontal
 * calculation and the other steps reuse that list, so the steps depend on the order Rebuild makes
 * them in. Groups and the size fitter record the properties they set in a tracker, a pair of hash
 * tables that can tell whether a rectangle is driven.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

struct Pending {
    // A root may be destroyed while it waits; its reference then resolves to null and
    // RebuildPending passes over it.
    std::vector<Ref<RectTransform>> roots;
    // While set, MarkLayoutForRebuild ignores requests, so the size changes that layout itself
    // makes do not queue another layout.
    bool rebuilding = false;
};
// Built on first use, so it does not depend on the order in which statics of different translation
// units are initialised.
Pending& P() {
    static Pending p;
    return p;
}

// Components count when they are not behaviours or are active and enabled.
bool Usable(const void* c, const Component* asComponent) {
    // The first pointer serves only as a null test. An object that is not a Component arrives here
    // with a null second pointer and does not count.
    if (!c || !asComponent) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(asComponent)) return b->isActiveAndEnabled();
    return true;
}

template <class T>
std::vector<T*> UsableComponents(const Transform* t) {
    std::vector<T*> out;
    if (!t || !t->gameObject()) return out;
    for (T* c : t->gameObject()->GetComponents<T>())
        if (Usable(c, dynamic_cast<const Component*>(c))) out.push_back(c);
    return out;
}

// The predicate is tested before the enabled state, and one match is enough. A disabled group
// therefore counts as no group.
bool HasUsable(const Transform* t, bool (*pred)(Component*)) {
    if (!t || !t->gameObject()) return false;
    for (Component* c : t->gameObject()->components())
        if (pred(c) && Usable(c, c)) return true;
    return false;
}

bool IsGroup(Component* c) { return dynamic_cast<ILayoutGroup*>(c) != nullptr; }

// One usable ignorer that says yes is enough; a disabled one has no say.
bool Ignored(const RectTransform* rt) {
    for (ILayoutIgnorer* i : UsableComponents<ILayoutIgnorer>(rt))
        if (i->ignoreLayout()) return true;
    return false;
}

// The descent stops at a rectangle with neither a usable element nor a usable group, so layout
// parts below a plain rectangle are not reached from above it.
void PerformCalculation(RectTransform* rect, bool horizontal) {
    if (!rect || !rect->gameObject() || !rect->gameObject()->activeInHierarchy()) return;
    auto elements = UsableComponents<ILayoutElement>(rect);
    if (elements.empty() && !HasUsable(rect, IsGroup)) return;
    // Children first: a parent's sizes come from its children's.
    for (Transform* c : rect->children()) PerformCalculation(dynamic_cast<RectTransform*>(c), horizontal);
    for (ILayoutElement* e : elements) {
        FrameLoop::Guarded(rect, [&] {
            if (horizontal) e->CalculateLayoutInputHorizontal();
            else e->CalculateLayoutInputVertical();
        });
    }
}

// Runs from the parent down, because a nested group can divide its size only after its parent has
// set it. A rectangle without a usable controller ends the descent.
void PerformControl(RectTransform* rect, bool horizontal) {
    if (!rect || !rect->gameObject() || !rect->gameObject()->activeInHierarchy()) return;
    auto controllers = UsableComponents<ILayoutController>(rect);
    if (controllers.empty()) return;
    auto run = [&](ILayoutController* c) {
        FrameLoop::Guarded(rect, [&] {
            if (horizontal) c->SetLayoutHorizontal();
            else c->SetLayoutVertical();
        });
    };
    // Own size first, then what the groups do with it.
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) run(c);
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) run(c);
    for (Transform* c : rect->children()) PerformControl(dynamic_cast<RectTransform*>(c), horizontal);
}

void Rebuild(RectTransform* root) {
    // The old value is put back at the end rather than false, so a rebuild forced from inside
    // another one does not lift the outer one's guard.
    bool was = P().rebuilding;
    P().rebuilding = true;
    // Widths must be final before heights are calculated: a flexible grid, for one, counts its
    // rows from its current width.
    PerformCalculation(root, true);
    PerformControl(root, true);
    PerformCalculation(root, false);
    PerformControl(root, false);
    P().rebuilding = was;
}

// The element with the highest priority decides, and equal priorities give the larger value. A
// negative value means no opinion and leaves the choice to the others. With 50 and 80 at priority
// 0 and -1 at priority 1 the result is 80; were the last one 30, the result would be 30.
template <class Getter>
float LayoutProperty(const RectTransform* rect, Getter get, float fallback) {
    float value = fallback;
    int priority = std::numeric_limits<int>::min();
    for (ILayoutElement* e : UsableComponents<ILayoutElement>(rect)) {
        float v = get(e);
        if (v < 0) continue;
        int p = e->layoutPriority();
        if (p > priority) {
            priority = p;
            value = v;
        } else if (p == priority && v > value) {
            value = v;
        }
    }
    return value;
}

}  // namespace

// --- tracker, utility, rebuilder ---------------------------------------------

bool ui_detail::FiniteLayoutValue(float v, const char* what, const Object* context) {
    // NaN and both infinities are refused.
    if (std::isfinite(v)) return true;
    Log::Error(std::string("Layout value ") + what + " must be a finite number", context);
    return false;
}

bool ui_detail::FiniteLayoutValue(Vector2 v, const char* what, const Object* context) {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    Log::Error(std::string("Layout value ") + what + " must be a finite number", context);
    return false;
}

namespace {
// Stands for not found; it can't be a real index into the entries.
constexpr size_t kNone = ~size_t(0);
// Aligned pointers have zero low bits, and multiplying by an odd number keeps them zero. The shift
// folds high bits down, since the tables use only the low bits of the hash as the slot.
size_t HashOf(const void* a, const void* b) {
    auto h = reinterpret_cast<uintptr_t>(a) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(b) * 0xC2B2AE3D27D4EB4Full;
    return size_t(h ^ (h >> 29));
}
}  // namespace

// Linear probing over a table whose size is a power of two, which is why a mask can replace the
// modulo. Slots hold the index plus one, so 0 means empty. The loop ends because Add keeps at
// least half of the slots empty. Addresses are compared raw, so an entry of a destroyed rectangle
// can still match; callers must check for that.
size_t DrivenRectTransformTracker::FindEntry(const Object* driver, const RectTransform* rect) const {
    if (entrySlots_.empty()) return kNone;
    const size_t mask = entrySlots_.size() - 1;
    for (size_t i = HashOf(driver, rect) & mask;; i = (i + 1) & mask) {
        const uint32_t s = entrySlots_[i];
        if (s == 0) return kNone;
        const Entry& e = entries_[s - 1];
        if (e.driver == driver && e.rect.Raw() == rect) return s - 1;
    }
}

// The same probing, keyed by the rectangle alone. These records join the properties of the drivers
// that share a rectangle.
size_t DrivenRectTransformTracker::FindRect(const RectTransform* rect) const {
    if (rectSlots_.empty()) return kNone;
    const size_t mask = rectSlots_.size() - 1;
    for (size_t i = HashOf(rect, nullptr) & mask;; i = (i + 1) & mask) {
        const uint32_t s = rectSlots_[i];
        if (s == 0) return kNone;
        if (rects_[s - 1].rect == rect) return s - 1;
    }
}

// Both tables grow together, from 16 slots and then by doubling. One check on the entries covers
// both, as there are no more rectangle records than entries. Slots are refilled from the arrays
// because a new mask changes each home position.
void DrivenRectTransformTracker::Grow() {
    const size_t size = std::max<size_t>(16, entrySlots_.size() * 2);
    entrySlots_.assign(size, 0);
    rectSlots_.assign(size, 0);
    for (size_t k = 0; k < entries_.size(); ++k) {
        size_t i = HashOf(entries_[k].driver, entries_[k].rect.Raw()) & (size - 1);
        while (entrySlots_[i]) i = (i + 1) & (size - 1);
        entrySlots_[i] = uint32_t(k + 1);
    }
    for (size_t k = 0; k < rects_.size(); ++k) {
        size_t i = HashOf(rects_[k].rect, nullptr) & (size - 1);
        while (rectSlots_[i]) i = (i + 1) & (size - 1);
        rectSlots_[i] = uint32_t(k + 1);
    }
}

// Slots are zeroed but keep their size, so refilling after a clear needs no growth up to the
// former count. Entries are not removed one at a time, which would break the probe chains.
void DrivenRectTransformTracker::Clear() {
    entries_.clear();
    rects_.clear();
    std::fill(entrySlots_.begin(), entrySlots_.end(), 0u);
    std::fill(rectSlots_.begin(), rectSlots_.end(), 0u);
    next_ = 0;
}

void DrivenRectTransformTracker::Add(const Object* driver, RectTransform* rect, uint32_t properties) {
    if (!rect) return;
    // Passes tend to add the same rectangles in the same order, so the entry after the last one is
    // tried before hashing. With three children the horizontal pass appends entries 0 to 2; in the
    // vertical pass the first is found by hash and the other two match directly.
    size_t k = next_ < entries_.size() && entries_[next_].driver == driver && entries_[next_].rect.Raw() == rect
                   ? next_
                   : FindEntry(driver, rect);
    if (k != kNone && entries_[k].rect.Get() != rect) {
        // A rectangle destroyed since, and a new one at its address: start afresh.
        entries_[k] = {driver, rect, 0};
        if (size_t r = FindRect(rect); r != kNone) rects_[r] = {rect, k, 0};
    }
    if (k == kNone) {
        // Growth comes before the new entry is appended, since Grow indexes what is already in the
        // array and the entry would otherwise get two slots. With 16 slots the ninth entry
        // triggers it: 9 * 2 is more than 16.
        if ((entries_.size() + 1) * 2 > entrySlots_.size()) Grow();
        k = entries_.size();
        entries_.push_back({driver, rect, 0});
        const size_t mask = entrySlots_.size() - 1;
        size_t i = HashOf(driver, rect) & mask;
        while (entrySlots_[i]) i = (i + 1) & mask;
        entrySlots_[i] = uint32_t(k + 1);
    }
    // Bits accumulate, so the horizontal and vertical passes can each add their own axis.
    entries_[k].properties |= properties;
    next_ = k + 1;
    size_t r = FindRect(rect);
    if (r == kNone) {
        r = rects_.size();
        rects_.push_back({rect, k, 0});
        const size_t mask = rectSlots_.size() - 1;
        size_t i = HashOf(rect, nullptr) & mask;
        while (rectSlots_[i]) i = (i + 1) & mask;
        rectSlots_[i] = uint32_t(r + 1);
    } else if (entries_[rects_[r].entry].rect.Get() != rect) {
        // The record points at an entry whose rectangle is gone, so it starts afresh and points at
        // the entry just used, dropping the old bits.
        rects_[r] = {rect, k, 0};
    }
    rects_[r].properties |= properties;
}

// Joins what the drivers in this tracker set. The rectangle record holds a bare address, so its
// entry's reference is what shows whether the same object still lives there; if not, nothing is
// driven.
uint32_t DrivenRectTransformTracker::DrivenOf(const RectTransform* rect) const {
    if (!rect) return 0;
    const size_t r = FindRect(rect);
    if (r == kNone || entries_[rects_[r].entry].rect.Get() != rect) return 0;
    return rects_[r].properties;
}

// Axis 0 is width and any other value is height. Without an element that has an opinion the size
// is 0.
float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, [](ILayoutElement* e) { return e->minWidth(); }, 0)
                     : LayoutProperty(rect, [](ILayoutElement* e) { return e->minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    // Minimum and preferred size are resolved separately and may come from different components,
    // so the preferred one is raised if needed: minimum 100 with preferred 60 gives 100.
    float pref = axis == 0 ? LayoutProperty(rect, [](ILayoutElement* e) { return e->preferredWidth(); }, 0)
                           : LayoutProperty(rect, [](ILayoutElement* e) { return e->preferredHeight(); }, 0);
    return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, [](ILayoutElement* e) { return e->flexibleWidth(); }, 0)
                     : LayoutProperty(rect, [](ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || P().rebuilding) return;
    ui_detail::EnsureCanvasUpdates();
    RectTransform* root = rect;
    // Climbs while each parent has a usable group, as a change of size can move siblings at every
    // such level. The first parent without one ends the climb, even if there are groups above it.
    for (auto* p = dynamic_cast<RectTransform*>(rect->parent()); p; p = dynamic_cast<RectTransform*>(p->parent())) {
        if (!HasUsable(p, IsGroup)) break;
        root = p;
    }
    // A root is queued once, however many changes happen below it.
    for (auto& r : P().roots)
        if (r.Get() == root) return;
    P().roots.push_back(root);
}

// Starts at the given rectangle without climbing to its groups, and leaves the pending list alone,
// so a root already queued is still rebuilt later.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect) Rebuild(rect);
}

void LayoutRebuilder::RebuildPending() {
    if (P().rebuilding) return;
    // The list is taken out before the loop, so nothing done during a rebuild can alter what is
    // being iterated. A moved-from vector has an unspecified state, hence the clear.
    auto roots = std::move(P().roots);
    P().roots.clear();
    for (auto& r : roots)
        if (RectTransform* rt = r.Get()) Rebuild(rt);
}

size_t LayoutRebuilder::pendingCount() { return P().roots.size(); }

// --- layout element -----------------------------------------------------------

void LayoutElement::SetDirty() {
    // An inactive element takes no part in the calculation, so a change to it needs no layout.
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// --- groups --------------------------------------------------------------------

void LayoutGroup::SetDirty() {
    if (!IsActive()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Marks directly instead of through SetDirty, whose activity test could swallow the request. The
// tracker is cleared first, so the children no longer count as driven by this group.
void LayoutGroup::OnDisable() {
    tracker_.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// A new size means the children must be placed again. When a rebuild caused the change, the
// request is dropped, so this can't loop.
void LayoutGroup::OnRectTransformDimensionsChange() { SetDirty(); }

// Collects the children that take part, in hierarchy order. The list holds bare pointers and is
// renewed at the start of each layout.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    for (Transform* c : transform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(c);
        if (!rt || !rt->gameObject()->activeInHierarchy() || Ignored(rt)) continue;
        rectChildren_.push_back(rt);
    }
    // The control steps add their children again, so a child that has left or is now ignored stops
    // being reported as driven.
    tracker_.Clear();
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

// Relies on the alignment values running row by row, three to a row. The result is 0 for the
// start, 0.5 for the middle and 1 for the end: value 5 gives 1 across (5 % 3 = 2) and 0.5 down (5
// / 3 = 1).
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = int(childAlignment_);
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

// Width 200 with padding 10 on both sides and 100 of content leaves a surplus of 80; centred, the
// content starts at 10 + 40 = 50. A negative surplus moves the start back, so centred content that
// is too large spills over evenly on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = rectTransform()->rect().width;
    if (axis == 1) available = rectTransform()->rect().height;
    float surplus = available - required;
    return float(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
    SetChildAlongAxisWithScale(rect, axis, pos, 1.0f);
}
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
    SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) {
    if (!rect) return;
    // The child's size is written back unchanged, yet it is still recorded as driven along with
    // the position.
    SetChildAlongAxisWithScale(rect, axis, pos, rect->sizeDelta()[axis], scaleFactor);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
    if (!rect) return;
    tracker_.Add(this, rect,
                 kDrivenAnchorMinX | kDrivenAnchorMinY | kDrivenAnchorMaxX | kDrivenAnchorMaxY |
                     (axis == 0 ? (kDrivenAnchoredPositionX | kDrivenSizeDeltaX)
                                : (kDrivenAnchoredPositionY | kDrivenSizeDeltaY)));
    // Children hang from the upper-left corner of the group.
    rect->SetAnchors(Vector2(0, 1), Vector2(0, 1));
    // Only this axis is replaced; the other keeps what its own pass set.
    Vector2 sd = rect->sizeDelta();
    sd[axis] = size;
    rect->SetSizeDelta(sd);
    Vector2 ap = rect->anchoredPosition();
    // The position is the distance from the corner to the child's near edge, while the anchored
    // position is that of the pivot. At 10 with size 100 and pivot 0.5 this gives 60 across.
    // Downwards it is negative, as y points up: size 40 gives -10 - 20 = -30. Scaling happens
    // around the pivot, so only the pivot distance is scaled.
    ap[axis] = axis == 0 ? pos + size * rect->pivot()[axis] * scaleFactor
                         : -pos - size * (1.0f - rect->pivot()[axis]) * scaleFactor;
    rect->SetAnchoredPosition(ap);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    if (!controlSize) {
        // A child whose size is not controlled can't shrink, so its current size serves as both
        // minimum and preferred.
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: their cell grows and they are aligned inside it.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float padding = float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const bool control = control_[axis], useScale = scale_[axis], expand = forceExpand_[axis];
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
    // True across the group's direction: axis 1 of a horizontal group or axis 0 of a vertical one.
    const bool alongOther = isVertical != (axis == 1);
    const size_t n = rectChildren_.size();
    for (size_t i = 0; i < n; ++i) {
        RectTransform* child = rectChildren_[reverse_ ? n - 1 - i : i];
        float min, pref, flex;
        GetChildSizes(child, axis, control, expand, min, pref, flex);
        if (useScale) {
            float s = child->localScale()[axis];
            min *= s;
            pref *= s;
            flex *= s;
        }
        // Across the direction the largest child decides; along it the sizes add up. Three
        // children of 50 with spacing 10 and padding 20 make 20 + 3 * 60 - 10 = 190.
        if (alongOther) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(pref + padding, totalPreferred);
            totalFlexible = std::max(flex, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += pref + spacing_;
            totalFlexible += flex;
        }
    }
    // Takes back the spacing after the last child. An empty group added none and keeps just its
    // padding.
    if (!alongOther && n > 0) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const Rect r = rectTransform()->rect();
    const float size = axis == 0 ? r.width : r.height;
    const float padding = float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const bool control = control_[axis], useScale = scale_[axis], expand = forceExpand_[axis];
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOther = isVertical != (axis == 1);
    const size_t n = rectChildren_.size();
    auto childAt = [&](size_t i) { return rectChildren_[reverse_ ? n - 1 - i : i]; };
    if (alongOther) {
        const float inner = size - padding;
        for (size_t i = 0; i < n; ++i) {
            RectTransform* child = childAt(i);
            float min, pref, flex;
            GetChildSizes(child, axis, control, expand, min, pref, flex);
            float scale = useScale ? child->localScale()[axis] : 1.0f;
            // A child fills the inner size only if it is flexible, and otherwise stops at its
            // preferred size; its minimum wins over both. With inner size 80, minimum 30 and
            // preferred 50 the result is 50, or 80 when flexible. A minimum of 90 gives 90 and
            // overflows.
            float required = Mathf::Clamp(inner, min, flex > 0 ? size : pref);
            float start = GetStartOffset(axis, required * scale);
            if (control) {
                SetChildAlongAxisWithScale(child, axis, start, required, scale);
            } else {
                // Aligns a child of fixed size in its cell: 50 in a cell of 80, centred, moves by
                // 15.
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxisWithScale(child, axis, start + offsetInCell, scale);
            }
        }
        return;
    }
    float pos = float(axis == 0 ? padding_.left : padding_.top);
    float flexibleMultiplier = 0;
    const float surplus = size - GetTotalPreferredSize(axis);
    // Space beyond the preferred total either shifts the whole row by the alignment or, if a child
    // is flexible, is shared out by weight. Size 300 with preferred total 200 and flexible total 2
    // gives 50 per unit of weight. Padding is subtracted because GetStartOffset adds it again.
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0) pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - padding);
        else flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // How far the children get from minimum to preferred size. Totals of 100 and 200 in a size of
    // 150 give 0.5, so a child with 20 and 60 gets 40. Equal totals would divide by zero and keep
    // 0. Below the minimum total the children stay at their minimum and overflow.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (size_t i = 0; i < n; ++i) {
        RectTransform* child = childAt(i);
        float min, pref, flex;
        GetChildSizes(child, axis, control, expand, min, pref, flex);
        float scale = useScale ? child->localScale()[axis] : 1.0f;
        float childSize = Mathf::Lerp(min, pref, minMaxLerp) + flex * flexibleMultiplier;
        if (control) {
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
        }
        pos += childSize * scale + spacing();
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Must come first, since CalcAlongAxis walks the child list that this call collects. The
    // vertical calculation reuses the list.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// --- grid --------------------------------------------------------------------------

namespace {
int CeilCount(size_t children, int count) {
    // The small subtraction keeps a rounding error just above a whole number from adding a line: 6
    // by 3 gives 2, 7 by 3 gives 3.
    return int(std::ceil(float(children) / float(count) - 0.001f));
}
// Cells that fit along one side of a flexible grid.
int FlexibleCells(float size, float padding, float cell, float spacing) {
    // Cells that take no room fit without limit, and dividing by their step would make no sense.
    if (cell + spacing <= 0) return std::numeric_limits<int>::max();
    // One spacing is added because the last cell has none after it. Size 340 with padding 20,
    // cells of 100 and spacing 10 gives 330 / 110 = 3. At least one cell is placed, even if it
    // overflows.
    return std::max(1, int(std::floor((size - padding + spacing + 0.001f) / (cell + spacing))));
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const size_t n = rectChildren_.size();
    int minColumns, preferredColumns;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilCount(n, constraintCount_);
    } else {
        // A flexible grid can shrink to one column but prefers a shape close to square: 10
        // children ask for 4 columns.
        minColumns = 1;
        preferredColumns = int(std::ceil(std::sqrt(float(n))));
    }
    const float pad = float(padding_.horizontal());
    // The flexible size of -1 is negative, which LayoutProperty treats as no opinion.
    SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * float(minColumns) - spacing_.x,
                          pad + (cellSize_.x + spacing_.x) * float(preferredColumns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const size_t n = rectChildren_.size();
    int minRows;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = CeilCount(n, constraintCount_);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        // Uses the width set by the horizontal control step, so this must not run before it.
        int perRow = FlexibleCells(rectTransform()->rect().width, float(padding_.horizontal()), cellSize_.x, spacing_.x);
        minRows = int(std::ceil(float(n) / float(perRow)));
    }
    const float pad = float(padding_.vertical());
    float minSpace = pad + (cellSize_.y + spacing_.y) * float(minRows) - spacing_.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int n = int(rectChildren_.size());
    if (axis == 0) {
        // Sizes only; places are set once the vertical pass knows the rows.
        for (RectTransform* child : rectChildren_) {
            tracker_.Add(this, child,
                         kDrivenAnchoredPositionX | kDrivenAnchoredPositionY | kDrivenAnchorMinX | kDrivenAnchorMinY |
                             kDrivenAnchorMaxX | kDrivenAnchorMaxY | kDrivenSizeDeltaX | kDrivenSizeDeltaY);
            child->SetAnchors(Vector2(0, 1), Vector2(0, 1));
            child->SetSizeDelta(cellSize_);
        }
        return;
    }
    const Rect r = rectTransform()->rect();
    int cellsX = 1, cellsY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellsX = constraintCount_;
        if (n > cellsX) cellsY = n / cellsX + (n % cellsX > 0 ? 1 : 0);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellsY = constraintCount_;
        if (n > cellsY) cellsX = n / cellsY + (n % cellsY > 0 ? 1 : 0);
    } else {
        cellsX = FlexibleCells(r.width, float(padding_.horizontal()), cellSize_.x, spacing_.x);
        cellsY = FlexibleCells(r.height, float(padding_.vertical()), cellSize_.y, spacing_.y);
    }
    // The corner value holds the right side in its remainder by 2 and the lower side in its
    // quotient, so 3 is the lower right.
    const int cornerX = int(startCorner_) % 2, cornerY = int(startCorner_) / 2;
    int perMain, actualX, actualY;
    // Limits the counts to cells the children really fill, so that alignment moves the occupied
    // block. The upper bound is raised to 1 for an empty grid, because std::clamp needs bounds in
    // order.
    auto clampCount = [](int v, int hi) { return std::clamp(v, 1, std::max(1, hi)); };
    if (startAxis_ == Axis::Horizontal) {
        perMain = cellsX;
        actualX = clampCount(cellsX, n);
        // Five children with room for 3 columns and 4 rows occupy 3 columns and 2 rows.
        actualY = clampCount(cellsY, int(std::ceil(float(n) / float(perMain))));
    } else {
        perMain = cellsY;
        actualY = clampCount(cellsY, n);
        actualX = clampCount(cellsX, int(std::ceil(float(n) / float(perMain))));
    }
    const Vector2 required(float(actualX) * cellSize_.x + float(actualX - 1) * spacing_.x,
                           float(actualY) * cellSize_.y + float(actualY - 1) * spacing_.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int px, py;
        // Filling runs along the start axis and then moves to the next line. With 3 per row, child
        // 3 lands in column 0 of row 1; starting from the right side mirrors it to column 2.
        if (startAxis_ == Axis::Horizontal) {
            px = i % perMain;
            py = i / perMain;
        } else {
            px = i / perMain;
            py = i % perMain;
        }
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(rectChildren_[size_t(i)], 0, start.x + (cellSize_.x + spacing_.x) * float(px), cellSize_.x);
        SetChildAlongAxis(rectChildren_[size_t(i)], 1, start.y + (cellSize_.y + spacing_.y) * float(py), cellSize_.y);
    }
}

// --- fitter ---------------------------------------------------------------------------

void ContentSizeFitter::SetDirty() {
    if (!IsActive()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentSizeFitter::OnDisable() {
    // The fitter stops driving its own size, and the rebuild lets the surrounding groups adapt.
    tracker_.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentSizeFitter::SetLayoutHorizontal() {
    // Cleared only in the horizontal step, which runs first; doing it in the vertical one as well
    // would lose the width's record.
    tracker_.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    RectTransform* rt = rectTransform();
    // An unconstrained axis keeps its size and is not recorded as driven.
    if (!rt || fit_[axis] == FitMode::Unconstrained) return;
    tracker_.Add(this, rt, axis == 0 ? kDrivenSizeDeltaX : kDrivenSizeDeltaY);
    // The sizes come from elements on this same rectangle, such as a group beside the fitter,
    // whose calculation for this axis has already run in a rebuild.
    float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis(axis), size);
}

}  // namespace engine
