#pragma once
// Makes a polygon (the 2D polygon collider on the object) or a circle the clickable shape of an interface object.
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

class IrregularButton : public engine::UIBehaviour, public engine::ICanvasRaycastFilter {
public:
    enum class IrregularType : int32_t { Polygon = 0, Circle = 1 };

    IrregularType Shape = IrregularType::Polygon;
    float radius = 0;
    engine::Vector2 center;
    engine::Ref<engine::PolygonCollider2D> areaPolygon;
    engine::Vector2 mScreenPoint;
    const engine::Camera* mEventCamera = nullptr;
    engine::RectTransform* rectTransform = nullptr;

    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) override;
    bool IsInCircle();

    void Awake() override;

private:
    bool polygonLooked_ = false;
};

// Registers the hit-area filter for templates (once).
void RegisterIrregularButton();
