/*
 * Shows a long list with a few pooled objects: there is one record per data index, but an object
 * is bound just to the records of the lines inside the current window. Work starts once both Awake
 * and Init have run; after that a scroll event is turned into a first line, and UpdateWindow parks
 * what left the window, binds what entered it and puts the siblings in index order. Parked objects
 * wait in a reuse queue that is served before the pool. The sorted list bound_ names the records
 * holding an object, so passes over live cells skip the rest. Item callbacks may re-enter the
 * list, so a pass remembers the counter refresh_ and gives up when a callback has raised it.
 */
#include "client/ui/ScrollRect/UIWarpContent.h"

#include <algorithm>
#include <cmath>

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/KrelPrefabPool.h"
#include "client/content/resource/Pool/PoolModule.h"
#include "client/ui/ScrollRect/ListSupport.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using KrelGame::Resource::GameObjectPool;
using KrelGame::Resource::PoolCtrl;

namespace {
std::string TextOf(const engine::Object* o) { return o ? o->name() : std::string(); }
}  // namespace

// The scroll event and the pooled objects hold lambdas that can outlive this list. Setting the
// shared flag to false turns those lambdas into no-ops, even where the listener can't be removed
// because the scroll rect is gone.
UIWarpContent::~UIWarpContent() {
    *alive_ = false;
    if (engine::ScrollRect* s = listenedScroll_.Get()) s->onValueChanged().RemoveListener(listenerId_);
}

// m_kItemPool is a raw pointer to a pool that others may destroy, so it is never used before this
// check. The name is looked up again and the two addresses are compared without touching the old
// one; on a mismatch the pointer is dropped and callers get null.
GameObjectPool* UIWarpContent::LivePool() {
    if (ownPool_) return ownPool_.get();
    if (!m_kItemPool) return nullptr;
    // The name alone doesn't say which registry the pool came from, so sharedPool_ records it when
    // InternalInit picks the pool.
    const bool live = sharedPool_
                          ? KrelGame::Resource::KrelPrefabPool::Get(m_sPoolName) == m_kItemPool
                          : [&] {
                                auto* module = KrelGame::Resource::ResourceModule::GetPoolModule();
                                return module && module->GetPoolByName(m_sPoolName) == m_kItemPool;
                            }();
    if (!live) m_kItemPool = nullptr;
    return m_kItemPool;
}

// --- set-up -------------------------------------------------------------------------------

void UIWarpContent::Awake() {
    isAwake = true;
    InternalInit(0);
}

// _aimIndex is passed on as a line, not an item: with three cells per line, 2 starts the window at
// item 6. If Awake hasn't run yet, the count is just stored and Awake does the building.
void UIWarpContent::Init(int _iDataCount, int _aimIndex) {
    m_iDataCount = _iDataCount;
    isInit = true;
    InternalInit(_aimIndex);
}

void UIWarpContent::AddInitFunction(engine::lua::LuaTable self) { mSelf = std::move(self); }

// May run many times on one list. It parks what is shown, fits the records to the new count, finds
// a pool if none is live, listens to the scroll rect again and fills the window from firstLine.
void UIWarpContent::InternalInit(int firstLine) {
    if (!isAwake || !isInit) return;
    // Raised before anything changes, so that a fill loop further up the call stack, whose
    // callback led here, sees a new number and stops.
    ++refresh_;
    engine::ScrollRect* scroll = scrollRect.Get();
    RectTransform* c = content.Get();
    GameObject* prefab = goItemPrefab.Get();
    if (!scroll || !c || !prefab) {
        engine::Log::Error("异常:请检测<" + gameObject()->name() +
                               ">对象上UIWarpContent对应ScrollRect、Content、GoItemPrefab 是否存在值...." +
                               TextOf(scroll) + " _" + TextOf(c) + "_" + TextOf(prefab),
                           this);
        return;
    }
    goItemPrefabRT = dynamic_cast<RectTransform*>(prefab->transform());
    // Both anchors sit on one point, so a cell keeps its size when UpdateContentSize resizes the
    // parent. It is set on the prefab, so objects copied from it afterwards have it from the
    // start.
    if (RectTransform* rt = goItemPrefabRT.Get()) rt->SetAnchors(Vector2(0, 1), Vector2(0, 1));

    // Walks a copy, because ParkRecord removes each index from bound_. With everything parked
    // first, the resize below can't cut off a record that still holds an object.
    for (int index : std::vector<int>(bound_)) ParkRecord(m_kItemList[size_t(index)], false);
    const int wanted = std::max(0, m_iDataCount);
    if (int(m_kItemList.size()) > wanted) m_kItemList.resize(size_t(wanted));
    m_kItemList.reserve(size_t(wanted));
    // A record's Index equals its place in the list. Growing and shrinking at the end keeps that
    // true, and the rest of the code indexes the list on this basis.
    for (int i = int(m_kItemList.size()); i < wanted; ++i) m_kItemList.push_back(WarpItemData{i, {}, false});
    m_sPrefabName = prefab->name();

    if (!LivePool()) {
        // A shared pool registered under the prefab's name is preferred; otherwise the list makes
        // a private one.
        if (GameObjectPool* shared = KrelGame::Resource::KrelPrefabPool::Get(m_sPrefabName)) {
            m_kItemPool = shared;
            sharedPool_ = true;
            m_sPoolName = m_sPrefabName;
        } else {
            sharedPool_ = false;
            // The instance id keeps two lists that use the same prefab from claiming one name in
            // the registry.
            m_sPoolName = m_sPrefabName + std::to_string(GetInstanceID());
            if (auto* module = KrelGame::Resource::ResourceModule::GetPoolModule()) {
                m_kItemPool = module->CreatePool(m_sPoolName, prefab, 4, false, c->gameObject(), 10);
            } else {  // no registry yet: a pool of our own, unregistered
                ownPool_ = std::make_unique<GameObjectPool>(m_sPoolName, prefab, 4, false, c->gameObject(), false, 10);
                m_kItemPool = ownPool_.get();
            }
        }
    }
    // dataCount is the clamped count the window is cut to, so it has to be set before UpdateWindow
    // runs. A negative request ends up as 0 and an empty window.
    if (m_iDataCount != dataCount) {
        dataCount = std::max(0, m_iDataCount);
        UpdateContentSize();
    }

    // Cleared first, so a second init doesn't leave two listeners of ours. This also drops
    // listeners added by other code, which must subscribe after the init to be heard.
    scroll->onValueChanged().RemoveAllListeners();
    std::weak_ptr<bool> alive = alive_;
    listenerId_ = scroll->onValueChanged().AddListener([this, alive](Vector2) {
        if (auto a = alive.lock(); a && *a) OnScrollValueChanged();
    });
    listenedScroll_ = scroll;

    Vector2 pos = c->anchoredPosition();
    if (arrangement == Arrangement::Horizontal) c->SetAnchoredPosition(Vector2(0, pos.y));
    else if (arrangement == Arrangement::Vertical) c->SetAnchoredPosition(Vector2(pos.x, 0));
    // UpdateWindow raises the counter by exactly one. From 7, a result of 8 is a normal pass; 9 or
    // more means a callback began another refresh, and what follows here would work on a replaced
    // state.
    const uint64_t before = refresh_;
    UpdateWindow(firstLine);  // counts one refresh of its own
    if (refresh_ > before + 1) return;  // an item callback asked for another state
    SmallListModeUpdate();
}

