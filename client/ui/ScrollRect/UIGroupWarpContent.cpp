/*
 * Turns a list of group sizes into header and item records, then walks them from the top on every
 * scroll change, giving pooled objects to records in view and taking them back from the rest.
 * Set-up waits until both Awake and Init have run, in either order. Count changes go through
 * ApplyCounts, then LayoutPass, Pass and Show, which calls the script through CallItem. That
 * callback may add or remove records in the middle of a walk, so loops that hold record references
 * compare structure_ and stop once it moves. Update and LateUpdate separately follow the press and
 * snap a resting list.
 */
#include "client/ui/ScrollRect/UIGroupWarpContent.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "client/ui/ScrollRect/ListSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using KrelGame::Resource::GameObjectPool;
using KrelGame::Resource::PoolCtrl;

namespace {
std::string TextOf(const engine::Object* o) { return o ? o->name() : std::string("null"); }
// Negative and missing counts are 0.
int CountAt(const std::vector<int>& counts, size_t g) { return g < counts.size() ? std::max(0, counts[g]) : 0; }
}  // namespace

// Set nodes never move, so the returned pointer stays valid while other names are added; the set
// lives as long as the program.
const std::string* UIGroupWarpContent::GroupWarpItemData::Intern(std::string name) {
    static std::set<std::string> names;
    return &*names.insert(std::move(name)).first;
}

// BoundY is the whole extent, Height just the record's own. A header of 40 with three items of 30
// and a space of 5 opens to 40 + 3 * 35 = 145 and closes back to 40. A record without a child list
// only flips its flag.
void UIGroupWarpContent::GroupWarpItemData::Trigger(float space) {
    IsOpen = !IsOpen;
    if (!ChildItemList) return;
    if (!IsOpen) {
        BoundY_ = Height_;
        return;
    }
    float sum = Height_;
    for (const GroupWarpItemData& child : *ChildItemList) sum += child.BoundY_ + space;
    BoundY_ = sum;
}

UIGroupWarpContent::~UIGroupWarpContent() {
    *alive_ = false;
    if (engine::ScrollRect* s = listened_.Get()) s->onValueChanged().RemoveListener(listenerId_);
}

// --- set-up ---------------------------------------------------------------------------------

void UIGroupWarpContent::Awake() {
    isAwake = true;
    InternalInit();
}

void UIGroupWarpContent::Init(std::vector<int> _iDataCounts) {
    isInit = true;
    m_iDataCounts = std::move(_iDataCounts);
    InternalInit();
}

// A live pool under the same template name is reused after taking back its objects, so calling
// Init again does not build a second one.
void UIGroupWarpContent::MakePool(GameObject* prefab, int count) {
    auto it = ItemPool.find(prefab->name());
    if (it != ItemPool.end())
        if (GameObjectPool* live = it->second.Live()) {
            live->UnSpawnAll();
            return;
        }
    // Named per list, so two lists of one template never clear each other's pool.
    ItemPool[prefab->name()].Create(prefab->name() + std::to_string(GetInstanceID()), prefab, count,
                                    content->gameObject(), 10);
}

