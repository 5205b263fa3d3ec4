/*
 * Moves a content rectangle inside a view by drags, by scrollbars and normalized setters, and by
 * the late step's spring and glide, all ending in SetContentAnchoredPosition. While a drag places
 * the content, LateUpdate measures its speed; after release it uses that speed to glide, or pulls
 * the content back to the edge. Limits come from view_ and contentBox_, which are only as fresh as
 * the last UpdateBounds, so that must run before CalculateOffset. Scrollbar updates and the change
 * event wait for LateUpdate, which compares against the state kept by UpdatePrevData.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// --- scrollbar ------------------------------------------------------------------------

void Scrollbar::Set(float v, bool notify) {
    // NaN or infinity leaves the old value. The comparison comes after clamping, so 1.5 on a bar
    // already at 1 raises nothing.
    if (!std::isfinite(v)) return;
    v = Mathf::Clamp01(v);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged_.Invoke(value_);
}

void Scrollbar::SetSize(float v) {
    if (std::isfinite(v)) size_ = Mathf::Clamp01(v);
}

// --- scroll view ----------------------------------------------------------------------

namespace {
// The pull left over when a drag goes `overStretching` past an edge of a view
// `viewSize` long: grows ever slower and never reaches the view's size.
float RubberDelta(float overStretching, float viewSize) {
    // The guard avoids a division by zero. With a view of 100, a pull of 100 gives (1 - 1 / 1.55)
    // * 100, about 35.5, and a pull of 200 only about 52.4.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretching);
}
}  // namespace

ScrollRect::~ScrollRect() {
    // The listeners capture this view, so they must be gone from bars that outlive it.
    if (Scrollbar* b = hBar_.Get()) b->onValueChanged().RemoveListener(hBarListener_);
    if (Scrollbar* b = vBar_.Get()) b->onValueChanged().RemoveListener(vBarListener_);
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.Get()) return v;
    if (!ownRect_.Get()) ownRect_ = rectTransform();
    return ownRect_.Get();
}

void ScrollRect::BindBar(Ref<Scrollbar>& slot, uint64_t& listener, Scrollbar* bar, int axis) {
    // The old bar must let go before slot and listener are overwritten, or it would keep driving
    // this view.
    if (Scrollbar* old = slot.Get()) old->onValueChanged().RemoveListener(listener);
    slot = bar;
    listener = 0;
    if (bar) listener = bar->onValueChanged().AddListener([this, axis](float v) { SetNormalizedAxis(axis, v); });
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) { BindBar(hBar_, hBarListener_, bar, 0); }
void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) { BindBar(vBar_, vBarListener_, bar, 1); }

ScrollRect::Box ScrollRect::ContentBoundsNow() const {
    RectTransform* view = viewRect();
    RectTransform* c = content();
    Box box;
    if (!view || !c) return box;
    Rect cr = c->rect();
    if (c->parent() == view && c->localRotation() == Quaternion::identity) {
        // The usual case, a content right under the view: its local values suffice.
        Vector3 p = c->localPosition(), k = c->localScale();
        Vector2 a(p.x + cr.xMin() * k.x, p.y + cr.yMin() * k.y), b(p.x + cr.xMax() * k.x, p.y + cr.yMax() * k.y);
        box.min = Vector2(std::min(a.x, b.x), std::min(a.y, b.y));
        box.max = Vector2(std::max(a.x, b.x), std::max(a.y, b.y));
    } else {
        auto corners = c->GetWorldCorners();
        Vector3 a = view->InverseTransformPoint(corners[0]);
        Vector3 b = view->InverseTransformPoint(corners[2]);
        box.min = Vector2(std::min(a.x, b.x), std::min(a.y, b.y));
        box.max = Vector2(std::max(a.x, b.x), std::max(a.y, b.y));
    }
    // A content smaller than the view counts as the view's size, placed by its pivot.
    Rect vr = view->rect();
    Vector2 viewSize(vr.width, vr.height);
    Vector2 size = box.size();
    Vector2 centre = (box.min + box.max) * 0.5f;
    Vector2 pivot = c->pivot();
    // The box grows about the pivot, so the alignment survives. With a view 0..100, content
    // 40..100 and pivot 1, the excess of 40 moves the centre from 70 to 50 and the box becomes
    // 0..100, its upper end unmoved.
    for (int i = 0; i < 2; ++i) {
        float excess = viewSize[i] - size[i];
        if (excess > 0) {
            centre[i] -= excess * (pivot[i] - 0.5f);
            size[i] = viewSize[i];
        }
    }
    box.min = centre - size * 0.5f;
    box.max = centre + size * 0.5f;
    return box;
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    if (view) {
        Rect vr = view->rect();
        view_.min = Vector2(vr.xMin(), vr.yMin());
        view_.max = Vector2(vr.xMax(), vr.yMax());
    }
    contentBox_ = ContentBoundsNow();
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector2 min = contentBox_.min + delta, max = contentBox_.max + delta;
    const bool on[2] = {horizontal_, vertical_};
    // Content 0..300 in a view 0..100, moved by 20, would leave a gap at the low end: min 20 gives
    // offset -20. ContentBoundsNow makes the box at least as long as the view, so one correction
    // per axis is enough.
    for (int i = 0; i < 2; ++i) {
        if (!on[i]) continue;
        if (min[i] > view_.min[i]) offset[i] = view_.min[i] - min[i];
        else if (max[i] < view_.max[i]) offset[i] = view_.max[i] - max[i];
    }
    return offset;
}

Vector2 ScrollRect::Normalized(const Box& view, const Box& c) const {
    Vector2 out;
    for (int i = 0; i < 2; ++i) {
        // A view 0..100 over content -50..250 hides 200 and gives 50 / 200 = 0.25. With nothing
        // hidden there is no range to divide by, so the answer is one end or the other.
        float hidden = c.size()[i] - view.size()[i];
        if (hidden <= 0.0001f) out[i] = view.min[i] > c.min[i] ? 1.0f : 0.0f;
        else out[i] = (view.min[i] - c.min[i]) / hidden;
    }
    return out;
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* view = viewRect();
    if (!content() || !view) return Vector2::zero;
    Rect vr = view->rect();
    Box v{Vector2(vr.xMin(), vr.yMin()), Vector2(vr.xMax(), vr.yMax())};
    return Normalized(v, ContentBoundsNow());
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedAxis(0, v.x);
    SetNormalizedAxis(1, v.y);
}

void ScrollRect::SetNormalizedAxis(int axis, float value) {
    RectTransform* c = content();
    if (!c || !viewRect() || !std::isfinite(value)) return;
    UpdateBounds();
    float hidden = contentBox_.size()[axis] - view_.size()[axis];
    // The inverse of Normalized: 0.25 with 200 hidden puts the content's low end 50 below the
    // view's. The value isn't clamped, so one outside 0..1 places the content past its edge.
    float targetMin = view_.min[axis] - value * hidden;
    Vector2 pos = c->anchoredPosition();
    float wanted = pos[axis] + (targetMin - contentBox_.min[axis]);
    // Moves of 0.01 or less are dropped and leave the speed alone; a real move ends the glide on
    // this axis.
    if (std::abs(pos[axis] - wanted) > 0.01f) {
        pos[axis] = wanted;
        SetContentAnchoredPosition(pos);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content();
    if (!c || position == c->anchoredPosition()) return;
    // The bounds are read again by whoever needs them next (the late step,
    // the normalized setters, a drag's start and each drag step).
    c->SetAnchoredPosition(position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    velocity_ = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content()) return;
    UpdateBounds();
    pointerStartLocal_ = Vector2::zero;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                             pointerStartLocal_);
    // Pointer and content starts are taken together: OnDrag measures from this pair, not from the
    // step before, so the rubber resistance doesn't pile up.
    contentStart_ = content()->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), local))
        return;
    UpdateBounds();
    Vector2 current = content()->anchoredPosition();
    Vector2 position = contentStart_ + (local - pointerStartLocal_);
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    Vector2 offset = CalculateOffset(position - current);
    // This puts the content on the edge; the elastic case then gives part of the pull back. With a
    // view of 100 and a drag 100 too far, the offset is -100 and the content rests about 35.5 past
    // the edge.
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        for (int i = 0; i < 2; ++i)
            if (offset[i] != 0) position[i] -= RubberDelta(offset[i], view_.size()[i]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnPointerExit(PointerEventData&) {}

void ScrollRect::OnEnable() {
    // What changes from here on is reported by the first late step.
    hasPrev_ = false;
    // Without content hasPrev_ stays false, and LateUpdate takes its own baseline once there is
    // some.
    if (content() && viewRect()) {
        UpdateBounds();
        UpdatePrevData();
    }
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2::zero;
}

// The baseline for both the drag speed and the change test; view_ and contentBox_ must be fresh
// when it is taken.
void ScrollRect::UpdatePrevData() {
    RectTransform* c = content();
    prevPosition_ = c ? c->anchoredPosition() : Vector2::zero;
    prevView_ = view_;
    prevContent_ = contentBox_;
    hasPrev_ = true;
}

void ScrollRect::UpdateScrollbars(Vector2 offset, Vector2 norm) {
    Scrollbar* bars[2] = {hBar_.Get(), vBar_.Get()};
    for (int i = 0; i < 2; ++i) {
        Scrollbar* bar = bars[i];
        if (!bar) continue;
        float contentSize = contentBox_.size()[i];
        // A view of 100 over content of 400 gives 0.25; pulled 20 past the edge, the handle
        // shrinks to 0.2.
        bar->SetSize(contentSize > 0 ? Mathf::Clamp01((view_.size()[i] - std::abs(offset[i])) / contentSize) : 1.0f);
        // Without notice: the bar's own event would move the content back.
        bar->SetValueWithoutNotify(norm[i]);
    }
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    // Zero or NaN ends the step here, since the drag distance is divided by dt below.
    if (!(dt > 0)) return;
    UpdateBounds();
    if (!hasPrev_) UpdatePrevData();
    Vector2 offset = CalculateOffset(Vector2::zero);
    if (!dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
        Vector2 position = c->anchoredPosition();
        for (int i = 0; i < 2; ++i) {
            if (movementType_ == MovementType::Elastic && offset[i] != 0) {
                float speed = velocity_[i];
                position[i] = Mathf::SmoothDamp(position[i], position[i] + offset[i], speed, elasticity_,
                                                std::numeric_limits<float>::infinity(), dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[i] = speed;
            } else if (inertia_) {
                // Raising the rate to dt makes the decay independent of the frame rate: at 0.135,
                // a speed of 1000 is down to 135 after one second.
                velocity_[i] *= std::pow(decelerationRate_, dt);
                if (std::abs(velocity_[i]) < 1) velocity_[i] = 0;
                position[i] += velocity_[i] * dt;
            } else {
                velocity_[i] = 0;
            }
        }
        if (movementType_ == MovementType::Clamped) {
            // Checked before the move is applied, so an overshoot is taken out first. Content
            // already outside, say after it shrank, is brought back here even with no speed.
            Vector2 back = CalculateOffset(position - c->anchoredPosition());
            position += back;
            for (int i = 0; i < 2; ++i)
                if (back[i] != 0) velocity_[i] = 0;
        }
        SetContentAnchoredPosition(position);
        UpdateBounds();
    }
    if (dragging_ && inertia_) {
        // Blends towards the latest frame's speed, a fifth of the way at dt 0.02, so one jerky
        // frame doesn't decide the glide, and holding still before release lets it fade.
        Vector2 measured = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, measured, dt * 10);
    }
    if (!(view_ == prevView_) || !(contentBox_ == prevContent_) || c->anchoredPosition() != prevPosition_) {
        const Vector2 norm = Normalized(view_, contentBox_);
        if (hBar_.Get() || vBar_.Get()) UpdateScrollbars(CalculateOffset(Vector2::zero), norm);
        // The baseline is stored before the event, so a listener that moves the content is noticed
        // in the next step.
        UpdatePrevData();
        onValueChanged_.Invoke(norm);
    }
}

}  // namespace engine
