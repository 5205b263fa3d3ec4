#include "client/ui/ScrollRect/UI_ScrollRectPileUp.h"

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

UI_ScrollRectPileUp::~UI_ScrollRectPileUp() {
    if (engine::ScrollRect* s = _scrollRect.Get()) s->onValueChanged().RemoveListener(listenerId_);
}

void UI_ScrollRectPileUp::Awake() {
    _scrollRect = GetComponent<engine::ScrollRect>();
    engine::ScrollRect* scroll = _scrollRect.Get();
    if (!scroll) {
        engine::Log::Error("【UI_ScrollRectPileUp】未识别到ScrollRect组件", this);
        return;
    }
    GameObject* p = prefab.Get();
    if (!p) {
        engine::Log::Error("【UI_ScrollRectPileUp】未设置Item Prefab", this);
        return;
    }
    if (RectTransform* rt = RectOf(p)) _itemSize = rt->sizeDelta();
    scroll->SetHorizontal(true);
    scroll->SetVertical(false);
    _contentRect = dynamic_cast<RectTransform*>(transform()->Find("Viewport/Content"));
    RectTransform* content = _contentRect.Get();
    if (!content) return;
    _pool = std::make_unique<ItemPool>(p, content);
    listenerId_ = scroll->onValueChanged().AddListener([this](Vector2 v) { OnScrollValueChanged(v); });
    _previewContentRect = dynamic_cast<RectTransform*>(transform()->Find("Viewport/ContentPreView"));

    const float W = std::max(0.0f, (_itemSize.x + space.x) * float(viewCount));
    auto* own = dynamic_cast<RectTransform*>(transform());
    const float H = own ? own->sizeDelta().y : 0;
    if (own) own->SetSizeDelta(Vector2(W, H));
    if (RectTransform* pile = _previewContentRect.Get()) pile->SetSizeDelta(Vector2(W, H));
    _viewSize = Vector2(W, H);
    if (isOpenPreviewOffset && own) own->SetSizeDelta(Vector2(W + _itemSize.x, H));
}

void UI_ScrollRectPileUp::OnDestroy() {
    if (engine::ScrollRect* s = _scrollRect.Get()) s->onValueChanged().RemoveListener(listenerId_);
    listenerId_ = 0;
    if (_pool) {
        ClearAllItem();
        _pool->Clear();
    }
    ListSupport::Release(_luaRenderItemCallBack);
    ListSupport::Release(_luaScrollValueChaneCallBack);
    ListSupport::Release(_luaSelf);
    _renderItemCallBack = nullptr;
}

GameObject* UI_ScrollRectPileUp::ItemAt(int index) const {
    auto it = _dicGo.find(index);
    return it == _dicGo.end() ? nullptr : it->second.Get();
}

void UI_ScrollRectPileUp::SetDataCount(int count) {
    if (!ready()) return;
    _itemCount = std::max(0, count);
    RefreshContentSize();
    RefreshView(true);
}

void UI_ScrollRectPileUp::RegisterRenderItemCallBack(RenderItemCallBack func) {
    if (!ready()) return;
    _renderItemCallBack = std::move(func);
}

void UI_ScrollRectPileUp::RegisterRenderItemCallBack(engine::lua::LuaFunction func) {
    if (!ready()) return;
    if (!func.IsAlive()) {
        // Off: no Lua function and no delegate.
        ListSupport::Release(_luaRenderItemCallBack);
        _renderItemCallBack = nullptr;
        return;
    }
    if (!(func == _luaRenderItemCallBack)) ListSupport::Release(_luaRenderItemCallBack);
    _luaRenderItemCallBack = std::move(func);
}

void UI_ScrollRectPileUp::RegisterScrollValueChaneCallBack(engine::lua::LuaFunction func) {
    if (!ready()) return;
    if (!(func == _luaScrollValueChaneCallBack)) ListSupport::Release(_luaScrollValueChaneCallBack);
    _luaScrollValueChaneCallBack = std::move(func);
}

void UI_ScrollRectPileUp::SetLuaSelf(engine::lua::LuaTable self) {
    if (!ready()) return;
    if (!(self == _luaSelf)) ListSupport::Release(_luaSelf);
    _luaSelf = std::move(self);
}

float UI_ScrollRectPileUp::GetOverViewOffsetX() const {
    return isOpenPreviewOffset ? std::max(preViewOffsetX, 1.0f) : 0.0f;
}

int UI_ScrollRectPileUp::GetHItemIndexByPos(float posX) const {
    const float p = posX > 0 ? posX : 0.001f;
    const double q = std::ceil(double(p) / double(_itemSize.x + space.x));
    if (!std::isfinite(q)) return 0;
    return int(std::clamp(q, 0.0, double(_itemCount)));
}

float UI_ScrollRectPileUp::GetHItemPosXByIndex(int index) const { return (_itemSize.x + space.x) * float(index - 1); }

void UI_ScrollRectPileUp::RefreshContentSize() {
    RectTransform* content = _contentRect.Get();
    if (!content) return;
    const int n = _itemCount;
    const float width = (_itemSize.x + space.x) * float(n) - space.x * float(std::min(1, n));
    const float height = content->sizeDelta().y > 0 ? content->sizeDelta().y : _itemSize.y;
    _contentVe2 = Vector2(width, height);
    content->SetSizeDelta(_contentVe2);
}

