/*
 * Draws a filled rectangle with a hole over a target and can let touches through that hole.
 * RefreshView caches the target's corners and marks the graphic dirty, after which OnPopulateMesh
 * builds the frame from them. Two zero corners stand for "no hole". Update repeats the refresh
 * when the target's transform reports a change.
 */
#include "client/ui/UIScript/Tutorial/HollowOutMask.h"

#include "engine/math/Color32.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/ui/VertexHelper.h"

using engine::Vector2;
using engine::Vector3;

namespace {
// Compared with squared lengths, so 1e-10 stands for a distance of 0.00001.
constexpr float kMoveEpsilonSqr = 1e-10f;
constexpr float kZeroScaleSqr = 1e-10f;
}  // namespace

void HollowOutMask::SetTarget(engine::RectTransform* target) {
    m_Target = target;
    // Passing null turns off the polling in Update, and the refresh below then closes the hole.
    m_bAutoRefresh = target != nullptr;
    RefreshView();
}

void HollowOutMask::RefreshView() {
    engine::RectTransform* target = m_Target.Get();
    if (!target || target->localScale().sqrMagnitude() < kZeroScaleSqr) {
        // OnPopulateMesh reads this pair of zero corners as a plain rectangle without a hole.
        m_targetMin = m_targetMax = Vector2(0, 0);
        SetAllDirty();
        return;
    }
    const engine::Rect r = target->rect();
    const Vector3 pos = target->localPosition();
    // Shifts the target's own rectangle by its local position: a rect from (-50, -20) sized 100 by
    // 40 at (200, 100) gives corners (150, 80) and (250, 120).
    const Vector2 mn(r.x + pos.x, r.y + pos.y);
    const Vector2 mx(mn.x + r.width, mn.y + r.height);
    // Small drifts of the target are not worth a new mesh.
    if ((mn - m_targetMin).sqrMagnitude() <= kMoveEpsilonSqr && (mx - m_targetMax).sqrMagnitude() <= kMoveEpsilonSqr)
        return;
    m_targetMin = mn;
    m_targetMax = mx;
    SetAllDirty();
}

void HollowOutMask::Update() {
    engine::RectTransform* target = m_Target.Get();
    if (!m_bAutoRefresh || !target || !target->hasChanged()) return;
    // Reset before the refresh, so one change leads to one refresh and not one per frame.
    target->SetHasChanged(false);
    RefreshView();
}

// True means the mask takes the touch. Inside the target it returns false, so what lies beneath
// can receive it. The test uses the target's current rectangle, not the cached corners.
bool HollowOutMask::IsRaycastLocationValid(Vector2 screenPoint, const engine::Camera* eventCamera) {
    engine::RectTransform* target = m_Target.Get();
    if (!IsHollowEvent || !target) return true;
    return !engine::RectTransformUtility::RectangleContainsScreenPoint(target, screenPoint, eventCamera);
}

void HollowOutMask::OnPopulateMesh(engine::VertexHelper& vh) {
    if (m_targetMin == Vector2(0, 0) && m_targetMax == Vector2(0, 0)) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    engine::RectTransform* own = rect();
    const Vector2 size = own ? own->size() : Vector2(0, 0);
    const Vector2 pivot = own ? own->pivot() : Vector2(0.5f, 0.5f);
    // The edges are relative to the pivot: width 400 with pivot 0.25 runs from -100 to 300.
    const float left = -pivot.x * size.x;
    const float right = (1 - pivot.x) * size.x;
    const float bottom = -pivot.y * size.y;
    const float top = (1 - pivot.y) * size.y;
    const engine::Color32 c = engine::Color32(color());
    const Vector2 uv(0, 0);
    // Vertices 0 to 3 are the outer corners clockwise from the top left, and 4 to 7 are the hole's
    // corners in the same order. The triangle indices below depend on this order.
    vh.AddVert(Vector3(left, top, 0), c, uv);
    vh.AddVert(Vector3(right, top, 0), c, uv);
    vh.AddVert(Vector3(right, bottom, 0), c, uv);
    vh.AddVert(Vector3(left, bottom, 0), c, uv);
    vh.AddVert(Vector3(m_targetMin.x, m_targetMax.y, 0), c, uv);
    vh.AddVert(Vector3(m_targetMax.x, m_targetMax.y, 0), c, uv);
    vh.AddVert(Vector3(m_targetMax.x, m_targetMin.y, 0), c, uv);
    vh.AddVert(Vector3(m_targetMin.x, m_targetMin.y, 0), c, uv);
    // A frame of eight triangles around the hole.
    vh.AddTriangle(4, 0, 1);
    vh.AddTriangle(4, 1, 5);
    vh.AddTriangle(5, 1, 2);
    vh.AddTriangle(5, 2, 6);
    vh.AddTriangle(6, 2, 3);
    vh.AddTriangle(6, 3, 7);
    vh.AddTriangle(7, 3, 0);
    vh.AddTriangle(7, 0, 4);
}

void RegisterHollowOutMask() {
    if (engine::ComponentRegistry::Instance().Find("HollowOutMask")) return;
    engine::RegisterComponent<HollowOutMask>(
        "HollowOutMask",
        [](HollowOutMask& c, const engine::FieldReader& f) {
            engine::Color color = c.color();
            f.Read("color", color);
            c.SetColor(color);
            bool target = c.raycastTarget();
            f.Read("raycastTarget", target);
            c.SetRaycastTarget(target);
            engine::AssetHandle<engine::Material> material(c.material());
            f.Read("material", material);
            c.SetMaterial(material.shared());
            f.Read("IsHollowEvent", c.IsHollowEvent);
            engine::Ref<engine::RectTransform> hole = c.m_Target;
            f.Read("m_Target", hole);
            // Going through SetTarget also switches on the polling and refreshes the corners,
            // which a plain assignment would not do.
            if (hole != c.m_Target) c.SetTarget(hole.Get());
        },
        [](const HollowOutMask& c, engine::FieldWriter& f) {
            f.Write("color", c.color());
            f.Write("raycastTarget", c.raycastTarget());
            f.Write("material", engine::AssetHandle<engine::Material>(c.material()));
            f.Write("IsHollowEvent", c.IsHollowEvent);
            f.Write("m_Target", c.m_Target);
        });
}
