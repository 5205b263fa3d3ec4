#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Never destroyed (these lists and the next): objects held by static caches leave them at exit.
std::vector<BaseRaycaster*>& Raycasters() {
    static auto* list = new std::vector<BaseRaycaster*>();
    return *list;
}
std::vector<EventSystem*>& Systems() {
    static auto* list = new std::vector<EventSystem*>();
    return *list;
}

// Projects world points to screen pixels through one camera (or none).
struct ScreenProjector {
    explicit ScreenProjector(const Camera* cam) : cam(cam) {
        if (!cam) return;
        pos = cam->transform()->position();
        inv = Quaternion::Inverse(cam->transform()->rotation());
        ortho = cam->orthographic();
        tanHalf = std::tan(cam->fieldOfView() * 0.5f * 0.017453292f);
        aspect = cam->aspect();
        px = cam->pixelRect();
        halfH = cam->orthographicSize();
    }
    Vector2 operator()(Vector3 w) const {
        if (!cam) return Vector2(w.x, w.y);
        Vector3 l = inv * (w - pos);
        float hh = ortho ? halfH : l.z * tanHalf;
        float hw = hh * aspect;
        if (hh == 0 || hw == 0) return Vector2(px.x + px.width * 0.5f, px.y + px.height * 0.5f);
        return Vector2(px.x + (l.x / (2 * hw) + 0.5f) * px.width, px.y + (l.y / (2 * hh) + 0.5f) * px.height);
    }
    const Camera* cam;
    Vector3 pos;
    Quaternion inv;
    bool ortho = true;
    float tanHalf = 0, aspect = 1, halfH = 1;
    Rect px;
};

