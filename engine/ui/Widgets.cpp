/*
 * Turns pointer and submit events into widget state, visuals and listener calls. Selectable keeps
 * the hover and press flags, derives one state from them and shows it on its target graphic; the
 * widgets built on it ask its interactable rule before they act on a click. A toggle, slider or
 * text field stores its new value before it invokes listeners, so a listener that reads the widget
 * back sees that value.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ui_detail::CallContained(const std::function<void()>& f) { FrameLoop::Guarded(nullptr, f); }

// --- selectable -------------------------------------------------------------

void Selectable::Awake() {
    // A graphic assigned before Awake wins; otherwise the one on the same object is used. With
    // neither, tinting and sprite swapping do nothing.
    if (!targetGraphic_.Get()) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() { EvaluateAndTransition(true); }

void Selectable::OnDisable() {
    // Cleared here because a release or exit may not reach a disabled widget, which would
    // otherwise come back pressed or highlighted.
    pointerInside_ = pointerDown_ = false;
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    // Only the press is dropped: a widget made interactable again under the pointer goes back to
    // Highlighted, not to Pressed.
    if (!v) pointerDown_ = false;
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableFor(transform()); }

// The order of the tests is the priority: a press held while the pointer slides off still gives
// Pressed, since pointerDown_ is asked before pointerInside_.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    Graphic* g = targetGraphic();
    switch (transition_) {
    case Transition::ColorTint: {
        if (!g) return;
        Color c = colors_.normalColor;
        switch (state) {
        case SelectionState::Highlighted: c = colors_.highlightedColor; break;
        case SelectionState::Pressed: c = colors_.pressedColor; break;
        case SelectionState::Selected: c = colors_.selectedColor; break;
        case SelectionState::Disabled: c = colors_.disabledColor; break;
        case SelectionState::Normal: break;
        }
        // The tint replaces the graphic's colour outright, and the multiplier scales alpha too:
        // the default disabledColor with multiplier 0.5 gives 0.39 grey at alpha 0.25.
        g->SetColor(Color(c.r * colors_.colorMultiplier, c.g * colors_.colorMultiplier, c.b * colors_.colorMultiplier,
                          c.a * colors_.colorMultiplier));
        break;
    }
    case Transition::SpriteSwap: {
        Image* img = image();
        if (!img) return;
        std::shared_ptr<Sprite> s;
        switch (state) {
        case SelectionState::Highlighted: s = spriteState_.highlightedSprite; break;
        case SelectionState::Pressed: s = spriteState_.pressedSprite; break;
        case SelectionState::Selected: s = spriteState_.selectedSprite; break;
        case SelectionState::Disabled: s = spriteState_.disabledSprite; break;
        case SelectionState::Normal: break;
        }
        // For Normal, or for a state without a sprite, s is empty here, so the previous state's
        // override does not linger.
        img->SetOverrideSprite(std::move(s));
        break;
    }
    case Transition::None:
    case Transition::Animation:
        break;
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    pointerDown_ = true;
    EvaluateAndTransition(false);
}
void Selectable::OnPointerUp(PointerEventData& e) {
    // No interactable test here, unlike the press: a canvas group may have blocked the widget in
    // mid-press, and pointerDown_ must still be released.
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransition(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition(false);
}

// --- button, toggle ---------------------------------------------------------------

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Invoke();
}

void Toggle::Set(bool v, bool notify) {
    if (isOn_ == v) return;
    isOn_ = v;
    if (Graphic* g = graphic()) g->SetColor(Color(g->color().r, g->color().g, g->color().b, v ? 1.0f : 0.0f));
    if (notify) onValueChanged_.Invoke(v);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    Set(!isOn_, true);
}

void Toggle::OnSubmit(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    Set(!isOn_, true);
}

// --- slider ------------------------------------------------------------------------

float Slider::normalizedValue() const {
    if (Mathf::Approximately(min_, max_)) return 0;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(min_, max_, v)); }

void Slider::Set(float v, bool notify) {
    // The limits may be given in either order, but std::clamp needs lo to be no greater than hi.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    float nv = std::clamp(v, lo, hi);
    if (whole_) nv = std::round(nv);
    if (nv == value_) {
        // The value may stand while the limits moved: 5 in 0 to 10 is drawn at 0.5, but at 0.25
        // once max_ is 20.
        UpdateVisuals();
        return;
    }
    value_ = nv;
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(nv);
}

void Slider::UpdateVisuals() {
    const int axis = (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1;
    const bool reverse = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    const float n = normalizedValue();
    if (RectTransform* f = fill_.Get()) {
        Vector2 amin = f->anchorMin(), amax = f->anchorMax();
        // A reversed slider grows from the far end: at n = 0.25 the lower anchor goes to 0.75 and
        // the upper is left alone, so with that one at 1 the fill covers the last quarter.
        if (reverse) amin[axis] = 1 - n;
        else amax[axis] = n;
        f->SetAnchors(amin, amax);
    }
    if (RectTransform* h = handle_.Get()) {
        Vector2 amin = h->anchorMin(), amax = h->anchorMax();
        amin[axis] = amax[axis] = reverse ? 1 - n : n;
        h->SetAnchors(amin, amax);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // Measured against the handle's parent, or with no handle against the fill's parent, because
    // the anchors set by UpdateVisuals are fractions of that parent; failing those, the own
    // rectangle serves.
    RectTransform* area = handle_.Get() && handle_->parent() ? dynamic_cast<RectTransform*>(handle_->parent())
                                                               : rectTransform();
    if (fill_.Get() && fill_->parent() && !handle_.Get()) area = dynamic_cast<RectTransform*>(fill_->parent());
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera(), local)) return;
    const int axis = (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1;
    Rect r = area->rect();
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return;
    // Subtracting the lower edge makes the origin of the rectangle irrelevant: with r.x = -100,
    // width 200 and local 50, t is 0.75, which a right-to-left slider then turns into 0.25.
    float t = Mathf::Clamp01((local[axis] - (axis == 0 ? r.x : r.y)) / size);
    if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

// --- event trigger -------------------------------------------------------------------------

EventTrigger::Entry& EventTrigger::Add(EventTriggerType type) {
    triggers_.emplace_back();
    triggers_.back().eventID = type;
    return triggers_.back();
}

void EventTrigger::Run(EventTriggerType type, PointerEventData& e) {
    // Indexed, with the size re-read each round, because a callback may add entries and so move
    // the vector's storage.
    for (size_t i = 0; i < triggers_.size(); ++i)
        if (triggers_[i].eventID == type) triggers_[i].callback.Invoke(e);
}

// --- input field ------------------------------------------------------------------------------

void InputField::SetText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    onValueChanged_.Invoke(text_);
}

void InputField::AppendText(const std::string& typed) {
    if (!focused_) return;
    std::string next = text_ + typed;
    // The limit applies to the joined text: with limit 5, "abc" plus "defg" becomes "abcde", and a
    // further key then changes nothing, so no event fires.
    if (characterLimit_ > 0 && Utf16Length(next) > size_t(characterLimit_))
        next = Utf16Substring(next, 0, size_t(characterLimit_));
    if (next == text_) return;
    text_ = std::move(next);
    onValueChanged_.Invoke(text_);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again returns at once and
    // the end is reported once.
    focused_ = false;
    onEndEdit_.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    ActivateInputField();
}

}  // namespace engine
