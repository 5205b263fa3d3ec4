#include "client/ui/ScrollRect/UI_ScrollRectPileUpY.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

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

void UI_ScrollRectPileUpY::SetItemGoPosByIndex(GameObject* go, int k) {
    go->transform()->SetParent(m_contentRect.Get(), true);
    go->transform()->SetLocalScale(Vector3::one);
    if (RectTransform* rt = RectOf(go)) rt->SetAnchoredPosition(Vector2(0, (m_itemSize.y + space.y) * float(1 - k)));
}

Vector2 UI_ScrollRectPileUpY::PreViewPos(const RectTransform& pile, int n, bool trailing) const {
    const float OY = GetOverViewOffsetY();
    const float x = preViewOffsetX * float(isIncreasing ? n : 1);
    if (trailing) return Vector2(x, -pile.sizeDelta().y - preViewSpace * float(n - 1) - OY);
    return Vector2(x, preViewSpace * float(n - 1) - pile.anchoredPosition().y - (isSymmetry ? OY : 0));
}