float Cross(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Inside the convex quad a-b-c-d (either winding).
bool InQuad(const Vector2 (&q)[4], Vector2 p) {
    float c0 = Cross(q[0], q[1], p), c1 = Cross(q[1], q[2], p), c2 = Cross(q[2], q[3], p), c3 = Cross(q[3], q[0], p);
    return (c0 >= 0 && c1 >= 0 && c2 >= 0 && c3 >= 0) || (c0 <= 0 && c1 <= 0 && c2 <= 0 && c3 <= 0);
}

// The canvas whose raycaster covers `k`: the nearest one from `k` up that carries an enabled raycaster.
Canvas* RaycastOwner(Canvas* k) {
    for (Canvas* c = k; c; c = c->parentCanvas()) {
        auto* r = c->GetComponent<GraphicRaycaster>();
        if (r && r->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->parentObject())
        for (GameObject* y = b; y; y = y->parentObject())
            if (x == y) return x;
    return nullptr;
}

}  // namespace

namespace {

// One raycaster's own hits, topmost first (the order RaycastAll gives within a raycaster).
void SortTopmostFirst(std::vector<RaycastResult>& results, size_t first) {
    std::stable_sort(results.begin() + long(first), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
}

// Where the pointer is now: a finger that is down, or the mouse (-1).
bool CurrentPointerPosition(int pointerId, Vector2& out) {
    if (pointerId == -1) {
        out = Vector2(Input::mousePosition());
        return true;
    }
    for (const Touch& t : Input::touches()) {
        if (t.fingerId != pointerId) continue;
        out = t.position;
        return true;
    }
    return false;
}

}  // namespace

// --- data -------------------------------------------------------------------

void PointerEventData::SetPointerPress(GameObject* go) {
    if (pointerPress_.Get() == go) return;
    lastPress_ = pointerPress_;
    pointerPress_ = go;
}

Camera* PointerEventData::enterEventCamera() const {
    return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}
Camera* PointerEventData::pressEventCamera() const {
    return pointerPressRaycast.module ? pointerPressRaycast.module->eventCamera() : nullptr;
}

// --- execute --------------------------------------------------------------------

// --- raycasters -------------------------------------------------------------------

BaseRaycaster::~BaseRaycaster() { std::erase(Raycasters(), this); }
void BaseRaycaster::OnEnable() {
    ui_detail::CastInputsChanged();
    if (std::find(Raycasters().begin(), Raycasters().end(), this) == Raycasters().end()) Raycasters().push_back(this);
}
void BaseRaycaster::OnDisable() {
    ui_detail::CastInputsChanged();
    std::erase(Raycasters(), this);
}
const std::vector<BaseRaycaster*>& BaseRaycaster::all() { return Raycasters(); }

Canvas* GraphicRaycaster::canvas() const {
    // Components keep their order, so the first canvas stays first while it lives.
    if (Canvas* c = canvas_.Get(); c && !c->IsDestroyed()) return c;
    Canvas* found = nullptr;
    gameObject()->ForEachComponent([&found](Component* c) {
        if (!found) found = ui_detail::CachedCast<Canvas>(c);
    });
    canvas_ = found;
    return found;
}

void GraphicRaycaster::SetIgnoreReversedGraphics(bool v) {
    ignoreReversed_ = v;
    ui_detail::CastInputsChanged();
}

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

namespace {

using ui_detail::CastIndex;
using ui_detail::CastTarget;

// What a cast's projection depends on besides the tree: the camera's pose and view.
void ViewOf(const ScreenProjector& project, float (&out)[15]) {
    const float v[15] = {project.pos.x,   project.pos.y,    project.pos.z,    project.inv.x,      project.inv.y,
                         project.inv.z,   project.inv.w,    project.ortho ? 1.0f : 0.0f, project.tanHalf, project.aspect,
                         project.halfH,   project.px.x,     project.px.y,     project.px.width,   project.px.height};
    std::copy(std::begin(v), std::end(v), std::begin(out));
}

bool SameView(const float (&a)[15], const float (&b)[15]) { return std::memcmp(a, b, sizeof a) == 0; }

// Every raycast target of `own` and of the canvases under it that have no
// raycaster of their own, in the order canvases and their graphics are listed.
void CollectTargets(CastIndex& index, Canvas* own, const ScreenProjector& project) {
    index.targets.clear();
    index.gridMade = false;
    const Transform* ownTransform = own->transform();
    for (Canvas* k : Canvas::enabledCanvases()) {
        if (k != own && (!k->transform()->IsChildOf(ownTransform) || RaycastOwner(k) != own)) continue;
        for (const Canvas::GraphicEntry& e : k->graphics()) {
            const RectTransform* rt = e.rect;
            if (!e.raycastTarget || !rt) continue;
            const Rect r = rt->rect();
            // Flipped corners would still enclose the point.
            if (r.width < 0 || r.height < 0) continue;
            const Matrix4x4 m = rt->localToWorldMatrix();
            CastTarget t{e.graphic,
                         k,
                         {project(m.MultiplyPoint3x4(Vector3(r.x, r.y, 0))),
                          project(m.MultiplyPoint3x4(Vector3(r.x, r.y + r.height, 0))),
                          project(m.MultiplyPoint3x4(Vector3(r.x + r.width, r.y + r.height, 0))),
                          project(m.MultiplyPoint3x4(Vector3(r.x + r.width, r.y, 0)))},
                         0, 0, 0, 0};
            t.minX = std::min({t.quad[0].x, t.quad[1].x, t.quad[2].x, t.quad[3].x});
            t.maxX = std::max({t.quad[0].x, t.quad[1].x, t.quad[2].x, t.quad[3].x});
            t.minY = std::min({t.quad[0].y, t.quad[1].y, t.quad[2].y, t.quad[3].y});
            t.maxY = std::max({t.quad[0].y, t.quad[1].y, t.quad[2].y, t.quad[3].y});
            // NaN corners (std::min and max pass them over unevenly) never hit.
            bool finite = true;
            for (const Vector2& c : t.quad) finite = finite && !std::isnan(c.x) && !std::isnan(c.y);
            if (!finite) continue;
            index.targets.push_back(t);
        }
    }
}

// The bounds are tested too: a quad of no width would otherwise take every
// point on the line through it.
bool Hits(const CastTarget& t, Vector2 p) {
    return p.x >= t.minX && p.x <= t.maxX && p.y >= t.minY && p.y <= t.maxY && InQuad(t.quad, p);
}

// Monotonic in `v`, so a point inside a target's bounds falls in one of the cells its bounds span.
int Cell(float v, float origin, float scale, int count) {
    const float f = (v - origin) * scale;
    if (!(f >= 0)) return 0;
    if (f >= float(count)) return count - 1;
    return std::min(int(f), count - 1);
}

void MakeGrid(CastIndex& index) {
    index.gridMade = true;
    index.always.clear();
    index.cellItems.clear();
    index.cols = index.rows = 0;
    const size_t n = index.targets.size();
    constexpr size_t kFew = 32;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const CastTarget& t : index.targets) {
        if (!std::isfinite(t.minX) || !std::isfinite(t.maxX) || !std::isfinite(t.minY) || !std::isfinite(t.maxY)) continue;
        x0 = std::min(x0, t.minX);
        y0 = std::min(y0, t.minY);
        x1 = std::max(x1, t.maxX);
        y1 = std::max(y1, t.maxY);
    }
    if (n < kFew || !(x0 <= x1) || !(y0 <= y1)) {
        for (uint32_t i = 0; i < n; ++i) index.always.push_back(i);
        return;
    }
    // About one cell per target, shaped like the bounds.
    const float w = x1 - x0, h = y1 - y0;
    constexpr int kMaxSide = 2048;
    int cols = 1, rows = 1;
    if (w > 0 && h > 0) {
        cols = int(std::clamp(std::sqrt(double(n) * w / h), 1.0, double(kMaxSide)));
        rows = int(std::clamp(std::ceil(double(n) / cols), 1.0, double(kMaxSide)));
    } else if (w > 0) {
        cols = int(std::min<size_t>(n, kMaxSide));
    } else if (h > 0) {
        rows = int(std::min<size_t>(n, kMaxSide));
    }
    index.cols = cols;
    index.rows = rows;
    index.x0 = x0;
    index.y0 = y0;
    index.scaleX = w > 0 ? float(cols) / w : 0;
    index.scaleY = h > 0 ? float(rows) / h : 0;
    // Larger targets (backgrounds, full-screen panels) are few: tested always rather than listed in many cells.
    constexpr int kMaxSpan = 16;
    thread_local std::vector<int> span;  // per target: first cell x, y, last x, y; x0 < 0 when always tested
    span.assign(n * 4, -1);
    index.cellStart.assign(size_t(cols) * rows + 1, 0);
    for (uint32_t i = 0; i < n; ++i) {
        const CastTarget& t = index.targets[i];
        if (!std::isfinite(t.minX) || !std::isfinite(t.maxX) || !std::isfinite(t.minY) || !std::isfinite(t.maxY)) {
            index.always.push_back(i);
            continue;
        }
        const int ax = Cell(t.minX, x0, index.scaleX, cols), bx = Cell(t.maxX, x0, index.scaleX, cols);
        const int ay = Cell(t.minY, y0, index.scaleY, rows), by = Cell(t.maxY, y0, index.scaleY, rows);
        if ((bx - ax + 1) * (by - ay + 1) > kMaxSpan) {
            index.always.push_back(i);
            continue;
        }
        int* s = &span[size_t(i) * 4];
        s[0] = ax, s[1] = ay, s[2] = bx, s[3] = by;
        for (int y = ay; y <= by; ++y)
            for (int x = ax; x <= bx; ++x) ++index.cellStart[size_t(y) * cols + x + 1];
    }
    for (size_t c = 1; c < index.cellStart.size(); ++c) index.cellStart[c] += index.cellStart[c - 1];
    index.cellItems.resize(index.cellStart.back());
    thread_local std::vector<uint32_t> fill;
    fill.assign(index.cellStart.begin(), index.cellStart.end() - 1);
    for (uint32_t i = 0; i < n; ++i) {
        const int* s = &span[size_t(i) * 4];
        if (s[0] < 0) continue;
        for (int y = s[1]; y <= s[3]; ++y)
            for (int x = s[0]; x <= s[2]; ++x) index.cellItems[fill[size_t(y) * cols + x]++] = i;
    }
}

// The targets whose bounds may hold `p`, ascending (the order they were collected in).
void Candidates(const CastIndex& index, Vector2 p, std::vector<uint32_t>& out) {
    out.clear();
    if (index.cols == 0) {
        out = index.always;
        return;
    }
    const int cx = Cell(p.x, index.x0, index.scaleX, index.cols), cy = Cell(p.y, index.y0, index.scaleY, index.rows);
    const size_t cell = size_t(cy) * index.cols + cx;
    const auto a = index.cellItems.begin() + long(index.cellStart[cell]);
    const auto b = index.cellItems.begin() + long(index.cellStart[cell + 1]);
    out.resize(size_t(b - a) + index.always.size());
    std::merge(a, b, index.always.begin(), index.always.end(), out.begin());
}

}  // namespace

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
    Canvas* own = canvas();
    if (!own || !own->isActiveAndEnabled()) return;
    own->rootCanvas()->RefreshDepths();
    const Camera* cam = eventCamera();
    const ScreenProjector project(cam);
    const Vector2 p = data.position;
    if (cam) {
        // Points outside the camera's viewport see nothing of it.
        const Rect& px = project.px;
        if (p.x < px.x || p.y < px.y || p.x >= px.x + px.width || p.y >= px.y + px.height) return;
    }
    const size_t first = results.size();
    float pose[15];
    ViewOf(project, pose);
    CastIndex& index = index_;
    // A first cast after a change tests every target as it collects them;
    // a second against the same targets buckets them and tests only those
    // whose cells hold the point.
    thread_local std::vector<uint32_t> candidates;
    const bool fresh = index.shapeGeneration == ui_detail::g_castShapeGeneration && index.camera == cam &&
                       SameView(index.view, pose);
    if (!fresh) {
        const uint64_t gen = ui_detail::g_castShapeGeneration;
        CollectTargets(index, own, project);
        // Nothing here calls out, but a collection that saw a change is not kept.
        index.shapeGeneration = gen == ui_detail::g_castShapeGeneration ? gen : 0;
        index.camera = cam;
        std::copy(std::begin(pose), std::end(pose), std::begin(index.view));
        candidates.resize(index.targets.size());
        for (uint32_t i = 0; i < candidates.size(); ++i) candidates[i] = i;
    } else {
        if (!index.gridMade) MakeGrid(index);
        Candidates(index, p, candidates);
    }
    for (uint32_t i : candidates) {
        const CastTarget& t = index.targets[i];
        if (!Hits(t, p)) continue;
        Graphic* g = t.graphic;
        if (g->depth() < 0) continue;
        if (!RaycastFiltersPass(*g, p, cam)) continue;
        RaycastResult hit;
        hit.gameObject = g->gameObject();
        hit.module = this;
        hit.graphic = g;
        hit.sortingLayer = t.canvas->effectiveLayerValue();
        hit.sortingOrder = t.canvas->effectiveOrder();
        hit.depth = g->depth();
        hit.screenPosition = p;
        results.push_back(std::move(hit));
    }
    // Rarely many: drop hits that face away or sit under a group that lets rays through.
    auto end = std::remove_if(results.begin() + long(first), results.end(), [&](const RaycastResult& h) {
        const Transform* t = h.graphic->transform();
        if (ignoreReversed_) {
            Vector3 fwd = t->rotation() * Vector3::forward;
            Vector3 view = cam ? cam->transform()->forward() : Vector3::forward;
            if (Vector3::Dot(fwd, view) <= 0) return true;
        }
        return !CanvasGroup::BlocksRaycastsFor(t);
    });
    results.erase(end, results.end());
    SortTopmostFirst(results, first);
}

