#pragma once
// Re-sends pointer and drag events to what lies under this object: every later hit of a ray cast, until the first
// one whose graphic takes rays. UITools.IsPassedEvent is true while a passed event runs.
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

class EventPass : public engine::UIBehaviour,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler,
                  public engine::IPointerClickHandler,
                  public engine::IPointerExitHandler {
public:
    bool enableBeginDrag = false;
    bool enableDrag = false;
    bool enableEndDrag = false;
    bool enablePointerClick = true;
    std::vector<engine::RaycastResult> dragRaycastResults;

    // Logs the object's path from its root: "===> path A/B/C".
    static void PrintPath(engine::GameObject* go);

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;

    // Passes the event of handler kind T with `hits`, or with a fresh cast when null.
    template <class T>
    void Pass(engine::PointerEventData& data, void (T::*fn)(engine::PointerEventData&),
              const std::vector<engine::RaycastResult>* hits);

private:
    static std::vector<engine::RaycastResult> Cast(const engine::PointerEventData& data);
    static bool StopsPass(const engine::RaycastResult& hit);
    static void SetPassed(bool v);
};

template <class T>
void EventPass::Pass(engine::PointerEventData& data, void (T::*fn)(engine::PointerEventData&),
                     const std::vector<engine::RaycastResult>* hits) {
    // A copy: a handler may cast again or clear the kept list.
    const std::vector<engine::RaycastResult> list = hits ? *hits : Cast(data);
    engine::GameObject* self = gameObject();
    int own = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].gameObject.Get() == self) own = int(i);
    for (size_t i = size_t(own + 1); i < list.size(); ++i) {
        engine::GameObject* go = list[i].gameObject.Get();
        if (!go || go == self) continue;
        const bool stop = StopsPass(list[i]);
        SetPassed(true);
        engine::ExecuteEvents::ExecuteHierarchy<T>(go, data, fn);
        SetPassed(false);
        if (stop || IsDestroyed()) break;
    }
}

// Registers the pass-through for templates (once).
void RegisterEventPass();
