/*
 * Callers register their callbacks, then give the number of titles and, for the open one, the
 * number of its sub-items; the list answers by asking the callbacks to fill the objects it shows.
 * Indexes count from 1, and positions run downward from 0 as negative y. Titles and sub-items each
 * have their own pool and their own map from index to live object, while the gap and the scrolled
 * content are shared.
 */
#pragma once
// A vertical list of titles of which at most one is open: the open title's
// sub-items sit right below it and every later title moves down by their
// block. Only items near the viewport exist as objects.
#include <functional>
#include <map>
#include <memory>
#include <vector>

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

class UI_ScrollRectSingleTab : public engine::Behaviour {
public:
    using RenderItemCallBack = std::function<void(engine::GameObject* go, int index, bool is_sub_title)>;

    ~UI_ScrollRectSingleTab() override;

    void SetDataCount(int count);
    void SetSubCount(int data_index, int count);
    void RegisterRenderItemCallBack(RenderItemCallBack func);
    void RegisterRenderItemCallBack(engine::lua::LuaFunction func);
    void RegisterScrollValueChaneCallBack(engine::lua::LuaFunction func);
    void SetLuaSelf(engine::lua::LuaTable self);
    void RefreshView(bool isForceRefresh);
    void RefreshViewTitleView(bool isForceRefresh);
    void RefreshViewSubTitleView(bool isForceRefresh);
    void RefreshContentSize();
    void ClearAllItem();
    float GetVItemPosXByIndex(int index) const;
    float GetSubVItemPosXByIndex(int index) const;
    int GetVItemIndexByPos(float posY, bool is_end) const;
    int GetSubVItemIndexByPos(float posY) const;
    // True means out of view, and a refresh then gives the object back to its pool.
    bool CheckIsOverViewBounds(engine::Vector2 ve2, engine::Vector2 size, float space) const;
    float GetOffSetY() const;
    void ScrollToPos(int index, float offest);

    void Awake() override;
    void OnDestroy() override;

    engine::Ref<engine::GameObject> title_prefab;
    engine::Ref<engine::GameObject> sub_title_prefab;
    // The y part is the gap between rows; x is not read by the layout.
    engine::Vector2 space;

    // Read by tests.
    engine::GameObject* TitleAt(int index) const;
    engine::GameObject* SubItemAt(int index) const;
    size_t titleCount() const { return _dicGo.size(); }
    size_t subItemCount() const { return _subdicGo.size(); }
    engine::Vector2 contentSize() const { return _contentVe2; }
    // True once Awake has found the prefabs and the content; the setters do nothing before that.
    bool ready() const { return _pool != nullptr; }

private:
    // False once an item callback started another refresh, which replaces this one.
    bool RefreshItems(std::map<int, engine::Ref<engine::GameObject>>& dic, ItemPool& pool, int count,
                      engine::Vector2 size, bool sub, bool isForceRefresh);
    float Y(int k) const;
    float SY(int j) const;
    void Place(engine::GameObject* go, float y);
    void CallRenderItemCallBack(engine::GameObject* go, int index, bool is_sub_title);
    void OnScrollValueChanged(engine::Vector2 position);

    RenderItemCallBack _renderItemCallBack;
    engine::lua::LuaTable _luaSelf;
    engine::lua::LuaFunction _luaRenderItemCallBack;
    engine::lua::LuaFunction _luaScrollValueChaneCallBack;
    engine::Ref<engine::ScrollRect> _scrollRect;
    int _itemCount = 0;
    int _subitemCount = 0;
    std::unique_ptr<ItemPool> _pool, _subpool;
    // Taken from the prefabs in Awake, so rows of one kind share one height.
    engine::Vector2 _itemSize, _subitemSize;
    engine::Ref<engine::RectTransform> _contentRect;
    engine::Vector2 _viewSize;
    engine::Vector2 _contentVe2;
    // An entry is made when its row comes near the viewport and erased when it leaves.
    std::map<int, engine::Ref<engine::GameObject>> _dicGo, _subdicGo;
    std::vector<int> remove_lst;
    // Title whose sub-items are shown; 0 or less means none is open.
    int _title_index = 0;
    uint64_t listenerId_ = 0;
    // Grows with each pass and with ClearAllItem; a pass compares it after its callbacks to learn
    // whether it was replaced.
    uint64_t refresh_ = 0;
};
