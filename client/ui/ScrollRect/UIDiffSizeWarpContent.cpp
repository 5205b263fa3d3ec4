/*
 * Shows a scrolling list whose records differ in size, with pooled objects for just the records
 * near the view. lstData holds the records in order, and a record's index must equal its position
 * there, since offsets are summed from the sizes before it. Scrolling and record changes lead to
 * UpdateWindow, which reads the first record from the content's position and hands out objects
 * through ShowRecord. Records queued for either end wait until a drag finishes at that end, then
 * go through LoadCheck, LoadRoutine, SetDataNow and InsertRoutine. The first AddItem does the
 * set-up.
 */
#include "client/ui/ScrollRect/UIDiffSizeWarpContent.h"

#include <algorithm>
#include <cmath>

#include "client/ui/ScrollRect/ListSupport.h"
#include "client/ui/ScrollRect/ReScrollRect.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using KrelGame::Resource::GameObjectPool;
using KrelGame::Resource::PoolCtrl;

UIDiffSizeWarpContent::~UIDiffSizeWarpContent() {
    *alive_ = false;
    // Covers the case where OnDestroy has not run; after it has, listened_ is null and nothing is
    // left to remove.
    if (ReScrollRect* s = listened_.Get()) s->onValueChanged().RemoveListener(listenerId_);
}

// Finds the scroll view and content if they are not set. The public operations call this first,
// because the code after it uses both pointers without a check. The missing view is logged once
// per list.
bool UIDiffSizeWarpContent::Resolve() {
    if (!scrollRect.Get()) scrollRect = gameObject()->GetComponent<ReScrollRect>();
    ReScrollRect* s = scrollRect.Get();
    if (!s) {
        if (!warned_) engine::Log::Error(engine::Format("[UIDiffSizeWarpContent]no ReScrollRect on {0}", gameObject()->name()), this);
        warned_ = true;
        return false;
    }
    if (!content.Get()) content = s->content();
    return content.Get() != nullptr;
}

void UIDiffSizeWarpContent::SetSelf(engine::lua::LuaTable _self) { mSelf = std::move(_self); }

// --- set-up ---------------------------------------------------------------------------------

void UIDiffSizeWarpContent::SelfInit() {
    ReScrollRect* s = scrollRect.Get();
    RectTransform* c = content.Get();
    // Drops every listener of the view, not just this list's, so a repeated set-up from ClearItems
    // does not stack them. Other code that listens to the same view has to add itself after this.
    s->onValueChanged().RemoveAllListeners();
    std::weak_ptr<bool> alive = alive_;
    listenerId_ = s->onValueChanged().AddListener([this, alive](Vector2) {
        if (auto a = alive.lock(); a && *a) OnValueChanged();
    });
    listened_ = s;
    // Assignment replaces whatever handler the view had; the flag is checked before the list is
    // touched, as the view may outlive it.
    s->OnPointerDownWithParam = [this, alive](engine::PointerEventData* e) {
        if (auto a = alive.lock(); a && *a) OnDragBegin(e);
    };
    s->OnPointerUpWithParam = [this, alive](engine::PointerEventData* e) {
        if (auto a = alive.lock(); a && *a) OnDragEnd(e);
    };
    // Only the scrolling axis goes back to the start; the other coordinate is kept.
    Vector2 pos = c->anchoredPosition();
    if (Vertical()) {
        s->SetHorizontal(false);
        s->SetVertical(true);
        c->SetAnchoredPosition(Vector2(pos.x, 0));
    } else {
        s->SetHorizontal(true);
        s->SetVertical(false);
        c->SetAnchoredPosition(Vector2(0, pos.y));
    }
    RectTransform* view = s->viewport() ? s->viewport() : s->rectTransform();
    if (view) scrollRectSize = Vector2(view->rect().width, view->rect().height);
    // Held objects are released before the records go, as the records are what refers to them.
    for (ListItemData& r : lstData) ReleaseRecord(r);
    lstData.clear();
    if (GameObjectPool* pool = pool_.Live()) {
        pool->UnSpawnAll();
    } else if (GameObject* prefab = itemPrefab.Get()) {
        // The instance id keeps lists that share a prefab from sharing a pool name.
        m_sPoolName = prefab->name() + std::to_string(GetInstanceID());
        m_kItemPool = pool_.Create(m_sPoolName, prefab, 4, c->gameObject(), 10);
    }
}