// --- event system -------------------------------------------------------------------

EventSystem::~EventSystem() { std::erase(Systems(), this); }

EventSystem* EventSystem::current() {
    for (EventSystem* s : Systems())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

void EventSystem::OnEnable() {
    if (std::find(Systems().begin(), Systems().end(), this) == Systems().end()) Systems().push_back(this);
}

void EventSystem::OnDisable() {
    CancelAll();
    std::erase(Systems(), this);
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    results.clear();
    // By index: a raycaster may go while others run.
    for (size_t i = 0; i < Raycasters().size(); ++i)
        if (BaseRaycaster* r = Raycasters()[i]; r->isActiveAndEnabled()) r->Raycast(data, results);
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.module != b.module) {
            Camera* ca = a.module->eventCamera();
            Camera* cb = b.module->eventCamera();
            if (ca && cb && ca->depth() != cb->depth()) return ca->depth() > cb->depth();
            // Then the raycasters' own priorities: a physics raycaster's hits come after the interface's.
            if (a.module->sortOrderPriority() != b.module->sortOrderPriority())
                return a.module->sortOrderPriority() > b.module->sortOrderPriority();
            if (a.module->renderOrderPriority() != b.module->renderOrderPriority())
                return a.module->renderOrderPriority() > b.module->renderOrderPriority();
        }
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    for (size_t i = 0; i < results.size(); ++i) results[i].displayIndex = int(i);
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.get();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // Cast now rather than read the last update's enter object: a finger that
    // went down this frame counts for components updated before this system.
    Vector2 position;
    if (!CurrentPointerPosition(pointerId, position)) return false;
    PointerEventData probe;
    probe.pointerId = pointerId;
    probe.position = probe.pressPosition = position;
    std::vector<RaycastResult> hits;
    RaycastAll(probe, hits);
    return !hits.empty();
}

