#pragma once
// The model recycling list: only the lines near the view own item objects,
// taken from a pool, parked off-screen when they leave the window and reused
// first in, first out by the indexes that enter it. Each binding calls the
// item callback so that the panel's script fills the object for its index.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/content/resource/Pool/GameObjectPool.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {
class GameObject;
class GridLayoutGroup;
class Image;
class RectTransform;
class ScrollRect;
}  // namespace engine

class UIWarpContent : public engine::Behaviour {
public:
    enum class Arrangement { Horizontal = 0, Vertical = 1, Ignore = 2 };
    enum class LerpType { Horizontal = 0, Vertical = 1, Grid = 2 };
    using OnInitializeItem = std::function<void(engine::GameObject* go, int dataIndex)>;
    using OnStopFun = std::function<void()>;
    using OnStartDragFun = std::function<void()>;

    struct WarpItemData {
        int Index = 0;
        engine::Ref<KrelGame::Resource::PoolCtrl> ItemPoolCtrl;
        bool DirtyFlag = false;
    };
    struct WarpReuseItemData {
        engine::Vector3 originScale;
        engine::Ref<KrelGame::Resource::PoolCtrl> ItemPoolCtrl;
    };

    ~UIWarpContent() override;

    // Script-facing operations.
    void Init(int _iDataCount, int _aimIndex = 0);
    void AddInitFunction(engine::lua::LuaTable self);
    void UpdateItem(int index);
    void setUpdateRectItem(int scrollPerLineIndex);
    void AddItem(int dataIndex, bool updateScroll = false);
    void DelItem(int dataIndex);
    engine::Vector3 getLocalPositionByIndex(int index) const;
    void ContentPosY(float y);
    void ClearItems(bool forceClear = false);
    void ResetPos();
    void ForceUpdateViewItems();
    void Refresh();
    void AimAtFirstPos(int newIndex);
    void AimAtEndPos(int newIndex);
    void AimAtLastPos(int oldIndex, int newIndex, engine::Vector2 position);
    void AimAtCenterPos(int curIndex);
    void SetItemInView(int index);
    bool IsItemInView(int index) const;
    int GetEndIndex() const;
    int GetMaxGridViewCount() const;
    int GetCurrentScrollPerLineIndex() const { return curScrollPerLineIndex; }
    int GetCurrentLerpIndex() const { return currentLerpIndex; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Fields, in declared order.
    OnInitializeItem onInitializeItem;
    engine::lua::LuaFunction onInitializeItemLua;
    engine::lua::LuaFunction onBeginDragLua;
    engine::lua::LuaFunction onDragLua;
    engine::lua::LuaFunction onStopLua;
    engine::lua::LuaFunction onValueChangedLua;
    bool isDragging = false;
    bool isLerping = false;
    bool isDirty = false;
    engine::Vector3 currentPosition;
    engine::Vector3 lastPosition;
    engine::Vector3 currentVelocity;
    engine::Vector3 anchor;
    engine::lua::LuaTable mSelf;
    bool deleteLastSpace = false;
    bool CanLerp = false;
    Arrangement arrangement = Arrangement::Horizontal;
    LerpType lerpType = LerpType::Grid;
    int maxPerLine = 1;
    float cellWidth = 200;
    float cellHeight = 200;
    float cellWidthSpace = 0;
    float cellHeightSpace = 0;
    engine::Vector4 padding;
    int viewCount = 5;
    bool autoCaculateViewCount = false;
    int FixMaxCount = 5;
    int visibleCount = 1;
    float offsetForVisible = 0;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::GameObject> goItemPrefab;
    engine::Ref<engine::RectTransform> goItemPrefabRT;
    bool notIndexingAuto = false;
    engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
    int dataCount = 0;
    int curScrollPerLineIndex = -1;
    std::vector<WarpItemData> m_kItemList;
    std::deque<WarpReuseItemData> m_kItemReuseQueue;
    // The pool objects come from: a shared template pool, one of the pool module's, or our own.
    KrelGame::Resource::GameObjectPool* m_kItemPool = nullptr;
    bool isMoving = false;
    int currentLerpIndex = -1;
    OnStopFun onStop;
    OnStartDragFun onBeginDrag;
    engine::Ref<engine::Image> m_Image_Viewport;
    bool isAwake = false;
    bool isInit = false;
    int m_iDataCount = 0;
    std::string m_sPoolName;
    std::string m_sPrefabName;
    std::vector<int> showIndexArray;
    bool ChangeItemSize = false;

private:
    int PerLine() const { return maxPerLine < 1 ? 1 : maxPerLine; }
    void InternalInit(int firstLine);
    void UpdateContentSize();
    int FirstVisibleLine() const;
    void UpdateWindow(int firstLine);
    void UpdateFromCurrentPosition() { UpdateWindow(FirstVisibleLine()); }
    // False when an item callback started another refresh.
    bool ShowRecord(int index);
    engine::Vector2 ItemPivot() const;
    // getLocalPositionByIndex for a placed arrangement, with the template's pivot given.
    engine::Vector3 PositionAt(int index, engine::Vector2 pivot) const;
    void ParkRecord(WarpItemData& record, bool forced);
    void OrderWindow();
    void CallItem(engine::GameObject* go, int index);
    void OnScrollValueChanged();
    float ScrollbarValue() const;
    void SmallListModeUpdate();
    bool CountCheck(int n);
    void ApplyAim(float p);
    int RealViewCount() const;
    void BindRecord(int index);
    void UnbindRecord(int index);
    void ReleaseLuaReferences();

    // Bumped by every refresh of the window or the records: a refresh started
    // from an item callback replaces the one in progress, which stops.
    uint64_t refresh_ = 0;
    uint64_t listenerId_ = 0;
    engine::Ref<engine::ScrollRect> listenedScroll_;
    // Indexes whose record holds an object, ascending.
    std::vector<int> bound_;
    std::vector<engine::Transform*> shownScratch_;  // OrderWindow's, kept to spare an allocation per call
    std::vector<int> shownIndexScratch_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Our own pool when there is no pool module; a shared or module pool is looked up by name
    // before each use, since its owner may have cleared it.
    std::unique_ptr<KrelGame::Resource::GameObjectPool> ownPool_;
    bool sharedPool_ = false;
    KrelGame::Resource::GameObjectPool* LivePool();
};