// --- geometry -------------------------------------------------------------------------------

Vector2 UIDiffSizeWarpContent::ContentSize() const {
    float sum = 0;
    // A gap follows each record, the last one too: three of height 100 with spacing 10 make 330.
    for (const ListItemData& r : lstData) sum += Vertical() ? r.itemSize.y + spacing.y : r.itemSize.x + spacing.x;
    return Vertical() ? Vector2(scrollRectSize.x, sum) : Vector2(sum, scrollRectSize.y);
}

void UIDiffSizeWarpContent::ApplyContentSize() {
    if (RectTransform* c = content.Get()) c->SetSizeDelta(ContentSize());
}

Vector2 UIDiffSizeWarpContent::AnchorPosition(int index) const {
    // An index past the end gets the last record's place. The first record and an empty list both
    // give zero. With heights of 100 and spacing 10, index 2 lies at y -220.
    const int i = std::min(index, int(lstData.size()) - 1);
    if (i <= 0) return Vector2::zero;
    float sum = 0;
    for (int j = 0; j < i; ++j)
        sum += Vertical() ? lstData[size_t(j)].itemSize.y + spacing.y : lstData[size_t(j)].itemSize.x + spacing.x;
    return Vertical() ? Vector2(0, -sum) : Vector2(sum, 0);
}

int UIDiffSizeWarpContent::StartIndex() const {
    RectTransform* c = content.Get();
    if (!c || lstData.empty()) return 0;
    const Vector2 pos = c->anchoredPosition();
    // The starting value differs by layout. Vertically, with heights of 100 and spacing 10, record
    // 0 stays first until y reaches 120, one gap after its own gap has passed. Horizontally, with
    // the same widths, it gives way at 100, as soon as its right edge passes.
    float edge = Vertical() ? spacing.y : -spacing.x;
    for (size_t k = 0; k < lstData.size(); ++k) {
        const ListItemData& r = lstData[k];
        if (Vertical()) {
            edge += r.itemSize.y + spacing.y;
            if (edge > pos.y) return int(k);
        } else {
            edge += r.itemSize.x + spacing.x;
            if (edge > -pos.x) return int(k);
        }
    }
    return 0;
}

int UIDiffSizeWarpContent::ShownCount(int start) const {
    RectTransform* c = content.Get();
    const Vector2 pos = c ? c->anchoredPosition() : Vector2::zero;
    const int count = int(lstData.size());
    int n = 0;
    float sum = 0;
    while (start + n < count && sum < ViewLength()) {
        const ListItemData& r = lstData[size_t(start + n)];
        if (Vertical()) {
            sum += r.itemSize.y + spacing.y;
            if (pos.y > 0 && sum > pos.y) sum -= pos.y;
        } else {
            sum += r.itemSize.x + spacing.x;
            if (pos.x < 0 && sum > std::abs(pos.x)) sum -= std::abs(pos.x);
        }
        ++n;
    }
    // One more than was counted, as a margin. At the top of a list with a view of 300 and rows of
    // 110 including the gap, three rows are counted and 4 is returned; UpdateWindow's inclusive
    // end then shows records 0 to 4.
    return n + 1;
}

float UIDiffSizeWarpContent::SizeAt(int position) const {
    if (position < 0 || position >= int(lstData.size())) {
        // An index outside the list is logged and counts as height 0.
        engine::Log::Error(engine::Format("Current index is out of range:{0}", position), this);
        return 0;
    }
    return lstData[size_t(position)].itemSize.y;
}

