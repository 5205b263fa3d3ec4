/*
 * Lays items out on a circle and turns them with the pointer. Start hooks the three drag handlers
 * to the trigger on dragRoot. OnBegin decides whether the drag counts, and OnDragStep then changes
 * change_angle and calls Layout, which works out each place anew from that angle and lets Place
 * create or reuse the child for it.
 */
#include "client/ui/ScrollRect/UIAnnular.h"

#include <algorithm>
#include <cmath>

#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using engine::GameObject;
using engine::Mathf;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

void UIAnnular::Start() {
    // angle1 is both the starting turn and the lower limit in OnDragStep; it must be copied before
    // the first Layout reads change_angle.
    change_angle = angle1;
    if (GameObject* root = UIManager::UICanvasObj())
        if (auto* c = root->GetComponent<engine::Canvas>()) canvas = c;
    if (GameObject* drag = dragRoot.Get())
        if (auto* trigger = drag->GetComponent<engine::EventTrigger>()) {
            std::weak_ptr<bool> alive = alive_;
            auto hook = [&](engine::EventTriggerType type, void (UIAnnular::*handler)(engine::PointerEventData&)) {
                trigger->Add(type).callback.AddListener([this, alive, handler](engine::PointerEventData& e) {
                    if (auto a = alive.lock(); a && *a) (this->*handler)(e);
                });
            };
            hook(engine::EventTriggerType::BeginDrag, &UIAnnular::OnBegin);
            hook(engine::EventTriggerType::Drag, &UIAnnular::OnDragStep);
            hook(engine::EventTriggerType::EndDrag, &UIAnnular::OnEnd);
        }
    Layout();
}

void UIAnnular::Layout() {
    // No step means no circle (and no end to the walk round it).
    if (!(angle > 0) || !rootGo.Get()) return;
    const double steps = std::ceil(360.0 / double(angle));
    // A step of 30 degrees gives 12 places, one of 50 gives 8, as a part step rounds up. The cap
    // comes before the cast because a tiny angle gives a quotient too large for int.
    const int C = steps > 1e6 ? 1000000 : int(steps);
    const int n = std::min(C, data_count);
    for (int j = 0; j < n; ++j) {
        // Children run backwards round the circle: with angle 30 and change_angle 0, child 0 sits
        // at 330 degrees and child 1 at 300. image_angle turns the item itself without moving it.
        const int k = C - 1 - j;
        const float phi = (angle * float(k) + change_angle) * Mathf::Deg2Rad;
        Place(j, angle * float(k) + image_angle + change_angle,
              Vector2(float(Radius) * std::cos(phi), float(Radius) * std::sin(phi)));
    }
}

void UIAnnular::Place(int j, float rotation, Vector2 position) {
    engine::Transform* root = rootGo->transform();
    // Layout asks for places in rising order, so at most one child is missing here and a single
    // new one fills the gap.
    if (root->childCount() < j + 1) {
        GameObject* prefab = itemGo.Get();
        if (!prefab) return;
        GameObject* made = engine::Instantiate(prefab, root, false);
        if (!made) return;
        made->transform()->SetLocalScale(Vector3::one);
        made->transform()->SetLocalRotation(engine::Quaternion::identity);
        // A new object goes last, which may not be place j when others were added meanwhile.
        if (root->childCount() < j + 1) return;
    }
    engine::Transform* child = root->GetChild(j);
    // ChangeDataCount hides all children, so a reused one has to be shown again.
    child->gameObject()->SetActive(true);
    if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->SetAnchoredPosition(position);
    else child->SetLocalPosition(Vector3(position.x, position.y, 0));
    child->SetLocalRotation(engine::Quaternion::Euler(0, 0, rotation));
    // The named child is turned back by the same angle, which keeps it upright while its item
    // leans.
    if (!child_root_name.empty())
        if (engine::Transform* upright = child->Find(child_root_name))
            upright->SetLocalRotation(engine::Quaternion::Euler(0, 0, -rotation));
}

void UIAnnular::OnBegin(engine::PointerEventData& e) {
    is_dragging = false;
    is_dragsuccess = false;
    GameObject* drag = dragRoot.Get();
    auto* rect = drag ? dynamic_cast<RectTransform*>(drag->transform()) : nullptr;
    if (!rect) return;
    engine::Camera* cam = canvas.Get() ? canvas->worldCamera() : nullptr;
    Vector2 p;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, e.position, cam, p);
    p.x += rect->anchoredPosition().x;
    const float d = p.magnitude();
    // Both limits are exclusive: with rang (100, 200) a distance of 150 starts a turn, 100 does
    // not. OnDragStep ignores the whole drag when this is false.
    is_dragsuccess = rang.x < d && d < rang.y;
}

void UIAnnular::OnDragStep(engine::PointerEventData& e) {
    if (!is_dragsuccess) return;
    // Half a degree per unit of vertical movement, downwards being positive: a delta of -10 adds 5
    // degrees. With angle1 0, angle 30, 12 items and 5 in view, the turn ends at 210.
    const float v = change_angle - 0.5f * e.delta.y;
    if (v < angle1) change_angle = angle1;
    else change_angle = std::min(v, angle1 + angle * float(data_count - view_count));
    Layout();
    // Set by an accepted step, not by OnBegin, so a press that never moves does not count as
    // dragging.
    is_dragging = true;
}

void UIAnnular::OnEnd(engine::PointerEventData&) { is_dragging = false; }

void UIAnnular::ChangeDataCount(int dataCount) {
    data_count = dataCount;
    // Layout shows only the places it fills, so hiding everything first is what removes the
    // surplus of a longer list. Those children stay under the root for reuse.
    if (GameObject* root = rootGo.Get())
        for (int i = 0; i < root->transform()->childCount(); ++i) root->transform()->GetChild(i)->gameObject()->SetActive(false);
    Layout();
}