void UIGroupWarpContent::InternalInit() {
    if (!isAwake || !isInit) return;
    engine::ScrollRect* scroll = scrollRect.Get();
    if (!scroll || !content.Get() || !goItemPrefab.Get() || !goHeaderPrefab.Get()) {
        engine::Log::Error("异常:请检测<" + gameObject()->name() +
                               ">对象上UIGroupWarpContent对应ScrollRect、Content、GoItemPrefab、GoHeaderPrefab 是否存在值...." +
                               TextOf(scroll) + " _" + TextOf(content.Get()) + "_" + TextOf(goItemPrefab.Get()) + "_" +
                               TextOf(goHeaderPrefab.Get()),
                           this);
        return;
    }
    // An empty count list leaves the records and pools of an earlier Init as they are.
    if (m_iDataCounts.empty()) return;
    MakePool(goItemPrefab.Get(), 4);
    MakePool(goHeaderPrefab.Get(), 2);
    // The pools took every object back.
    ++structure_;
    // Dropping the records without releasing each one is fine only after MakePool has called
    // UnSpawnAll on the reused pools.
    groupList.clear();
    const std::string header = goHeaderPrefab->name();
    for (size_t i = 0; i < m_iDataCounts.size(); ++i) {
        groupList.emplace_back(header, headerHeight);
        groupList.back().Index = int(i);
    }
    GroupDataCounts.clear();
    std::vector<int> counts = m_iDataCounts;
    ApplyCounts(counts);

    // Drops the listener of an earlier Init, so one scroll change runs one layout pass.
    scroll->onValueChanged().RemoveAllListeners();
    std::weak_ptr<bool> alive = alive_;
    listenerId_ = scroll->onValueChanged().AddListener([this, alive](Vector2) {
        if (auto a = alive.lock(); a && *a) LayoutPass();
    });
    listened_ = scroll;
    LayoutPass();
}

void UIGroupWarpContent::Start() {
    // Brings the layout up to date before the content position is read as the snap anchor.
    engine::Canvas::ForceUpdateCanvases();
    if (engine::ScrollRect* s = scrollRect.Get(); s && s->content()) {
        Vector3 p = s->content()->position();
        anchor = Vector3(p.x, p.y, 0);
        // Both start equal; otherwise the first LateUpdate would take the whole position for one
        // frame's movement.
        currentPosition = lastPosition = p;
    }
}

// --- counts ---------------------------------------------------------------------------------

void UIGroupWarpContent::ApplyCounts(const std::vector<int>& counts) {
    if (&counts == &GroupDataCounts) return;
    // Growing a vector may move its records, so this bump tells any pass further up the stack that
    // its references are stale.
    ++structure_;
    GroupDataCounts = counts;
    GameObject* item = goItemPrefab.Get();
    const std::string itemName = item ? item->name() : std::string();
    int s = 0;
    for (size_t g = 0; g < groupList.size(); ++g) {
        GroupWarpItemData& header = groupList[g];
        if (!header.ChildItemList) header.ChildItemList = std::make_unique<std::vector<GroupWarpItemData>>();
        auto& children = *header.ChildItemList;
        const int c = CountAt(counts, g);
        while (int(children.size()) < c) children.emplace_back(itemName, cellHeight);
        for (int k = 0; k < c; ++k) children[size_t(k)].Index = s + k;
        while (int(children.size()) > c) {
            // The object must go back before its record is popped, or nothing would hold the link
            // needed to return it.
            ReleaseObject(children.back(), &header);
            children.pop_back();
        }
        UpdateExtent(header);
        s += c;
    }
    UpdateContentSize();
}

// Caches what Pass needs to step over a whole group. Heights are fixed at construction, so a
// refresh after each count change is enough.
void UIGroupWarpContent::UpdateExtent(GroupWarpItemData& header) const {
    header.childHeights_ = 0;
    header.childrenNonNegative_ = true;
    if (!header.ChildItemList) return;
    for (const GroupWarpItemData& child : *header.ChildItemList) {
        header.childHeights_ += child.Height_;
        if (child.Height_ < 0) header.childrenNonNegative_ = false;
    }
}

// Counts come from the records themselves, in a fresh vector the caller can edit and hand to
// ApplyCounts.
std::vector<int> UIGroupWarpContent::CurrentCounts() const {
    std::vector<int> out;
    for (const GroupWarpItemData& h : groupList) out.push_back(h.ChildItemList ? int(h.ChildItemList->size()) : 0);
    return out;
}

void UIGroupWarpContent::UpdateContentSize() {
    RectTransform* c = content.Get();
    if (!c) return;
    const int G = int(groupList.size());
    // Gaps lie between headers, and each item of an open group adds its own. Two headers of 40,
    // gap 5 and three open items of 30 give 80 + 5 + 105 = 190.
    float height = headerHeight * float(G) + heightSpace * float(G - 1);
    for (const GroupWarpItemData& h : groupList)
        if (h.IsOpen && h.ChildItemList) height += (cellHeight + heightSpace) * float(h.ChildItemList->size());
    c->SetSizeDelta(Vector2(c->sizeDelta().x, height));
}

