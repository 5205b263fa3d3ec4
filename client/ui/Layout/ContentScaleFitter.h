#pragma once
// Scales its object so that a design size fits the parent's size, up to a
// maximum scale per axis; takes part in the layout passes.
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Layout.h"

class ContentScaleFitter : public engine::UIBehaviour, public engine::ILayoutSelfController {
public:
    engine::Vector2 _baseSize{0, 0};
    engine::Vector2 _maxScale{1, 1};
    bool _horFit = false;
    bool _verFit = false;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void SetDirty();

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

private:
    void Fit(int axis);
    engine::DrivenRectTransformTracker m_Tracker;
};
