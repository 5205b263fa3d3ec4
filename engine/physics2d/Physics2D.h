#pragma once
// Queries against the enabled 2D colliders (main thread).
#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

class Collider2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float fraction = 0;  // along the cast, 0 at its start
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
    Transform* transform() const;
};

class Physics2D {
public:
    static constexpr int32_t AllLayers = -1;
    static constexpr int32_t DefaultRaycastLayers = ~(1 << 2);
    // The nearest collider crossed from start to end on the layers of the mask (ties in creation order); an
    // empty hit when none or when an end is not finite.
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, int32_t layerMask = DefaultRaycastLayers);
    // The first collider (creation order) that holds the point.
    static Collider2D* OverlapPoint(Vector2 point, int32_t layerMask = AllLayers);
};

}  // namespace engine
