/*
 * Declares widgets that receive pointer events through handler interfaces and report through
 * UIEvent members. Selectable supplies the interaction state and its display; button, toggle,
 * slider and text field add their own value or action on top, while EventTrigger only forwards
 * events. In the toggle and the slider, public setters and pointer handlers meet in a private Set,
 * so the value, its drawing and its event stay in step.
 */
#pragma once
// Interactive widgets: the selectable base with its state transitions,
// buttons, toggles, sliders, event triggers and a text input field (the
// scroll view and its bars are in ScrollRect.h, included at the end).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A list of listeners added at run time; all of them can be removed at once.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    // The id removes this listener again.
    uint64_t AddListener(Listener l) {
        // Ids start at 1, so 0 can stand for an empty function that was not added, and removing id
        // 0 does nothing.
        if (!l) return 0;
        listeners_.push_back({++next_, std::make_shared<const Listener>(std::move(l))});
        return next_;
    }
    void RemoveListener(uint64_t id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    // next_ is kept, so an id handed out before the clearing cannot remove a later listener.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // Each listener is contained: one that throws is logged, the rest run.
    // Listeners added or removed meanwhile count from the next call on.
    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        if (listeners_.size() == 1) {  // the usual case: no list to copy
            const std::shared_ptr<const Listener> keep = listeners_.front().fn;
            Call(*keep, args...);
            return;
        }
        // Only the pointers are copied, not the functions; the loop below is unaffected when a
        // listener makes listeners_ reallocate or shrink.
        std::vector<std::shared_ptr<const Listener>> copy;
        copy.reserve(listeners_.size());
        for (const Entry& e : listeners_) copy.push_back(e.fn);
        // A reference argument reaches every listener as the same object, so what one changes in
        // an event the next one sees.
        for (auto& fn : copy) Call(*fn, args...);
    }

private:
    struct Entry {
        uint64_t id;
        std::shared_ptr<const Listener> fn;  // shared: a call runs on while a listener removes it
    };
    static void Call(const Listener& fn, Args... args);
    std::vector<Entry> listeners_;
    uint64_t next_ = 0;
};

namespace ui_detail {
void CallContained(const std::function<void()>& f);
}
template <class... Args>
void UIEvent<Args...>::Call(const Listener& fn, Args... args) {
    // The lambda holds references to the arguments, so CallContained has to run it before
    // returning and must not store it.
    ui_detail::CallContained([&] { fn(args...); });
}

// The colours are written to the target graphic as they are, times colorMultiplier in all four
// channels; at the default of 1 the numbers below are what the graphic gets.
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

// There is no sprite for Normal: in that state, and in one whose pointer is empty, the image is
// given an empty override.
struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

// A handler overridden in a subclass replaces the one here, so a subclass that still wants the
// press state has to call the base version, as Slider::OnPointerDown does.
class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    Transition transition() const { return transition_; }
    // The appearance setters from here to SetTargetGraphic only store their value; the graphic
    // shows it from the next state transition on.
    void SetTransition(Transition t) { transition_ = t; }
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c) { colors_ = c; }
    const SpriteState& spriteState() const { return spriteState_; }
    void SetSpriteState(const SpriteState& s) { spriteState_ = s; }
    Graphic* targetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }
    Image* image() const { return dynamic_cast<Image*>(targetGraphic()); }

    SelectionState currentSelectionState() const;
    bool IsInteractable() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The state hook: applies the transition; subclasses add their own.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Shows the current state. Skipping it while inactive is made good by OnEnable, which
    // evaluates again.
    void EvaluateAndTransition(bool instant);

private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    SpriteState spriteState_;
    Ref<Graphic> targetGraphic_;
    // Plain pointer facts, kept apart from the state: a widget that is not interactable still
    // follows the pointer in and out, so its highlight is right when it becomes usable.
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

// Click and submit both end in Press, so the active and interactable tests sit in one place for
// all callers.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UIEvent<>& onClick() { return onClick_; }
    void OnPointerClick(PointerEventData& e) override;
    // A submit presses the button.
    void OnSubmit(PointerEventData&) override { Press(); }
    // Clicks as a tap would (when active and interactable).
    void Press();

