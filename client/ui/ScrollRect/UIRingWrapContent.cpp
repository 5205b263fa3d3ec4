/*
 * Two angles drive the ring: dragging writes the target turn and a velocity, and the late step
 * moves the current turn toward that target. A changed turn goes through UpdateItemPostion, which
 * chooses the window of records that hold objects and then rotates the content. Adding, deleting
 * or rebuilding records recomputes the arcs and refreshes the window directly. Initialisation
 * callbacks run in the middle of a window update and may change the list, so structural changes
 * bump a counter that the update compares before it goes on.
 */
#include "client/ui/ScrollRect/UIRingWrapContent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/ui/ScrollRect/ListSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/RectTransform.h"

using engine::GameObject;
using engine::Mathf;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

UIRingWrapContent::ItemData::ItemData(int index, GameObject* obj) : Index(index), ItemObj(obj) {}

// The record stays in the list without an object, so ShowRecord can build a new one when its index
// comes back into the window.
void UIRingWrapContent::ItemData::ReleaseItem() {
    if (GameObject* go = ItemObj.Get()) engine::Object::Destroy(go);
    ItemObj = nullptr;
}

// Values other than 1 select clockwise. Objects already placed keep their position until
// ShowRecord visits them again.
void UIRingWrapContent::SetDirection(int _iDir) { m_Direction = _iDir == 1 ? Direction::contraclockwise : Direction::clockwise; }
void UIRingWrapContent::SetShowType(int _iType) { m_ShowType = _iType == 1 ? ShowType::Loop : ShowType::Normal; }

// --- geometry -------------------------------------------------------------------------------

Vector3 UIRingWrapContent::ItemPosition(int i) const {
    // Each step is one item plus one gap, and contraclockwise mirrors both the step and the start
    // offset. With items of 30, gaps of 10, start 90 and offset 5, record 2 lies at 90 + 80 + 5 =
    // 175 degrees clockwise, or at 90 - 80 - 5 = 5 contraclockwise.
    float theta = float(i) * m_ItemOffsetAngle + float(i) * m_OneItemAngle;
    float o = m_StartOffsetAngle;
    if (m_Direction == Direction::contraclockwise) {
        theta = -theta;
        o = -o;
    }
    const float phi = (m_StartAngle + theta + o) * Mathf::Deg2Rad;
    return Vector3(m_Radius * std::cos(phi), m_Radius * std::sin(phi), 0);
}

void UIRingWrapContent::ComputeArcs() {
    if (m_ViewItemNum <= 0) return;
    // An arc of n items has n - 1 gaps between them: 4 items of 30 with gaps of 10 span 150
    // degrees. With no data the end falls one gap before the start.
    auto arc = [this](int n) {
        return AngleBounds(m_StartAngle, m_StartAngle + m_OneItemAngle * float(n) + m_ItemOffsetAngle * float(n - 1));
    };
    m_ViewBound = arc(m_ViewItemNum);
    m_ContentBound = arc(m_iDataCount);
}

int UIRingWrapContent::CurrentIndex() const {
    const float S = m_OneItemAngle + m_ItemOffsetAngle;
    // No step: everything counts as turned by none.
    if (S == 0) return 0;
    // Signs are dropped, so a turn either way counts up from 0: a turn of -95 with a step of 40
    // gives index 2.
    const double c = std::trunc(std::abs(double(m_fCurContentAngle)) / std::abs(double(S)));
    // Written as a negated comparison so that NaN is caught too; converting NaN or a value beyond
    // the int range would be undefined.
    if (!(c < 2e9)) return 2000000000;
    return int(c);
}

// --- the window -----------------------------------------------------------------------------

void UIRingWrapContent::UpdateWindow(int c) {
    if (m_iDataCount <= 0) return;
    // A removal without a delete leaves fewer records than the count: visit those there are.
    const int n = std::min<int>(m_iDataCount, int(m_kItemList.size()));
    // A callback that adds or removes records ends this update (the change updates anew).
    const uint64_t structure = structure_;
    // The list size and the counter are tested again on each pass because ShowRecord may run a
    // callback that alters the list.
    for (int i = 0; i < n && i < int(m_kItemList.size()) && structure_ == structure; ++i) {
        ItemData& r = m_kItemList[size_t(i)];
        // Keeps one record before the current index and the view count from it on: with c = 3 and
        // 4 in view, records 2 to 6 stay. The 64-bit sums cannot overflow when CurrentIndex
        // returns its cap.
        if (int64_t(i) < int64_t(c) - 1 || int64_t(i) > int64_t(c) + m_ViewItemNum - 1) r.ReleaseItem();
        else ShowRecord(r);
    }
}

// Object and index are copied first and `record` is not touched once a callback has run, since the
// callback may erase it. The flag is cleared beforehand, so a callback that marks the record dirty
// again is not overruled.
void UIRingWrapContent::CallItem(ItemData& record) {
    GameObject* go = record.ItemObj.Get();
    const int index = record.Index;
    record.DirtyFlag = false;
    if (onInitializeItem) onInitializeItem(go, index);
    ListSupport::CallLuaWithSelfSlot(onInitializeItemLua, onInitializeItemLuaSelf, go, index);
}