// --- layout ---------------------------------------------------------------------------------

void UIGroupWarpContent::LayoutPass() {
    RectTransform* c = content.Get();
    if (!c) return;
    float t = 0;
    Pass(groupList, t, c->anchoredPosition().y, nullptr);
}

// `t` is the running offset from the content's top and y0 the scrolled distance, so `a` is the
// record's distance below the view's top edge. Recursion into an open group carries `t` on by
// reference, so the next header starts after the last item.
bool UIGroupWarpContent::Pass(std::vector<GroupWarpItemData>& records, float& t, float y0, GroupWarpItemData* parent) {
    const uint64_t structure = structure_;
    for (size_t i = 0; i < records.size(); ++i) {
        GroupWarpItemData& r = records[i];
        const float a = t - y0;
        // The extent is tested rather than the height, so an open header keeps its object while
        // its group still reaches into view. A negative viewPixel switches off the lower limit.
        if (r.BoundY() >= 0 && a + r.BoundY() < 0) ReleaseObject(r, parent);
        else if (viewPixel >= 0 && a > viewPixel) ReleaseObject(r, parent);
        else if (!Show(r, t, parent)) return false;
        // Later Show calls override the position set above. Take a header of 40 with extent 145 at
        // offset 100. Scrolled to 200, it is pinned at 200. Scrolled to 220, -120 + 105 is below
        // 0, so it moves to 205 and stands 15 above the edge, pushed out by the group's end.
        if (topHover && r.ItemPoolCtrl.Get() && r.ChildItemList && r.IsOpen) {
            if (a < 0 && !Show(r, y0, parent)) return false;
            if (a + (r.BoundY() - r.Height()) < 0 && !Show(r, t + r.BoundY() - r.Height(), parent)) return false;
        }
        t += r.Height() + heightSpace;
        if (!r.ChildItemList) continue;
        if (!r.IsOpen) {
            // The count of held objects spares a closed group the walk over its children once they
            // have all been given back.
            if (r.shownChildren_ > 0)
                for (GroupWarpItemData& child : *r.ChildItemList) ReleaseObject(child, &r);
            continue;
        }
        // A group whose items all lie outside the range and hold no object is stepped over:
        // the per-item tests would release nothing and show nothing.
        // Their offsets only grow when no height or gap is negative.
        const size_t n = r.ChildItemList->size();
        const float extent = r.childHeights_ + float(n) * heightSpace;
        const float first = t - y0;
        // The extent includes a gap after the last item, so one gap comes off to get its lower
        // edge: three items of 30 with gap 5 span 105 but end at 100, and the group is skipped
        // above the view once `first` is below -100.
        if (r.shownChildren_ == 0 && r.childrenNonNegative_ && heightSpace >= 0 && n > 0 &&
            ((viewPixel >= 0 && first > viewPixel) || first + extent - heightSpace < 0)) {
            // Must add the same amount the per-item walk would, or the groups below would shift.
            t += extent;
            continue;
        }
        if (!Pass(*r.ChildItemList, t, y0, &r) || structure_ != structure) return false;
    }
    return true;
}

