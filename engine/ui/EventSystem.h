#pragma once
// Pointer events: the event system turns touches (or the mouse when no
// finger is down) into down, up, click, enter, exit, drag and drop events,
// delivered to the nearest handler up the parents of what the raycasters
// hit. Handlers are contained: one that throws is logged and the rest run.
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/CastCache.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;
class Canvas;
class EventSystem;
class GameObject;
class Graphic;
class BaseRaycaster;

struct RaycastResult {
    Ref<GameObject> gameObject;
    BaseRaycaster* module = nullptr;
    Graphic* graphic = nullptr;
    int sortingLayer = 0;  // the layer's value
    int sortingOrder = 0;
    int depth = 0;
    int displayIndex = 0;
    Vector2 screenPosition;
    bool isValid() const { return gameObject.Get() != nullptr; }
};

class PointerEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    InputButton button = InputButton::Left;
    float clickTime = 0;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;

    GameObject* pointerEnter() const { return pointerEnter_.Get(); }
    GameObject* pointerPress() const { return pointerPress_.Get(); }
    GameObject* rawPointerPress() const { return rawPointerPress_.Get(); }
    GameObject* pointerDrag() const { return pointerDrag_.Get(); }
    GameObject* lastPress() const { return lastPress_.Get(); }
    void SetPointerEnter(GameObject* go) { pointerEnter_ = go; }
    void SetPointerPress(GameObject* go);
    void SetRawPointerPress(GameObject* go) { rawPointerPress_ = go; }
    void SetPointerDrag(GameObject* go) { pointerDrag_ = go; }

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;

    // The cameras the current and the press hit were seen through.
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    void Use() { used = true; }
    void Reset() { used = false; }

private:
    Ref<GameObject> pointerEnter_, pointerPress_, rawPointerPress_, pointerDrag_, lastPress_;
};

// Handler interfaces; public so that one component can forward to another.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Released over, while a drag was under way: before the dragged object's end-drag.
class IDropHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrop(PointerEventData& e) = 0;
};
// Sent only by code (ExecuteEvents::Execute): there is no keyboard navigation.
class ISubmitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSubmit(PointerEventData& e) = 0;
};

// Sends events to components.
class ExecuteEvents {
public:
    // Calls `fn` on every usable handler of type T on `go`; whether there was one.
    template <class T>
    static bool Execute(GameObject* go, PointerEventData& data, void (T::*fn)(PointerEventData&));
    // The first object from `go` up with a usable T, which gets the event.
    template <class T>
    static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data, void (T::*fn)(PointerEventData&));
    template <class T>
    static GameObject* GetEventHandler(GameObject* go);
    template <class T>
    static bool CanHandle(GameObject* go);

private:
    // Whether `c` may take events now: a behaviour must be active and enabled.
    static bool Usable(Component* c) {
        auto* b = ui_detail::CachedCast<Behaviour>(c);
        return !b || b->isActiveAndEnabled();
    }
};

namespace ui_detail {
// A raycast target's screen quad and its bounds, as a cast tests them.
struct CastTarget {
    Graphic* graphic;
    Canvas* canvas;
    Vector2 quad[4];
    float minX, minY, maxX, maxY;
};
// The targets one graphic raycaster covers, kept while nothing they were
// made from changed (a drawing order may), and a grid of their bounds made
// once they are cast against a second time.
struct CastIndex {
    uint64_t shapeGeneration = 0;
    const Camera* camera = nullptr;
    float view[15] = {};
    std::vector<CastTarget> targets;
    bool gridMade = false;
    int cols = 0, rows = 0;
    float x0 = 0, y0 = 0, scaleX = 0, scaleY = 0;
    std::vector<uint32_t> cellStart;  // cols * rows + 1 offsets into cellItems
    std::vector<uint32_t> cellItems;  // target indexes, ascending per cell
    std::vector<uint32_t> always;     // spanning many cells or unbounded: tested on every cast
};
}  // namespace ui_detail