// --- the window -----------------------------------------------------------------------------

void UIDiffSizeWarpContent::UpdateWindow() {
    const int count = int(lstData.size());
    const int s = StartIndex();
    const int N = ShownCount(s);
    const int n = std::min(N, count - s);
    // A callback that refreshes the list replaces this pass: the inner one has laid out the window.
    const uint64_t refresh = ++refresh_;
    // The live size is tested along with the old count, because an item callback may shorten the
    // list during the loop.
    for (int k = 0; k < count && k < int(lstData.size()); ++k) {
        // Records that stay in view are released too and get an object again at once, so the item
        // callback runs for each shown record on every pass. Keep that callback cheap.
        ReleaseRecord(lstData[size_t(k)]);
        if (s <= k && k <= s + n) ShowRecord(lstData[size_t(k)]);
        if (refresh_ != refresh) return;
    }
    // Progress reaches 1 at the last window: 20 records with N 5 give D 17, so start 0 is 1/17 and
    // start 16 is 1. The floor of 1 prevents a zero or negative divisor when all records fit.
    const int D = count + 2 - N > 1 ? count + 2 - N : 1;
    OnProgress(engine::Mathf::Clamp01(float(s + 1) / float(D)));
}

void UIDiffSizeWarpContent::ReleaseRecord(ListItemData& record) {
    PoolCtrl* ctrl = record.ItemPoolCtrl.Get();
    // Cleared before the release, so that anything the release sets off finds the record already
    // without an object.
    record.ItemPoolCtrl = nullptr;
    if (!ctrl) return;
    GameObject* go = ctrl->gameObject();
    ctrl->Release();
    if (GameObject* prefab = itemPrefab.Get()) go->SetName(prefab->name());
}

void UIDiffSizeWarpContent::ShowRecord(ListItemData& record) {
    PoolCtrl* ctrl = record.ItemPoolCtrl.Get();
    // Copied now because the callback below may change lstData and leave the record reference
    // dangling. After the callback only this index and a fresh search are used.
    const int index = record.index;
    if (!ctrl) {
        GameObjectPool* pool = pool_.Live();
        GameObject* prefab = itemPrefab.Get();
        if (!pool || !prefab) return;
        GameObject* go = pool->Spawn(Vector3::zero, engine::Quaternion::identity);
        if (!go) return;
        go->transform()->SetLocalScale(Vector3::one);
        go->transform()->SetLocalPosition(Vector3::zero);
        go->SetName(prefab->name() + std::to_string(index));
        ctrl = go->GetComponent<PoolCtrl>();
        if (!ctrl) ctrl = go->AddComponent<PoolCtrl>();
        std::weak_ptr<bool> alive = alive_;
        // The pool is looked up again at release time, since it may have been cleared after the
        // object was spawned.
        ctrl->SetReleaseFunc([this, alive](GameObject* o) {
            if (auto a = alive.lock(); a && *a)
                if (GameObjectPool* p = pool_.Live()) p->UnSpawn(o);
        });
        ctrl->Initialize(false);
        record.ItemPoolCtrl = ctrl;
        const uint64_t refresh = refresh_;
        if (onInitializeItem) onInitializeItem(go, index);
        ListSupport::CallLua(onInitializeItemLua, mSelf, go, index);
        // A refresh from the callback has placed what it kept.
        if (refresh_ != refresh) return;
        // The script may have changed the list during its callback.
        ctrl = nullptr;
        for (ListItemData& r : lstData)
            if (r.index == index && r.ItemPoolCtrl.Get()) ctrl = r.ItemPoolCtrl.Get();
        if (!ctrl) return;
    }
    // The offset is summed after the callback, from the sizes the list has by then.
    if (auto* rt = dynamic_cast<RectTransform*>(ctrl->transform())) rt->SetAnchoredPosition(AnchorPosition(index));
}