// Places the record at offset `t`, spawning an object first if it has none. False means just that
// the records changed; with no pool or no spawned object it returns true, so the pass goes on and
// a later one tries again.
bool UIGroupWarpContent::Show(GroupWarpItemData& r, float t, GroupWarpItemData* parent) {
    PoolCtrl* ctrl = r.ItemPoolCtrl.Get();
    // Clearing the dead link also lowers the parent's count, which would otherwise count this
    // child twice after the new spawn.
    if (!ctrl && r.ItemPoolCtrl.LifeBlock()) ReleaseObject(r, parent);  // destroyed under us: forget it
    if (!ctrl) {
        auto it = ItemPool.find(r.Name());
        GameObjectPool* pool = it == ItemPool.end() ? nullptr : it->second.Live();
        if (!pool) return true;
        GameObject* go = pool->Spawn(Vector3::zero, engine::Quaternion::identity);
        if (!go) return true;
        go->transform()->SetLocalScale(Vector3::one);
        go->transform()->SetLocalPosition(Vector3::zero);
        // Headers are drawn over items.
        if (goItemPrefab.Get() && r.Name() == goItemPrefab->name()) go->transform()->SetAsFirstSibling();
        else go->transform()->SetAsLastSibling();
        ctrl = go->GetComponent<PoolCtrl>();
        if (!ctrl) ctrl = go->AddComponent<PoolCtrl>();
        std::weak_ptr<bool> alive = alive_;
        const std::string key = r.Name();
        // The pool is looked up by name at release time, so the callback holds neither a record
        // nor a pool that may be gone by then.
        ctrl->SetReleaseFunc([this, alive, key](GameObject* o) {
            if (auto a = alive.lock(); !a || !*a) return;
            auto p = ItemPool.find(key);
            if (p != ItemPool.end())
                if (GameObjectPool* live = p->second.Live()) live->UnSpawn(o);
        });
        ctrl->Initialize(false);
        // The link is set before CallItem, which takes the object from the record and does nothing
        // without one.
        r.ItemPoolCtrl = ctrl;
        if (parent) ++parent->shownChildren_;
        const uint64_t structure = structure_;
        CallItem(r);
        // The script may have added or removed records: `r` may be gone.
        if (structure_ != structure) return false;
        // The callback may also have released the object while the records stayed the same, for
        // example by closing the group, so the pointer is read again.
        ctrl = r.ItemPoolCtrl.Get();
        if (!ctrl) return true;
    }
    engine::Transform* tr = ctrl->transform();
    Vector3 p = tr->localPosition();
    // Local y points up, so offset 120 lies at y -120. The test avoids touching the transform of a
    // record that has not moved.
    if (p.y != -t) tr->SetLocalPosition(Vector3(p.x, -t, p.z));
    return true;
}

void UIGroupWarpContent::ReleaseObject(GroupWarpItemData& r, GroupWarpItemData* parent) {
    if (!r.ItemPoolCtrl.LifeBlock()) return;  // holds none (a destroyed one still counts as held)
    PoolCtrl* ctrl = r.ItemPoolCtrl.Get();
    // Cleared before Release, so whatever Release sets off finds the record already empty.
    r.ItemPoolCtrl = nullptr;
    if (parent && parent->shownChildren_ > 0) --parent->shownChildren_;
    if (ctrl) ctrl->Release();
}

// Runs the native callback, then the Lua one. A record without an object is skipped, which lets
// the Refresh methods walk all records.
void UIGroupWarpContent::CallItem(GroupWarpItemData& r) {
    PoolCtrl* ctrl = r.ItemPoolCtrl.Get();
    if (!ctrl) return;
    GameObject* go = ctrl->gameObject();
    // Copied first, because the native callback may remove the record before the Lua call reads
    // these values.
    const std::string name = r.Name();
    const int index = r.Index;
    const bool open = r.IsOpen;
    if (onInitializeItem) onInitializeItem(go, name, index, open);
    ListSupport::CallLua(onInitializeItemLua, mSelf, go, name, index, open);
}

// --- index mapping --------------------------------------------------------------------------

int UIGroupWarpContent::GetItemGroupId(int totalIndex) const {
    int k = totalIndex;
    const size_t groups = std::min(GroupDataCounts.size(), groupList.size());
    for (size_t g = 0; g < groups; ++g) {
        const int c = CountAt(GroupDataCounts, g);
        if (k < c) return int(g);
        k -= c;
    }
    return -1;
}

int UIGroupWarpContent::GetItemIndexInGroup(int totalIndex) const {
    int k = totalIndex;
    const size_t groups = std::min(GroupDataCounts.size(), groupList.size());
    for (size_t g = 0; g < groups; ++g) {
        const int c = CountAt(GroupDataCounts, g);
        if (k < c) return k;
        k -= c;
    }
    return -1;
}

