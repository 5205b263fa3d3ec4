/*
 * Places titles and sub-items by arithmetic and keeps pooled objects for those near the viewport.
 * A change of counts resizes the content and then forces a refresh; a scroll runs the same two
 * passes unforced, which add and take away objects but leave those already in place untouched.
 * Both passes go through RefreshItems, which hands the objects it places to the render callbacks.
 * Those callbacks may call back into the list, so refresh_ counts the passes, and a pass that
 * finds it changed stops.
 */
#include "client/ui/ScrollRect/UI_ScrollRectSingleTab.h"

#include <algorithm>
#include <cmath>

#include "client/ui/ScrollRect/ListSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {
RectTransform* RectOf(GameObject* go) { return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr; }
}  // namespace

// The scroll listener captures this, so it has to be gone before the object is, even without an
// OnDestroy.
UI_ScrollRectSingleTab::~UI_ScrollRectSingleTab() {
    if (engine::ScrollRect* s = _scrollRect.Get()) s->onValueChanged().RemoveListener(listenerId_);
}

void UI_ScrollRectSingleTab::Awake() {
    _scrollRect = GetComponent<engine::ScrollRect>();
    engine::ScrollRect* scroll = _scrollRect.Get();
    if (!scroll) {
        engine::Log::Error("【UI_ScrollRectSingleTab】未识别到ScrollRect组件", this);
        return;
    }
    if (!title_prefab.Get()) {
        engine::Log::Error("【UI_ScrollRectSingleTab】未设置Title Prefab", this);
        return;
    }
    if (!sub_title_prefab.Get()) {
        engine::Log::Error("【UI_ScrollRectSingleTab】未设置SubTitle Prefab", this);
        return;
    }
    if (RectTransform* rt = RectOf(title_prefab.Get())) _itemSize = rt->sizeDelta();
    if (RectTransform* rt = RectOf(sub_title_prefab.Get())) _subitemSize = rt->sizeDelta();
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    _contentRect = dynamic_cast<RectTransform*>(transform()->Find("Viewport/Content"));
    RectTransform* content = _contentRect.Get();
    // Without Viewport/Content no pools are made, so ready() stays false and the setters ignore
    // their calls.
    if (!content) return;
    _pool = std::make_unique<ItemPool>(title_prefab.Get(), content);
    _subpool = std::make_unique<ItemPool>(sub_title_prefab.Get(), content);
    listenerId_ = scroll->onValueChanged().AddListener([this](Vector2 v) { OnScrollValueChanged(v); });
    if (auto* viewport = dynamic_cast<RectTransform*>(transform()->Find("Viewport"))) _viewSize = viewport->sizeDelta();
}

void UI_ScrollRectSingleTab::OnDestroy() {
    if (engine::ScrollRect* s = _scrollRect.Get()) s->onValueChanged().RemoveListener(listenerId_);
    listenerId_ = 0;
    if (_pool) {
        ClearAllItem();
        _pool->Clear();
        _subpool->Clear();
    }
    ListSupport::Release(_luaRenderItemCallBack);
    ListSupport::Release(_luaScrollValueChaneCallBack);
    ListSupport::Release(_luaSelf);
    _renderItemCallBack = nullptr;
}

GameObject* UI_ScrollRectSingleTab::TitleAt(int index) const {
    auto it = _dicGo.find(index);
    return it == _dicGo.end() ? nullptr : it->second.Get();
}
GameObject* UI_ScrollRectSingleTab::SubItemAt(int index) const {
    auto it = _subdicGo.find(index);
    return it == _subdicGo.end() ? nullptr : it->second.Get();
}

void UI_ScrollRectSingleTab::SetDataCount(int count) {
    if (!ready()) return;
    _itemCount = std::max(0, count);
    RefreshContentSize();
    RefreshView(true);
}

void UI_ScrollRectSingleTab::SetSubCount(int data_index, int count) {
    if (!ready()) return;
    _title_index = data_index;
    // An index of 0 or less closes the open title: SetSubCount(0, 5) stores 0 sub-items, which
    // makes GetOffSetY 0 and lets later titles move up again.
    _subitemCount = data_index <= 0 ? 0 : std::max(0, count);
    RefreshContentSize();
    // Forced, since an unforced pass would leave the live titles below at their old places.
    RefreshView(true);
}

void UI_ScrollRectSingleTab::RegisterRenderItemCallBack(RenderItemCallBack func) {
    if (!ready()) return;
    _renderItemCallBack = std::move(func);
}