void UIRingWrapContent::ShowRecord(ItemData& record) {
    if (m_ViewItemNum <= 0) return;
    RectTransform* content = m_Content.Get();
    const int i = record.Index;
    GameObject* go = record.ItemObj.Get();
    if (!go) {
        GameObject* prefab = m_ItemPrefab.Get();
        if (!prefab || !content) return;
        go = engine::Instantiate(prefab, content, false);
        if (!go) return;
        go->SetName(prefab->name() + std::to_string(i));
        go->SetActive(true);
        go->transform()->SetLocalScale(Vector3::one);
        go->transform()->SetLocalPosition(ItemPosition(i));
        go->transform()->SetRotation(engine::Quaternion::identity);
        record.ItemObj = go;
        // Nothing may use `record` after this call, hence the immediate return.
        CallItem(record);
        return;
    }
    // The object survived a removal that gave its record a new index, so its content must be
    // filled again for that index.
    if (record.DirtyFlag) {
        const uint64_t structure = structure_;
        CallItem(record);
        if (structure_ != structure) return;  // `record` may be gone
    }
    // Read again because the callback may have destroyed or replaced the object.
    if (!(go = record.ItemObj.Get())) return;
    go->SetActive(true);
    go->transform()->SetLocalPosition(ItemPosition(i));
    go->transform()->SetRotation(engine::Quaternion::identity);
}

void UIRingWrapContent::UpdateItemPostion() {
    // An unchanged turn skips the whole pass, which is why changes to the records call
    // UpdateWindow themselves. ReCreateAll leaves the previous turn alone, so the next call
    // notices the reset and rotates the content as well.
    if (m_fCurContentAngle == m_fPrevCurContentAngle) return;
    m_fPrevCurContentAngle = m_fCurContentAngle;
    UpdateWindow(CurrentIndex());
    if (RectTransform* c = m_Content.Get()) c->SetRotation(engine::Quaternion::Euler(0, 0, m_fCurContentAngle));
}

void UIRingWrapContent::SetDirtyCaching() {
    ComputeArcs();
    UpdateItemPostion();
}

// --- records --------------------------------------------------------------------------------

void UIRingWrapContent::InitItem(int _iNum) {
    m_iDataCount = _iNum;
    ReCreateAll();
}

void UIRingWrapContent::ReCreateAll() {
    m_fCurContentAngle = 0;
    m_fTarContentAngle = 0;
    ComputeArcs();
    // Bumped before the list is emptied, so an UpdateWindow further up the call stack stops
    // instead of reading records that are gone.
    ++structure_;
    for (ItemData& r : m_kItemList) r.ReleaseItem();
    m_kItemList.clear();
    for (int i = 0; i < m_iDataCount; ++i) m_kItemList.emplace_back(i);
    UpdateWindow(0);
}

void UIRingWrapContent::AddItem() {
    ++structure_;
    // The count before the increment is the new index: with 5 records the new one gets index 5.
    m_kItemList.emplace_back(m_iDataCount);
    ++m_iDataCount;
    ComputeArcs();
    UpdateWindow(CurrentIndex());
}

void UIRingWrapContent::DelItem(int dataIndex) {
    if (dataIndex < 0 || dataIndex >= m_iDataCount) return;
    // RemoveItem leaves m_iDataCount alone, so the count is lowered here, before the arcs are
    // computed from it.
    RemoveItem(dataIndex);
    --m_iDataCount;
    ComputeArcs();
    UpdateWindow(0);
}

void UIRingWrapContent::RemoveItem(int _iIndex) {
    if (_iIndex >= 0 && _iIndex < int(m_kItemList.size())) {
        ++structure_;
        m_kItemList[size_t(_iIndex)].ReleaseItem();
        m_kItemList.erase(m_kItemList.begin() + _iIndex);
        // Later records move down by one and need refilling. Removing 2 from 0 to 4 turns records
        // 3 and 4 into 2 and 3, both dirty; records 0 and 1 keep their flags.
        for (size_t k = size_t(_iIndex); k < m_kItemList.size(); ++k) m_kItemList[k].DirtyFlag = true;
    }
    for (size_t k = 0; k < m_kItemList.size(); ++k) m_kItemList[k].Index = int(k);
}

// m_iDataCount is kept, so ReCreateAll can rebuild the same number of records afterwards.
void UIRingWrapContent::ClearItems() {
    ++structure_;
    for (ItemData& r : m_kItemList) r.ReleaseItem();
    m_kItemList.clear();
}

// The index counts from 1 here, but the callback receives it from 0. A live _kFunc stands in for
// the stored Lua callback for this one call, with the same self table; records without an object
// are skipped.
void UIRingWrapContent::UpdateItemData(int _iIndex, engine::lua::LuaFunction _kFunc) {
    const int i = _iIndex - 1;
    if (i < 0 || i >= int(m_kItemList.size())) return;
    GameObject* go = m_kItemList[size_t(i)].ItemObj.Get();
    if (!go) return;
    if (_kFunc.IsAlive()) ListSupport::CallLuaWithSelfSlot(_kFunc, onInitializeItemLuaSelf, go, i);
    else ListSupport::CallLuaWithSelfSlot(onInitializeItemLua, onInitializeItemLuaSelf, go, i);
}