EventSystem::DataPtr EventSystem::Data(int id, bool& created) {
    auto [it, inserted] = pointers_.try_emplace(id);
    created = inserted;
    if (inserted) {
        it->second = std::make_shared<PointerEventData>();
        it->second->pointerId = id;
    }
    return it->second;
}

bool EventSystem::Live(const PointerEventData& d) const {
    if (IsDestroyed() || !isActiveAndEnabled()) return false;
    auto it = pointers_.find(d.pointerId);
    return it != pointers_.end() && it->second.get() == &d;
}

bool EventSystem::CastNeeded(const PointerEventData& d, Vector2 pos, bool pressed, bool released) {
    // The poses of the cameras events are seen through: a camera that moved
    // moves everything under a still pointer.
    std::vector<float>& cams = cameraScratch_;
    cams.clear();
    for (BaseRaycaster* r : Raycasters()) {
        if (!r->isActiveAndEnabled()) continue;
        const Camera* c = r->eventCamera();
        if (!c) continue;
        const Matrix4x4& m = c->transform()->localToWorldMatrix();
        for (int i = 0; i < 16; ++i) cams.push_back(m[i]);
        const Rect px = c->pixelRect();
        cams.insert(cams.end(), {c->orthographic() ? 1.0f : 0.0f, c->orthographicSize(), c->fieldOfView(), c->aspect(),
                                 px.x, px.y, px.width, px.height});
    }
    const bool same = !pressed && !released && pos == d.position && mouseCastGeneration_ == ui_detail::g_castGeneration &&
                      cams == mouseCastCameras_;
    mouseCastCameras_.swap(cams);
    return !same;
}

