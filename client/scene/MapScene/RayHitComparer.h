#pragma once
// Orders ray-cast hits nearest first; one shared instance serves every sort.
#include "engine/physics/RaycastHit.h"

class RayHitComparer {
public:
    static const RayHitComparer Comparer;

    // Negative when x is nearer, positive when y is, 0 for equal distances.
    int Compare(const engine::RaycastHit& x, const engine::RaycastHit& y) const {
        return x.distance < y.distance ? -1 : (y.distance < x.distance ? 1 : 0);
    }
    // As a sort's ordering.
    bool operator()(const engine::RaycastHit& x, const engine::RaycastHit& y) const { return Compare(x, y) < 0; }
};
