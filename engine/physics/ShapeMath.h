#pragma once
// Exact tests on world shapes, shared by the queries, the trigger contacts and the benchmarks.
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"

namespace engine::shape_math {

// The world bounds of a shape.
Bounds ShapeBounds(const ColliderShape& s);
// Entering hit of a ray (unit direction) within maxDistance; false when it misses or starts inside.
bool RayShape(Vector3 origin, Vector3 dir, float maxDistance, const ColliderShape& s, float& distance,
              Vector3& normal);
// The point of the shape nearest to p (p itself inside).
Vector3 ClosestPoint(const ColliderShape& s, Vector3 p);
// Exact overlap (touching counts), by GJK over the shapes' support functions.
bool Overlap(const ColliderShape& a, const ColliderShape& b);
// Slab test of a ray against an axis-aligned box: the entry distance (0 inside) within [0, maxDistance].
inline bool RayAabb(Vector3 origin, Vector3 invDir, Vector3 mn, Vector3 mx, float maxDistance, float& tEnter) {
    float t1 = (mn.x - origin.x) * invDir.x, t2 = (mx.x - origin.x) * invDir.x;
    float tmin = t1 < t2 ? t1 : t2, tmax = t1 < t2 ? t2 : t1;
    t1 = (mn.y - origin.y) * invDir.y;
    t2 = (mx.y - origin.y) * invDir.y;
    float lo = t1 < t2 ? t1 : t2, hi = t1 < t2 ? t2 : t1;
    tmin = lo > tmin ? lo : tmin;
    tmax = hi < tmax ? hi : tmax;
    t1 = (mn.z - origin.z) * invDir.z;
    t2 = (mx.z - origin.z) * invDir.z;
    lo = t1 < t2 ? t1 : t2;
    hi = t1 < t2 ? t2 : t1;
    tmin = lo > tmin ? lo : tmin;
    tmax = hi < tmax ? hi : tmax;
    // NaN (an axis-parallel ray on a face plane) compares false and falls through as a hit of that slab.
    if (!(tmax >= tmin) || tmax < 0 || tmin > maxDistance) return false;
    tEnter = tmin > 0 ? tmin : 0;
    return true;
}

}  // namespace engine::shape_math
