/*
 * Scrolls a long list with a small run of pooled cells, the indices from _headIdx up to but not
 * including _tailIdx. Drags and the late step move the content through SetContentPosition, which
 * measures the boxes again and lets UpdateCells add or remove lines at the two ends. Lines that
 * change the length on the compensated side also shift the content, together with the positions
 * used for dragging and speed. Fill callbacks may restart the list, so refills, appends and clears
 * bump _refill and the loops in progress compare it. The variant with bars estimates the full
 * length from the live cells.
 */
#include "client/ui/ScrollRect/UIScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"

using engine::Bounds;
using engine::GameObject;
using engine::Mathf;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using KrelGame::Resource::GameObjectPool;

namespace {
// The pull left over when a drag goes `o` past an edge of a view `v` long.
float RubberDelta(float o, float v) {
    // A view of no length has no scale to damp against, and dividing by it must be avoided.
    if (v <= 0) return 0;
    // Grows ever more slowly with the pull and stays below v. With o = 100 and v = 200, 1 - 1 /
    // 1.275 is about 0.216, which leaves about 43; the sign follows o.
    return (1 - 1 / (std::abs(o) * 0.55f / v + 1)) * v * Mathf::Sign(o);
}
}  // namespace

UIScrollRect::~UIScrollRect() = default;

// Null both for an index that is not alive and for one whose transform has since been destroyed.
GameObject* UIScrollRect::CellOf(int index) const {
    auto it = _activeCells.find(index);
    engine::Transform* t = it == _activeCells.end() ? nullptr : it->second.Get();
    return t ? t->gameObject() : nullptr;
}

// --- line metrics ---------------------------------------------------------------------------

engine::GridLayoutGroup* UIScrollRect::Grid() {
    // _gridLooked records that the search was made, so a content without a grid is not searched
    // again. Until there is a content, the question stays open.
    if (!_gridLooked && _content.Get()) {
        _gridLayout = _content->gameObject()->GetComponent<engine::GridLayoutGroup>();
        _gridLooked = true;
    }
    return _gridLayout.Get();
}

int UIScrollRect::LineCells() {
    // Zero means not worked out yet; OnRectTransformDimensionsChange sets it back. The result is
    // at least 1, which the loops over a line and the remainder in RemoveLastLine depend on.
    if (_lineCells == 0) {
        engine::GridLayoutGroup* grid = Grid();
        _lineCells = grid && grid->constraint() != engine::GridLayoutGroup::Constraint::Flexible
                         ? std::max(1, grid->constraintCount())
                         : 1;
    }
    return _lineCells;
}

float UIScrollRect::LineSpacing() {
    // A negative value means not measured. A layout group with negative spacing is therefore read
    // again on later calls, with the same result.
    if (_lineSpacing < 0) {
        if (engine::GridLayoutGroup* grid = Grid()) _lineSpacing = grid->spacing()[Ax()];
        else if (auto* group = _content.Get() ? _content->gameObject()->GetComponent<engine::HorizontalOrVerticalLayoutGroup>() : nullptr)
            _lineSpacing = group->spacing();
        else _lineSpacing = 0;
    }
    return _lineSpacing;
}

// Length of one line along the scroll axis including its spacing: a preferred height of 80 with
// spacing 10 gives 90. A grid gives its fixed cell size without looking at the cell.
float UIScrollRect::GetAxisSize(RectTransform* cell) {
    float size = 0;
    if (engine::GridLayoutGroup* grid = Grid()) size = grid->cellSize()[Ax()];
    else if (cell) size = _axis == RectTransform::Axis::Horizontal ? engine::LayoutUtility::GetPreferredWidth(cell)
                                                                  : engine::LayoutUtility::GetPreferredHeight(cell);
    return size + LineSpacing();
}

// --- cells ----------------------------------------------------------------------------------

