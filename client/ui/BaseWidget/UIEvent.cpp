/*
 * Both pointer handlers go through one check, which runs the script callback only when the action
 * matches the single kind listened for.
 */
#include "client/ui/BaseWidget/UIEvent.h"
#include "engine/scene/ComponentRegistry.h"

void UIEvent::_Call(int32_t event) {
    // None is excluded, so an unset component stays silent.
    if (event == int32_t(ListenType) && ListenType != EventType::None && OnEvent) OnEvent();
}

void UIEvent::OnDrag(engine::PointerEventData&) { _Call(int32_t(EventType::Drag)); }
void UIEvent::OnPointerClick(engine::PointerEventData&) { _Call(int32_t(EventType::Click)); }

void RegisterUIEvent() {
    if (engine::ComponentRegistry::Instance().Find("UIEvent")) return;
    engine::RegisterComponentFields<UIEvent>("UIEvent", [](auto& field, auto& c) { field("ListenType", c.ListenType); });
}
