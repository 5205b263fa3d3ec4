#pragma once
// A horizontal list of fixed-size items: a window of `viewCount` items
// scrolls in the content while up to `preViewCount` items beyond each end
// are piled up, shifted, shrunk and drawn behind, on a fixed layer.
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

class UI_ScrollRectPileUp : public engine::Behaviour {
public:
    using RenderItemCallBack = std::function<void(engine::GameObject* go, int index, bool isPreview)>;

    ~UI_ScrollRectPileUp() override;

    void SetDataCount(int count);
    void RegisterRenderItemCallBack(RenderItemCallBack func);
    void RegisterRenderItemCallBack(engine::lua::LuaFunction func);
    void RegisterScrollValueChaneCallBack(engine::lua::LuaFunction func);
    void SetLuaSelf(engine::lua::LuaTable self);
    void RefreshView(bool isForceRefresh);
    void RefreshContentSize();
    void RenderPreViewItem(int previewCount, bool isForceRefresh);
    void ClearAllItem();
    int GetHItemIndexByPos(float posX) const;
    float GetHItemPosXByIndex(int index) const;
    float GetOverViewOffsetX() const;
    bool CheckIsPreViewItemByIndex(int index) const { return _previewDic.count(index) != 0; }

    void Awake() override;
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
    int itemCount() const { return _itemCount; }
    int curStartIndex() const { return _curStartIndex; }
    int curEndIndex() const { return _curEndIndex; }
    engine::GameObject* ItemAt(int index) const;
    engine::Vector2 contentSize() const { return _contentVe2; }
    bool ready() const { return _pool != nullptr && _contentRect.Get() != nullptr; }

private:
    void RangeUpdate(int S, int E, bool isForceRefresh);
    void ReleaseItem(int k);
    void SetItemGoPosByIndex(engine::GameObject* go, int k);
    void CallRenderItemCallBack(engine::GameObject* go, int index, bool isPreview);
    void OnScrollValueChanged(engine::Vector2 position);

    RenderItemCallBack _renderItemCallBack;
    engine::lua::LuaTable _luaSelf;
    engine::lua::LuaFunction _luaRenderItemCallBack;
    engine::lua::LuaFunction _luaScrollValueChaneCallBack;
    engine::Ref<engine::ScrollRect> _scrollRect;
    int _itemCount = 0;
    std::unique_ptr<ItemPool> _pool;
    engine::Vector2 _itemSize;
    engine::Ref<engine::RectTransform> _contentRect;
    engine::Ref<engine::RectTransform> _previewContentRect;
    engine::Vector2 _viewSize;
    engine::Vector2 _contentVe2;
    std::map<int, engine::Ref<engine::GameObject>> _dicGo;
    std::map<int, bool> _previewDic;
    int _curStartIndex = 0, _curEndIndex = 0;
    uint64_t listenerId_ = 0;
};