RectTransform* UIScrollRect::NewCell(int index, bool atHead) {
    GameObject* prefab = Prefab.Get();
    RectTransform* content = _content.Get();
    if (!prefab || !content) return nullptr;
    // Our own pool, not registered with the named ones.
    if (!_pool) _pool = std::make_unique<GameObjectPool>(prefab->name(), prefab, 4, false, content->gameObject(), false, 10);
    GameObject* go = _pool->Spawn(Vector3::zero, engine::Quaternion::identity);
    if (!go) return nullptr;
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    go->transform()->SetLocalScale(Vector3::one);
    // Sibling order is what the layout follows, so a head cell must come first and a tail cell
    // last.
    if (atHead) go->transform()->SetAsFirstSibling();
    else go->transform()->SetAsLastSibling();
    go->SetName(prefab->name() + std::to_string(atHead ? index : index + 1));
    go->SetActive(true);
    // Registered before the caller runs the fill callback, so CellOf already finds the cell from
    // inside it.
    _activeCells[index] = go->transform();
    return rt;
}

// Returns false when the callback restarted the list; the caller must then leave without touching
// its line. Having no callback or no cell counts as success.
bool UIScrollRect::FillCell(RectTransform* cell, int index) {
    if (!FillCellAction || !cell) return true;
    const uint64_t refill = _refill;
    // Runs a copy, because the callback may assign a new FillCellAction while it is still
    // executing.
    auto fill = FillCellAction;
    fill(cell->gameObject(), index);
    // A refill, append or clear from the callback replaces the line in progress.
    return _refill == refill;
}

float UIScrollRect::RemoveCell(int index) {
    auto it = _activeCells.find(index);
    if (it == _activeCells.end()) return 0;
    engine::Transform* t = it->second.Get();
    // The entry goes first, so an index whose transform has died is also forgotten, with a size of
    // 0.
    _activeCells.erase(it);
    if (!t) return 0;
    // Measured while the cell is still in place, since the callers need the length to shift the
    // content.
    const float size = GetAxisSize(dynamic_cast<RectTransform*>(t));
    if (GameObject* prefab = Prefab.Get()) t->gameObject()->SetName(prefab->name());
    if (_pool) _pool->UnSpawn(t->gameObject());
    return size;
}

void UIScrollRect::ClearAlive() {
    if (RectTransform* content = _content.Get(); content && _pool) {
        // Limits the sweep to objects of the pool; other children of the content are left as they
        // are.
        std::unordered_set<GameObject*> ours;
        for (GameObject* go : _pool->GetAllObjects()) ours.insert(go);
        // Gathered before the first UnSpawn, so handing objects back cannot disturb the walk over
        // the children.
        std::vector<GameObject*> active;
        for (int i = 0; i < content->childCount(); ++i) {
            GameObject* go = content->GetChild(i)->gameObject();
            if (go->activeSelf() && ours.count(go)) active.push_back(go);
        }
        for (GameObject* go : active) {
            if (GameObject* prefab = Prefab.Get()) go->SetName(prefab->name());
            _pool->UnSpawn(go);
        }
    }
    // The head and tail indices are not reset here; the callers set them before calling.
    _activeCells.clear();
    ResetPos();
}

// --- lines ----------------------------------------------------------------------------------

float UIScrollRect::AddTailLine() {
    // A negative index means that the list was not filled yet. Zero tells the callers that no line
    // was added.
    if (_tailIdx < 0 || (Bounded() && _tailIdx >= DataCount)) return 0;
    const int width = LineCells();
    float size = 0;
    for (int k = 0; k < width; ++k) {
        // The last line may be short: 8 cells in lines of 3 with the tail at 6 add cells 6 and 7
        // and stop.
        if (Bounded() && _tailIdx >= DataCount) break;
        const int index = _tailIdx;
        RectTransform* cell = NewCell(index, false);
        if (!cell) break;
        // Counted before the callback, which may append after it.
        ++_tailIdx;
        // The callback has replaced the list, so shifting the content by this line's size would
        // displace the new one.
        if (!FillCell(cell, index)) return 0;
        size = std::max(size, GetAxisSize(cell));
    }
    // With _alignBottom the shift belongs to the tail side, otherwise to the head side. It keeps
    // the visible cells in place while the content grows.
    if (_alignBottom && size > 0) ShiftContent(-size);
    return size;
}