void EventSystem::Update() {
    if (current() != this) return;
    std::vector<RaycastResult> hits;
    const auto touches = Input::touches();
    if (!touches.empty()) {
        for (const Touch& t : touches) {
            bool created = false;
            DataPtr keep = Data(t.fingerId, created);
            PointerEventData& d = *keep;
            const bool pressed = t.phase == TouchPhase::Began;
            const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            d.Reset();
            d.delta = (created || pressed) ? Vector2::zero : t.position - d.position;
            d.position = t.position;
            d.button = PointerEventData::InputButton::Left;
            RaycastAll(d, hits);
            d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
            ProcessPointer(d, pressed, released, true);
            // A handler may have switched events off or restarted them.
            if (IsDestroyed() || !isActiveAndEnabled() || current() != this) return;
            if (released && Live(d)) pointers_.erase(t.fingerId);
        }
        // Touch and mouse take turns: the mouse is cast afresh when the fingers lift.
        mouseCastGeneration_ = 0;
        return;
    }
    if (!Input::mousePresent()) return;
    const Vector2 pos(Input::mousePosition());
    const bool pressed = Input::GetMouseButtonDown(0), released = Input::GetMouseButtonUp(0);
    bool created = false;
    DataPtr keep = Data(-1, created);
    PointerEventData& d = *keep;
    if (!created && !CastNeeded(d, pos, pressed, released)) {
        // Nothing moved and nothing changed: the last hit still stands.
        d.delta = Vector2::zero;
        return;
    }
    if (created) CastNeeded(d, pos, pressed, released);
    mouseCastGeneration_ = ui_detail::g_castGeneration;
    d.Reset();
    d.delta = created ? Vector2::zero : pos - d.position;
    d.position = pos;
    d.button = PointerEventData::InputButton::Left;
    RaycastAll(d, hits);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    ProcessPointer(d, pressed, released, false);
}