void UIWarpContent::Start() {
    // Forces pending layout through now, because GetMaxGridViewCount below measures the viewport's
    // rect. The content's starting position also becomes the anchor to which LateUpdate snaps the
    // nearest child.
    engine::Canvas::ForceUpdateCanvases();
    if (engine::ScrollRect* s = scrollRect.Get(); s && s->content()) {
        Vector3 p = s->content()->position();
        anchor = Vector3(p.x, p.y, 0);
        currentPosition = lastPosition = p;
    }
    if (autoCaculateViewCount) viewCount = GetMaxGridViewCount();
}

// --- geometry -------------------------------------------------------------------------------

void UIWarpContent::UpdateContentSize() {
    RectTransform* c = content.Get();
    if (!c || arrangement == Arrangement::Ignore) return;
    // A part-filled line counts as a whole one: 10 items at 3 per line make 4 lines. With cells
    // 100 high, a space of 10, no padding and deleteLastSpace set, the height is 4 * 100 + 3 * 10
    // = 430.
    const int lines = int(std::ceil(double(dataCount) / PerLine()));
    const int gaps = deleteLastSpace ? lines - 1 : lines;
    const Vector2 now = c->sizeDelta();
    Vector2 size = now;
    if (arrangement == Arrangement::Vertical)
        size.y = padding.z + padding.w + cellHeight * float(lines) + cellHeightSpace * float(gaps);
    else
        size.x = padding.x + padding.y + cellWidth * float(lines) + cellWidthSpace * float(gaps);
    // LateUpdate calls this every frame, so the size is written only on a real change.
    if (!(size == now)) c->SetSizeDelta(size);
}

Vector3 UIWarpContent::getLocalPositionByIndex(int index) const {
    if (arrangement == Arrangement::Ignore) return Vector3::zero;
    return PositionAt(index, ItemPivot());
}

Vector2 UIWarpContent::ItemPivot() const {
    if (RectTransform* rt = goItemPrefabRT.Get()) return rt->pivot();
    return Vector2(0.5f, 0.5f);
}

Vector3 UIWarpContent::PositionAt(int index, Vector2 pivot) const {
    const int m = PerLine();
    const int q = index / m, r = index % m;
    if (arrangement == Arrangement::Vertical)
        return Vector3(padding.x + cellWidth * pivot.x + (cellWidth + cellWidthSpace) * float(r),
                       cellHeight * (pivot.y - 1) - (cellHeight + cellHeightSpace) * float(q) - padding.z, 0);
    return Vector3(padding.x + cellWidth * pivot.x + (cellWidth + cellWidthSpace) * float(q),
                   cellHeight * (pivot.y - 1) - (cellHeight + cellHeightSpace) * float(r) - padding.z, 0);
}

int UIWarpContent::FirstVisibleLine() const {
    RectTransform* c = content.Get();
    if (!c || arrangement == Arrangement::Ignore) return 0;
    double line = 0;
    if (arrangement == Arrangement::Vertical) {
        const float step = cellHeight + cellHeightSpace;
        if (step <= 0) return 0;
        float y = std::max(0.0f, c->anchoredPosition().y);
        line = std::floor((y - padding.z) / step);
    } else {
        const float step = cellWidth + cellWidthSpace;
        if (step <= 0) return 0;
        float x = std::min(0.0f, c->anchoredPosition().x);
        line = std::floor((std::abs(x) - padding.x) / step);
    }
    if (!(line > 0)) return 0;
    return line > 2e9 ? 2000000000 : int(line);
}

