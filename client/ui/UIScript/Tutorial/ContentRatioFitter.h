#pragma once
// Sizes its rectangle to its preferred size, bounded by fractions of the parent's size, and can turn the result
// into anchors. Also the rectangle-in-another-space calculation that the tutorial overlay matches targets with.
#include <array>

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

class ContentRatioFitter : public engine::UIBehaviour, public engine::ILayoutSelfController {
public:
    struct Limit {
        float Min = 0;
        float Max = 1;
    };

    bool _useAnchors = false;
    Limit _horLimit;
    bool _horFit = false;
    Limit _verLimit;
    bool _verFit = false;

    // The axis-aligned rectangle around `child`'s world corners in `root`'s local space; zero for a null child.
    static engine::Rect CalculateRelativeRect(const engine::RectTransform* root, const engine::RectTransform* child);

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void OnTransformParentChanged() override;

    // Asks the layout system to rebuild the rectangle (only while active); templates call it once loaded.
    void SetDirty();

    const engine::DrivenRectTransformTracker& tracker() const { return _tracker; }

private:
    void FitAlongAxis(int axis);
    engine::RectTransform* rect();
    engine::RectTransform* parentRect();

    engine::DrivenRectTransformTracker _tracker;
    engine::Ref<engine::RectTransform> _rect;
    engine::Ref<engine::RectTransform> _parent;
    bool parentRead_ = false;
    static inline std::array<engine::Vector3, 4> tmpCorners{};
};

// Registers the fitter for templates (once).
void RegisterContentRatioFitter();
