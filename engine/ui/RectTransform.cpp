/*
 * Keeps each rectangle's size and local position in step with its anchors, pivot and parent, and
 * converts screen points to points on rectangles. Setters change the stored layout values and then
 * recalculate: the size first, then the position, then the child rectangles, then the size
 * handlers. Position changes from elsewhere travel the other way, through the transform callbacks,
 * and rewrite the anchored position. A flag and the last seen local position tell the two
 * directions apart. The utility functions at the end only read this state.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTypes.h"
#include "engine/ui/CastCache.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

RectTransform* UIBehaviour::rectTransform() const { return ui_detail::CachedCast<RectTransform>(transform()); }

namespace {
template <class F>
void ForEachUIBehaviour(GameObject* go, F&& f) {
    if (!go) return;
    // A snapshot, since a handler may add or remove components; on the stack
    // for the usual few.
    UIBehaviour* few[8];
    std::vector<UIBehaviour*> many;
    size_t n = 0;
    go->ForEachComponent([&](Component* c) {
        UIBehaviour* b = ui_detail::CachedCast<UIBehaviour>(c);
        if (!b) return;
        if (n < 8) few[n] = b;
        else {
            // The ninth behaviour brings the first eight along, so the vector holds the whole list
            // in order and the stack array is no longer read.
            if (many.empty()) many.assign(few, few + 8);
            many.push_back(b);
        }
        ++n;
    });
    if (n <= 8) {
        for (size_t i = 0; i < n; ++i) f(few[i]);
    } else {
        for (UIBehaviour* b : many) f(b);
    }
}

}  // namespace

RectTransform::RectTransform() {
    // Copies of rect transforms need their kind registered.
    static const bool registered = (RegisterCanvasTypes(), true);
    (void)registered;
}

// With no parent, or one that is a plain transform, the zero rectangle makes anchors count for
// nothing: the size is the size delta and the anchor reference is the origin.
Rect RectTransform::parentRect() const {
    if (auto* p = ui_detail::CachedCast<const RectTransform>(parent())) return p->rect();
    return Rect{};
}

Vector2 RectTransform::AnchorReference() const {
    Rect p = parentRect();
    Vector2 pmin{p.x, p.y}, psize{p.width, p.height};
    Vector2 amin = pmin + Vector2::Scale(anchorMin_, psize);
    Vector2 amax = pmin + Vector2::Scale(anchorMax_, psize);
    return amin + Vector2::Scale(amax - amin, pivot_);
}

Vector3 RectTransform::anchoredPosition3D() const {
    return Vector3(anchoredPosition_.x, anchoredPosition_.y, localPosition().z);
}

void RectTransform::ApplyLocalPosition() {
    Vector2 p = AnchorReference() + anchoredPosition_;
    Vector3 lp = localPosition();
    if (lp.x != p.x || lp.y != p.y) {
        // While this is set OnTransformChanged returns at once; otherwise the write below would be
        // taken for an outside move and the anchored position derived back from it.
        applying_ = true;
        SetLocalPosition(Vector3(p.x, p.y, lp.z));
        applying_ = false;
    }
    // Recorded even when nothing was written, because OnTransformParentChanged compares against it
    // to tell how the object was moved.
    seenLocal_ = localPosition();
}

void RectTransform::Recalculate(bool force) {
    Rect p = parentRect();
    // Under a parent 800 wide, anchors 0.25 and 0.75 span 400, so a size delta of -20 gives a
    // width of 380.
    Vector2 size = sizeDelta_ + Vector2::Scale(anchorMax_ - anchorMin_, Vector2(p.width, p.height));
    bool changed = size.x != size_.x || size.y != size_.y;
    // Must be stored before the children recalculate, as they read it through parentRect().
    size_ = size;
    ApplyLocalPosition();
    if (changed || force) {
        // Children are not forced: the walk goes on below a child only if that child's own size
        // changed.
        for (Transform* c : children())
            if (auto* rc = ui_detail::CachedCast<RectTransform>(c)) rc->Recalculate(false);
    }
    // Comes last, so handlers find this rectangle and its child rectangles already placed.
    if (changed) NotifySizeChanged();
}

void RectTransform::NotifySizeChanged() {
    ui_detail::CastInputsChanged();
    ForEachUIBehaviour(gameObject(), [](UIBehaviour* b) { b->OnRectTransformDimensionsChange(); });
    sizeChanged.Raise();
}

// The setters store their value first and leave everything derived to Recalculate, which compares
// with the cached size and so notifies nobody when the size stays the same.
void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    Recalculate(false);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    Recalculate(false);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Recalculate(false);
}
void RectTransform::SetPivot(Vector2 v) {
    // The own rectangle moves around the pivot even where its size and place stay.
    if (pivot_ != v) ui_detail::CastInputsChanged();
    pivot_ = v;
    // A pivot moves the rectangle around the kept anchored position; the
    // children's parent rectangle moved with it.
    Recalculate(true);
}
// The size does not depend on this value, and children are placed relative to this object, so no
// recalculation is needed.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    ApplyLocalPosition();
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    anchoredPosition_ = Vector2(v.x, v.y);
    Vector2 p = AnchorReference() + anchoredPosition_;
    // Written without the comparison in ApplyLocalPosition, which looks at x and y only and keeps
    // the old z.
    applying_ = true;
    SetLocalPosition(Vector3(p.x, p.y, v.z));
    applying_ = false;
    seenLocal_ = localPosition();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Recalculate(false);
}
// Moves the lower-left corner and leaves the upper-right one in place. With size delta 100, pivot
// 0.5 and anchored position 0 the offsets are -50 and 50; a new minimum of -30 gives d = 20, size
// delta 80 and anchored position 10, so the offsets become -30 and 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += Vector2::Scale(d, Vector2::one - pivot_);
    Recalculate(false);
}
// The mirror case: the size grows by d and the pivot moves by its share of d, which keeps
// offsetMin where it was.
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += Vector2::Scale(d, pivot_);
    Recalculate(false);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = int(axis);
    Rect p = parentRect();
    float psize = i == 0 ? p.width : p.height;
    // Solves the size formula of Recalculate for the size delta: 300 wide under a parent of 800
    // with anchors 0 and 1 needs -500.
    sizeDelta_[i] = size - psize * (anchorMax_[i] - anchorMin_[i]);
    Recalculate(false);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.0f : 0.0f;
    anchorMin_[axis] = a;
    anchorMax_[axis] = a;
    sizeDelta_[axis] = size;
    // The anchored position is that of the pivot, so the pivot's distance from the chosen edge is
    // added to the inset. At the right edge with inset 10, size 100 and pivot 0.5 it is -10 - 50 =
    // -60, which puts the own right edge at -10. The other axis keeps its values.
    anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    Recalculate(false);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.x, r.y, 0), Vector3(r.x, r.y + r.height, 0), Vector3(r.x + r.width, r.y + r.height, 0),
            Vector3(r.x + r.width, r.y, 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    Matrix4x4 m = localToWorldMatrix();
    for (auto& v : c) v = m.MultiplyPoint3x4(v);
    return c;
}

void RectTransform::OnTransformParentChanged() {
    ui_detail::CanvasTreeChanged();
    // Called for every transform of a moved subtree; only the moved one has a
    // new parent rectangle, the others keep theirs.
    const bool moved = parent() != lastParent_;
    lastParent_ = parent();
    if (moved) {
        // Moved without keeping its world place: the rectangle keeps its
        // anchored values. Moved keeping it: the anchored position follows
        // from the new local position.
        Vector3 lp = localPosition();
        // An untouched local position means the object was moved without keeping its world place.
        if (lp == seenLocal_) {
            Recalculate(true);
        } else {
            Rect p = parentRect();
            Vector2 size = sizeDelta_ + Vector2::Scale(anchorMax_ - anchorMin_, Vector2(p.width, p.height));
            bool changed = size != size_;
            size_ = size;
            // The local position is kept and the anchored one solved from it, the reverse of
            // ApplyLocalPosition: at local x 120 with a reference of 50 it becomes 70.
            anchoredPosition_ = Vector2(lp.x, lp.y) - AnchorReference();
            seenLocal_ = lp;
            for (Transform* c : children())
                if (auto* rc = ui_detail::CachedCast<RectTransform>(c)) rc->Recalculate(false);
            if (changed) NotifySizeChanged();
        }
        ui_detail::HierarchyChanged();
        ForEachUIBehaviour(gameObject(), [](UIBehaviour* b) { b->OnTransformParentChanged(); });
    }
    // Outside the branch on purpose: objects further down a moved subtree may have a new canvas
    // although their direct parent is the same.
    ForEachUIBehaviour(gameObject(), [](UIBehaviour* b) { b->OnCanvasHierarchyChanged(); });
}

void RectTransform::OnTransformChildrenChanged() {
    const uint64_t gen = ui_detail::g_hierarchyGeneration;
    // A change of order alone (the same number of children) renumbers this subtree only.
    const int count = childCount();
    const bool reorder = count == seenChildCount_;
    seenChildCount_ = count;
    // A stale stamp means the depth walk has not seen this rectangle in the current generation, so
    // nothing is known about graphics below and the whole hierarchy is marked. With a current
    // stamp and no graphic found, neither call is made. The count starts at -1, so the first
    // change is not taken for a reorder.
    if (depthWalkGen_ != gen) ui_detail::HierarchyChanged();
    else if (graphicsGen_ == gen) {
        if (reorder) ui_detail::ChildrenReordered(this);
        else ui_detail::HierarchyChanged();
    }
    ForEachUIBehaviour(gameObject(), [](UIBehaviour* b) { b->OnTransformChildrenChanged(); });
}

// Read once by every cast that sees it, so a move is heard once per cast.
void RectTransform::OnWorldTransformChanged() { ui_detail::CastInputsChanged(); }

// Reached for moves not made by this class: the anchored position follows the new place, so a
// later Recalculate does not pull the object back.
void RectTransform::OnTransformChanged() {
    if (applying_) return;
    Vector3 lp = localPosition();
    seenLocal_ = lp;
    anchoredPosition_ = Vector2(lp.x, lp.y) - AnchorReference();
}

// --- utility -------------------------------------------------------------

static Ray ScreenRay(Vector2 screenPoint, const Camera* camera) {
    if (camera) return camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
    // Without a camera the ray runs straight along z, so x and y stay those of the screen point;
    // the start lies far in front of rectangles at ordinary depths.
    return Ray(Vector3(screenPoint.x, screenPoint.y, -100000.0f), Vector3::forward);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                             const Camera* camera, Vector3& worldPoint) {
    worldPoint = Vector3::zero;
    if (!rect) return false;
    Ray ray = ScreenRay(screenPoint, camera);
    Plane plane(rect->rotation() * Vector3::back, rect->position());
    const float vdot = Vector3::Dot(ray.direction(), plane.normal);
    // The ray runs almost within the plane, as for a rectangle seen edge-on, and the division
    // below would blow up. The output stays zero.
    if (std::abs(vdot) < 1e-7f) return false;
    // Distance along the ray to the plane. From z -100000 to an unturned rectangle at z 0, the dot
    // product is -1 and the result 100000.
    const float enter = (-Vector3::Dot(ray.origin(), plane.normal) - plane.distance) / vdot;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                             const Camera* camera, Vector2& localPoint) {
    localPoint = Vector2::zero;
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                       const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    // Both sides are in the rectangle's local space with the pivot as origin, so rotation and
    // scale are already accounted for.
    return rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    if (!camera) return Vector2(worldPoint.x, worldPoint.y);
    Vector3 s = camera->WorldToScreenPoint(worldPoint);
    return Vector2(s.x, s.y);
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform* root, const Transform* child) {
    if (!root || !child) return Bounds();
    const Matrix4x4 toRoot = root->worldToLocalMatrix();
    Vector3 mn(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max());
    Vector3 mx = -mn;
    bool any = false;
    // An explicit stack instead of recursion; the order of visits does not matter for a minimum
    // and maximum. Objects without a rectangle add no corners, but their children are still
    // visited.
    std::vector<const Transform*> stack{child};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        if (auto* rt = dynamic_cast<const RectTransform*>(t)) {
            for (const Vector3& c : rt->GetWorldCorners()) {
                const Vector3 p = toRoot.MultiplyPoint3x4(c);
                mn = Vector3::Min(mn, p);
                mx = Vector3::Max(mx, p);
            }
            any = true;
        }
        for (const Transform* c : t->children()) stack.push_back(c);
    }
    if (!any) return Bounds();
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform* trans) {
    return CalculateRelativeRectTransformBounds(trans, trans);
}

}  // namespace engine