int UIWarpContent::GetMaxGridViewCount() const {
    engine::ScrollRect* s = scrollRect.Get();
    RectTransform* view = s ? s->viewRect() : nullptr;
    if (!view || arrangement == Arrangement::Ignore) return 0;
    const bool vertical = arrangement == Arrangement::Vertical;
    const float step = vertical ? cellHeight + cellHeightSpace : cellWidth + cellWidthSpace;
    const float length = vertical ? view->rect().height : view->rect().width;
    if (step <= 0) return 1;
    return int(std::ceil(length / step)) + 1;
}

// Counts the lines that fit whole, unlike GetMaxGridViewCount, which also counts partly visible
// ones: length 250 and step 100 give 2 here. The two small loops correct a quotient that float
// rounding put one off.
int UIWarpContent::RealViewCount() const {
    engine::ScrollRect* s = scrollRect.Get();
    RectTransform* view = s ? s->viewRect() : nullptr;
    if (!view || arrangement == Arrangement::Ignore) return 0;
    const bool vertical = arrangement == Arrangement::Vertical;
    const float step = vertical ? cellHeight + cellHeightSpace : cellWidth + cellWidthSpace;
    const float length = vertical ? view->rect().height : view->rect().width;
    if (step <= 0) return 0;
    // The smallest i with (i + 1) * step > length, when it is below the count.
    int i = std::max(0, int(std::floor(length / step)));
    while (i > 0 && float(i) * step > length) --i;
    while (float(i + 1) * step <= length) ++i;
    // When the count isn't above i, 0 is returned, the same value as for a missing view.
    return i < dataCount ? i : 0;
}

// --- the window ------------------------------------------------------------------------------

void UIWarpContent::BindRecord(int index) {
    // Inserting at the lower bound keeps bound_ sorted and free of duplicates; UpdateWindow's
    // search for the window's end depends on that order.
    auto it = std::lower_bound(bound_.begin(), bound_.end(), index);
    if (it == bound_.end() || *it != index) bound_.insert(it, index);
}

// An index that isn't listed is ignored, so ParkRecord can call this for a record that never had
// an object.
void UIWarpContent::UnbindRecord(int index) {
    auto it = std::lower_bound(bound_.begin(), bound_.end(), index);
    if (it != bound_.end() && *it == index) bound_.erase(it);
}

void UIWarpContent::UpdateWindow(int firstLine) {
    // Returns before the counter moves, so a negative line neither changes the window nor cancels
    // a running pass.
    if (firstLine < 0) return;
    const uint64_t mine = ++refresh_;
    curScrollPerLineIndex = firstLine;
    showIndexArray.clear();
    // 64-bit, because FirstVisibleLine can return up to two billion and the product with the cells
    // per line would overflow an int.
    const int64_t m = PerLine();
    const int64_t lo = m * firstLine;
    const int64_t hi = m * (int64_t(firstLine) + std::max(0, viewCount));
    // Only records holding an object can be parked; visit them in index order.
    // The bound list is sorted: those below the window lead it, those past
    // it end it (parking takes each out of the list).
    auto park = [this](size_t pos) {
        const size_t before = bound_.size();
        ParkRecord(m_kItemList[size_t(bound_[pos])], false);
        // Taking an entry out moves the next one into the same place, so the position stays. If
        // nothing was taken out it steps on, which keeps the loops finite.
        return bound_.size() < before ? pos : pos + 1;
    };
    // Parking comes before showing, so the objects that just left the window are in the reuse
    // queue when ShowRecord looks for one. Scrolling on by a line then usually needs no spawn.
    for (size_t pos = 0; pos < bound_.size() && bound_[pos] < lo;) pos = park(pos);
    for (size_t pos = size_t(std::lower_bound(bound_.begin(), bound_.end(), hi) - bound_.begin()); pos < bound_.size();)
        pos = park(pos);
    const int64_t end = std::min<int64_t>(hi, dataCount);
    for (int64_t i = lo; i < end; ++i) showIndexArray.push_back(int(i));
    // Records already holding an object only need their place checked: the
    // layout values are read once here, and again after any script ran.
    const bool placed = arrangement != Arrangement::Ignore;
    Vector2 pivot = ItemPivot();
    for (size_t k = 0; k < showIndexArray.size(); ++k) {
        const int i = showIndexArray[k];
        if (i >= int(m_kItemList.size())) continue;
        WarpItemData& record = m_kItemList[size_t(i)];
        PoolCtrl* ctrl = record.ItemPoolCtrl.Get();
        if (!ctrl) {
            // Leaves without ordering the siblings: the refresh that replaced this pass has
            // rebuilt showIndexArray, and going on would mix the two windows.
            if (!ShowRecord(i) || refresh_ != mine) return;
            pivot = ItemPivot();
            continue;
        }
        engine::Transform* t = ctrl->transform();
        const Vector3 pos = placed ? PositionAt(record.Index, pivot) : Vector3::zero;
        if (!(t->localPosition() == pos)) t->SetLocalPosition(pos);
    }
    OrderWindow();
}

