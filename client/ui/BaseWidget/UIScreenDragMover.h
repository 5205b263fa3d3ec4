#pragma once
// A panel the player drags around the screen: each frame of a drag it moves
// part of the way to where the finger puts it, optionally kept on screen.
#include <optional>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

class UIScreenDragMover : public engine::UIBehaviour,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
public:
    bool IsScreenBound = false;
    bool isOn = false;
    float speed = 5;
    engine::Vector2 minAnchoredPosition;
    engine::Vector2 maxAnchoredPosition;
    engine::Vector2 targetAnchoredPosition;
    engine::Vector2 moveFactor;
    std::optional<engine::PointerEventData> eventData;
    engine::Ref<engine::RectTransform> rectTransform;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Switch(bool on);
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    // The anchored positions that keep the panel inside the root canvas.
    void ComputeRange();
};