// --- group operations -----------------------------------------------------------------------

void UIGroupWarpContent::SetGroupOpen(int g, bool is_open) {
    // Only the flag changes here: no callback, layout pass or new content height follows, unlike
    // ClickHeader.
    if (ValidGroup(g)) groupList[size_t(g)].IsOpen = is_open;
}

int UIGroupWarpContent::GetGroupCount(int g) const {
    if (!ValidGroup(g)) return -1;
    const auto& list = groupList[size_t(g)].ChildItemList;
    return list ? int(list->size()) : 0;
}

void UIGroupWarpContent::AddHeader(int n) {
    if (!goHeaderPrefab.Get()) return;
    // Read before the new record is added, so the new group's count can simply be appended. A
    // negative count becomes 0, which leaves a header alone.
    std::vector<int> counts = CurrentCounts();
    ++structure_;
    groupList.emplace_back(goHeaderPrefab->name(), headerHeight);
    groupList.back().Index = int(groupList.size()) - 1;
    groupList.back().IsOpen = true;
    counts.push_back(std::max(0, n));
    ApplyCounts(counts);
    LayoutPass();
}

void UIGroupWarpContent::AddItem(int g, int n) {
    if (n <= 0 || !ValidGroup(g)) return;
    std::vector<int> counts = CurrentCounts();
    counts[size_t(g)] += n;
    ApplyCounts(counts);
    LayoutPass();
}

void UIGroupWarpContent::DelItem(int g, int n) {
    // Asking for more items than the group holds removes none; asking for exactly its count leaves
    // the bare header.
    if (n <= 0 || !ValidGroup(g) || GetGroupCount(g) < n) return;
    std::vector<int> counts = CurrentCounts();
    counts[size_t(g)] -= n;
    ApplyCounts(counts);
    LayoutPass();
}

void UIGroupWarpContent::ResetPos() {
    // Movement is stopped first, or leftover scroll speed would carry the content away from the
    // top again.
    if (engine::ScrollRect* s = scrollRect.Get()) s->StopMovement();
    if (RectTransform* c = content.Get()) c->SetAnchoredPosition(Vector2(c->anchoredPosition().x, 0));
}

void UIGroupWarpContent::ClickHeader(int i) {
    if (!ValidGroup(i)) return;
    // Toggled before the callback, so the script is told the new open state.
    groupList[size_t(i)].Trigger(heightSpace);
    RefreshHeader(i);
    LayoutPass();
    UpdateContentSize();
}

void UIGroupWarpContent::RefreshHeader(int i) {
    if (ValidGroup(i)) CallItem(groupList[size_t(i)]);
}

void UIGroupWarpContent::RefreshGroup(int g) {
    if (!ValidGroup(g)) return;
    // A callback may change the records: stop at the first change.
    const uint64_t structure = structure_;
    // structure_ is tested before the group is indexed, since after a change the group itself may
    // be gone. The child list is fetched anew each round for the same reason.
    for (size_t k = 0; structure_ == structure && groupList[size_t(g)].ChildItemList &&
                       k < groupList[size_t(g)].ChildItemList->size();
         ++k)
        CallItem((*groupList[size_t(g)].ChildItemList)[k]);
    if (structure_ == structure) RefreshHeader(g);
}

void UIGroupWarpContent::RefreshAll() {
    const uint64_t structure = structure_;
    for (int g = 0; g < int(groupList.size()) && structure_ == structure; ++g) {
        // A header's callback runs before its items' and again after them, because RefreshGroup
        // ends with the header.
        RefreshHeader(g);
        if (structure_ == structure) RefreshGroup(g);
    }
}