// Gives the record an object if it has none, fills it and puts it in place. True means the caller
// may go on, even when no object could be had: the record stays empty and a later pass tries
// again. False means a callback or a spawn changed the list, and the caller must stop.
bool UIWarpContent::ShowRecord(int index) {
    RectTransform* c = content.Get();
    PoolCtrl* ctrl = m_kItemList[size_t(index)].ItemPoolCtrl.Get();
    if (!ctrl) {
        // Parked objects destroyed by others meanwhile are skipped.
        while (!m_kItemReuseQueue.empty() && !m_kItemReuseQueue.front().ItemPoolCtrl.Get())
            m_kItemReuseQueue.pop_front();
        GameObject* go = nullptr;
        if (!m_kItemReuseQueue.empty()) {
            // Copied before the pop, since a reference to the front entry would dangle. The saved
            // scale is needed because parking set the object's scale to zero.
            WarpReuseItemData entry = m_kItemReuseQueue.front();
            m_kItemReuseQueue.pop_front();
            ctrl = entry.ItemPoolCtrl.Get();
            go = ctrl->gameObject();
            go->transform()->SetLocalScale(entry.originScale);
            if (auto* le = go->GetComponent<engine::LayoutElement>()) le->SetIgnoreLayout(false);
        } else {
            GameObjectPool* pool = LivePool();
            if (!pool) return true;
            go = pool->Spawn(Vector3::zero, engine::Quaternion::identity);
            if (!go) return true;
            // False keeps the object's local values instead of its world placement; scale and
            // position are then set to known values, whatever the pool left on them.
            if (c) go->transform()->SetParent(c, false);
            go->transform()->SetLocalScale(Vector3::one);
            go->transform()->SetLocalPosition(Vector3::zero);
            if (ChangeItemSize)
                if (auto* rt = dynamic_cast<RectTransform*>(go->transform()))
                    rt->SetSizeDelta(Vector2(cellWidth, cellHeight));
            ctrl = go->GetComponent<PoolCtrl>();
            if (!ctrl) ctrl = go->AddComponent<PoolCtrl>();
            std::weak_ptr<bool> alive = alive_;
            // Asks LivePool at release time instead of capturing a pool pointer, so an object
            // released after its pool has gone doesn't reach a dead pool. Objects from the reuse
            // queue already carry this function from their first spawn.
            ctrl->SetReleaseFunc([this, alive](GameObject* o) {
                if (auto a = alive.lock(); a && *a)
                    if (GameObjectPool* p = LivePool()) p->UnSpawn(o);
            });
            ctrl->Initialize(false);
        }
        // Spawning may run the object's own callbacks: the record is found again.
        if (index >= int(m_kItemList.size())) return false;
        m_kItemList[size_t(index)].ItemPoolCtrl = ctrl;
        // Bound before the callback runs, so a clear or refresh started from inside it finds this
        // object and parks or releases it like the others.
        BindRecord(index);
        go->SetName(m_sPrefabName + std::to_string(index));
        const uint64_t before = refresh_;
        CallItem(go, index);
        // The script may have refreshed, grown or cleared the list: the records
        // may have moved, and the refresh it started replaces this one.
        if (refresh_ != before) return false;
        if (index >= int(m_kItemList.size()) || m_kItemList[size_t(index)].ItemPoolCtrl.Get() != ctrl) return false;
    }
    engine::Transform* t = ctrl->gameObject()->transform();
    const Vector3 pos = getLocalPositionByIndex(index);
    if (!(t->localPosition() == pos)) t->SetLocalPosition(pos);
    // The sibling order follows in OrderWindow, once for the whole window.
    return true;
}

// Makes the sibling order follow the data order, which decides what is drawn on top and how a
// layout group arranges the cells. It runs once per window and skips objects already in place, so
// an unchanged window moves nothing.
void UIWarpContent::OrderWindow() {
    RectTransform* c = content.Get();
    if (notIndexingAuto || !c || showIndexArray.empty()) return;
    // The two vectors are members cleared on each use, so scrolling doesn't allocate once they
    // have grown to the window's size.
    std::vector<engine::Transform*>& shown = shownScratch_;
    // Each shown object goes by its own record's index: a record in the
    // window may have no object (no pool, a failed spawn).
    std::vector<int>& at = shownIndexScratch_;
    shown.clear();
    at.clear();
    for (int i : showIndexArray)
        if (i < int(m_kItemList.size()))
            if (PoolCtrl* ctrl = m_kItemList[size_t(i)].ItemPoolCtrl.Get())
                if (ctrl->transform()->parent() == c) {
                    // Objects that a callback moved to another parent were filtered out above,
                    // because the places below are child numbers of the content.
                    shown.push_back(ctrl->transform());
                    at.push_back(i);
                }
    if (shown.empty()) return;
    // Every object in `shown` is a child of the content, so "is it at place p"
    // is one look at child p instead of a search for its sibling index.
    const int last = c->childCount() - 1;
    // Each object to the place of its index, in ascending order. Those whose
    // index lies at or past the last child each go to the end in turn, which
    // leaves them as the last children in index order: they are placed there
    // at once below, touching only those out of place.
    size_t tail = 0;
    for (; tail < shown.size() && at[tail] < last; ++tail) {
        const int index = at[tail];
        if (c->GetChild(index) != shown[tail]) shown[tail]->SetSiblingIndex(index);
    }
    if (tail == shown.size()) return;
    // When every index lies past the last child: from the front when the
    // window moved back (its first object came from the end), else from the
    // back. Both end in the same order. Behind placed ones, always from the back.
    if (tail == 0 && c->GetChild(last) == shown.front()) {
        // The shown objects take the last places: with 10 children and 4 shown, places 6 to 9.
        int place = last - int(shown.size() - tail) + 1;
        for (size_t k = tail; k < shown.size(); ++k, ++place)
            if (c->GetChild(place) != shown[k]) shown[k]->SetSiblingIndex(place);
        return;
    }
    // Filling from the back pushes the others forward. With five children ordered 4, 5, 2, 3, 6
    // and items 2 to 6 shown, 6 stays at place 4, 5 moves to place 3 and 4 to place 2, which
    // leaves 2, 3, 4, 5, 6.
    int place = last;
    for (size_t k = shown.size(); k-- > tail; --place)
        if (c->GetChild(place) != shown[k]) shown[k]->SetSiblingIndex(place);
}

