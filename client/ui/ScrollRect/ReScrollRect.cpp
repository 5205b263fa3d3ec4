/*
 * Lets the engine's scroll view handle each drag event first and raises the client's delegates
 * afterwards, the plain one before the one with event data. Content moves pass through a tolerance
 * check before they reach the engine's setter.
 */
#include "client/ui/ScrollRect/ReScrollRect.h"

#include "client/ui/ScrollRect/Precision.h"
#include "engine/ui/RectTransform.h"

// A delegate may destroy the view or replace itself: each is copied before the call.
template <class F, class... A>
static void Raise(const F& fn, A&&... args) {
    if (!fn) return;
    F copy = fn;
    copy(std::forward<A>(args)...);
}

void ReScrollRect::OnBeginDrag(engine::PointerEventData& e) {
    ScrollRect::OnBeginDrag(e);
    Raise(OnPointerDown);
    Raise(OnPointerDownWithParam, &e);
}

void ReScrollRect::OnEndDrag(engine::PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    Raise(OnPointerUp);
    Raise(OnPointerUpWithParam, &e);
}

void ReScrollRect::OnDrag(engine::PointerEventData& e) {
    ScrollRect::OnDrag(e);
    Raise(OnPointerDrag);
    Raise(OnPointerDragWithParam, &e);
}

void ReScrollRect::OnPointerExit(engine::PointerEventData& e) {
    Raise(OnExit);
    Raise(OnExitWithParam, &e);
}

void ReScrollRect::SetContentAnchoredPosition(engine::Vector2 position) {
    engine::RectTransform* c = content();
    // Both axes must be within the tolerance: from (10, 20), a move to (10.005, 20.005) is
    // dropped, one to (10.005, 20.5) goes through whole.
    if (c && Precision::Equal(position, c->anchoredPosition(), Precision::Epsilon)) return;
    ScrollRect::SetContentAnchoredPosition(position);
}
