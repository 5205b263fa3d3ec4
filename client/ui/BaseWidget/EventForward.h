#pragma once
// Hands one kind of pointer event on to another object: the guide's overlay lets the guided button receive the
// player's tap this way. Armed by setting Target (and SuccessAction); one success disarms it unless AlwaydForward.
#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

class EventForward : public engine::UIBehaviour,
                     public engine::IPointerClickHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    enum class ForwardType : int32_t { Click = 0, LongClick = 1, LongPress = 2, Drag = 3 };

    engine::Ref<engine::GameObject> Target;
    std::function<void()> SuccessAction;
    ForwardType EventType = ForwardType::Click;
    bool AlwaydForward = false;
    float _beginTime = 0;  // unscaled seconds
    float PressTime = 0.35f;

    void DoSuccess();

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

private:
    // The press start unrounded: a float clock loses the hundredths the hold is measured in.
    double beginExact_ = 0;
};

// Registers the forwarder for templates (once).
void RegisterEventForward();
