/*
 * Moves a panel after the finger in two stages: drag events only work out a target, and Update
 * eases the panel towards it while event data is held. The start of a drag records which point of
 * the panel was grabbed, and each later event measures how far the finger is from that point. The
 * screen limits are computed at Start and on switching on, so a later change of size, anchors or
 * pivot needs ComputeRange again.
 */
#include "client/ui/BaseWidget/UIScreenDragMover.h"

#include <algorithm>

#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"

namespace {
// The nearest canvas above that has a root decides; without one, the shared interface canvas is
// used. The result is null when neither offers a RectTransform.
engine::RectTransform* RootRect(engine::Transform* from) {
    for (engine::Transform* t = from; t; t = t->parent())
        if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>())
            if (engine::Canvas* root = canvas->rootCanvas())
                return dynamic_cast<engine::RectTransform*>(root->transform());
    engine::GameObject* ui = UIManager::UICanvasObj();
    return ui ? dynamic_cast<engine::RectTransform*>(ui->transform()) : nullptr;
}
}  // namespace

void UIScreenDragMover::Awake() { rectTransform = engine::UIBehaviour::rectTransform(); }

void UIScreenDragMover::Start() {
    if (isOn && IsScreenBound) ComputeRange();
}

void UIScreenDragMover::Switch(bool on) {
    isOn = on;
    if (on && IsScreenBound) ComputeRange();
}

void UIScreenDragMover::ComputeRange() {
    engine::RectTransform* panel = rectTransform.Get();
    engine::RectTransform* root = panel ? RootRect(panel->parent()) : nullptr;
    if (!panel || !root) return;
    const engine::Vector2 screen = root->rect().size(), own = panel->rect().size();
    const engine::Vector2 aMin = panel->anchorMin(), aMax = panel->anchorMax(), p = panel->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float W = screen[axis], w = own[axis], stretch = W * (aMax[axis] - aMin[axis]);
        minAnchoredPosition[axis] = W * (1 - aMax[axis]) - (1 - p[axis]) * (w - stretch);
        maxAnchoredPosition[axis] = p[axis] * (w - stretch) - W * aMin[axis];
    }
}

void UIScreenDragMover::OnBeginDrag(engine::PointerEventData& data) {
    if (!isOn) return;
    eventData = data;
    if (engine::RectTransform* panel = rectTransform.Get())
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, data.position, data.enterEventCamera(),
                                                                         moveFactor);
}

void UIScreenDragMover::OnDrag(engine::PointerEventData& data) {
    if (!isOn) return;
    eventData = data;
    engine::RectTransform* panel = rectTransform.Get();
    engine::Vector2 local;
    if (!panel || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, data.position,
                                                                                    data.enterEventCamera(), local))
        return;
    // The point is local to the panel where it now stands, so the difference is the distance still
    // to go: at 100, grabbed at 10 with the finger now at 40, the target is 130.
    engine::Vector2 target = panel->anchoredPosition() + (local - moveFactor);
    if (IsScreenBound)
        for (int axis = 0; axis < 2; ++axis)
            target[axis] = std::clamp(target[axis], std::min(minAnchoredPosition[axis], maxAnchoredPosition[axis]),
                                      std::max(minAnchoredPosition[axis], maxAnchoredPosition[axis]));
    targetAnchoredPosition = target;
}

void UIScreenDragMover::OnEndDrag(engine::PointerEventData&) {
    // Update works only while event data is held, so a release leaves the panel where it is, even
    // short of the target.
    if (isOn) eventData.reset();
}

void UIScreenDragMover::Update() {
    engine::RectTransform* panel = rectTransform.Get();
    if (!eventData || !panel) return;
    // At speed 5 and a 0.02 s frame the step is 0.1 of the remaining distance; the clamp keeps a
    // long frame from overshooting.
    const float step = engine::Mathf::Clamp01(speed * engine::Time::deltaTime());
    panel->SetAnchoredPosition(engine::Vector2::Lerp(panel->anchoredPosition(), targetAnchoredPosition, step));
}