// Takes the object from a record in one of two ways. Forced, it is released through its PoolCtrl;
// otherwise it stays an active child of the content, scaled to zero and moved far down, and waits
// in the reuse queue. Either way the index leaves bound_, even if the object was already
// destroyed.
void UIWarpContent::ParkRecord(WarpItemData& record, bool forced) {
    PoolCtrl* ctrl = record.ItemPoolCtrl.Get();
    UnbindRecord(record.Index);
    record.ItemPoolCtrl = nullptr;
    if (!ctrl) return;
    GameObject* go = ctrl->gameObject();
    if (forced) {
        ctrl->Release();
        go->SetName(m_sPrefabName);
        return;
    }
    // A parked object is still a child of the content, so without this flag the grid would keep an
    // empty cell for it. ShowRecord takes the flag off again.
    if (gridLayoutGroup.Get()) {
        auto* le = go->GetComponent<engine::LayoutElement>();
        if (!le) le = go->AddComponent<engine::LayoutElement>();
        if (le) le->SetIgnoreLayout(true);
    }
    // The scale has to be saved before the next line sets it to zero.
    m_kItemReuseQueue.push_back(WarpReuseItemData{go->transform()->localScale(), ctrl});
    go->transform()->SetLocalScale(Vector3::zero);
    go->transform()->SetLocalPosition(Vector3(0, -10000, 0));
    go->SetName(m_sPrefabName + "_Reuse");
}

// Runs the native callback, then the Lua one; an inactive list calls neither. Either may refresh,
// resize or clear the list, so callers must compare refresh_ afterwards before using a record or
// index they held.
void UIWarpContent::CallItem(GameObject* go, int index) {
    if (!gameObject()->activeSelf() || !gameObject()->activeInHierarchy()) return;
    if (onInitializeItem) onInitializeItem(go, index);
    ListSupport::CallLua(onInitializeItemLua, mSelf, go, index);
}

float UIWarpContent::ScrollbarValue() const {
    engine::ScrollRect* s = scrollRect.Get();
    if (!s) return 0;
    engine::Scrollbar* bar = arrangement == Arrangement::Vertical     ? s->verticalScrollbar()
                             : arrangement == Arrangement::Horizontal ? s->horizontalScrollbar()
                                                                      : nullptr;
    return bar ? bar->value() : 0.0f;
}

void UIWarpContent::OnScrollValueChanged() {
    const int line = FirstVisibleLine();
    // Movement within a line ends here, so the window is rebuilt, and the Lua value callback run,
    // just when the first line changes.
    if (line == curScrollPerLineIndex) return;
    UpdateWindow(line);
    ListSupport::CallLua(onValueChangedLua, mSelf, ScrollbarValue());
}

void UIWarpContent::setUpdateRectItem(int scrollPerLineIndex) { UpdateWindow(scrollPerLineIndex); }

// --- frames ----------------------------------------------------------------------------------

void UIWarpContent::Update() {
    // The first frame of a press sends the begin callback, and every held frame, the first
    // included, sends the drag callback. isMoving outlasts the press: LateUpdate clears it when
    // the content stands still.
    if (ListSupport::IsPressHeld()) {
        isMoving = true;
        if (!isDragging) {
            if (onBeginDrag) onBeginDrag();
            ListSupport::CallLua(onBeginDragLua, mSelf);
        }
        isDragging = true;
        isLerping = false;
        ListSupport::CallLua(onDragLua, mSelf);
    } else {
        isDragging = false;
        // Set again on each frame without a press, so the false that LateUpdate stores after a
        // finished snap lasts until the next Update.
        isLerping = true;
    }
    if (isDirty) {
        // Cleared first: what a callback marks dirty again waits for the next frame.
        isDirty = false;
        // Refills give way to a refresh a callback starts, and start none themselves.
        const uint64_t mine = refresh_;
        for (int index : std::vector<int>(bound_)) {
            if (index >= int(m_kItemList.size())) continue;
            WarpItemData& r = m_kItemList[size_t(index)];
            PoolCtrl* ctrl = r.ItemPoolCtrl.Get();
            if (!ctrl || !r.DirtyFlag) continue;
            // Cleared before the call, so an UpdateItem on the same index from inside the callback
            // isn't lost but is served next frame.
            r.DirtyFlag = false;
            CallItem(ctrl->gameObject(), index);
            if (refresh_ != mine) return;
        }
    }
}