void UI_ScrollRectSingleTab::RegisterRenderItemCallBack(engine::lua::LuaFunction func) {
    if (!ready()) return;
    // A dead function clears both the Lua and the native callback, while a live one replaces the
    // Lua callback and leaves the native one in use.
    if (!func.IsAlive()) {
        ListSupport::Release(_luaRenderItemCallBack);
        _renderItemCallBack = nullptr;
        return;
    }
    if (!(func == _luaRenderItemCallBack)) ListSupport::Release(_luaRenderItemCallBack);
    _luaRenderItemCallBack = std::move(func);
}

void UI_ScrollRectSingleTab::RegisterScrollValueChaneCallBack(engine::lua::LuaFunction func) {
    if (!ready()) return;
    if (!(func == _luaScrollValueChaneCallBack)) ListSupport::Release(_luaScrollValueChaneCallBack);
    _luaScrollValueChaneCallBack = std::move(func);
}

void UI_ScrollRectSingleTab::SetLuaSelf(engine::lua::LuaTable self) {
    if (!ready()) return;
    if (!(self == _luaSelf)) ListSupport::Release(_luaSelf);
    _luaSelf = std::move(self);
}

float UI_ScrollRectSingleTab::GetOffSetY() const { return (space.y + _subitemSize.y) * float(_subitemCount); }

// Position of title k, counted from 1 and going down from 0. With title height 40, sub-item height
// 20, space.y 10 and two sub-items open under title 1, title 2 is at -50 - 60 = -110.
float UI_ScrollRectSingleTab::Y(int k) const {
    return (_itemSize.y + space.y) * float(1 - k) - (k > _title_index ? GetOffSetY() : 0.0f);
}

// The block starts one title pitch below the open title. With the same sizes and title 1 open,
// sub-items 1 and 2 are at -50 and -80; the second ends at -100, one gap above title 2.
float UI_ScrollRectSingleTab::SY(int j) const {
    const float h = _itemSize.y, s = space.y;
    return (s + _subitemSize.y) * float(1 - j) + (h + s) * float(1 - _title_index) - h - s;
}

float UI_ScrollRectSingleTab::GetVItemPosXByIndex(int index) const { return Y(index); }
float UI_ScrollRectSingleTab::GetSubVItemPosXByIndex(int index) const { return SY(index); }

int UI_ScrollRectSingleTab::GetVItemIndexByPos(float posY, bool) const {
    // A position on a boundary belongs to the earlier title: with a pitch of 50, 50 gives 1 and 51
    // gives 2. Zero or less is raised so that it gives 1, too.
    const float p = posY > 0 ? posY : 0.001f;
    const double q = std::ceil(double(p) / double(_itemSize.y + space.y));
    if (!std::isfinite(q)) return 0;
    return int(std::clamp(q, 0.0, double(_itemCount)));
}

int UI_ScrollRectSingleTab::GetSubVItemIndexByPos(float posY) const {
    const float h = _itemSize.y, s = space.y;
    // Distance from the top of the sub-item block: with title 1 open and a title pitch of 50, posY
    // 90 gives 40, and a sub-item pitch of 30 turns that into index 2.
    const float d = std::abs((h + s) * float(1 - _title_index) - h - s + posY);
    const float p = d <= posY ? d : 0.01f;
    const double q = std::ceil(double(p) / double(s + _subitemSize.y));
    if (!std::isfinite(q)) return 0;
    return int(std::clamp(q, 0.0, double(_subitemCount)));
}

// True when the item is out of view by more than 10 units. With a viewport height of 100 and the
// content at 0, a top edge at -110 still counts as inside and -111 does not.
bool UI_ScrollRectSingleTab::CheckIsOverViewBounds(Vector2 ve2, Vector2 size, float gap) const {
    RectTransform* content = _contentRect.Get();
    const float c = content ? content->anchoredPosition().y : 0;
    return ve2.y + c < -10 - _viewSize.y || ve2.y - size.y - gap + c > 10;
}

void UI_ScrollRectSingleTab::ScrollToPos(int index, float offest) {
    RectTransform* content = _contentRect.Get();
    if (!content) return;
    // The title's position negated, since the content moves up to bring it to the top; a positive
    // offest leaves it that far below the edge. A title at -160 with offest 20 gives 140.
    const float y = (_itemSize.y + space.y) * float(index - 1) + (index > _title_index ? GetOffSetY() : 0.0f) - offest;
    content->SetAnchoredPosition(Vector2(content->anchoredPosition().x, y));
}