class BaseRaycaster : public UIBehaviour {
public:
    ~BaseRaycaster() override;
    virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) = 0;
    virtual Camera* eventCamera() const { return nullptr; }
    virtual int sortOrderPriority() const { return 0; }
    virtual int renderOrderPriority() const { return 0; }
    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<BaseRaycaster*>& all();
};

// Hits raycast-target graphics of its canvas and of nested canvases that
// have no raycaster of their own.
class GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics() const { return ignoreReversed_; }
    void SetIgnoreReversedGraphics(bool v);
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    Canvas* canvas() const;

private:
    bool ignoreReversed_ = true;
    // The object's first canvas, looked up again once it goes.
    mutable Ref<Canvas> canvas_;
    ui_detail::CastIndex index_;
};

class EventSystem : public UIBehaviour {
public:
    ~EventSystem() override;
    // The first enabled event system (the one that processes input).
    static EventSystem* current();

    int pixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(int v) { dragThreshold_ = v; }
    bool sendNavigationEvents() const { return sendNavigation_; }
    void SetSendNavigationEvents(bool v) { sendNavigation_ = v; }
    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }

    // Every hit of every enabled raycaster, topmost first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    // Whether the pointer (a finger id, or -1 for the mouse) is over an object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    const PointerEventData* GetPointerData(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Shared so that a pass keeps its data while a handler empties the table.
    using DataPtr = std::shared_ptr<PointerEventData>;
    DataPtr Data(int id, bool& created);
    // Whether a pass over `d` may go on: a handler may have switched this
    // system off, destroyed it or cancelled its pointers.
    bool Live(const PointerEventData& d) const;
    bool CastNeeded(const PointerEventData& d, Vector2 pos, bool pressed, bool released);
    void ProcessPointer(PointerEventData& data, bool pressed, bool released, bool isTouch);
    bool HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void ProcessDrag(PointerEventData& data);
    void CancelAll();

    int dragThreshold_ = 10;
    bool sendNavigation_ = true;
    Ref<GameObject> selected_;
    std::map<int, DataPtr> pointers_;
    // What the mouse was last cast against: the interface's change count and
    // the event cameras' poses.
    uint64_t mouseCastGeneration_ = 0;
    std::vector<float> mouseCastCameras_;
    std::vector<float> cameraScratch_;
};

// --- templates ---------------------------------------------------------------

template <class T>
bool ExecuteEvents::Execute(GameObject* go, PointerEventData& data, void (T::*fn)(PointerEventData&)) {
    if (!go || !go->activeInHierarchy()) return false;
    // The handlers are chosen before any runs (a handler may add, enable or
    // disable components); usually one or two, so no allocation.
    struct Target {
        Component* c;
        T* h;
    };
    Target few[8];
    std::vector<Target> many;
    size_t n = 0;
    go->ForEachComponent([&](Component* c) {
        T* h = ui_detail::CachedCast<T>(c);
        if (!h || !Usable(c)) return;
        if (n < std::size(few)) {
            few[n++] = {c, h};
            return;
        }
        if (many.empty()) many.assign(few, few + n);
        many.push_back({c, h});
    });
    if (n == 0) return false;
    const Target* list = many.empty() ? few : many.data();
    const size_t count = many.empty() ? n : many.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i].c;
        if (c->IsDestroyed()) continue;
        T* h = list[i].h;
        FrameLoop::Guarded(c, [h, fn, &data] { (h->*fn)(data); });
    }
    return true;
}

template <class T>
bool ExecuteEvents::CanHandle(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    bool found = false;
    go->ForEachComponent([&found](Component* c) {
        if (!found && ui_detail::CachedCast<T>(c) && Usable(c)) found = true;
    });
    return found;
}

template <class T>
GameObject* ExecuteEvents::GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parentObject())
        if (CanHandle<T>(g)) return g;
    return nullptr;
}

template <class T>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* go, PointerEventData& data, void (T::*fn)(PointerEventData&)) {
    GameObject* target = GetEventHandler<T>(go);
    if (target) Execute<T>(target, data, fn);
    return target;
}

}  // namespace engine