void UIWarpContent::LateUpdate() {
    engine::ScrollRect* s = scrollRect.Get();
    RectTransform* sc = s ? s->content() : nullptr;
    if (sc) currentPosition = sc->position();
    // This is the distance moved since the last frame, not divided by time, so the limits below
    // are in units per frame.
    currentVelocity = currentPosition - lastPosition;
    UpdateContentSize();
    if (!isDragging && isLerping && sc) {
        Vector3 offset;
        currentLerpIndex = ListSupport::NearestChild(sc, anchor, offset);
        const float speed = currentVelocity.magnitude();
        // Needs isMoving, which a press sets and this block clears, so one drag yields one stop
        // callback, not one per idle frame.
        if (speed == 0 && isMoving && !isDragging) {
            if (onStop) onStop();
            ListSupport::CallLua(onStopLua, mSelf, ScrollbarValue());
            isMoving = false;
        }
        if (speed < 0.5f && CanLerp) {
            float stepSpeed = 0;
            Vector3 p = ListSupport::SnapStep(sc->position(), offset, ListSupport::SnapAxes(int(lerpType)),
                                              engine::Time::deltaTime(), stepSpeed);
            if (!(p == sc->position())) sc->SetPosition(p);
            const bool converged = stepSpeed < 0.01f;
            // Inertia is off while the snap is moving the content, so the scroll rect doesn't push
            // against it, and comes back once the step speed falls below 0.01.
            s->SetInertia(converged);
            isLerping = !converged;
        }
    }
    // Stores the position read before the snap moved the content, so the snap's own step counts as
    // movement in the next frame.
    lastPosition = currentPosition;
}

// --- small-list mode -------------------------------------------------------------------------

void UIWarpContent::SmallListModeUpdate() {
    RectTransform* c = content.Get();
    if (!gridLayoutGroup.Get() && c) gridLayoutGroup = c->gameObject()->GetComponent<engine::GridLayoutGroup>();
    engine::GridLayoutGroup* grid = gridLayoutGroup.Get();
    if (!grid) return;
    // Switched off first, so a grid that is already on goes through a real off and on change.
    if (grid->enabled()) grid->SetEnabled(false);
    // Grid layout and scrolling exclude each other. With FixMaxCount 6, five or six items are laid
    // out by the grid with the scroll rect and the viewport's raycasts off; seven items turn all
    // three around.
    grid->SetEnabled(FixMaxCount >= dataCount);
    if (engine::ScrollRect* s = scrollRect.Get()) s->SetEnabled(FixMaxCount < dataCount);
    if (!m_Image_Viewport.Get()) m_Image_Viewport = gameObject()->GetComponent<engine::Image>();
    if (engine::Image* img = m_Image_Viewport.Get()) img->SetRaycastTarget(FixMaxCount < dataCount);
}

// --- insert, delete, refresh ----------------------------------------------------------------

void UIWarpContent::AddItem(int dataIndex, bool updateScroll) {
    // An index equal to the count is valid and appends.
    if (dataIndex < 0 || dataIndex > dataCount) return;
    ++refresh_;
    // Records carry no data, so the new one goes at the end wherever the insertion is. Inserting
    // at 2 into five items adds record 5, and the shown records from 2 on are marked dirty,
    // because each now stands for its neighbour's data; Update refills them.
    m_kItemList.push_back(WarpItemData{dataCount, {}, false});
    ++dataCount;
    UpdateContentSize();
    for (int index : bound_) {
        if (index >= dataIndex) {
            m_kItemList[size_t(index)].DirtyFlag = true;
            isDirty = true;
        }
    }
    const uint64_t before = refresh_;
    UpdateFromCurrentPosition();
    if (refresh_ > before + 1) return;
    if (updateScroll) SmallListModeUpdate();
}

void UIWarpContent::DelItem(int dataIndex) {
    if (dataIndex < 0 || dataIndex >= dataCount) return;
    ++refresh_;
    // The last record goes, not the one at dataIndex: deleting item 1 of five removes record 4 and
    // marks the shown ones among 1 to 3 for a refill. Parking comes first so its object returns to
    // the queue instead of vanishing with the record.
    ParkRecord(m_kItemList.back(), false);
    m_kItemList.pop_back();
    --dataCount;
    UpdateContentSize();
    for (int index : bound_) {
        if (index >= dataIndex) {
            m_kItemList[size_t(index)].DirtyFlag = true;
            isDirty = true;
        }
    }
    UpdateFromCurrentPosition();
}

void UIWarpContent::UpdateItem(int index) {
    if (index < 0 || index >= int(m_kItemList.size())) return;
    WarpItemData& r = m_kItemList[size_t(index)];
    // A record without an object needs no mark, as it is filled when it enters the window. For the
    // others the fill waits for Update, so several calls in one frame cost one fill.
    if (!r.ItemPoolCtrl.Get()) return;
    r.DirtyFlag = true;
    isDirty = true;
}

// Refills the shown cells at once, where UpdateItem defers to the next Update. Clearing the flag
// as it goes spares the cell a second fill there.
void UIWarpContent::Refresh() {
    // Refills give way to a refresh a callback starts, and start none themselves.
    const uint64_t mine = refresh_;
    for (int index : std::vector<int>(bound_)) {
        if (index >= int(m_kItemList.size())) continue;
        WarpItemData& r = m_kItemList[size_t(index)];
        if (PoolCtrl* ctrl = r.ItemPoolCtrl.Get()) {
            r.DirtyFlag = false;
            CallItem(ctrl->gameObject(), index);
            if (refresh_ != mine) return;
        }
    }
}

