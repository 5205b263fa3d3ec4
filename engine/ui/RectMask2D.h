#pragma once
// A rectangular clip mask: the maskable graphics below it on its own canvas draw only inside its rectangle (nested
// masks intersect). Graphics on nested canvases are not cut; they need a rect clip of their own.
#include "engine/math/Rect.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectMask2D : public UIBehaviour, public ICanvasRaycastFilter {
public:
    // Points outside its rectangle hit none of the graphics it cuts.
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) override;
    // Its rectangle in its root canvas's space (its own rectangle when there is no canvas).
    Rect canvasRect() const;
};

}  // namespace engine
