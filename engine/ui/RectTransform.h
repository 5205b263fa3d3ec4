#pragma once
// A transform with a rectangle placed relative to its parent's rectangle:
// anchors (fractions of the parent's rectangle), a pivot (fraction of its
// own), the anchored position (pivot relative to the anchor reference) and
// the size delta (own size minus the anchors' span). The local position's x
// and y follow from these; setting the local position moves the anchored
// position. The size is cached and pushed down to children as it changes.
#include <array>

#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Camera;

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform();

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
    Vector2 offsetMax() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_); }
    Vector3 anchoredPosition3D() const;

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPosition3D(Vector3 v);
    void SetSizeDelta(Vector2 v);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // Own rectangle in local space: (-pivot * size, size).
    Rect rect() const { return Rect(-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y); }
    Vector2 size() const { return size_; }
    // Corners in order lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Gives the rectangle `size` along the axis, the anchors kept.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors at one edge of the parent; `inset` from it, `size` along it.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    void ForceUpdateRectTransforms() { Recalculate(true); }

    // Raised after the own size changed.
    Event<> sizeChanged;

    // The parent's rectangle (zero when the parent has none).
    Rect parentRect() const;

protected:
    void OnTransformParentChanged() override;
    void OnTransformChildrenChanged() override;
    void OnTransformChanged() override;
    void OnWorldTransformChanged() override;

private:
    Vector2 AnchorReference() const;
    void ApplyLocalPosition();
    // Recomputes the size from the parent and places the object; children
    // follow when the size changed (or always with `force`).
    void Recalculate(bool force);
    void NotifySizeChanged();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    Vector2 size_{100, 100};
    bool applying_ = false;
    const Transform* lastParent_ = nullptr;
    Vector3 seenLocal_{0, 0, 0};  // the local position as last applied or set
    // Stamped by the canvas's depth walk: the tree generation the walk last saw
    // this rectangle at, and the one at which a drawn graphic was found under it.
    // Reordering children with no graphic below changes no depth.
    friend class Canvas;
    uint64_t depthWalkGen_ = 0;
    uint64_t graphicsGen_ = 0;
    int seenChildCount_ = -1;  // at the last change of children
};

// Screen, world and local points of rectangles. `camera` null means screen
// pixels are world units (an overlay canvas).
class RectTransformUtility {
public:
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera);
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
    // The box around the corners of `child`'s rectangle and of every rectangle below it, active or not, in
    // `root`'s local space (the child's own when no root is given); zero bounds for a null child or root, or when
    // there is no rectangle at all.
    static Bounds CalculateRelativeRectTransformBounds(const Transform* root, const Transform* child);
    static Bounds CalculateRelativeRectTransformBounds(const Transform* trans);
};

}  // namespace engine
