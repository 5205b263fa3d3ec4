/*
 * Shows or hides the marker object as the pointer enters and leaves, and relays a click in two
 * passes, submit and then click, before calling the card's own callback. Handlers may destroy the
 * card at any point, so a Ref to it is checked after each step.
 */
#include "client/ui/BaseWidget/ClickHandCard.h"

#include <vector>

#include "client/ui/BaseWidget/WidgetCallback.h"

namespace {
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// A card disabled under the pointer would otherwise come back with its marker showing.
void ClickHandCard::OnEnable() { Show(receivingObject.Get(), false); }

void ClickHandCard::OnPointerEnter(engine::PointerEventData&) {
    Show(receivingObject.Get(), true);
    CallWidgetCallback(this, OnPointerEnterFun, Param(OnPointerEnterParam1), Param(OnPointerEnterParam2));
}

void ClickHandCard::OnPointerExit(engine::PointerEventData&) {
    Show(receivingObject.Get(), false);
    CallWidgetCallback(this, OnPointerExitFun, Param(OnPointerExitParam1), Param(OnPointerExitParam2));
}

template <class T>
void ClickHandCard::PassEvent(engine::PointerEventData& eventData, void (T::*fn)(engine::PointerEventData&)) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return;
    std::vector<engine::RaycastResult> hits;
    events->RaycastAll(eventData, hits);
    const engine::Ref<ClickHandCard> alive(this);
    bool beneath = false;
    for (const engine::RaycastResult& hit : hits) {
        engine::GameObject* go = hit.gameObject.Get();
        // Hits listed before the card are skipped: for A, card, B only B gets the event.
        if (go == gameObject()) {
            beneath = true;
            continue;
        }
        if (!beneath || !go) continue;
        engine::ExecuteEvents::Execute<T>(go, eventData, fn);
        // A handler beneath may have destroyed the card.
        if (!alive) return;
    }
}

void ClickHandCard::OnPointerClick(engine::PointerEventData& eventData) {
    const engine::Ref<ClickHandCard> alive(this);
    PassEvent<engine::ISubmitHandler>(eventData, &engine::ISubmitHandler::OnSubmit);
    if (!alive) return;
    // Raycasts again, so objects the submit handlers hid or moved are judged by their new state.
    PassEvent<engine::IPointerClickHandler>(eventData, &engine::IPointerClickHandler::OnPointerClick);
    if (!alive) return;
    CallWidgetCallback(this, OnPointerClickFun, Param(OnPointerClickParam1), Param(OnPointerClickParam2));
}