void EventSystem::ProcessPointer(PointerEventData& d, bool pressed, bool released, bool isTouch) {
    // Every handler may disable or destroy this system, the pressed object or
    // what was hit: each step re-reads them and stops once the pass is over.
    const Ref<GameObject> current = d.pointerCurrentRaycast.gameObject;
    if (pressed) {
        d.eligibleForClick = true;
        d.delta = Vector2::zero;
        d.dragging = false;
        d.useDragThreshold = true;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        if (!HandleEnterExit(d, current.Get())) return;
        Ref<GameObject> press =
            ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(current.Get(), d, &IPointerDownHandler::OnPointerDown);
        if (!Live(d)) return;
        // An object that only clicks still takes the press.
        if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current.Get());
        const float now = Time::unscaledTime();
        if (press && press.Get() == d.lastPress() && now - d.clickTime < 0.3f) ++d.clickCount;
        else d.clickCount = 1;
        d.clickTime = now;
        d.SetPointerPress(press.Get());
        d.SetRawPointerPress(current.Get());
        d.SetPointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(current.Get()));
        if (GameObject* drag = d.pointerDrag()) {
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
            if (!Live(d)) return;
        }
    }
    if (released) {
        if (GameObject* press = d.pointerPress()) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
            if (!Live(d)) return;
        }
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current.Get());
        GameObject* press = d.pointerPress();
        if (press && press == clickHandler && d.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(press, d, &IPointerClickHandler::OnPointerClick);
            if (!Live(d)) return;
        }
        // The drop target still sees the dragged object as it was during the drag.
        if (d.pointerDrag() && d.dragging) {
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(current.Get(), d, &IDropHandler::OnDrop);
            if (!Live(d)) return;
        }
        if (GameObject* drag = d.pointerDrag(); drag && d.dragging) {
            ExecuteEvents::Execute<IEndDragHandler>(drag, d, &IEndDragHandler::OnEndDrag);
            if (!Live(d)) return;
        }
        d.eligibleForClick = false;
        d.SetPointerPress(nullptr);
        d.SetRawPointerPress(nullptr);
        d.SetPointerDrag(nullptr);
        d.dragging = false;
        // A lifted finger leaves; the mouse stays where it is.
        HandleEnterExit(d, isTouch ? nullptr : current.Get());
        return;
    }
    if (!HandleEnterExit(d, current.Get())) return;
    ProcessDrag(d);
}

