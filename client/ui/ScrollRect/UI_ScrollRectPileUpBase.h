#pragma once
// What the horizontal and the vertical pile-up lists share: a window of
// `viewCount` fixed-size items scrolls in the content while up to
// `preViewCount` items beyond each end are piled up, shifted, shrunk and drawn
// behind, on a fixed layer. The two differ only in the axis they lay out on.
#include <functional>
#include <map>
#include <memory>

#include "client/ui/ItemPool.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"
#include "engine/math/Vector2.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

class UI_ScrollRectPileUpBase : public engine::Behaviour {
public:
    using RenderItemCallBack = std::function<void(engine::GameObject* go, int index, bool isPreview)>;

    ~UI_ScrollRectPileUpBase() override;

    void SetDataCount(int count);
    void RegisterRenderItemCallBack(RenderItemCallBack func);
    void RegisterRenderItemCallBack(engine::lua::LuaFunction func);
    void RegisterScrollValueChaneCallBack(engine::lua::LuaFunction func);
    void SetLuaSelf(engine::lua::LuaTable self);
    virtual void RefreshView(bool isForceRefresh) = 0;
    virtual void RefreshContentSize() = 0;
    void RenderPreViewItem(int previewCount, bool isForceRefresh);
    void ClearAllItem();
    int GetHItemIndexByPos(float posX) const;
    float GetHItemPosXByIndex(int index) const;
    float GetOverViewOffsetX() const;
    bool CheckIsPreViewItemByIndex(int index) const { return m_previewDic.count(index) != 0; }

    void OnDestroy() override;

    engine::Ref<engine::GameObject> prefab;
    int viewCount = 6;
    engine::Vector2 space;
    int preViewCount = 3;
    float preViewScale = 0;
    float preViewOffsetY = -10;
    float preViewSpace = 10;
    float preViewOffsetX = 90;
    bool isOpenPreviewOffset = false;
    bool isSymmetry = false;
    bool isIncreasing = false;

    // Read by tests and the binding.
    int itemCount() const { return m_itemCount; }
    int curStartIndex() const { return m_curStartIndex; }
    int curEndIndex() const { return m_curEndIndex; }
    engine::GameObject* ItemAt(int index) const;
    engine::Vector2 contentSize() const { return m_contentVec2; }
    bool ready() const { return m_pool != nullptr && m_contentRect.Get() != nullptr; }

protected:
    // Awake for a list along `axis` (0 across, 1 down): finds the scroll view, the item template and both contents,
    // and sizes the view to `viewCount` items.
    void SetUp(int axis);
    void RangeUpdate(int S, int E, bool isForceRefresh);
    virtual void SetItemGoPosByIndex(engine::GameObject* go, int k) = 0;
    // Where the n-th piled item (from 1) past the window's end (`trailing`) or before its start goes in the pile.
    virtual engine::Vector2 PreViewPos(const engine::RectTransform& pile, int n, bool trailing) const = 0;
    static engine::RectTransform* RectOf(engine::GameObject* go);

    std::map<int, engine::Ref<engine::GameObject>> m_dicGo;
    std::unique_ptr<ItemPool> m_pool;
    engine::Ref<engine::RectTransform> m_contentRect;
    engine::Ref<engine::RectTransform> m_previewContentRect;
    engine::Vector2 m_itemSize;
    engine::Vector2 m_viewSize;
    engine::Vector2 m_contentVec2;
    int m_itemCount = 0;

private:
    void ReleaseItem(int k);
    void CallRenderItemCallBack(engine::GameObject* go, int index, bool isPreview);
    void OnScrollValueChanged(engine::Vector2 position);

    RenderItemCallBack m_renderItemCallBack;
    engine::lua::LuaTable m_luaSelf;
    engine::lua::LuaFunction m_luaRenderItemCallBack;
    engine::lua::LuaFunction m_luaScrollValueChaneCallBack;
    engine::Ref<engine::ScrollRect> m_scrollRect;
    std::map<int, bool> m_previewDic;
    int m_curStartIndex = 0, m_curEndIndex = 0;
    uint64_t listenerId_ = 0;
    // Bumped by every refresh: one started from an item callback replaces the
    // one in progress, which stops at once.
    uint64_t refresh_ = 0;
};
