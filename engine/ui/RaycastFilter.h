#pragma once
// A component that may refuse a graphic's ray hit: the graphic raycaster asks every enabled filter on a hit
// graphic's object and its parents, up to and including the first canvas that sorts on its own; any refusal
// misses the graphic.
#include "engine/math/Vector2.h"

namespace engine {

class Camera;

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};

class Graphic;
// Whether every filter above `g` lets the point through. A clip mask refuses only for the graphics it cuts
// (maskable ones on its own canvas).
bool RaycastFiltersPass(Graphic& g, Vector2 screenPoint, const Camera* eventCamera);

}  // namespace engine