// Group and item numbers start at 1 here. With counts {3, 4}, cell 30, header 40, gap 5 and offset
// 10, item 3 of group 2 gives 3 * 35 + 2 * 35 + 2 * 45 - 10 = 255. Heights and gap are each cut to
// whole numbers first.
void UIGroupWarpContent::SetContentPosition(int content_size_y, int offset_y, int gourp, int group_index) {
    RectTransform* c = content.Get();
    if (!c) return;
    const int C = int(cellHeight) + int(heightSpace);
    const int H = int(headerHeight) + int(heightSpace);
    long long y = 0;
    for (int g = 0; g < gourp - 1; ++g) y += (long long)CountAt(m_iDataCounts, size_t(g)) * C;
    y += (long long)(group_index - 1) * C + (long long)gourp * H - offset_y;
    const float height = c->sizeDelta().y;
    float fy = float(y);
    // Keeps the view from running past the content's end: a content of 500 in a view of 300 stops
    // at 200, so 255 becomes 200.
    if (height - float(content_size_y) < fy) fy = float(int(height - float(content_size_y)));
    c->SetAnchoredPosition(Vector2(c->anchoredPosition().x, fy));
}

// --- frames ---------------------------------------------------------------------------------

void UIGroupWarpContent::Update() {
    if (ListSupport::IsPressHeld()) {
        isMoving = true;
        // isDragging is still false on the first held frame alone, so the callbacks run once per
        // press.
        if (!isDragging) {
            if (onBeginDrag) onBeginDrag();
            // Called without the self table, as the scripts expect.
            ListSupport::CallLua(onBeginDragLua, engine::lua::LuaTable());
        }
        isDragging = true;
        isLerping = false;
    } else {
        isDragging = false;
        isLerping = true;
    }
}

void UIGroupWarpContent::LateUpdate() {
    engine::ScrollRect* s = scrollRect.Get();
    RectTransform* sc = s ? s->content() : nullptr;
    if (sc) currentPosition = sc->position();
    // This is movement per frame, not per second, so the speed limits below depend on the frame
    // rate.
    currentVelocity = currentPosition - lastPosition;
    if (!isDragging && isLerping && sc) {
        Vector3 offset;
        currentLerpIndex = ListSupport::NearestChild(sc, anchor, offset);
        const float speed = currentVelocity.magnitude();
        // isMoving is set by a press and cleared here, so the stop callbacks run at most once per
        // press, when the content has not moved since the last frame.
        if (speed == 0 && isMoving && !isDragging) {
            if (onStop) onStop();
            ListSupport::CallLua(onStopLua, engine::lua::LuaTable());
            isMoving = false;
        }
        if (speed < 0.5f && CanLerp) {
            float stepSpeed = 0;
            Vector3 p = ListSupport::SnapStep(sc->position(), offset, ListSupport::SnapAxes(int(lerpType)),
                                              engine::Time::deltaTime(), stepSpeed);
            if (!(p == sc->position())) sc->SetPosition(p);
            const bool converged = stepSpeed < 0.01f;
            // Inertia stays off while the snap still takes noticeable steps, so the scroll view's
            // own motion does not work against it.
            s->SetInertia(converged);
            isLerping = !converged;
        }
    }
    // This position was read before the snap step, so that step counts as velocity in the next
    // frame.
    lastPosition = currentPosition;
}

void UIGroupWarpContent::OnDestroy() {
    if (engine::ScrollRect* s = listened_.Get()) s->onValueChanged().RemoveListener(listenerId_);
    // Cleared so the destructor does not remove the listener a second time.
    listened_ = nullptr;
    for (auto& [name, pool] : ItemPool) {
        if (GameObjectPool* live = pool.Live()) live->UnSpawnAll();
        pool.Clear();
    }
    scrollRect = nullptr;
    // With the content gone, a late LayoutPass returns at once.
    content = nullptr;
    goItemPrefab = nullptr;
    goHeaderPrefab = nullptr;
    onInitializeItem = nullptr;
    onStop = nullptr;
    onBeginDrag = nullptr;
    ListSupport::Release(onInitializeItemLua);
    ListSupport::Release(onBeginDragLua);
    ListSupport::Release(onStopLua);
    ListSupport::Release(mSelf);
    ItemPool.clear();
}