float UIScrollRect::AddHeadLine() {
    const int width = LineCells();
    // A bounded list needs a full line ahead of the head, or nothing is added.
    if (_headIdx < 0 || (Bounded() && _headIdx < width)) return 0;
    float size = 0;
    for (int k = 0; k < width; ++k) {
        // Cells go in backwards, each in front of the last: with the head at 6 and lines of 3,
        // cells 5, 4 and 3 are added and end up in the order 3, 4, 5.
        const int index = _headIdx - 1;
        RectTransform* cell = NewCell(index, true);
        if (!cell) break;
        // Lowered before the callback, so a refill from inside it sets the indices last.
        --_headIdx;
        if (!FillCell(cell, index)) return 0;
        size = std::max(size, GetAxisSize(cell));
    }
    if (!_alignBottom && size > 0) ShiftContent(size);
    return size;
}

float UIScrollRect::RemoveFirstLine() {
    // Near the end of the data the tail has little or nothing left to make up for the lost length,
    // so the first line is kept while the list moves.
    if (Moving() && Bounded() && _tailIdx >= DataCount - 1) return 0;
    if (_activeCells.empty()) return 0;
    const int width = LineCells();
    float size = 0;
    // Ends early when the line has fewer live cells than a full one.
    for (int k = 0; k < width && _activeCells.count(_headIdx); ++k) {
        size = std::max(size, RemoveCell(_headIdx));
        ++_headIdx;
    }
    if (!_alignBottom && size > 0) ShiftContent(-size);
    return size;
}

float UIScrollRect::RemoveLastLine() {
    const int width = LineCells();
    // The mirror case: with less than a line before the head, nothing could be added there in
    // return.
    if (Moving() && Bounded() && _headIdx < width) return 0;
    if (_activeCells.empty()) return 0;
    float size = 0;
    // Removes cells until the tail is at the start of a line. In lines of 3 a tail of 8 drops 7
    // and 6, and a tail of 9 drops 8, 7 and 6; testing first would stop at 9 at once.
    do {
        if (!_activeCells.count(_tailIdx - 1)) break;
        size = std::max(size, RemoveCell(_tailIdx - 1));
        --_tailIdx;
    } while (_tailIdx % width != 0 && !_activeCells.empty());
    if (_alignBottom && size > 0) ShiftContent(size);
    return size;
}

// Positive sizes move the content toward showing later cells: 90 becomes (0, 90) on the vertical
// axis and (-90, 0) on the horizontal one.
Vector2 UIScrollRect::AxisVector(float size) const {
    return _axis == RectTransform::Axis::Vertical ? Vector2(0, size) : Vector2(-size, 0);
}

void UIScrollRect::ShiftContent(float size) {
    RectTransform* content = _content.Get();
    if (!content) return;
    const Vector2 d = AxisVector(size);
    content->SetAnchoredPosition(content->anchoredPosition() + d);
    // Both reference points move along with the content. Otherwise LateStep would read the shift
    // as speed, and the next OnDrag would jump back by the length of the line.
    _contentPrevPos += d;
    _contentStartPos += d;
}

// Handles at most one line at each end per call and works on the boxes measured before it. The
// result tells UpdateBounds whether the layout has to be redone.
bool UIScrollRect::UpdateCells() {
    if (!_content.Get() || !_viewport.Get()) return false;
    bool changed = false;
    const Vector3 cmin = _contentBounds.min(), cmax = _contentBounds.max();
    const Vector3 vmin = _viewBounds.min(), vmax = _viewBounds.max();
    // The threshold grows to the longest line removed so far. With a line of 120, removal then
    // waits for more than 120 beyond the view, so what remains still reaches past the edge and the
    // line is not added straight back.
    auto raise = [this](float removed) {
        if (removed > _threshold) _threshold = removed;
        return removed > 0;
    };
    if (_axis == RectTransform::Axis::Vertical) {
        // On the vertical axis the head is at the top. A line is added as soon as the content's
        // edge reaches the view's, but removed only past the threshold.
        if (cmax.y <= vmax.y) changed |= AddHeadLine() > 0;
        else if (cmax.y > vmax.y + _threshold) changed |= raise(RemoveFirstLine());
        if (cmin.y >= vmin.y) changed |= AddTailLine() > 0;
        else if (cmin.y < vmin.y - _threshold) changed |= raise(RemoveLastLine());
    } else {
        // On the horizontal axis the head is on the left, so the minimum edge decides about the
        // head and the maximum about the tail.
        if (cmin.x >= vmin.x) changed |= AddHeadLine() > 0;
        else if (cmin.x < vmin.x - _threshold) changed |= raise(RemoveFirstLine());
        if (cmax.x <= vmax.x) changed |= AddTailLine() > 0;
        else if (cmax.x > vmax.x + _threshold) changed |= raise(RemoveLastLine());
    }
    return changed;
}

