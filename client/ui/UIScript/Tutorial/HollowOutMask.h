#pragma once
// A dark cover over its rectangle with a rectangular hole around a target; taps in the hole can pass through.
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectTransform.h"

class HollowOutMask : public engine::Graphic, public engine::ICanvasRaycastFilter {
public:
    HollowOutMask() { maskable_ = true; }

    bool IsHollowEvent = false;
    engine::Ref<engine::RectTransform> m_Target;
    bool m_bAutoRefresh = false;
    engine::Vector2 m_targetMin{0, 0};
    engine::Vector2 m_targetMax{0, 0};

    // Follows `target` (null: no hole) and refreshes the hole.
    void SetTarget(engine::RectTransform* target);

    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) override;
    void OnPopulateMesh(engine::VertexHelper& vh) override;
    void Update() override;

private:
    void RefreshView();
};

// Registers the mask for templates (once).
void RegisterHollowOutMask();
