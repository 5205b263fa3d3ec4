#include "client/ui/ScrollRect/UI_ScrollRectPileUp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

void UI_ScrollRectPileUp::RefreshContentSize() {
    RectTransform* content = m_contentRect.Get();
    if (!content) return;
    const int n = m_itemCount;
    const float width = (m_itemSize.x + space.x) * float(n) - space.x * float(std::min(1, n));
    const float height = content->sizeDelta().y > 0 ? content->sizeDelta().y : m_itemSize.y;
    m_contentVec2 = Vector2(width, height);
    content->SetSizeDelta(m_contentVec2);
}

void UI_ScrollRectPileUp::RefreshView(bool isForceRefresh) {
    RectTransform* content = m_contentRect.Get();
    if (!content || !m_pool) return;
    const float x = content->anchoredPosition().x;
    const float OX = GetOverViewOffsetX();
    int start = GetHItemIndexByPos(std::abs(std::min(0.001f, x)));
    const int end = GetHItemIndexByPos(m_viewSize.x - x + OX);
    if (m_itemCount > 0) {
        if (!isSymmetry) {
            if (x < -space.x) ++start;
        } else if (std::abs(std::min(0.001f, x) + (m_itemSize.x + space.x) * float(start - 1)) > OX) {
            ++start;
        }
    }
    RangeUpdate(start, end, isForceRefresh);
}

void UI_ScrollRectPileUp::SetItemGoPosByIndex(GameObject* go, int k) {
    go->transform()->SetParent(m_contentRect.Get(), true);
    go->transform()->SetLocalScale(Vector3::one);
    if (RectTransform* rt = RectOf(go)) rt->SetAnchoredPosition(Vector2((m_itemSize.x + space.x) * float(k - 1), 0));
}

Vector2 UI_ScrollRectPileUp::PreViewPos(const RectTransform& pile, int n, bool trailing) const {
    const float OX = GetOverViewOffsetX();
    const float y = preViewOffsetY * float(isIncreasing ? n : 1);
    if (trailing) return Vector2(pile.sizeDelta().x + preViewSpace * float(n - 1) + OX, y);
    return Vector2(pile.anchoredPosition().x - preViewSpace * float(n - 1) - (isSymmetry ? OX : 0), y);
}
