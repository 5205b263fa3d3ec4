#pragma once
// A scroll view of our own: it moves its content itself (drag, inertia,
// elastic or clamped edges) and keeps alive only the lines of cells that
// overlap the viewport plus a margin, so a list of any length, even an
// unbounded one, costs a few dozen cells. A line is one cell, or one row or
// column of the content's grid. UIScrollRectWithBar adds two bars whose size
// and value are estimated from the cells alive.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/content/resource/Pool/GameObjectPool.h"
#include "client/ui/ScrollRect/Precision.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class GameObject;
class GridLayoutGroup;
class Scrollbar;
class Transform;
}  // namespace engine

class UIScrollRect : public engine::UIBehaviour,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    enum class MoveAxis { X = 0, Y = 1, Both = 2 };
    enum class MovementType { Elastic = 0, Clamped = 1 };

    ~UIScrollRect() override;

    // Script-facing.
    void RefillCells(int dataCount, int offset);
    void RefillCellsFromEnd(int dataCount, int offset);
    void AppendCells(int dataCount);
    void RefreshCells();
    void RefreshDataCount(int dataCount);
    void ClearCells();
    void ResetThreshold(float threshold) { _threshold = threshold; }
    void ResetPos();
    int HeadIdx() const { return _headIdx; }
    int TailIdx() const { return _tailIdx; }

    // Size of one cell along the axis, line spacing included.
    virtual float GetAxisSize(engine::RectTransform* cell);
    // Adds or removes at most one line per side; whether anything changed.
    virtual bool UpdateCells();
    virtual void LateStep();

    void Awake() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void LateUpdate() override { LateStep(); }
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    float threshold() const { return _threshold; }
    engine::Vector2 velocity() const { return _velocity; }
    bool isDragging() const { return _isDragging; }
    const std::map<int, engine::Ref<engine::Transform>>& activeCells() const { return _activeCells; }
    engine::GameObject* CellOf(int index) const;

    // Fields, in declared order.
protected:
    std::map<int, engine::Ref<engine::Transform>> _activeCells;
    engine::Ref<engine::GridLayoutGroup> _gridLayout;
    bool _gridLooked = false;
    int _lineCells = 0;
    float _lineSpacing = -1;

public:
    engine::Ref<engine::GameObject> Prefab;
    int DataCount = 0;
    engine::RectTransform::Axis _axis = engine::RectTransform::Axis::Vertical;
    float _threshold = 100;
    bool _alignBottom = false;
    std::function<void(engine::GameObject*, int)> FillCellAction;
    std::string _poolName;

protected:
    std::unique_ptr<KrelGame::Resource::GameObjectPool> _pool;
    int _headIdx = -1, _tailIdx = -1;
    uint64_t _refill = 0;  // bumped by every refill, append and clear: a fill callback may start one

public:
    engine::Ref<engine::RectTransform> _viewport, _content;

protected:
    engine::Bounds _viewBounds, _contentBounds;

public:
    MoveAxis _moveAxis = MoveAxis::Y;
    float _rubberScale = 1;
    float _elasticity = 0.1f;
    float _decelerationRate = 0.135f;

protected:
    engine::Vector2 _contentPrevPos;
    engine::Vector2 _velocity;

public:
    MovementType _movementType = MovementType::Elastic;

protected:
    engine::Vector2 _dragStartPoint, _contentStartPos;
    bool _isDragging = false;

    // Line metrics.
    int LineCells();
    float LineSpacing();
    engine::GridLayoutGroup* Grid();
    bool Bounded() const { return DataCount >= 0; }
    int Ax() const { return int(_axis); }
    float ViewSize(int axis) const { return _viewBounds.size()[axis]; }

    // Cells and lines.
    engine::RectTransform* NewCell(int index, bool atHead);
    // Fills a cell through the script; false when the callback replaced the pass.
    bool FillCell(engine::RectTransform* cell, int index);
    float RemoveCell(int index);
    void ClearAlive();
    float AddTailLine();
    float AddHeadLine();
    float RemoveFirstLine();
    float RemoveLastLine();
    void ShiftContent(float size);
    bool Moving() const { return _isDragging || _velocity != engine::Vector2::zero; }

    // Bounds and motion.
    void UpdateViewBounds();
    void UpdateBounds(bool withCells);
    engine::Bounds ContentBoxNow() const;
    engine::Vector2 AmendContentOffset(engine::Vector2 delta) const;
    void SetContentPosition(engine::Vector2 position);
    void StopMovement();
    void StopForRefill();
    engine::Routine AppendFollow(float size);
    engine::Vector2 AxisVector(float size) const;
};

class UIScrollRectWithBar : public UIScrollRect {
public:
    enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, ShowOnDragingOrMoving = 2 };

    float HorizontalNormalizedPosition() const;
    float VerticalNormalizedPosition() const;
    void LateStep() override;

    engine::Ref<engine::Scrollbar> _horizontalScrollbar;
    engine::Ref<engine::Scrollbar> _verticalScrollbar;
    engine::Bounds _prevContentBounds;
    ScrollbarVisibility _scrollbarVisibility = ScrollbarVisibility::Permanent;

private:
    void UpdateBar(engine::Scrollbar* bar, int axis, engine::Vector2 offset);
    bool NeedsScroll(int axis) const;
};