private:
    UIEvent<> onClick_;
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool v) { Set(v, true); }
    // Updates the state and the graphic's alpha but stays silent, for instance to mirror a value
    // from a listener without setting off another event.
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    Graphic* graphic() const { return graphic_.Get(); }
    void SetGraphic(Graphic* g) { graphic_ = g; }
    UIEvent<bool>& onValueChanged() { return onValueChanged_; }
    void OnPointerClick(PointerEventData& e) override;
    // A submit flips the toggle as a click does.
    void OnSubmit(PointerEventData& e) override;

private:
    void Set(bool v, bool notify);
    bool isOn_ = false;
    // The mark that shows on or off through its alpha; separate from the target graphic, which
    // carries the hover and press look.
    Ref<Graphic> graphic_;
    UIEvent<bool> onValueChanged_;
};

// The value leads and the anchors follow: a drag becomes a normalized position, then a value, and
// UpdateVisuals converts back. With whole numbers the handle therefore jumps: in 0 to 10 a drag to
// 0.26 gives 2.6, then 3, drawn at 0.3.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Changing a limit puts the value through Set again and may fire the event, so the order
    // counts. From the defaults, min 5 and then max 10 moves the value from 0 to 1 (range 1 to 5)
    // and then to 5, two events; max 10 first and then min 5 gives one event, with 5.
    void SetMinValue(float v) { min_ = v; Set(value_, true); }
    void SetMaxValue(float v) { max_ = v; Set(value_, true); }
    bool wholeNumbers() const { return whole_; }
    // Turning this on rounds the current value at once, 2.4 to 2, and reports the change.
    void SetWholeNumbers(bool v) { whole_ = v; Set(value_, true); }
    Direction direction() const { return direction_; }
    void SetDirection(Direction d) { direction_ = d; }
    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    RectTransform* fillRect() const { return fill_.Get(); }
    // The anchors are set at once, so a newly assigned rectangle needs no change of value to take
    // its place.
    void SetFillRect(RectTransform* r) { fill_ = r; UpdateVisuals(); }
    RectTransform* handleRect() const { return handle_.Get(); }
    void SetHandleRect(RectTransform* r) { handle_ = r; UpdateVisuals(); }
    UIEvent<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fill_, handle_;
    UIEvent<float> onValueChanged_;
};

enum class EventTriggerType {
    PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
    Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11, InitializePotentialDrag = 12,
    BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16
};

// Passes chosen pointer events on to its entries' callbacks.
class EventTrigger : public UIBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public ISubmitHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UIEvent<PointerEventData&> callback;
    };
    std::vector<Entry>& triggers() { return triggers_; }
    // The reference is to an element of triggers_, so use it before the next Add, which may move
    // the storage.
    Entry& Add(EventTriggerType type);

    void OnPointerEnter(PointerEventData& e) override { Run(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Run(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Run(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Run(EventTriggerType::Drop, e); }
    void OnSubmit(PointerEventData& e) override { Run(EventTriggerType::Submit, e); }

private:
    void Run(EventTriggerType type, PointerEventData& e);
    std::vector<Entry> triggers_;
};

// A one-line text field; the value-changed event fires whenever the text
// changes (typed or set), the end-of-edit event when editing ends.
class InputField : public Selectable, public IPointerClickHandler {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string t);
    int characterLimit() const { return characterLimit_; }
    // A negative limit is stored as 0, which AppendText takes as no limit. Existing text is not
    // cut here; the limit is applied when text is next typed.
    void SetCharacterLimit(int v) { characterLimit_ = v < 0 ? 0 : v; }
    bool isFocused() const { return focused_; }
    UIEvent<const std::string&>& onEndEdit() { return onEndEdit_; }
    UIEvent<const std::string&>& onValueChanged() { return onValueChanged_; }

    // Fires no event; the field has to be focused before AppendText accepts anything or
    // DeactivateInputField reports an end.
    void ActivateInputField() { focused_ = true; }
    // Typed text (UTF-8) at the end, within the limit in UTF-16 units.
    void AppendText(const std::string& typed);
    void DeactivateInputField();
    void OnPointerClick(PointerEventData& e) override;

private:
    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
    UIEvent<const std::string&> onEndEdit_;
    UIEvent<const std::string&> onValueChanged_;
};

}  // namespace engine

#include "engine/ui/ScrollRect.h"