void UIWarpContent::ForceUpdateViewItems() { UpdateFromCurrentPosition(); }

void UIWarpContent::ContentPosY(float y) {
    if (RectTransform* c = content.Get()) c->SetAnchoredPosition(Vector2(c->anchoredPosition().x, y));
}

// --- clearing ---------------------------------------------------------------------------------

void UIWarpContent::ClearItems(bool forceClear) {
    // Ends with no records and a count of 0. Unforced, the objects are parked and serve the next
    // init; forced, they go back to their pool, one by one for a shared pool, all at once for a
    // private one.
    ++refresh_;
    dataCount = 0;
    if (!forceClear) {
        for (int index : std::vector<int>(bound_)) ParkRecord(m_kItemList[size_t(index)], false);
    } else if (KrelGame::Resource::KrelPrefabPool::Exist(m_sPrefabName)) {
        for (int index : std::vector<int>(bound_)) ParkRecord(m_kItemList[size_t(index)], true);
        // The parked ones go back to the shared pool too, as they were before parking.
        for (WarpReuseItemData& entry : m_kItemReuseQueue) {
            PoolCtrl* ctrl = entry.ItemPoolCtrl.Get();
            if (!ctrl) continue;
            GameObject* go = ctrl->gameObject();
            // Other users draw from the shared pool as well, so the zero scale and the reuse name
            // must not go back with the object.
            go->transform()->SetLocalScale(entry.originScale);
            go->SetName(m_sPrefabName);
            ctrl->Release();
        }
    } else {
        if (GameObjectPool* pool = LivePool()) pool->UnSpawnAll();
        // UnSpawnAll has already taken the objects, so the references are just dropped; parking
        // them would queue objects the pool holds again.
        for (int index : bound_) m_kItemList[size_t(index)].ItemPoolCtrl = nullptr;
        bound_.clear();
        if (!m_sPoolName.empty())
            if (auto* module = KrelGame::Resource::ResourceModule::GetPoolModule(); module && !ownPool_)
                module->Clear(false, m_sPoolName);
    }
    if (forceClear) m_kItemReuseQueue.clear();
    m_kItemList.clear();
    bound_.clear();
}

void UIWarpContent::ResetPos() {
    // Stops leftover speed first, which would otherwise carry the content away from the start
    // again.
    if (engine::ScrollRect* s = scrollRect.Get()) s->StopMovement();
    if (RectTransform* c = content.Get()) {
        Vector3 p = c->localPosition();
        c->SetLocalPosition(arrangement == Arrangement::Horizontal ? Vector3(0, p.y, 0) : Vector3(p.x, 0, 0));
    }
    if (dataCount != 0) UpdateWindow(0);
}

// Objects of a shared pool are handed back while the list is disabled, so others can use them; a
// private pool's objects stay. The records go too, and Init builds them again.
void UIWarpContent::OnDisable() {
    if (KrelGame::Resource::KrelPrefabPool::Exist(m_sPrefabName)) ClearItems(true);
}

void UIWarpContent::ReleaseLuaReferences() {
    ListSupport::Release(onInitializeItemLua);
    ListSupport::Release(onBeginDragLua);
    ListSupport::Release(onDragLua);
    ListSupport::Release(onStopLua);
    ListSupport::Release(onValueChangedLua);
    ListSupport::Release(mSelf);
}

// The order matters: callbacks are dropped before the items are cleared, and clearing still needs
// the pool, so the pool goes last. m_kItemPool is reset because it may point at the pool just
// destroyed.
void UIWarpContent::OnDestroy() {
    if (engine::ScrollRect* s = listenedScroll_.Get()) s->onValueChanged().RemoveListener(listenerId_);
    listenedScroll_ = nullptr;
    scrollRect = nullptr;
    content = nullptr;
    onInitializeItem = nullptr;
    ReleaseLuaReferences();
    ClearItems(true);
    // A private pool is the list's own: its objects go with it.
    if (ownPool_) ownPool_->ClearAll(false);
    ownPool_.reset();
    m_kItemPool = nullptr;
    goItemPrefab = nullptr;
}

// --- aiming -----------------------------------------------------------------------------------

bool UIWarpContent::CountCheck(int n) {
    // Tells the Aim methods whether there is anything to aim at. A list shorter than the view is
    // put at normalized position 0 instead, and the caller stops.
    if (dataCount < n) return false;
    if (dataCount < visibleCount) {
        engine::ScrollRect* s = scrollRect.Get();
        if (s && arrangement == Arrangement::Vertical) s->SetVerticalNormalizedPosition(0);
        else if (s && arrangement == Arrangement::Horizontal) s->SetHorizontalNormalizedPosition(0);
        return false;
    }
    return true;
}

