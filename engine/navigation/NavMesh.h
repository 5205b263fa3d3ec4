#pragma once
// Queries over the navigation meshes of every loaded scene, answered together. Area masks have bit i for area i;
// AllAreas (-1) takes every area.
#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine {

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0;
    int32_t mask = 0;  // the area bit of the polygon found
    bool hit = false;
};

class NavMesh {
public:
    static constexpr int32_t AllAreas = -1;
    // The nearest mesh point within maxDistance (3D) of sourcePosition on the areas of the mask; false (and
    // hit.hit false) when there is none.
    static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int32_t areaMask);
};

}  // namespace engine