void UIDiffSizeWarpContent::MoveToEnd() {
    RectTransform* c = content.Get();
    if (!Vertical() || !needMoveTop || !c) return;
    const float height = ContentSize().y;
    // A list shorter than the view stays where it is. With a content of 1100 and a view of 300, y
    // becomes 800, which puts the last record at the bottom.
    if (height > scrollRectSize.y) c->SetAnchoredPosition(Vector2(0, height - scrollRectSize.y));
}

void UIDiffSizeWarpContent::OnValueChanged() {
    // Movement within the same first record needs no new window, as the objects move along with
    // the content. forceUpdate rebuilds on every event instead.
    const int s = StartIndex();
    if (s != lastStartInex) {
        UpdateWindow();
        lastStartInex = s;
    } else if (forceUpdate) {
        UpdateWindow();
    }
}

// --- record operations ----------------------------------------------------------------------

void UIDiffSizeWarpContent::AddItem(int index, Vector2 size, int type) {
    if (!Resolve()) return;
    if (!initialized) {
        // Set-up waits for the first record and comes before the push, because it empties lstData.
        SelfInit();
        initialized = true;
    }
    ListItemData record{index, size, {}};
    switch (type) {
        // Queued for the top, not shown. Indexes count from 0 within the batch, since
        // InsertRoutine moves the existing records up by the batch's size.
        case 0: lstTopData.push_back(record); break;
        case 1:
            lstData.push_back(record);
            // MoveToEnd reckons from the records, not from the content's present size, so it can
            // precede ApplyContentSize. It must precede UpdateWindow, which reads the position it
            // sets.
            MoveToEnd();
            UpdateWindow();
            ApplyContentSize();
            break;
        // Queued for the bottom, also counted from 0 within the batch; InsertRoutine adds the
        // number of records already present.
        case 2: lstBottomData.push_back(record); break;
        case 3:
            // Adds without laying out the window, which suits a batch: finish it with Refresh to
            // show the records.
            lstData.push_back(record);
            ApplyContentSize();
            break;
        default: break;
    }
}

void UIDiffSizeWarpContent::UpdateItem(int index, Vector2 size) {
    if (!Resolve() || index < 0 || index >= int(lstData.size())) return;
    lstData[size_t(index)].itemSize = size;
    ApplyContentSize();
    UpdateWindow();
}

void UIDiffSizeWarpContent::DelItem(int index) {
    if (!Resolve() || index < 0 || index >= int(lstData.size())) return;
    // Keeps index equal to position: deleting record 2 of five turns 3 and 4 into 2 and 3. The
    // release and the size below still need the record, so the erase comes after them.
    for (size_t k = size_t(index) + 1; k < lstData.size(); ++k) --lstData[k].index;
    ReleaseRecord(lstData[size_t(index)]);
    // Kept as it is: the height alone, without the gap, in both layouts.
    RectTransform* c = content.Get();
    c->SetSizeDelta(Vector2(c->sizeDelta().x, c->sizeDelta().y - lstData[size_t(index)].itemSize.y));
    lstData.erase(lstData.begin() + index);
    UpdateWindow();
}

void UIDiffSizeWarpContent::Refresh() {
    if (!Resolve()) return;
    // The view is measured again, so a change of its size since set-up is taken into account.
    if (RectTransform* own = scrollRect.Get()->rectTransform())
        scrollRectSize = Vector2(own->rect().width, own->rect().height);
    UpdateWindow();
}

void UIDiffSizeWarpContent::LocateTo(int index) {
    if (!Resolve() || index < 0) return;
    RectTransform* c = content.Get();
    // Works in content coordinates, where y falls downwards: t and b are the record's top and
    // bottom, v is the top of the view. With rows of 100, spacing 10 and a view of 300 at the
    // start, index 5 has t -550 and b -650; b is below -300, so y becomes 350 and the record's
    // bottom meets the view's.
    const float t = AnchorPosition(index).y;
    const float b = t - SizeAt(index);
    const float v = -c->anchoredPosition().y;
    const float V = scrollRectSize.y;
    // Nothing moves when the whole content fits, nor when the record is already fully in view.
    if (V > c->sizeDelta().y) return;
    if (t <= v && b >= v - V) return;
    if (t > v) c->SetAnchoredPosition(Vector2(c->anchoredPosition().x, -t));
    if (b < v - V) c->SetAnchoredPosition(Vector2(c->anchoredPosition().x, -b - V));
    Refresh();
}

