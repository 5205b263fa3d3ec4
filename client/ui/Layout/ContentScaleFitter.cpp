/*
 * Asks for a layout rebuild when its rectangle or parent changes, and in the layout passes turns
 * the ratio of parent size to design size into a local scale, axis by axis.
 */
#include "client/ui/Layout/ContentScaleFitter.h"

#include <algorithm>

#include "engine/core/GameObject.h"

void ContentScaleFitter::SetDirty() {
    if (!IsActive()) return;
    engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentScaleFitter::OnDisable() {
    m_Tracker.Clear();
    engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentScaleFitter::SetLayoutHorizontal() {
    // Not repeated in the vertical pass, which would drop the x scale just registered.
    m_Tracker.Clear();
    Fit(0);
}

void ContentScaleFitter::SetLayoutVertical() { Fit(1); }

void ContentScaleFitter::Fit(int axis) {
    engine::RectTransform* rt = rectTransform();
    auto* parent = rt ? dynamic_cast<engine::RectTransform*>(rt->parent()) : nullptr;
    if (!rt || !(axis == 0 ? _horFit : _verFit) || !parent) return;
    m_Tracker.Add(this, rt, axis == 0 ? engine::kDrivenScaleX : engine::kDrivenScaleY);
    const float p = parent->sizeDelta()[axis], b = _baseSize[axis];
    if (b <= 0) return;
    engine::Vector3 s = rt->localScale();
    // A parent of 300 over a base of 200 gives 1.5, cut to 1 by a maximum of 1.
    s[axis] = std::min(p / b, _maxScale[axis]);
    rt->SetLocalScale(s);
}
