#pragma once
// The scroll view: a content rectangle moved by drags inside a viewport,
// with elastic or clamped edges, inertia after release, normalized positions
// and two optional scrollbars kept in step both ways. List components build
// on it by overriding the drag handlers and the content-position setter.
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/Widgets.h"

namespace engine {

class RectTransform;

// A bar whose handle covers `size` of its length at `value` (both 0..1).
class Scrollbar : public UIBehaviour {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float value() const { return value_; }
    // Clamped to 0..1; the event runs only when the value changed.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void SetSize(float v);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d) { direction_ = d; }
    UIEvent<float>& onValueChanged() { return onValueChanged_; }

private:
    void Set(float v, bool notify);
    float value_ = 0, size_ = 0.2f;
    Direction direction_ = Direction::LeftToRight;
    UIEvent<float> onValueChanged_;
};

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerExitHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    ~ScrollRect() override;

    RectTransform* content() const { return content_.Get(); }
    void SetContent(RectTransform* r) { content_ = r; }
    RectTransform* viewport() const { return viewport_.Get(); }
    void SetViewport(RectTransform* r) { viewport_ = r; }
    // The viewport, or the own rectangle without one.
    RectTransform* viewRect() const;
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType t) { movementType_ = t; }
    float elasticity() const { return elasticity_; }
    void SetElasticity(float v) { elasticity_ = v; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool v) { inertia_ = v; }
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float v) { decelerationRate_ = v; }
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    bool isDragging() const { return dragging_; }
    void StopMovement() { velocity_ = Vector2::zero; }

    Scrollbar* horizontalScrollbar() const { return hBar_.Get(); }
    void SetHorizontalScrollbar(Scrollbar* bar);
    Scrollbar* verticalScrollbar() const { return vBar_.Get(); }
    void SetVerticalScrollbar(Scrollbar* bar);

    // Raised at most once per late step, with the normalized position.
    UIEvent<Vector2>& onValueChanged() { return onValueChanged_; }

    // 0..1 per axis: where the view stands between the content's two ends
    // (vertical 1 at the top).
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(1, v); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Every move of the content goes through here.
    virtual void SetContentAnchoredPosition(Vector2 position);

private:
    struct Box {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        bool operator==(const Box& o) const { return min == o.min && max == o.max; }
    };
    // View and content rectangles in the view's space; a content smaller
    // than the view along an axis takes the view's size there.
    void UpdateBounds();
    Box ContentBoundsNow() const;
    // What moving the content by `delta` leaves outside the bounds, as the
    // correction that would bring it back.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetNormalizedAxis(int axis, float value);
    Vector2 Normalized(const Box& view, const Box& content) const;
    // `norm` is the normalized position of the current bounds.
    void UpdateScrollbars(Vector2 offset, Vector2 norm);
    void UpdatePrevData();
    void BindBar(Ref<Scrollbar>& slot, uint64_t& listener, Scrollbar* bar, int axis);

    Ref<RectTransform> content_, viewport_;
    mutable Ref<RectTransform> ownRect_;  // the own transform never changes kind
    bool horizontal_ = true, vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStartLocal_, contentStart_;
    Box view_, contentBox_, prevView_, prevContent_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
    Ref<Scrollbar> hBar_, vBar_;
    uint64_t hBarListener_ = 0, vBarListener_ = 0;
    UIEvent<Vector2> onValueChanged_;
};

}  // namespace engine