// --- bounds ---------------------------------------------------------------------------------

void UIScrollRect::UpdateViewBounds() {
    RectTransform* view = _viewport.Get();
    if (!view) return;
    // The rect is in the viewport's own space, the same space into which ContentBoxNow converts
    // the content.
    const engine::Rect r = view->rect();
    _viewBounds = Bounds(Vector3(r.center().x, r.center().y, 0), Vector3(r.width, r.height, 0));
}

Bounds UIScrollRect::ContentBoxNow() const {
    RectTransform* view = _viewport.Get();
    RectTransform* content = _content.Get();
    if (!view || !content) return Bounds();
    // World corners brought into the viewport's space can be compared with _viewBounds even when
    // the content is scaled or rotated. The box starts inverted so that the first corner sets both
    // limits.
    const auto corners = content->GetWorldCorners();
    Vector3 mn(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0);
    Vector3 mx(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 0);
    for (const Vector3& c : corners) {
        const Vector3 p = view->InverseTransformPoint(c);
        mn = Vector3(std::min(mn.x, p.x), std::min(mn.y, p.y), 0);
        mx = Vector3(std::max(mx.x, p.x), std::max(mx.y, p.y), 0);
    }
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
}

void UIScrollRect::UpdateBounds(bool withCells) {
    _contentBounds = ContentBoxNow();
    if (withCells && UpdateCells()) {
        // Cells just added or removed affect the content's rect only after a layout pass, so it is
        // forced before measuring again.
        engine::Canvas::ForceUpdateCanvases();
        _contentBounds = ContentBoxNow();
    }
    RectTransform* content = _content.Get();
    if (!content) return;
    Vector3 size = _contentBounds.size(), centre = _contentBounds.center;
    const Vector2 pivot = content->pivot();
    // Content smaller than the view is treated as if it filled it, growing away from the pivot.
    // With pivot 1, a content of 100 from -100 to 0 in a view of 300 gets its centre moved from
    // -50 to -150 and spans -300 to 0, so its top stays put.
    for (int i = 0; i < 2; ++i) {
        const float excess = _viewBounds.size()[i] - size[i];
        if (excess > 0) {
            centre[i] -= excess * (pivot[i] - 0.5f);
            size[i] = _viewBounds.size()[i];
        }
    }
    _contentBounds = Bounds(centre, size);
}

// Returns what must be added to `delta` so that the moved content still covers the view. If the
// content's top would end 20 below the view's top, the y offset is 20. An axis locked by _moveAxis
// stays at 0.
Vector2 UIScrollRect::AmendContentOffset(Vector2 delta) const {
    Vector2 offset;
    const Vector3 vmin = _viewBounds.min(), vmax = _viewBounds.max();
    Vector3 cmin = _contentBounds.min(), cmax = _contentBounds.max();
    cmin.x += delta.x;
    cmax.x += delta.x;
    cmin.y += delta.y;
    cmax.y += delta.y;
    if (_moveAxis != MoveAxis::Y) {
        if (cmin.x > vmin.x) offset.x = vmin.x - cmin.x;
        else if (cmax.x < vmax.x) offset.x = vmax.x - cmax.x;
    }
    if (_moveAxis != MoveAxis::X) {
        if (cmax.y < vmax.y) offset.y = vmax.y - cmax.y;
        else if (cmin.y > vmin.y) offset.y = vmin.y - cmin.y;
    }
    // Tiny remainders count as being at rest, so rounding does not keep LateStep correcting.
    if (offset.magnitude() < 0.01f) offset = Vector2::zero;
    return offset;
}

void UIScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* content = _content.Get();
    if (!content) return;
    const Vector2 current = content->anchoredPosition();
    if (_moveAxis == MoveAxis::Y) position.x = current.x;
    if (_moveAxis == MoveAxis::X) position.y = current.y;
    // Moves under about 0.00001 are dropped, which also spares the bounds and cell pass.
    if ((position - current).sqrMagnitude() < 1e-10f) return;
    content->SetAnchoredPosition(position);
    // Follows the move, because the boxes decide which lines are needed at the new place.
    UpdateBounds(true);
}

void UIScrollRect::StopMovement() {
    UpdateBounds(true);
    _velocity = Vector2::zero;
    // Read after the cell step, which may shift the content, so the next frame measures no speed
    // from before the stop.
    if (RectTransform* content = _content.Get()) _contentPrevPos = content->anchoredPosition();
}

// --- script operations ----------------------------------------------------------------------

void UIScrollRect::StopForRefill() {
    // Without the cell step: lines added now would be cleared at once, their cells filled for nothing.
    UpdateBounds(false);
    _velocity = Vector2::zero;
    if (RectTransform* content = _content.Get()) _contentPrevPos = content->anchoredPosition();
}

void UIScrollRect::RefillCells(int dataCount, int offset) {
    // The bump ends older loops. The local copy shows whether a fill callback started another
    // refill during this one.
    const uint64_t refill = ++_refill;
    DataCount = dataCount;
    StopForRefill();
    // Both indices start equal, an empty run that grows one way. Of 100 cells with offset 10,
    // filling downward begins with cell 10, while _alignBottom begins with cell 89 and works back.
    const int start = _alignBottom ? dataCount - offset : offset;
    _headIdx = _tailIdx = start;
    ClearAlive();
    if (dataCount == 0) return;
    // The threshold is added so that the cells reach a little beyond the view.
    const float wanted = ViewSize(Ax()) + _threshold;
    float covered = 0;
    while (covered < wanted) {
        const float s = _alignBottom ? AddHeadLine() : AddTailLine();
        // Zero means that the data ran out, no cell could be made or a callback replaced the list;
        // going on would loop forever.
        if (s <= 0) break;
        covered += s;
    }
    if (_refill != refill) return;
    // Lays the new cells out first, because SetContentPosition measures the content.
    engine::Canvas::ForceUpdateCanvases();
    if (RectTransform* content = _content.Get()) {
        Vector2 p = content->anchoredPosition();
        p[Ax()] = 0;
        SetContentPosition(p);
    }
}

void UIScrollRect::RefillCellsFromEnd(int dataCount, int offset) {
    const uint64_t refill = ++_refill;
    DataCount = dataCount;
    StopForRefill();
    // The offset counts from the opposite end to RefillCells: of 100 cells with offset 0, filling
    // starts at 100 and goes back from cell 99.
    const int start = _alignBottom ? offset : dataCount - offset;
    _headIdx = _tailIdx = start;
    ClearAlive();
    if (dataCount == 0) return;
    const float wanted = ViewSize(Ax());
    float covered = 0;
    while (covered < wanted) {
        const float s = _alignBottom ? AddTailLine() : AddHeadLine();
        if (s <= 0) break;
        covered += s;
    }
    if (_refill != refill) return;
    engine::Canvas::ForceUpdateCanvases();
    if (RectTransform* content = _content.Get()) {
        // The part of the filled lines that does not fit. On the vertical axis without
        // _alignBottom, 360 filled in a view of 300 puts the content at 60, so the last line ends
        // at the view's edge.
        const float d = std::max(covered - wanted, 0.0f);
        Vector2 p = content->anchoredPosition();
        // Overwrites the shifts that the added lines have built up along the axis.
        p[Ax()] = _alignBottom ? -d : d;
        SetContentPosition(p);
    }
}

