#include "client/ui/ScrollRect/UI_ScrollRectPileUpBase.h"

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

RectTransform* UI_ScrollRectPileUpBase::RectOf(GameObject* go) {
    return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
}

void UI_ScrollRectPileUpBase::SetUp(int axis) {
    m_scrollRect = GetComponent<engine::ScrollRect>();
    engine::ScrollRect* scroll = m_scrollRect.Get();
    if (!scroll) {
        engine::Log::Error("【UI_ScrollRectPileUp】未识别到ScrollRect组件", this);
        return;
    }
    GameObject* p = prefab.Get();
    if (!p) {
        engine::Log::Error("【UI_ScrollRectPileUp】未设置Item Prefab", this);
        return;
    }
    if (RectTransform* rt = RectOf(p)) m_itemSize = rt->sizeDelta();
    scroll->SetHorizontal(axis == 0);
    scroll->SetVertical(axis == 1);
    m_contentRect = dynamic_cast<RectTransform*>(transform()->Find("Viewport/Content"));
    RectTransform* content = m_contentRect.Get();
    if (!content) return;
    m_pool = std::make_unique<ItemPool>(p, content);
    listenerId_ = scroll->onValueChanged().AddListener([this](Vector2 v) { OnScrollValueChanged(v); });
    m_previewContentRect = dynamic_cast<RectTransform*>(transform()->Find("Viewport/ContentPreView"));

    // The view holds `viewCount` items along the axis and keeps its own size across it.
    auto* own = dynamic_cast<RectTransform*>(transform());
    Vector2 view = own ? own->sizeDelta() : Vector2();
    view[axis] = std::max(0.0f, (m_itemSize[axis] + space[axis]) * float(viewCount));
    if (own) own->SetSizeDelta(view);
    if (RectTransform* pile = m_previewContentRect.Get()) pile->SetSizeDelta(view);
    m_viewSize = view;
    if (isOpenPreviewOffset && own) {
        view[axis] += m_itemSize[axis];
        own->SetSizeDelta(view);
    }
}

UI_ScrollRectPileUpBase::~UI_ScrollRectPileUpBase() {
    if (engine::ScrollRect* s = m_scrollRect.Get()) s->onValueChanged().RemoveListener(listenerId_);
}

void UI_ScrollRectPileUpBase::OnDestroy() {
    if (engine::ScrollRect* s = m_scrollRect.Get()) s->onValueChanged().RemoveListener(listenerId_);
    listenerId_ = 0;
    if (m_pool) {
        ClearAllItem();
        m_pool->Clear();
    }
    ListSupport::Release(m_luaRenderItemCallBack);
    ListSupport::Release(m_luaScrollValueChaneCallBack);
    ListSupport::Release(m_luaSelf);
    m_renderItemCallBack = nullptr;
}

GameObject* UI_ScrollRectPileUpBase::ItemAt(int index) const {
    auto it = m_dicGo.find(index);
    return it == m_dicGo.end() ? nullptr : it->second.Get();
}

void UI_ScrollRectPileUpBase::SetDataCount(int count) {
    if (!ready()) return;
    m_itemCount = std::max(0, count);
    RefreshContentSize();
    RefreshView(true);
}

void UI_ScrollRectPileUpBase::RegisterRenderItemCallBack(RenderItemCallBack func) {
    if (!ready()) return;
    m_renderItemCallBack = std::move(func);
}

void UI_ScrollRectPileUpBase::RegisterRenderItemCallBack(engine::lua::LuaFunction func) {
    if (!ready()) return;
    if (!func.IsAlive()) {
        // Off: no Lua function and no delegate.
        ListSupport::Release(m_luaRenderItemCallBack);
        m_renderItemCallBack = nullptr;
        return;
    }
    if (!(func == m_luaRenderItemCallBack)) ListSupport::Release(m_luaRenderItemCallBack);
    m_luaRenderItemCallBack = std::move(func);
}

void UI_ScrollRectPileUpBase::RegisterScrollValueChaneCallBack(engine::lua::LuaFunction func) {
    if (!ready()) return;
    if (!(func == m_luaScrollValueChaneCallBack)) ListSupport::Release(m_luaScrollValueChaneCallBack);
    m_luaScrollValueChaneCallBack = std::move(func);
}

void UI_ScrollRectPileUpBase::SetLuaSelf(engine::lua::LuaTable self) {
    if (!ready()) return;
    if (!(self == m_luaSelf)) ListSupport::Release(m_luaSelf);
    m_luaSelf = std::move(self);
}

float UI_ScrollRectPileUpBase::GetOverViewOffsetX() const {
    return isOpenPreviewOffset ? std::max(preViewOffsetX, 1.0f) : 0.0f;
}

int UI_ScrollRectPileUpBase::GetHItemIndexByPos(float posX) const {
    const float p = posX > 0 ? posX : 0.001f;
    const double q = std::ceil(double(p) / double(m_itemSize.x + space.x));
    if (!std::isfinite(q)) return 0;
    return int(std::clamp(q, 0.0, double(m_itemCount)));
}

