#include "client/ui/ScrollRect/UI_ScrollRectPileUpY.h"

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

UI_ScrollRectPileUpY::~UI_ScrollRectPileUpY() {
    if (engine::ScrollRect* s = m_scrollRect.Get()) s->onValueChanged().RemoveListener(listenerId_);
}

void UI_ScrollRectPileUpY::Awake() {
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
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    m_contentRect = dynamic_cast<RectTransform*>(transform()->Find("Viewport/Content"));
    RectTransform* content = m_contentRect.Get();
    if (!content) return;
    m_pool = std::make_unique<ItemPool>(p, content);
    listenerId_ = scroll->onValueChanged().AddListener([this](Vector2 v) { OnScrollValueChanged(v); });
    m_previewContentRect = dynamic_cast<RectTransform*>(transform()->Find("Viewport/ContentPreView"));

    const float V = std::max(0.0f, (m_itemSize.y + space.y) * float(viewCount));
    auto* own = dynamic_cast<RectTransform*>(transform());
    const float width = own ? own->sizeDelta().x : 0;
    if (own) own->SetSizeDelta(Vector2(width, V));
    if (RectTransform* pile = m_previewContentRect.Get()) pile->SetSizeDelta(Vector2(width, V));
    m_viewSize = Vector2(width, V);
    if (isOpenPreviewOffset && own) own->SetSizeDelta(Vector2(width, V + m_itemSize.y));
}