void EventSystem::ProcessDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag();
    if (!drag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        const float t = float(dragThreshold_);
        if (d.useDragThreshold && (d.position - d.pressPosition).sqrMagnitude() < t * t) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
        if (!Live(d)) return;
        d.dragging = true;
        // A press that became a drag clicks nothing.
        d.eligibleForClick = false;
        if (GameObject* press = d.pointerPress(); press && press != d.pointerDrag()) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
            if (!Live(d)) return;
            d.SetPointerPress(nullptr);
            d.SetRawPointerPress(nullptr);
        }
    }
    if (GameObject* dragNow = d.pointerDrag()) ExecuteEvents::Execute<IDragHandler>(dragNow, d, &IDragHandler::OnDrag);
}

bool EventSystem::HandleEnterExit(PointerEventData& d, GameObject* newEnter) {
    const Ref<GameObject> target(newEnter);
    if (!newEnter || !d.pointerEnter()) {
        auto hovered = d.hovered;
        d.hovered.clear();
        for (auto it = hovered.rbegin(); it != hovered.rend(); ++it)
            if (GameObject* h = it->Get()) {
                ExecuteEvents::Execute<IPointerExitHandler>(h, d, &IPointerExitHandler::OnPointerExit);
                if (!Live(d)) return false;
            }
        if (!newEnter) {
            d.SetPointerEnter(nullptr);
            return true;
        }
        if (!target) return true;
    }
    if (d.pointerEnter() == newEnter) return true;
    GameObject* common = CommonRoot(d.pointerEnter(), newEnter);
    const Ref<GameObject> commonRef(common);
    if (GameObject* old = d.pointerEnter()) {
        // The chain is taken first: an exit handler may move or destroy what is above.
        std::vector<Ref<GameObject>> leaving;
        for (GameObject* t = old; t && t != common; t = t->parentObject()) leaving.emplace_back(t);
        for (const Ref<GameObject>& r : leaving) {
            GameObject* t = r.Get();
            if (!t) continue;
            ExecuteEvents::Execute<IPointerExitHandler>(t, d, &IPointerExitHandler::OnPointerExit);
            if (!Live(d)) return false;
            std::erase_if(d.hovered, [t](const Ref<GameObject>& h) { return h.Get() == t; });
        }
    }
    if (!target) {
        d.SetPointerEnter(nullptr);
        return true;
    }
    d.SetPointerEnter(newEnter);
    std::vector<Ref<GameObject>> entering;
    for (GameObject* t = newEnter; t && t != commonRef.Get(); t = t->parentObject()) entering.emplace_back(t);
    for (const Ref<GameObject>& r : entering) {
        GameObject* t = r.Get();
        if (!t) continue;
        d.hovered.push_back(r);
        ExecuteEvents::Execute<IPointerEnterHandler>(t, d, &IPointerEnterHandler::OnPointerEnter);
        if (!Live(d)) return false;
    }
    return true;
}

void EventSystem::CancelAll() {
    // Taken out first: the handlers below may enable this system again, which
    // starts a fresh table.
    auto pointers = std::move(pointers_);
    pointers_.clear();
    mouseCastGeneration_ = 0;
    for (auto& [id, p] : pointers) {
        PointerEventData& d = *p;
        if (GameObject* drag = d.pointerDrag(); drag && d.dragging) {
            d.dragging = false;
            ExecuteEvents::Execute<IEndDragHandler>(drag, d, &IEndDragHandler::OnEndDrag);
        }
        auto hovered = std::move(d.hovered);
        d.hovered.clear();
        d.SetPointerEnter(nullptr);
        for (auto it = hovered.rbegin(); it != hovered.rend(); ++it)
            if (GameObject* h = it->Get()) ExecuteEvents::Execute<IPointerExitHandler>(h, d, &IPointerExitHandler::OnPointerExit);
    }
}

}  // namespace engine