float UI_ScrollRectPileUpBase::GetHItemPosXByIndex(int index) const { return (m_itemSize.x + space.x) * float(index - 1); }

void UI_ScrollRectPileUpBase::ReleaseItem(int k) {
    auto it = m_dicGo.find(k);
    if (it == m_dicGo.end()) return;
    if (GameObject* go = it->second.Get()) m_pool->Recovery(go);
    m_dicGo.erase(it);
}

void UI_ScrollRectPileUpBase::RangeUpdate(int S, int E, bool isForceRefresh) {
    const uint64_t mine = ++refresh_;
    const int S0 = m_curStartIndex, E0 = m_curEndIndex, n = m_itemCount;
    for (int k = S0; k <= E0; ++k)
        if (m_dicGo.count(k) && (k < S || k > E)) ReleaseItem(k);
    for (int k = std::max(0, S0 - preViewCount); k <= S0 - 1; ++k)
        if (m_dicGo.count(k) && (k > S || k < std::max(0, S - preViewCount))) ReleaseItem(k);
    for (int k = E0 + 1; k <= E0 + preViewCount; ++k)
        if (m_dicGo.count(k) && (k < E + 1 || k > std::min(n, E + preViewCount))) ReleaseItem(k);
    m_curStartIndex = S;
    m_curEndIndex = E;
    // A count lowered while scrolled past the new end leaves keys above it
    // that no step gives back; they go here.
    while (!m_dicGo.empty() && m_dicGo.rbegin()->first > n) ReleaseItem(m_dicGo.rbegin()->first);
    for (int k = S; k <= E; ++k) {
        auto it = m_dicGo.find(k);
        if (it != m_dicGo.end()) {
            GameObject* go = it->second.Get();
            const bool fromPile = m_previewDic.count(k) != 0;
            if (!go) continue;
            if (fromPile) SetItemGoPosByIndex(go, k);
            if (isForceRefresh || fromPile) CallRenderItemCallBack(go, k, false);
        } else if (k > 0) {
            GameObject* go = m_pool->GetPoolGo();
            if (!go) continue;
            m_dicGo[k] = go;
            SetItemGoPosByIndex(go, k);
            CallRenderItemCallBack(go, k, false);
        }
        if (refresh_ != mine || !m_pool) return;
    }
    RenderPreViewItem(preViewCount, isForceRefresh);
}

void UI_ScrollRectPileUpBase::RenderPreViewItem(int previewCount, bool isForceRefresh) {
    RectTransform* pile = m_previewContentRect.Get();
    if (!pile || !m_pool) return;
    const uint64_t mine = ++refresh_;
    m_previewDic.clear();
    // False once an item callback started another refresh.
    auto place = [&](int key, int depth, Vector2 pos) {
        GameObject* go = ItemAt(key);
        bool render = isForceRefresh;
        if (!go) {
            go = m_pool->GetPoolGo();
            if (!go) return true;
            m_dicGo[key] = go;
            render = true;
        }
        go->transform()->SetParent(pile, true);
        if (RectTransform* rt = RectOf(go)) rt->SetAnchoredPosition(pos);
        const float scale = 1 - preViewScale * float(depth);
        go->transform()->SetLocalScale(Vector3(scale, scale, scale));
        go->transform()->SetAsFirstSibling();
        m_previewDic[key] = true;
        if (render) CallRenderItemCallBack(go, key, true);
        return refresh_ == mine && m_pool != nullptr;
    };
    const int end = m_curEndIndex, start = m_curStartIndex;
    const int trailing = std::min(previewCount, std::max(0, m_itemCount - end));
    for (int i = 1; i <= trailing; ++i)
        if (!place(end + i, i - 1, PreViewPos(*pile, i, true))) return;
    const int leading = std::min(previewCount, std::max(0, start - 1));
    for (int c = 0; c < leading; ++c)
        if (!place(start - 1 - c, c, PreViewPos(*pile, c + 1, false))) return;
}

void UI_ScrollRectPileUpBase::CallRenderItemCallBack(GameObject* go, int index, bool isPreview) {
    if (m_renderItemCallBack) m_renderItemCallBack(go, index, isPreview);
    ListSupport::CallLua(m_luaRenderItemCallBack, m_luaSelf, go, index, isPreview);
}

void UI_ScrollRectPileUpBase::OnScrollValueChanged(Vector2 position) {
    RefreshView(false);
    ListSupport::CallLuaWithSelfSlot(m_luaScrollValueChaneCallBack, m_luaSelf, position);
}

void UI_ScrollRectPileUpBase::ClearAllItem() {
    if (!m_pool) return;
    ++refresh_;
    // Taken out first: deactivating an item runs its own callbacks.
    auto items = std::move(m_dicGo);
    m_dicGo.clear();
    for (auto& [k, r] : items)
        if (GameObject* go = r.Get())
            if (m_pool) m_pool->Recovery(go);
}