void UIDiffSizeWarpContent::ClearItems() {
    if (!Resolve()) return;
    tempListData.clear();
    // SelfInit does the emptying: it releases the objects, clears lstData and scrolls back to the
    // start.
    SelfInit();
    RectTransform* c = content.Get();
    c->SetSizeDelta(Vector2(c->sizeDelta().x, 0));
    lstData = tempListData;
    MoveToEnd();
    UpdateWindow();
}

void UIDiffSizeWarpContent::OnClick(int) {}
void UIDiffSizeWarpContent::OnProgress(float) {}

// --- history and new records ----------------------------------------------------------------

void UIDiffSizeWarpContent::OnDragBegin(engine::PointerEventData* e) {
    if (e) dragBeginPos = e->position;
}

void UIDiffSizeWarpContent::OnDragEnd(engine::PointerEventData* e) {
    if (e) dragEndPos = e->position;
    // The end position is stored first, as InsertRoutine later uses the distance between begin and
    // end.
    LoadCheck();
}

void UIDiffSizeWarpContent::LoadCheck() {
    ReScrollRect* s = scrollRect.Get();
    if (!s) return;
    // Looked up once, even if the answer is null; a scrollbar given to the view later is not
    // noticed.
    if (!scrollbarLooked_) {
        scrollbar = Vertical() ? s->verticalScrollbar() : s->horizontalScrollbar();
        scrollbarLooked_ = true;
    }
    engine::Scrollbar* bar = scrollbar.Get();
    if (!bar) return;
    const float value = bar->value();
    // Only the two ends load: 1 asks for history, 0 for new records.
    if (value > 0 && value < 1) return;
    if (!gameObject()->activeInHierarchy()) return;
    if (value >= 1) StartCoroutine(LoadRoutine(true));
    else StartCoroutine(LoadRoutine(false));
}

engine::Routine UIDiffSizeWarpContent::LoadRoutine(bool history) {
    // Each direction has its own gate, closed for a second after a load, so repeated drags at the
    // same end do not ask again at once.
    bool& gate = history ? isLoadHistory : isLoadNew;
    if (!gate) co_return;
    gate = false;
    std::vector<ListItemData>& pending = history ? lstTopData : lstBottomData;
    // The script is asked only when nothing is queued. Records it adds during this call land in
    // the same queue, so SetDataNow can pick them up straight away.
    if (pending.empty()) ListSupport::CallLua(history ? onLoadHistoryItemLua : onLoadNewItemLua, mSelf);
    if (!lstData.empty()) SetDataNow(history);
    co_await engine::WaitForSeconds{1.0f};
    (history ? isLoadHistory : isLoadNew) = true;
}

void UIDiffSizeWarpContent::SetDataNow(bool isTop) {
    if (!initialized) return;
    std::vector<ListItemData>& pending = isTop ? lstTopData : lstBottomData;
    if (pending.empty() || !gameObject()->activeInHierarchy()) return;
    // Emptying the queue now lets records that arrive during InsertRoutine's wait form the next
    // batch.
    std::vector<ListItemData> copy = pending;
    pending.clear();
    StartCoroutine(InsertRoutine(std::move(copy), isTop));
}

