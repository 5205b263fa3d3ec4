/*
 * Fits a rectangle to its preferred size within limits given as fractions of the parent's size.
 * Enabling, resizing or reparenting marks the rectangle for a layout rebuild, and the layout
 * system then calls the horizontal and the vertical pass, which share FitAlongAxis. The horizontal
 * pass must come first, as it resets the tracker that both add to. With anchors turned on, the
 * fitted edges are also rewritten as anchor fractions of the parent.
 */
#include "client/ui/UIScript/Tutorial/ContentRatioFitter.h"

#include <algorithm>

#include "engine/math/Vector2.h"
#include "engine/scene/ComponentRegistry.h"

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Takes all four corners through world space, so a rotated child gives the box around it. The
// corners go into a static buffer shared by all callers, so calls must not overlap on several
// threads.
Rect ContentRatioFitter::CalculateRelativeRect(const RectTransform* root, const RectTransform* child) {
    if (!child || !root) return Rect();
    tmpCorners = child->GetWorldCorners();
    const engine::Matrix4x4 toRoot = root->worldToLocalMatrix();
    Vector2 mn(0, 0), mx(0, 0);
    for (size_t i = 0; i < tmpCorners.size(); ++i) {
        const Vector3 p = toRoot.MultiplyPoint3x4(tmpCorners[i]);
        // The first corner seeds both bounds. Starting from (0, 0) instead would pull the origin
        // in: corners from 50 to 80 would give 0 to 80.
        if (i == 0) {
            mn = mx = Vector2(p.x, p.y);
            continue;
        }
        mn = Vector2(std::min(mn.x, p.x), std::min(mn.y, p.y));
        mx = Vector2(std::max(mx.x, p.x), std::max(mx.y, p.y));
    }
    return Rect(mn.x, mn.y, mx.x - mn.x, mx.y - mn.y);
}

RectTransform* ContentRatioFitter::rect() {
    if (!_rect) _rect = rectTransform();
    return _rect.Get();
}

RectTransform* ContentRatioFitter::parentRect() {
    // The flag, not the reference, tells whether the lookup was done, so a missing RectTransform
    // parent is remembered too.
    if (!parentRead_) {
        _parent = dynamic_cast<RectTransform*>(transform()->parent());
        parentRead_ = true;
    }
    return _parent.Get();
}

void ContentRatioFitter::SetDirty() {
    if (!IsActive()) return;
    engine::LayoutRebuilder::MarkLayoutForRebuild(rect());
}

void ContentRatioFitter::OnDisable() {
    _tracker.Clear();
    // Marks the rectangle directly, because SetDirty does nothing once the component is inactive.
    engine::LayoutRebuilder::MarkLayoutForRebuild(rect());
}

void ContentRatioFitter::OnTransformParentChanged() {
    // The bounds are fractions of the parent we sit in now.
    parentRead_ = false;
    SetDirty();
}

void ContentRatioFitter::SetLayoutHorizontal() {
    // Clears the entries of both axes. The vertical pass doesn't clear, or it would drop the
    // horizontal entry just added.
    _tracker.Clear();
    FitAlongAxis(0);
}

void ContentRatioFitter::SetLayoutVertical() { FitAlongAxis(1); }

void ContentRatioFitter::FitAlongAxis(int axis) {
    const bool fit = axis == 0 ? _horFit : _verFit;
    RectTransform* own = rect();
    if (!fit || !own) return;
    _tracker.Add(this, own, axis == 0 ? engine::kDrivenSizeDeltaX : engine::kDrivenSizeDeltaY);
    RectTransform* parent = parentRect();
    // Nothing to take fractions of.
    if (!parent) return;
    const Limit& limit = axis == 0 ? _horLimit : _verLimit;
    const float parentSize = parent->sizeDelta()[axis];
    const float preferred = engine::LayoutUtility::GetPreferredSize(own, axis);
    const float low = parentSize * limit.Min;
    // With a parent size of 1000 and limits 0.2 and 0.5, a preferred 700 becomes 500, 100 becomes
    // 200 and 300 stays.
    const float size = preferred < low ? low : std::min(preferred, parentSize * limit.Max);
    own->SetSizeWithCurrentAnchors(RectTransform::Axis(axis), size);

    if (!_useAnchors) return;
    const Vector3 scale = own->lossyScale();
    // At zero scale the world corners collapse, and no usable anchors could be worked out from
    // them.
    if (scale.x == 0 || scale.y == 0) return;
    const Rect relative = CalculateRelativeRect(parent, own);
    const Rect outer = parent->rect();
    const float start = axis == 0 ? outer.x : outer.y;
    const float extent = axis == 0 ? outer.width : outer.height;
    if (extent == 0) return;
    const float relStart = axis == 0 ? relative.x : relative.y;
    const float relEnd = relStart + (axis == 0 ? relative.width : relative.height);
    Vector2 amin = own->anchorMin(), amax = own->anchorMax();
    // For a parent from -500 with extent 1000, edges at -200 and 300 become anchors 0.3 and 0.8.
    amin[axis] = (relStart - start) / extent;
    amax[axis] = (relEnd - start) / extent;
    own->SetAnchors(amin, amax);
    Vector2 omin = own->offsetMin(), omax = own->offsetMax();
    // With zero offsets the edges lie exactly on the new anchors. The other axis keeps its anchors
    // and offsets.
    omin[axis] = 0;
    omax[axis] = 0;
    own->SetOffsetMin(omin);
    own->SetOffsetMax(omax);
}

void RegisterContentRatioFitter() {
    if (engine::ComponentRegistry::Instance().Find("ContentRatioFitter")) return;
    // A limit is written as [Min, Max].
    engine::RegisterComponent<ContentRatioFitter>(
        "ContentRatioFitter",
        [](ContentRatioFitter& c, const engine::FieldReader& f) {
            f.Read("_useAnchors", c._useAnchors);
            f.Read("_horFit", c._horFit);
            f.Read("_verFit", c._verFit);
            Vector2 hor(c._horLimit.Min, c._horLimit.Max), ver(c._verLimit.Min, c._verLimit.Max);
            f.Read("_horLimit", hor);
            f.Read("_verLimit", ver);
            c._horLimit = {hor.x, hor.y};
            c._verLimit = {ver.x, ver.y};
            // A loaded template is the only validation there is.
            c.SetDirty();
        },
        [](const ContentRatioFitter& c, engine::FieldWriter& f) {
            f.Write("_useAnchors", c._useAnchors);
            f.Write("_horFit", c._horFit);
            f.Write("_verFit", c._verFit);
            f.Write("_horLimit", Vector2(c._horLimit.Min, c._horLimit.Max));
            f.Write("_verLimit", Vector2(c._verLimit.Min, c._verLimit.Max));
        });
}