void UIScrollRect::AppendCells(int dataCount) {
    if (dataCount <= DataCount) return;
    // Runs before the count changes, so a cell step in here still works with the old range.
    StopMovement();
    const uint64_t refill = ++_refill;
    const int old = DataCount;
    // A list that was never filled gets its starting indices here; the line functions refuse
    // negative ones.
    if (_headIdx < 0) _headIdx = _tailIdx = _alignBottom ? 0 : old;
    DataCount = dataCount;
    float S = 0;
    // The number of new cells is enough as a limit, since a successful pass adds at least one. S
    // sums the lengths for the follow-up move.
    for (int k = 0; k < dataCount - old; ++k) {
        const float s = _alignBottom ? AddHeadLine() : AddTailLine();
        if (s <= 0) break;
        S += s;
    }
    if (_refill != refill) return;
    if (gameObject()->activeInHierarchy()) StartCoroutine(AppendFollow(_alignBottom ? -S : S));
}

engine::Routine UIScrollRect::AppendFollow(float size) {
    // Gives the layout a frame to include the new cells. The content is looked up afterwards, as
    // it may be gone by then.
    co_await engine::NextFrame{};
    RectTransform* content = _content.Get();
    if (!content) co_return;
    UpdateBounds(false);
    const Vector2 move = AxisVector(size);
    // Cuts the move short where the content ends: a move of 180 with 100 left to show gets an
    // offset of -80 and travels 100.
    const Vector2 offset = AmendContentOffset(move);
    SetContentPosition(content->anchoredPosition() + move + offset);
}

void UIScrollRect::RefreshCells() {
    if (!isActiveAndEnabled() || !FillCellAction) return;
    auto fill = FillCellAction;
    // The callback may change _activeCells, which would invalidate an iterator into the map, so
    // the live cells are listed first.
    std::vector<std::pair<int, GameObject*>> cells;
    for (auto& [index, t] : _activeCells)
        if (engine::Transform* tr = t.Get()) cells.emplace_back(index, tr->gameObject());
    const uint64_t refill = _refill;
    for (auto& [index, go] : cells) {
        // A refill from the callback reuses these objects for other cells.
        if (_refill != refill) return;
        fill(go, index);
    }
}

// Refills the live cells in place and leaves their range as it is. While the component is
// inactive, the new count is not stored either.
void UIScrollRect::RefreshDataCount(int dataCount) {
    if (!isActiveAndEnabled()) return;
    DataCount = dataCount;
    RefreshCells();
}

void UIScrollRect::ClearCells() {
    ++_refill;
    // Zero rather than negative, so a following AppendCells goes on from here instead of choosing
    // its own start.
    _headIdx = _tailIdx = 0;
    DataCount = 0;
    ClearAlive();
}

void UIScrollRect::ResetPos() {
    RectTransform* content = _content.Get();
    if (!content) return;
    Vector2 p = content->anchoredPosition();
    if (_moveAxis != MoveAxis::Y) p.x = 0;
    if (_moveAxis != MoveAxis::X) p.y = 0;
    // Sets the position directly, as SetContentPosition would start a cell step on a list that is
    // just being emptied.
    content->SetAnchoredPosition(p);
}

// --- engine callbacks -----------------------------------------------------------------------

void UIScrollRect::Awake() { UpdateViewBounds(); }

// Without this, the list would glide on with its old speed when enabled again.
void UIScrollRect::OnDisable() { _velocity = Vector2::zero; }

void UIScrollRect::OnRectTransformDimensionsChange() {
    if (!isActiveAndEnabled()) return;
    UpdateViewBounds();
    _lineCells = 0;
    // Lists with one cell per line are rebuilt from the end of the data, since a new view length
    // needs another number of lines. Wider grids keep their cells.
    if (Bounded() && LineCells() == 1 && _content.Get() && Prefab.Get()) RefillCellsFromEnd(DataCount, 0);
}

void UIScrollRect::OnBeginDrag(engine::PointerEventData& e) {
    RectTransform* content = _content.Get();
    if (!content || !_viewport.Get()) return;
    _dragStartPoint = Vector2::zero;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(_viewport.Get(), e.position, e.pressEventCamera(),
                                                                     _dragStartPoint);
    // Without the cell step no line is added or removed, so the position stored next belongs to
    // the boxes just measured.
    UpdateBounds(false);
    _contentStartPos = content->anchoredPosition();
    _isDragging = true;
    _velocity = Vector2::zero;
}

