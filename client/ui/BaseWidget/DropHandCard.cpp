/*
 * Handles a card's pointer entering, leaving or dropping on this target. Each handler asks
 * CountingCard for the card, copies its integers, switches the marker and then runs its callback.
 * Entering without a counting card changes nothing, while leaving and dropping hide the marker in
 * any case, so it does not stay on when the card has gone.
 */
#include "client/ui/BaseWidget/DropHandCard.h"

#include "client/ui/BaseWidget/DragHandCard.h"
#include "client/ui/BaseWidget/WidgetCallback.h"

namespace {
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// A drag that is still scrolling the list has no dragged object yet, so it does not count.
DragHandCard* DropHandCard::CountingCard(const engine::PointerEventData& eventData) {
    engine::GameObject* drag = eventData.pointerDrag();
    if (!drag) return nullptr;
    auto* card = drag->GetComponent<DragHandCard>();
    return card && card->m_DraggingIcon ? card : nullptr;
}

void DropHandCard::OnEnable() { Show(receivingObject.Get(), false); }

// The card's integers are read before the marker changes: showing or hiding it may run other components.
void DropHandCard::OnDrop(engine::PointerEventData& eventData) {
    DragHandCard* card = CountingCard(eventData);
    const Param drag = card ? Param(card->DragParam) : Param(), drop = card ? Param(card->DropParam) : Param();
    Show(receivingObject.Get(), false);
    // After the marker change `card` serves only as a yes or no and is not dereferenced, as it may
    // be gone by then.
    if (card) CallWidgetCallback(this, GetDropFun, drag, drop);
}

void DropHandCard::OnPointerEnter(engine::PointerEventData& eventData) {
    DragHandCard* card = CountingCard(eventData);
    if (!card) return;
    const Param drag(card->DragParam), drop(card->DropParam);
    Show(receivingObject.Get(), true);
    CallWidgetCallback(this, OnPointerEnterFun, drag, drop);
}

void DropHandCard::OnPointerExit(engine::PointerEventData& eventData) {
    DragHandCard* card = CountingCard(eventData);
    const Param drag = card ? Param(card->DragParam) : Param(), drop = card ? Param(card->DropParam) : Param();
    Show(receivingObject.Get(), false);
    if (card) CallWidgetCallback(this, OnPointerExitFun, drag, drop);
}
