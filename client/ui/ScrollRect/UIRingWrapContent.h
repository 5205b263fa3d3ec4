#pragma once
// A ring-shaped recycling list: records sit at fixed angular steps on a circle
// inside a content rect that turns as a whole. A drag sets the target turn,
// the late step eases toward it and, in the normal mode, springs the ring back
// so that the first item cannot pass the start and the last cannot leave the
// view arc. Only the records near the current turn have objects; they are
// made from the template and destroyed, not pooled.
#include <functional>
#include <optional>
#include <vector>

#include "client/ui/ScrollRect/AngleBounds.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

class UIRingWrapContent : public engine::Behaviour,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
public:
    enum class Direction { clockwise = 0, contraclockwise = 1 };
    enum class ShowType { Normal = 0, Loop = 1 };
    using OnInitializeItem = std::function<void(engine::GameObject* go, int dataIndex)>;

    struct ItemData {
        explicit ItemData(int index) : Index(index) {}
        ItemData(int index, engine::GameObject* obj);
        void ReleaseItem();
        int Index = 0;
        engine::Ref<engine::GameObject> ItemObj;
        bool DirtyFlag = true;
    };

    // Script-facing operations.
    void SetDirection(int _iDir);
    void SetShowType(int _iType);
    void UpdateItemData(int _iIndex, engine::lua::LuaFunction _kFunc);
    void InitItem(int _iNum);
    void ReCreateAll();
    void AddItem();
    void DelItem(int dataIndex);
    void ClearItems();
    void RemoveItem(int _iIndex);
    void UpdateItemPostion();
    void SetDirtyCaching();
    bool IsActive() const { return m_Content.Get() != nullptr; }

    // The current index: the whole number of steps turned.
    int CurrentIndex() const;
    engine::Vector3 ItemPosition(int i) const;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Fields, in declared order.
    OnInitializeItem onInitializeItem;
    engine::lua::LuaFunction onInitializeItemLua;
    engine::lua::LuaTable onInitializeItemLuaSelf;
    engine::Ref<engine::RectTransform> m_Content;
    engine::Ref<engine::GameObject> m_ItemPrefab;
    float m_Radius = 10;
    float m_ItemRadius = 10;
    float m_StartAngle = 0;
    float m_StartOffsetAngle = 0;
    float m_EndOffsetAngle = 0;
    float m_OneItemAngle = 0;
    float m_ItemOffsetAngle = 0;
    int m_ViewItemNum = 4;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    engine::Ref<engine::RectTransform> m_Viewport;
    engine::Ref<engine::RectTransform> m_ViewRect;
    Direction m_Direction = Direction::clockwise;
    ShowType m_ShowType = ShowType::Normal;
    int m_iDataCount = 0;
    std::vector<ItemData> m_kItemList;
    engine::Vector2 m_PointerStartLocalCursor;
    bool m_Dragging = false;
    float m_fCurContentAngle = 0;
    float m_fPrevCurContentAngle = 0;
    float m_fTarContentAngle = 0;
    float m_fVelocity = 0;
    std::optional<AngleBounds> m_ViewBound;
    std::optional<AngleBounds> m_ContentBound;
    float m_BeginAngle = 0;
    engine::Vector2 m_baseV{0, 1};

private:
    void ComputeArcs();
    void UpdateWindow(int current);
    void ShowRecord(ItemData& record);
    void CallItem(ItemData& record);
    engine::RectTransform* ViewRect();
    float PointerAngle(engine::Vector2 v) const;

    uint64_t structure_ = 0;  // bumped whenever records are made or removed
};