void UIScrollRect::OnDrag(engine::PointerEventData& e) {
    RectTransform* content = _content.Get();
    if (!content || !_viewport.Get() || !_isDragging) return;
    Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(_viewport.Get(), e.position,
                                                                          e.pressEventCamera(), local))
        return;
    UpdateBounds(false);
    // Worked out from the start of the drag rather than from the last event, so rounding does not
    // pile up.
    Vector2 target = _contentStartPos + (local - _dragStartPoint);
    // The boxes were measured at the present position, so the check needs the distance from there.
    const Vector2 offset = AmendContentOffset(target - content->anchoredPosition());
    target += offset;
    // The target now sits on the edge. An elastic list lets it go past by the damped part of the
    // pull; `offset` points back inside, hence the subtraction.
    if (_movementType == MovementType::Elastic)
        for (int i = 0; i < 2; ++i)
            if (offset[i] != 0) target[i] -= RubberDelta(offset[i], ViewSize(i)) * _rubberScale;
    SetContentPosition(target);
}

void UIScrollRect::OnEndDrag(engine::PointerEventData&) { _isDragging = false; }

void UIScrollRect::LateStep() {
    RectTransform* content = _content.Get();
    if (!content || !_viewport.Get()) return;
    const float dt = engine::Time::unscaledDeltaTime();
    // A frame of no time measures no speed.
    if (_isDragging && _decelerationRate > 0 && dt > 0) {
        // Speed comes from the content's real travel since the last frame. ShiftContent moves the
        // previous position too, so inserted lines do not count.
        const Vector2 measured = (content->anchoredPosition() - _contentPrevPos) / dt;
        // Smooths the measured speed: a frame of 0.02 takes over a fifth of the new value, and
        // frames of 0.1 or longer take it over completely.
        const float k = std::min(10 * dt, 1.0f);
        _velocity = Vector2::LerpUnclamped(_velocity, measured, k < 0 ? 0 : k);
    }
    UpdateBounds(true);
    const Vector2 offset = AmendContentOffset(Vector2::zero);
    if (!_isDragging && (offset != Vector2::zero || _velocity != Vector2::zero)) {
        Vector2 position = content->anchoredPosition();
        for (int i = 0; i < 2; ++i) {
            if (_movementType == MovementType::Clamped) {
                _velocity[i] = 0;
            } else if (std::abs(offset[i]) >= 0.01f) {
                float speed = _velocity[i];
                // Past an edge, the content eases back by `offset`, with the velocity carried
                // between frames by SmoothDamp.
                position[i] = Mathf::SmoothDamp(position[i], position[i] + offset[i], speed, _elasticity,
                                                std::numeric_limits<float>::infinity(), engine::Time::deltaTime());
                _velocity[i] = speed;
            } else if (_decelerationRate > 0 && std::abs(_velocity[i]) >= 0.01f) {
                // Raising the rate to the frame time makes the decay independent of the frame
                // rate: with a rate of 0.1, a speed of 1000 falls to 100 in one second, however
                // that second is divided. Below 1 it stops.
                _velocity[i] *= std::pow(_decelerationRate, dt);
                if (std::abs(_velocity[i]) < 1) _velocity[i] = 0;
                position[i] += _velocity[i] * dt;
            } else {
                _velocity[i] = 0;
            }
        }
        if (_velocity != Vector2::zero) SetContentPosition(position);
    }
    // Stored last, so the next frame measures from where this one left the content.
    if (content->anchoredPosition() != _contentPrevPos) _contentPrevPos = content->anchoredPosition();
}

// --- bars -----------------------------------------------------------------------------------