// The records are taken by value so that they live in the coroutine across the wait.
engine::Routine UIDiffSizeWarpContent::InsertRoutine(std::vector<ListItemData> records, bool isTop) {
    co_await engine::WaitForSeconds{0.2f};
    float L = 0;
    for (const ListItemData& r : records) L += r.itemSize.y + spacing.y;
    if (isTop) {
        // With 5 records and a top batch of 2, the old ones become 2 to 6 and the new keep 0 and
        // 1. A bottom batch of 2 becomes 5 and 6 instead.
        for (ListItemData& r : lstData) r.index += int(records.size());
        lstData.insert(lstData.begin(), records.begin(), records.end());
        ListSupport::CallLua(onHistoryAddLua, mSelf);
    } else {
        const int count = int(lstData.size());
        for (ListItemData& r : records) r.index += count;
        lstData.insert(lstData.end(), records.begin(), records.end());
        ListSupport::CallLua(onNewItemAddLua, mSelf);
    }
    ApplyContentSize();
    UpdateWindow();
    RectTransform* c = content.Get();
    if (!c) co_return;
    const float d = std::abs(dragEndPos.y - dragBeginPos.y);
    Vector2 pos = c->anchoredPosition();
    // Rows added above push the old ones down by L, so the content moves by L less the drag
    // distance: L 220, drag 50 and y 0 give 170. At the bottom it moves on by the drag and the
    // first new row. SetDataNow refuses an empty queue, so front() has a record.
    if (isTop) pos.y = L - d + pos.y;
    else pos.y = pos.y + d + (records.front().itemSize.y + spacing.y);
    c->SetAnchoredPosition(pos);
}

// --- clicks ---------------------------------------------------------------------------------

void UIDiffSizeWarpContent::OnPointerClick(engine::PointerEventData& e) {
    if (!initialized || !Resolve()) return;
    ReScrollRect* s = scrollRect.Get();
    RectTransform* view = s->viewRect();
    RectTransform* c = content.Get();
    if (!view) return;
    const Vector3 corner = view->GetWorldCorners()[1];  // top-left
    leftTopCorner = Vector2(corner.x, corner.y);
    // On an overlay canvas world corners are already screen positions; with a camera they have to
    // be projected before they can be compared with the pointer.
    if (engine::Canvas* canvas = engine::Canvas::FindFor(view))
        if (engine::Camera* cam = canvas->worldCamera(); cam && canvas->renderMode() != engine::RenderMode::ScreenSpaceOverlay)
            leftTopCorner = engine::RectTransformUtility::WorldToScreenPoint(cam, corner);
    const Vector2 origin = leftTopCorner + c->anchoredPosition();
    const int s0 = StartIndex();
    const int n = std::min(ShownCount(s0), int(lstData.size()) - s0);
    for (int k = s0; k <= s0 + n && k < int(lstData.size()); ++k) {
        const ListItemData& r = lstData[size_t(k)];
        if (!r.ItemPoolCtrl.Get()) continue;
        const Vector2 a = origin + AnchorPosition(r.index);
        // A record extends downwards from its place, edges included, and a click in the gap
        // between two records reaches neither.
        if (e.position.x >= a.x && e.position.x <= a.x + r.itemSize.x && e.position.y <= a.y &&
            e.position.y >= a.y - r.itemSize.y) {
            OnClick(r.index);
            return;
        }
    }
}

// --- destroy --------------------------------------------------------------------------------

void UIDiffSizeWarpContent::OnDestroy() {
    // Uses the view that was actually hooked, which need not be the one scrollRect refers to by
    // now.
    if (ReScrollRect* s = listened_.Get()) {
        s->onValueChanged().RemoveListener(listenerId_);
        s->OnPointerDownWithParam = nullptr;
        s->OnPointerUpWithParam = nullptr;
    }
    listened_ = nullptr;
    ListSupport::Release(onInitializeItemLua);
    ListSupport::Release(onLoadHistoryItemLua);
    ListSupport::Release(onHistoryAddLua);
    ListSupport::Release(onLoadNewItemLua);
    ListSupport::Release(onNewItemAddLua);
    ListSupport::Release(mSelf);
}
