#pragma once
// Reports pointer enter, exit and up on an interface object to the scripts, and keeps a long-press recognizer
// registered while enabled (no action is bound to a recognized press yet).
#include <functional>
#include <memory>

#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

class GYLongPressRecognizer;

class TouchActionCtrl : public engine::UIBehaviour,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler,
                        public engine::IPointerUpHandler {
public:
    float longPressTime = 1;
    std::shared_ptr<GYLongPressRecognizer> _pressRecognizer;
    std::function<void()> OnTouchEnter;
    std::function<void()> OnTouchExit;
    std::function<void()> OnTouchUp;

    // The recognizer's gesture began over an interface element named like this object.
    bool IsTouchValid(const GYLongPressRecognizer& recognizer) const;

    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Registers the reporter for templates (once).
void RegisterTouchActionCtrl();
