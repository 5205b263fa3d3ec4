/*
 * Passes the pointer and drag events this object receives to the objects after it in the ray cast
 * order. A drag casts once at its start and keeps the hits in dragRaycastResults, so later drag
 * events go by the same list wherever the pointer has moved; down, up, click and exit cast afresh.
 * The enable flags choose what is passed, and enablePointerClick is also switched by the drag
 * itself.
 */
#include "client/ui/BaseWidget/EventPass.h"
#include "engine/scene/ComponentRegistry.h"

#include "client/ui/UITools.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"

using engine::PointerEventData;
using engine::RaycastResult;

// Gives an empty list when there is no current event system, so Pass then sends nothing.
std::vector<RaycastResult> EventPass::Cast(const PointerEventData& data) {
    std::vector<RaycastResult> out;
    if (engine::EventSystem* es = engine::EventSystem::current()) es->RaycastAll(data, out);
    return out;
}

// A hit whose object is gone or has no graphic does not stop the pass.
bool EventPass::StopsPass(const RaycastResult& hit) {
    engine::GameObject* go = hit.gameObject.Get();
    if (!go) return false;
    auto* g = go->GetComponent<engine::Graphic>();
    return g && g->raycastTarget();
}

void EventPass::SetPassed(bool v) { UITools::IsPassedEvent = v; }

void EventPass::PrintPath(engine::GameObject* go) {
    if (!go) return;
    std::string path;
    // Climbs from the object to the root, putting each name in front: C, then B/C, then A/B/C.
    for (engine::Transform* t = go->transform(); t; t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    engine::Log::Info(engine::Format("===> path {0}", path));
}

void EventPass::OnBeginDrag(PointerEventData& eventData) {
    // Cast even when begin events are not passed, since OnDrag and OnEndDrag have their own flags
    // and read this list.
    dragRaycastResults = Cast(eventData);
    if (!enableBeginDrag) return;
    Pass<engine::IBeginDragHandler>(eventData, &engine::IBeginDragHandler::OnBeginDrag, &dragRaycastResults);
    // Holds back down, up, click and exit events once a drag has begun.
    enablePointerClick = false;
}

void EventPass::OnDrag(PointerEventData& eventData) {
    if (enableDrag) Pass<engine::IDragHandler>(eventData, &engine::IDragHandler::OnDrag, &dragRaycastResults);
}

void EventPass::OnEndDrag(PointerEventData& eventData) {
    if (!enableEndDrag) return;
    Pass<engine::IEndDragHandler>(eventData, &engine::IEndDragHandler::OnEndDrag, &dragRaycastResults);
    enablePointerClick = true;
}

void EventPass::OnPointerDown(PointerEventData& eventData) {
    if (enableEndDrag) Pass<engine::IEndDragHandler>(eventData, &engine::IEndDragHandler::OnEndDrag, &dragRaycastResults);
    if (enablePointerClick)
        Pass<engine::IPointerDownHandler>(eventData, &engine::IPointerDownHandler::OnPointerDown, nullptr);
}

void EventPass::OnPointerUp(PointerEventData& eventData) {
    if (enableEndDrag) Pass<engine::IEndDragHandler>(eventData, &engine::IEndDragHandler::OnEndDrag, &dragRaycastResults);
    if (enablePointerClick) Pass<engine::IPointerUpHandler>(eventData, &engine::IPointerUpHandler::OnPointerUp, nullptr);
}

void EventPass::OnPointerClick(PointerEventData& eventData) {
    if (enablePointerClick)
        Pass<engine::IPointerClickHandler>(eventData, &engine::IPointerClickHandler::OnPointerClick, nullptr);
}

void EventPass::OnPointerExit(PointerEventData& eventData) {
    if (enablePointerClick)
        Pass<engine::IPointerExitHandler>(eventData, &engine::IPointerExitHandler::OnPointerExit, nullptr);
}

void RegisterEventPass() {
    if (engine::ComponentRegistry::Instance().Find("EventPass")) return;
    engine::RegisterComponentFields<EventPass>("EventPass", [](auto& field, auto& c) {
        field("enableBeginDrag", c.enableBeginDrag);
        field("enableDrag", c.enableDrag);
        field("enableEndDrag", c.enableEndDrag);
        field("enablePointerClick", c.enablePointerClick);
    });
}