void UI_ScrollRectPileUp::RefreshView(bool isForceRefresh) {
    RectTransform* content = _contentRect.Get();
    if (!content || !_pool) return;
    const float x = content->anchoredPosition().x;
    const float OX = GetOverViewOffsetX();
    int start = GetHItemIndexByPos(std::abs(std::min(0.001f, x)));
    const int end = GetHItemIndexByPos(_viewSize.x - x + OX);
    if (_itemCount > 0) {
        if (!isSymmetry) {
            if (x < -space.x) ++start;
        } else if (std::abs(std::min(0.001f, x) + (_itemSize.x + space.x) * float(start - 1)) > OX) {
            ++start;
        }
    }
    RangeUpdate(start, end, isForceRefresh);
}

void UI_ScrollRectPileUp::ReleaseItem(int k) {
    auto it = _dicGo.find(k);
    if (it == _dicGo.end()) return;
    if (GameObject* go = it->second.Get()) _pool->Recovery(go);
    _dicGo.erase(it);
}

void UI_ScrollRectPileUp::RangeUpdate(int S, int E, bool isForceRefresh) {
    const int S0 = _curStartIndex, E0 = _curEndIndex, n = _itemCount;
    for (int k = S0; k <= E0; ++k)
        if (_dicGo.count(k) && (k < S || k > E)) ReleaseItem(k);
    for (int k = std::max(0, S0 - preViewCount); k <= S0 - 1; ++k)
        if (_dicGo.count(k) && (k > S || k < std::max(0, S - preViewCount))) ReleaseItem(k);
    for (int k = E0 + 1; k <= E0 + preViewCount; ++k)
        if (_dicGo.count(k) && (k < E + 1 || k > std::min(n, E + preViewCount))) ReleaseItem(k);
    _curStartIndex = S;
    _curEndIndex = E;
    // A count lowered while scrolled past the new end leaves keys above it
    // that no step gives back; they go here.
    while (!_dicGo.empty() && _dicGo.rbegin()->first > n) ReleaseItem(_dicGo.rbegin()->first);
    for (int k = S; k <= E; ++k) {
        auto it = _dicGo.find(k);
        if (it != _dicGo.end()) {
            GameObject* go = it->second.Get();
            const bool fromPile = _previewDic.count(k) != 0;
            if (!go) continue;
            if (fromPile) SetItemGoPosByIndex(go, k);
            if (isForceRefresh || fromPile) CallRenderItemCallBack(go, k, false);
        } else if (k > 0) {
            GameObject* go = _pool->GetPoolGo();
            if (!go) continue;
            _dicGo[k] = go;
            SetItemGoPosByIndex(go, k);
            CallRenderItemCallBack(go, k, false);
        }
    }
    RenderPreViewItem(preViewCount, isForceRefresh);
}

void UI_ScrollRectPileUp::SetItemGoPosByIndex(GameObject* go, int k) {
    go->transform()->SetParent(_contentRect.Get(), true);
    go->transform()->SetLocalScale(Vector3::one);
    if (RectTransform* rt = RectOf(go)) rt->SetAnchoredPosition(Vector2((_itemSize.x + space.x) * float(k - 1), 0));
}

void UI_ScrollRectPileUp::RenderPreViewItem(int previewCount, bool isForceRefresh) {
    RectTransform* pile = _previewContentRect.Get();
    if (!pile || !_pool) return;
    _previewDic.clear();
    const float OX = GetOverViewOffsetX();
    auto place = [&](int key, int depth, Vector2 pos) {
        GameObject* go = ItemAt(key);
        bool render = isForceRefresh;
        if (!go) {
            go = _pool->GetPoolGo();
            if (!go) return;
            _dicGo[key] = go;
            render = true;
        }
        go->transform()->SetParent(pile, true);
        if (RectTransform* rt = RectOf(go)) rt->SetAnchoredPosition(pos);
        const float scale = 1 - preViewScale * float(depth);
        go->transform()->SetLocalScale(Vector3(scale, scale, scale));
        go->transform()->SetAsFirstSibling();
        _previewDic[key] = true;
        if (render) CallRenderItemCallBack(go, key, true);
    };
    const int trailing = std::min(previewCount, std::max(0, _itemCount - _curEndIndex));
    for (int i = 1; i <= trailing; ++i) {
        Vector2 pos(pile->sizeDelta().x + preViewSpace * float(i - 1) + OX, preViewOffsetY * float(isIncreasing ? i : 1));
        place(_curEndIndex + i, i - 1, pos);
    }
    const int leading = std::min(previewCount, std::max(0, _curStartIndex - 1));
    for (int c = 0; c < leading; ++c) {
        Vector2 pos(pile->anchoredPosition().x - preViewSpace * float(c) - (isSymmetry ? OX : 0),
                    preViewOffsetY * float(isIncreasing ? c + 1 : 1));
        place(_curStartIndex - 1 - c, c, pos);
    }
}

void UI_ScrollRectPileUp::CallRenderItemCallBack(GameObject* go, int index, bool isPreview) {
    if (_renderItemCallBack) _renderItemCallBack(go, index, isPreview);
    ListSupport::CallLua(_luaRenderItemCallBack, _luaSelf, go, index, isPreview);
}

void UI_ScrollRectPileUp::OnScrollValueChanged(Vector2 position) {
    RefreshView(false);
    ListSupport::CallLuaWithSelfSlot(_luaScrollValueChaneCallBack, _luaSelf, position);
}

void UI_ScrollRectPileUp::ClearAllItem() {
    if (!_pool) return;
    for (auto& [k, r] : _dicGo)
        if (GameObject* go = r.Get()) _pool->Recovery(go);
    _dicGo.clear();
}
