/*
 * Narrows the ray's parameter interval axis by axis and misses once that interval is empty or
 * wholly behind the origin.
 */
#include "engine/math/Bounds.h"

#include <cmath>
#include <limits>

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test; a zero direction component needs the origin inside that slab.
    const Vector3 o = ray.origin(), d = ray.direction(), mn = min(), mx = max();
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < mn[i] || o[i] > mx[i]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t1 = (mn[i] - o[i]) / d[i];
        float t2 = (mx[i] - o[i]) / d[i];
        // A negative direction component meets the max face first, so the swap keeps t1 as the
        // entry.
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar || tFar < 0.0f) {
            distance = 0.0f;
            return false;
        }
    }
    // From x = -5 along +x, a box spanning -1..1 gives 4 and 6, so distance is 4. An origin inside
    // has a negative tNear, hence 0.
    distance = tNear > 0.0f ? tNear : 0.0f;
    return true;
}

}  // namespace engine
