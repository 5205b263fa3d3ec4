#pragma once
// The client's scroll view: the engine's one plus delegates raised after its
// own handling of drag begin, drag, drag end and pointer exit, and a content
// setter that ignores moves below 0.01 (so sub-pixel nudges raise no
// value-changed event).
#include <functional>

#include "engine/ui/ScrollRect.h"

class ReScrollRect : public engine::ScrollRect {
public:
    using OnScrollBeginDrag = std::function<void()>;
    using OnScrollBeginDragWithParam = std::function<void(engine::PointerEventData*)>;
    using OnScrollEndDrag = std::function<void()>;
    using OnScrollEndDragWithParam = std::function<void(engine::PointerEventData*)>;
    using OnScrollDrag = std::function<void()>;
    using OnScrollDragWithParam = std::function<void(engine::PointerEventData*)>;
    using OnScrollExit = std::function<void()>;
    using OnScrollExitWithParam = std::function<void(engine::PointerEventData*)>;

    OnScrollBeginDrag OnPointerDown;
    OnScrollBeginDragWithParam OnPointerDownWithParam;
    OnScrollEndDrag OnPointerUp;
    OnScrollEndDragWithParam OnPointerUpWithParam;
    OnScrollDrag OnPointerDrag;
    OnScrollDragWithParam OnPointerDragWithParam;
    OnScrollExit OnExit;
    OnScrollExitWithParam OnExitWithParam;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

    // Script entry to the content setter.
    void SetContentPosition(engine::Vector2 position) { SetContentAnchoredPosition(position); }

protected:
    void SetContentAnchoredPosition(engine::Vector2 position) override;
};