// --- dragging -------------------------------------------------------------------------------

RectTransform* UIRingWrapContent::ViewRect() {
    // The viewport is preferred and the component's own rect is the fallback. The choice is cached
    // until that rect is gone.
    if (!m_ViewRect.Get()) m_ViewRect = m_Viewport.Get() ? m_Viewport.Get() : dynamic_cast<RectTransform*>(transform());
    return m_ViewRect.Get();
}

// Gives the unsigned angle to m_baseV in radians, from 0 to pi, so points mirrored left and right
// of it give the same value. A zero-length vector gives 0.
float UIRingWrapContent::PointerAngle(Vector2 v) const {
    const float lengths = m_baseV.magnitude() * v.magnitude();
    if (!(lengths > 0)) return 0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    return std::acos(Mathf::Clamp(Vector2::Dot(v, m_baseV) / lengths, -1.0f, 1.0f));
}

void UIRingWrapContent::OnBeginDrag(engine::PointerEventData& e) {
    if (e.button != engine::PointerEventData::InputButton::Left || !m_Content.Get()) return;
    m_PointerStartLocalCursor = Vector2::zero;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.position, e.pressEventCamera(),
                                                                     m_PointerStartLocalCursor);
    m_Dragging = true;
    m_BeginAngle = m_fCurContentAngle;
}

void UIRingWrapContent::OnDrag(engine::PointerEventData& e) {
    if (e.button != engine::PointerEventData::InputButton::Left || !m_Content.Get()) return;
    Vector2 p;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.position, e.pressEventCamera(), p))
        return;
    // The target is the turn at the start of the drag plus the change in pointer angle, in
    // degrees. From a turn of 10, moving the pointer from 30 to 50 degrees off the base gives 30.
    m_fTarContentAngle = m_BeginAngle + (PointerAngle(p) - PointerAngle(m_PointerStartLocalCursor)) * 57.29578f;
    m_fVelocity = (PointerAngle(p - e.delta) - PointerAngle(p)) * 57.29578f;
    UpdateItemPostion();
}

void UIRingWrapContent::OnEndDrag(engine::PointerEventData& e) {
    if (e.button != engine::PointerEventData::InputButton::Left || !m_Content.Get()) return;
    m_Dragging = false;
}

// --- late step ------------------------------------------------------------------------------

void UIRingWrapContent::LateUpdate() {
    if (!m_Content.Get()) return;
    const float dt = engine::Time::unscaledDeltaTime();
    if (m_ContentBound && m_ViewBound) {
        AngleBounds& cb = *m_ContentBound;
        const AngleBounds& vb = *m_ViewBound;
        // The content arc follows the current turn, so the edge tests below compare where the
        // records are now.
        if (std::abs(cb.min() - m_fCurContentAngle - m_StartAngle) > 0.01f) cb.SetMin(m_fCurContentAngle + m_StartAngle);
        if (m_ShowType == ShowType::Normal && m_Direction == Direction::clockwise && !m_Dragging) {
            // The first test brings the start of the content back to the start of the view. The
            // second puts the content's end on the view's end: from start 0, a view of 150 and a
            // content of 390 with no end offset give a target of -240.
            if (cb.min() > vb.min()) m_fTarContentAngle = vb.min() - m_StartAngle;
            else if (cb.max() < vb.max() - m_EndOffsetAngle)
                m_fTarContentAngle = vb.max() - 2 * cb.extents() - m_StartAngle - m_EndOffsetAngle;
        }
    }
    // Close enough and slow enough, the turn lands exactly on the target, so later frames find it
    // unchanged and skip the window pass.
    if (std::abs(m_fVelocity) <= 0.1f && std::abs(m_fTarContentAngle - m_fCurContentAngle) <= 0.1f) {
        m_fCurContentAngle = m_fTarContentAngle;
        UpdateItemPostion();
        return;
    }
    float d = m_fTarContentAngle - m_fCurContentAngle;
    // Reduces the distance to the shorter way round: 350 becomes -10, and -30 wraps to 330 and
    // returns to -30. The clamp absorbs rounding at the ends.
    float r = d - std::floor(d / 360) * 360;
    r = Mathf::Clamp(r, 0.0f, 360.0f);
    if (r > 180) r -= 360;
    m_fCurContentAngle = Mathf::SmoothDamp(m_fCurContentAngle, m_fCurContentAngle + r, m_fVelocity, m_Elasticity,
                                           std::numeric_limits<float>::infinity(), dt);
    UpdateItemPostion();
}

void UIRingWrapContent::OnDestroy() {
    ClearItems();
    ListSupport::Release(onInitializeItemLua);
    ListSupport::Release(onInitializeItemLuaSelf);
}