float UIScrollRectWithBar::HorizontalNormalizedPosition() const {
    const int span = _tailIdx - _headIdx;
    // Either nothing counted or nothing alive: no estimate (the second would divide by zero).
    if (DataCount <= 0 || span <= 0) return 0;
    // Average length per live cell, used as an estimate for the cells that are not alive: 600 for
    // 6 cells gives 100, so 50 cells count as 5000.
    const float e = _contentBounds.size().x / float(span);
    const float T = e * float(DataCount), V = _viewBounds.size().x;
    // Cell 0 is estimated to lie _headIdx averages before the live ones. With the head at 10, the
    // content starting 50 before the view and a view of 300, the result is 1050 / 4700, about
    // 0.22.
    if (T > V) return (_viewBounds.min().x - (_contentBounds.min().x - e * float(_headIdx))) / (T - V);
    return _contentBounds.min().x < _viewBounds.min().x ? 1.0f : 0.0f;
}

float UIScrollRectWithBar::VerticalNormalizedPosition() const {
    const int span = _tailIdx - _headIdx;
    if (DataCount < 1 || span <= 0) return 0;
    const float e = _contentBounds.size().y / float(span);
    const float T = e * float(DataCount), V = _viewBounds.size().y;
    // Measured from the top, so the value grows from 0 as the content moves up.
    if (T > V) return (_contentBounds.max().y + e * float(_headIdx) - _viewBounds.max().y) / (T - V);
    return _contentBounds.max().y > _viewBounds.max().y ? 1.0f : 0.0f;
}

void UIScrollRectWithBar::UpdateBar(engine::Scrollbar* bar, int axis, Vector2 offset) {
    if (!bar) return;
    const float contentSize = _contentBounds.size()[axis];
    // With nothing to measure the handle fills the bar. Otherwise its size is the visible part of
    // the live content times the live part of the data: view 300, content 600 and 6 of 50 cells
    // alive give 0.5 * 6 / 50 = 0.06. Pulling past an edge shrinks it through `offset`.
    if (contentSize == 0 || DataCount < 1) bar->SetSize(1);
    else
        bar->SetSize(Mathf::Clamp01(((_viewBounds.size()[axis] - std::abs(offset[axis])) / contentSize) *
                                    float(_tailIdx - _headIdx) / float(DataCount)));
    // Set silently, so listeners on the bar do not take this update for the user moving it.
    bar->SetValueWithoutNotify(axis == 0 ? HorizontalNormalizedPosition() : VerticalNormalizedPosition());
}

bool UIScrollRectWithBar::NeedsScroll(int axis) const {
    // In this mode both axes get the same answer, whichever way the list moves.
    if (_scrollbarVisibility == ScrollbarVisibility::ShowOnDragingOrMoving)
        return _isDragging || std::abs(_velocity.x) >= 0.5f || std::abs(_velocity.y) >= 0.5f;
    // Always in play: there is no editor mode here.
    return _contentBounds.size()[axis] > _viewBounds.size()[axis] + 0.01f;
}

void UIScrollRectWithBar::LateStep() {
    // The base step goes first: the bars read the boxes, indices and velocity it leaves behind.
    UIScrollRect::LateStep();
    RectTransform* content = _content.Get();
    if (!content || !_viewport.Get()) return;
    const Vector2 offset = AmendContentOffset(Vector2::zero);
    // Compared with the box of the last bar update, so a list at rest leaves its bars alone. The
    // transform's change flag covers moves that do not show in the box.
    const bool boxChanged = (_contentBounds.center - _prevContentBounds.center).sqrMagnitude() >= 1e-10f ||
                            (_contentBounds.extents - _prevContentBounds.extents).sqrMagnitude() >= 1e-10f;
    if (boxChanged || content->hasChanged()) {
        content->SetHasChanged(false);
        _prevContentBounds = _contentBounds;
        UpdateBar(_horizontalScrollbar.Get(), 0, offset);
        UpdateBar(_verticalScrollbar.Get(), 1, offset);
    }
    if (_scrollbarVisibility == ScrollbarVisibility::Permanent) return;
    engine::Scrollbar* bars[2] = {_horizontalScrollbar.Get(), _verticalScrollbar.Get()};
    for (int axis = 0; axis < 2; ++axis) {
        if (!bars[axis]) continue;
        const bool need = NeedsScroll(axis);
        GameObject* go = bars[axis]->gameObject();
        // Switched only on a real change, which avoids needless activation work in each frame.
        if (go->activeSelf() != need) go->SetActive(need);
    }
}