void UI_ScrollRectSingleTab::RefreshContentSize() {
    RectTransform* content = _contentRect.Get();
    if (!content) return;
    const int n = _itemCount;
    const float width = content->sizeDelta().x > 0 ? content->sizeDelta().x : _itemSize.x;
    // The gap after the last title is taken off. Three titles of 40 with gap 10 and an open block
    // of 60 give 150 - 10 + 60 = 200.
    const float height = (_itemSize.y + space.y) * float(n) - space.y * float(std::min(1, n)) + GetOffSetY();
    _contentVe2 = Vector2(width, height);
    content->SetSizeDelta(_contentVe2);
}

void UI_ScrollRectSingleTab::RefreshView(bool isForceRefresh) {
    const uint64_t before = refresh_;
    RefreshViewTitleView(isForceRefresh);
    if (refresh_ != before + 1) return;  // a callback refreshed the list meanwhile
    RefreshViewSubTitleView(isForceRefresh);
}

void UI_ScrollRectSingleTab::RefreshViewTitleView(bool isForceRefresh) {
    if (!ready()) return;
    RefreshItems(_dicGo, *_pool, _itemCount, _itemSize, false, isForceRefresh);
}

void UI_ScrollRectSingleTab::RefreshViewSubTitleView(bool isForceRefresh) {
    if (!ready()) return;
    RefreshItems(_subdicGo, *_subpool, _subitemCount, _subitemSize, true, isForceRefresh);
}

bool UI_ScrollRectSingleTab::RefreshItems(std::map<int, engine::Ref<GameObject>>& dic, ItemPool& pool, int count,
                                          Vector2 size, bool sub, bool isForceRefresh) {
    const uint64_t mine = ++refresh_;
    // Keys are collected first because erasing inside the loop over dic would invalidate its
    // iterator.
    remove_lst.clear();
    for (auto& [k, r] : dic)
        if (k > count) remove_lst.push_back(k);
    for (int k : remove_lst) {
        if (GameObject* go = dic[k].Get()) pool.Recovery(go);
        dic.erase(k);
    }
    const float s = space.y;
    for (int k = 1; k <= count; ++k) {
        const float y = sub ? SY(k) : Y(k);
        const bool out = CheckIsOverViewBounds(Vector2(0, y), size, s);
        auto it = dic.find(k);
        if (!out) {
            if (it == dic.end()) {
                GameObject* go = pool.GetPoolGo();
                if (!go) continue;
                // The object is entered and placed before its callback, so a refresh started by
                // that callback finds it instead of taking a second one.
                dic[k] = go;
                Place(go, y);
                CallRenderItemCallBack(go, k, sub);
                // A nested refresh may have erased entries, and count may be out of date, so
                // neither is used again.
                if (refresh_ != mine) return false;
            } else if (isForceRefresh) {
                if (GameObject* go = it->second.Get()) {
                    Place(go, y);
                    CallRenderItemCallBack(go, k, sub);
                    if (refresh_ != mine) return false;
                }
            }
        } else if (it != dic.end()) {
            if (GameObject* go = it->second.Get()) pool.Recovery(go);
            dic.erase(it);
        }
    }
    return true;
}

void UI_ScrollRectSingleTab::Place(GameObject* go, float y) {
    go->transform()->SetParent(_contentRect.Get(), true);
    go->transform()->SetLocalScale(Vector3::one);
    if (RectTransform* rt = RectOf(go)) rt->SetAnchoredPosition(Vector2(0, y));
}

void UI_ScrollRectSingleTab::CallRenderItemCallBack(GameObject* go, int index, bool is_sub_title) {
    // The native delegate first, as the pile-up lists do.
    if (_renderItemCallBack) _renderItemCallBack(go, index, is_sub_title);
    ListSupport::CallLua(_luaRenderItemCallBack, _luaSelf, go, index, is_sub_title);
}

void UI_ScrollRectSingleTab::OnScrollValueChanged(Vector2 position) {
    RefreshViewTitleView(false);
    RefreshViewSubTitleView(false);
    ListSupport::CallLuaWithSelfSlot(_luaScrollValueChaneCallBack, _luaSelf, position);
}

void UI_ScrollRectSingleTab::ClearAllItem() {
    if (!_pool) return;
    // Stops a pass whose callback called this, before it goes on with the emptied maps.
    ++refresh_;
    for (auto& [k, r] : _dicGo)
        if (GameObject* go = r.Get()) _pool->Recovery(go);
    for (auto& [k, r] : _subdicGo)
        if (GameObject* go = r.Get()) _subpool->Recovery(go);
    _dicGo.clear();
    _subdicGo.clear();
}