// Limits a wanted offset to the range of the content, moves there and refreshes the window.
// Vertical offsets run from 0 up, horizontal ones from 0 down.
void UIWarpContent::ApplyAim(float p) {
    RectTransform* c = content.Get();
    if (arrangement == Arrangement::Ignore) {
        engine::Log::Info(engine::Format("not support type", int(arrangement)));
        return;
    }
    if (!c) return;
    const int m = PerLine();
    if (arrangement == Arrangement::Vertical) {
        // With 20 items, 2 per line, visibleCount 4, a step of 60 and no extra offset, the limit
        // is (20 - 8) / 2 = 6 lines, or 360; a wanted 500 becomes 360.
        const float maxY = offsetForVisible + (cellHeight + cellHeightSpace) * float((dataCount - visibleCount * m) / m);
        const float y = p < 0 ? 0 : std::min(p, maxY);
        c->SetAnchoredPosition(Vector2(c->anchoredPosition().x, y));
    } else {
        const float minX = (cellWidth + cellWidthSpace) * float(visibleCount - dataCount) - (cellWidthSpace + offsetForVisible);
        const float x = p < minX ? minX : std::min(p, 0.0f);
        // With no room to move there is no position to go to.
        if (minX != 0)
            if (engine::ScrollRect* s = scrollRect.Get()) s->SetHorizontalNormalizedPosition(x / minX);
    }
    UpdateFromCurrentPosition();
}

// newIndex counts from 1. With 3 per line, item 7 gives ceil(7 / 3) - 1 = 2, so the content moves
// by two lines and the item's line comes first.
void UIWarpContent::AimAtFirstPos(int newIndex) {
    if (!CountCheck(newIndex)) return;
    float p = 0;
    if (arrangement == Arrangement::Vertical)
        p = float(std::ceil(double(newIndex) / PerLine()) - 1) * (cellHeight + cellHeightSpace);
    else if (arrangement == Arrangement::Horizontal)
        p = (cellWidth + cellWidthSpace) * float(1 - newIndex);
    ApplyAim(p);
}

// Puts the item last in view, again counted from 1: visibleCount 4, newIndex 10 and a step of 60
// give 360, and the lines seen are the seventh to the tenth.
void UIWarpContent::AimAtEndPos(int newIndex) {
    if (!CountCheck(newIndex)) return;
    float p = 0;
    if (arrangement == Arrangement::Vertical)
        p = offsetForVisible + (cellHeight + cellHeightSpace) * float(newIndex - visibleCount);
    else if (arrangement == Arrangement::Horizontal)
        p = (cellWidth + cellWidthSpace) * float(visibleCount - newIndex) - offsetForVisible;
    ApplyAim(p);
}

// Works from a known position instead of the list's start: going from 3 to 5 with a step of 110
// shifts position.x by -220.
void UIWarpContent::AimAtLastPos(int oldIndex, int newIndex, Vector2 position) {
    if (!CountCheck(newIndex)) return;
    ApplyAim(position.x + (cellWidth + cellWidthSpace) * float(oldIndex - newIndex));
}

void UIWarpContent::AimAtCenterPos(int curIndex) {
    if (!CountCheck(curIndex)) return;
    // Half the view, rounded up: for visibleCount 5 this is 3, so item 10 moves the content by 7
    // steps, and the items seen are 8 to 12 with 10 in the middle.
    const int h = int(std::ceil(visibleCount * 0.5));
    float p = 0;
    if (arrangement == Arrangement::Vertical) p = float(curIndex - h) * (cellHeight + cellHeightSpace);
    else if (arrangement == Arrangement::Horizontal) p = -float(curIndex - h) * (cellWidth + cellWidthSpace);
    ApplyAim(p);
}

// Scrolls just far enough for the item, counted from 1, to end flush with the view's far edge.
// With a view of 250, cells of 90 and gaps of 10, two lines fit whole, so item 5 gives a = 2. The
// third line overhangs by 3 * 90 + 2 * 10 - 250 = 40, and the target is 200 + 40 = 240, where item
// 5 ends at 490, the view's edge.
void UIWarpContent::SetItemInView(int index) {
    const int r = RealViewCount();
    if (r >= index) return;
    const int a = index - r - 1;
    const bool vertical = arrangement == Arrangement::Vertical;
    const float cell = vertical ? cellHeight : cellWidth;
    const float gap = vertical ? cellHeightSpace : cellWidthSpace;
    const float step = cell + gap;
    RectTransform* own = dynamic_cast<RectTransform*>(transform());
    const float S = own ? (vertical ? own->rect().height : own->rect().width) : 0;
    float overhang = 0;
    if (viewCount >= 1) {
        overhang = float(viewCount) * step;
        for (int i = 1; i <= viewCount; ++i) {
            if (float(i) * step > S) {
                overhang = float(i) * cell + float(i - 1) * gap - S;
                break;
            }
        }
    }
    RectTransform* c = content.Get();
    if (c && arrangement == Arrangement::Vertical) {
        const float target = step * float(a) + overhang;
        // Moves forward only; content already scrolled further than the target stays where it is.
        if (c->anchoredPosition().y <= target) c->SetAnchoredPosition(Vector2(c->anchoredPosition().x, target));
    } else if (c && arrangement == Arrangement::Horizontal) {
        const float target = -step * float(a) - overhang;
        if (c->anchoredPosition().x >= target) c->SetAnchoredPosition(Vector2(target, c->anchoredPosition().y));
    }
    UpdateFromCurrentPosition();
}

bool UIWarpContent::IsItemInView(int index) const {
    // Both ends are included, so a first line of 3 and a visibleCount of 4 accept 3 to 7, which is
    // five values.
    return curScrollPerLineIndex <= index && index <= curScrollPerLineIndex + visibleCount;
}

// A first line of 3, visibleCount 4 and a count of 6 give 5, not 7; a count of 0 gives -1.
int UIWarpContent::GetEndIndex() const { return std::min(curScrollPerLineIndex + visibleCount, m_iDataCount - 1); }
