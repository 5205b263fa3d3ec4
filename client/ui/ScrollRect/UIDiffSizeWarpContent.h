#pragma once
// A recycling list whose records each have their own size, for chat-like
// views: the script appends records with their sizes, the view follows the
// newest, and a drag that ends at the very top or bottom asks the script for
// older or newer records, which are inserted while the view stays steady.
// Every window update gives each visible record a fresh object and callback.
#include <memory>
#include <string>
#include <vector>

#include "client/content/resource/Pool/PoolCtrl.h"
#include "client/ui/ScrollRect/ListPool.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class GameObject;
class RectTransform;
class Scrollbar;
}  // namespace engine
class ReScrollRect;

enum class Layout { Vertical = 0, Horizontal = 1 };
enum class Alignment { Left = 0, Mid = 1, Right = 2, Top = 3, Bottom = 4 };

struct ListItemData {
    int index = 0;
    engine::Vector2 itemSize;
    engine::Ref<KrelGame::Resource::PoolCtrl> ItemPoolCtrl;
};

class UIDiffSizeWarpContent : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    using OnInitializeItem = std::function<void(engine::GameObject* go, int itemIndex)>;

    ~UIDiffSizeWarpContent() override;

    // Script-facing operations.
    void SetSelf(engine::lua::LuaTable _self);
    void DelItem(int index);
    void AddItem(int index, engine::Vector2 size, int type = 1);
    void UpdateItem(int index, engine::Vector2 size);
    void Refresh();
    void SetDataNow(bool isTop);
    void ClearItems();
    void SetForceUpdate() { forceUpdate = true; }
    void OnPointerClick(engine::PointerEventData& e) override;
    virtual void OnClick(int index);
    virtual void OnProgress(float progress);
    void LocateTo(int index);

    ReScrollRect* _ScrollRect() const { return scrollRect.Get(); }
    engine::RectTransform* _Content() const { return content.Get(); }
    // The first shown position, as the window update uses it.
    int StartIndex() const;

    void OnDestroy() override;

    // Fields, in declared order.
    Layout layout = Layout::Vertical;
    engine::Vector2 spacing;
    bool needMoveTop = true;
    engine::Ref<ReScrollRect> scrollRect;
    bool initialized = false;
    engine::Ref<engine::RectTransform> content;
    engine::Vector2 scrollRectSize;
    int lastStartInex = 0;
    std::vector<ListItemData> lstData;
    std::vector<ListItemData> tempListData;
    KrelGame::Resource::GameObjectPool* m_kItemPool = nullptr;
    std::string m_sPoolName;
    std::vector<ListItemData> lstTopData;
    std::vector<ListItemData> lstBottomData;
    engine::Vector2 leftTopCorner;
    engine::Ref<engine::GameObject> itemPrefab;
    Alignment alignment = Alignment::Left;
    OnInitializeItem onInitializeItem;
    engine::lua::LuaFunction onInitializeItemLua;
    engine::lua::LuaFunction onLoadHistoryItemLua;
    engine::lua::LuaFunction onHistoryAddLua;
    engine::lua::LuaFunction onLoadNewItemLua;
    engine::lua::LuaFunction onNewItemAddLua;
    engine::lua::LuaTable mSelf;
    engine::Ref<engine::Scrollbar> scrollbar;
    bool isLoadHistory = true;
    bool isLoadNew = true;
    engine::Vector2 dragBeginPos;
    engine::Vector2 dragEndPos;
    bool forceUpdate = false;

private:
    // Finds the scroll view and its content; false (logged once) without one.
    bool Resolve();
    void SelfInit();
    bool Vertical() const { return layout == Layout::Vertical; }
    float ViewLength() const { return Vertical() ? scrollRectSize.y : scrollRectSize.x; }
    engine::Vector2 ContentSize() const;
    void ApplyContentSize();
    engine::Vector2 AnchorPosition(int index) const;
    int ShownCount(int start) const;
    void UpdateWindow();
    void ReleaseRecord(ListItemData& record);
    void ShowRecord(ListItemData& record);
    void MoveToEnd();
    void OnValueChanged();
    void OnDragBegin(engine::PointerEventData* e);
    void OnDragEnd(engine::PointerEventData* e);
    void LoadCheck();
    engine::Routine LoadRoutine(bool history);
    engine::Routine InsertRoutine(std::vector<ListItemData> records, bool isTop);
    float SizeAt(int position) const;

    ListPool pool_;
    bool warned_ = false;
    bool scrollbarLooked_ = false;
    uint64_t listenerId_ = 0;
    engine::Ref<ReScrollRect> listened_;
    uint64_t refresh_ = 0;  // bumped by every window pass
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