void UI_ScrollRectPileUpY::OnDestroy() {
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

GameObject* UI_ScrollRectPileUpY::ItemAt(int index) const {
    auto it = m_dicGo.find(index);
    return it == m_dicGo.end() ? nullptr : it->second.Get();
}

void UI_ScrollRectPileUpY::SetDataCount(int count) {
    if (!ready()) return;
    m_itemCount = std::max(0, count);
    RefreshContentSize();
    RefreshView(true);
}

void UI_ScrollRectPileUpY::RegisterRenderItemCallBack(RenderItemCallBack func) {
    if (!ready()) return;
    m_renderItemCallBack = std::move(func);
}

void UI_ScrollRectPileUpY::RegisterRenderItemCallBack(engine::lua::LuaFunction func) {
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

void UI_ScrollRectPileUpY::RegisterScrollValueChaneCallBack(engine::lua::LuaFunction func) {
    if (!ready()) return;
    if (!(func == m_luaScrollValueChaneCallBack)) ListSupport::Release(m_luaScrollValueChaneCallBack);
    m_luaScrollValueChaneCallBack = std::move(func);
}

void UI_ScrollRectPileUpY::SetLuaSelf(engine::lua::LuaTable self) {
    if (!ready()) return;
    if (!(self == m_luaSelf)) ListSupport::Release(m_luaSelf);
    m_luaSelf = std::move(self);
}

float UI_ScrollRectPileUpY::GetOverViewOffsetX() const {
    return isOpenPreviewOffset ? std::max(preViewOffsetX, 1.0f) : 0.0f;
}

int UI_ScrollRectPileUpY::GetHItemIndexByPos(float posX) const {
    const float p = posX > 0 ? posX : 0.001f;
    const double q = std::ceil(double(p) / double(m_itemSize.x + space.x));
    if (!std::isfinite(q)) return 0;
    return int(std::clamp(q, 0.0, double(m_itemCount)));
}

float UI_ScrollRectPileUpY::GetHItemPosXByIndex(int index) const { return (m_itemSize.x + space.x) * float(index - 1); }

float UI_ScrollRectPileUpY::GetOverViewOffsetY() const {
    return isOpenPreviewOffset ? std::max(preViewOffsetY, 1.0f) : 0.0f;
}

int UI_ScrollRectPileUpY::GetVItemIndexByPos(float posY) const {
    const float p = posY > 0 ? posY : 0.001f;
    const double q = std::ceil(double(p) / double(m_itemSize.y + space.y));
    if (!std::isfinite(q)) return 0;
    return int(std::clamp(q, 0.0, double(m_itemCount)));
}

float UI_ScrollRectPileUpY::GetVItemPosYByIndex(int index) const { return (m_itemSize.y + space.y) * float(1 - index); }

void UI_ScrollRectPileUpY::RefreshContentSize() {
    RectTransform* content = m_contentRect.Get();
    if (!content) return;
    const int n = m_itemCount;
    const float height = (m_itemSize.y + space.y) * float(n) - space.y * float(std::min(1, n));
    const float width = content->sizeDelta().x > 0 ? content->sizeDelta().x : m_itemSize.x;
    m_contentVec2 = Vector2(width, height);
    content->SetSizeDelta(m_contentVec2);
}

void UI_ScrollRectPileUpY::RefreshView(bool isForceRefresh) {
    RectTransform* content = m_contentRect.Get();
    if (!content || !m_pool) return;
    const float y = content->anchoredPosition().y;
    const float OY = GetOverViewOffsetY();
    int start = GetVItemIndexByPos(std::abs(std::min(0.001f, -y)));
    const int end = GetVItemIndexByPos(y + m_viewSize.y + OY);
    if (m_itemCount > 0) {
        if (!isSymmetry) {
            if (y > space.y) ++start;
        } else if (std::abs(std::min(0.001f, -y) + (m_itemSize.y + space.y) * float(1 - start)) > OY) {
            ++start;
        }
    }
    RangeUpdate(start, end, isForceRefresh);
}

void UI_ScrollRectPileUpY::ReleaseItem(int k) {
    auto it = m_dicGo.find(k);
    if (it == m_dicGo.end()) return;
    if (GameObject* go = it->second.Get()) m_pool->Recovery(go);
    m_dicGo.erase(it);
}

void UI_ScrollRectPileUpY::RangeUpdate(int S, int E, bool isForceRefresh) {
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
    }
    RenderPreViewItem(preViewCount, isForceRefresh);
}

void UI_ScrollRectPileUpY::SetItemGoPosByIndex(GameObject* go, int k) {
    go->transform()->SetParent(m_contentRect.Get(), true);
    go->transform()->SetLocalScale(Vector3::one);
    if (RectTransform* rt = RectOf(go)) rt->SetAnchoredPosition(Vector2(0, (m_itemSize.y + space.y) * float(1 - k)));
}

void UI_ScrollRectPileUpY::RenderPreViewItem(int previewCount, bool isForceRefresh) {
    RectTransform* pile = m_previewContentRect.Get();
    if (!pile || !m_pool) return;
    m_previewDic.clear();
    const float OY = GetOverViewOffsetY();
    auto place = [&](int key, int depth, Vector2 pos) {
        GameObject* go = ItemAt(key);
        bool render = isForceRefresh;
        if (!go) {
            go = m_pool->GetPoolGo();
            if (!go) return;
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
    };
    const int trailing = std::min(previewCount, std::max(0, m_itemCount - m_curEndIndex));
    for (int i = 1; i <= trailing; ++i) {
        Vector2 pos(preViewOffsetX * float(isIncreasing ? i : 1), -pile->sizeDelta().y - preViewSpace * float(i - 1) - OY);
        place(m_curEndIndex + i, i - 1, pos);
    }
    const int leading = std::min(previewCount, std::max(0, m_curStartIndex - 1));
    for (int c = 0; c < leading; ++c) {
        Vector2 pos(preViewOffsetX * float(isIncreasing ? c + 1 : 1),
                    preViewSpace * float(c) - pile->anchoredPosition().y - (isSymmetry ? OY : 0));
        place(m_curStartIndex - 1 - c, c, pos);
    }
}

void UI_ScrollRectPileUpY::CallRenderItemCallBack(GameObject* go, int index, bool isPreview) {
    if (m_renderItemCallBack) m_renderItemCallBack(go, index, isPreview);
    ListSupport::CallLua(m_luaRenderItemCallBack, m_luaSelf, go, index, isPreview);
}

void UI_ScrollRectPileUpY::OnScrollValueChanged(Vector2 position) {
    RefreshView(false);
    ListSupport::CallLuaWithSelfSlot(m_luaScrollValueChaneCallBack, m_luaSelf, position);
}

void UI_ScrollRectPileUpY::ClearAllItem() {
    if (!m_pool) return;
    for (auto& [k, r] : m_dicGo)
        if (GameObject* go = r.Get()) m_pool->Recovery(go);
    m_dicGo.clear();
}
