/*
 * Lets the base class fit the axis, then sets the smaller of preferred size and cap: a preferred
 * 140 under a cap of 100 ends at 100. Other fit modes keep the base result.
 */
#include "client/ui/Layout/ContentSizeFitterWithMax.h"

#include <algorithm>

void ContentSizeFitterWithMax::HandleSelfFittingAlongAxis(int axis) {
    ContentSizeFitter::HandleSelfFittingAlongAxis(axis);
    FitMode mode = axis == 0 ? horizontalFit() : verticalFit();
    engine::RectTransform* rt = rectTransform();
    if (mode != FitMode::PreferredSize || !rt) return;
    float max = float(axis == 0 ? m_HorizontalSizeMax : m_VerticalSizeMax);
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis(axis),
                                  std::min(engine::LayoutUtility::GetPreferredSize(rt, axis), max));
}
