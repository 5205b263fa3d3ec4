#pragma once
// A vertical recycling list of collapsible groups: a header record followed by
// its item records per group. Records within the view range get an object
// from the pool of their template, the others give theirs back at once; the
// header of an open group can stay pinned at the top edge while its items
// scroll under it, until the group's end pushes it out.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/content/resource/Pool/PoolCtrl.h"
#include "client/ui/ScrollRect/ListPool.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

class UIGroupWarpContent : public engine::Behaviour {
public:
    enum class LerpType { Horizontal = 0, Vertical = 1, Grid = 2 };
    using OnInitializeItem = std::function<void(engine::GameObject* go, std::string prefabName, int dataIndex, bool isOpen)>;
    using OnStopFun = std::function<void()>;
    using OnStartDragFun = std::function<void()>;

    class GroupWarpItemData {
    public:
        GroupWarpItemData(std::string name, float height) : Name_(Intern(std::move(name))), Height_(height), BoundY_(height) {}
        // Toggles the open flag; a header's extent follows its children.
        void Trigger(float space = 0);

        int Index = 0;
        engine::Ref<KrelGame::Resource::PoolCtrl> ItemPoolCtrl;
        // Headers only, from the first count applied on.
        std::unique_ptr<std::vector<GroupWarpItemData>> ChildItemList;
        bool IsOpen = false;
        const std::string& Name() const { return *Name_; }
        float Height() const { return Height_; }
        float BoundY() const { return BoundY_; }

    private:
        friend class UIGroupWarpContent;
        // Records share their few template names: a record stays small, so a pass over
        // thousands of them stays in the cache.
        static const std::string* Intern(std::string name);
        const std::string* Name_;
        float Height_ = 0;
        float BoundY_ = 0;
        // Headers: the sum of the children's heights, whether none is negative, and how many
        // of them hold an object.
        float childHeights_ = 0;
        bool childrenNonNegative_ = true;
        int shownChildren_ = 0;
    };

    ~UIGroupWarpContent() override;

    // Script-facing operations.
    void Init(std::vector<int> _iDataCounts);
    int GetItemIndexInGroup(int totalIndex) const;
    int GetItemGroupId(int totalIndex) const;
    void AddInitFunction(engine::lua::LuaTable self) { mSelf = std::move(self); }
    void SetGroupOpen(int _iGroupIndex, bool is_open);
    int GetGroupCount(int _iGroupIndex) const;
    void AddHeader(int _iAddCount);
    void AddItem(int _iGroupIndex, int _iAddCount);
    void DelItem(int _iGroupIndex, int _iDelCount);
    void ResetPos();
    void ClickHeader(int _iIndex);
    void RefreshHeader(int _iIndex);
    void RefreshGroup(int _GroupIndex);
    void RefreshAll();
    void SetContentPosition(int content_size_y, int offset_y, int gourp, int group_index);
    int GetCurrentLerpIndex() const { return currentLerpIndex; }

    // One layout pass from offset 0 (also run on every scroll value change).
    void LayoutPass();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Fields, in declared order.
    OnInitializeItem onInitializeItem;
    engine::lua::LuaFunction onInitializeItemLua;
    engine::lua::LuaFunction onBeginDragLua;
    engine::lua::LuaFunction onStopLua;
    bool isDragging = false;
    bool isLerping = false;
    engine::Vector3 currentPosition;
    engine::Vector3 lastPosition;
    engine::Vector3 currentVelocity;
    engine::Vector3 anchor;
    engine::lua::LuaTable mSelf;
    bool CanLerp = false;
    bool topHover = true;
    LerpType lerpType = LerpType::Grid;
    float cellHeight = 0;
    float headerHeight = 0;
    float heightSpace = 0;
    float viewPixel = 200;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::GameObject> goItemPrefab;
    engine::Ref<engine::GameObject> goHeaderPrefab;
    // Keyed by the bare template name; the pools' own names add the list's instance id.
    std::map<std::string, ListPool> ItemPool;
    std::vector<int> GroupDataCounts;
    std::vector<GroupWarpItemData> groupList;
    bool isMoving = false;
    int currentLerpIndex = -1;
    OnStopFun onStop;
    OnStartDragFun onBeginDrag;
    bool isAwake = false;
    bool isInit = false;
    std::vector<int> m_iDataCounts;

private:
    void InternalInit();
    void ApplyCounts(const std::vector<int>& counts);
    std::vector<int> CurrentCounts() const;
    void UpdateContentSize();
    // False when a callback changed the records (the pass then stops; the change lays out anew).
    bool Pass(std::vector<GroupWarpItemData>& records, float& t, float y0, GroupWarpItemData* parent);
    bool Show(GroupWarpItemData& r, float t, GroupWarpItemData* parent);
    void ReleaseObject(GroupWarpItemData& r, GroupWarpItemData* parent);
    void UpdateExtent(GroupWarpItemData& header) const;
    void CallItem(GroupWarpItemData& r);
    void MakePool(engine::GameObject* prefab, int count);
    bool ValidGroup(int g) const { return g >= 0 && g < int(groupList.size()); }

    uint64_t structure_ = 0;  // bumped whenever records are made or removed
    uint64_t listenerId_ = 0;
    engine::Ref<engine::ScrollRect> listened_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
