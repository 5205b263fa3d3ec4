/*
 * Finds the closest point on the loaded navigation meshes by asking each built mesh for the
 * polygons in a box around the source and measuring the distance to every candidate. Area
 * filtering happens here rather than in Detour's filter, and one running best distance is shared
 * across the meshes, so their order matters only for ties, where the first one found stays.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

#include "engine/navigation/NavigationMesh.h"

namespace engine {

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int32_t areaMask) {
    // Cleared before the checks, so a false return never leaves an earlier result in hit.
    hit = NavMeshHit{};
    if (!std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.z) || std::isnan(maxDistance) ||
        maxDistance < 0)
        return false;
    // Detour needs finite extents; the meshes' own bounds cap an unlimited search.
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e7f;
    const float center[3] = {source.x, source.y, source.z};
    const float extents[3] = {reach, reach, reach};
    dtQueryFilter filter;  // every polygon carries flag 1: areas are filtered below, all 32 of them
    bool found = false;
    float best = 0;
    for (NavigationMesh* m : NavigationMesh::All()) {
        dtNavMeshQuery* q = m->query();
        const dtNavMesh* nav = m->navMesh();
        if (!q || !nav) continue;
        dtPolyRef polys[512];
        int count = 0;
        if (dtStatusFailed(q->queryPolygons(center, extents, &filter, polys, &count, 512))) continue;
        for (int i = 0; i < count; ++i) {
            const dtMeshTile* tile = nullptr;
            const dtPoly* poly = nullptr;
            if (dtStatusFailed(nav->getTileAndPolyByRef(polys[i], &tile, &poly))) continue;
            // Undoes the shift made when the mesh was built: stored area 3 is area 2, which needs
            // mask bit 4.
            int area = int(poly->getArea()) - 1;
            if (area < 0 || area > 31 || (uint32_t(areaMask) & (1u << area)) == 0) continue;
            float closest[3];
            if (dtStatusFailed(q->closestPointOnPoly(polys[i], center, closest, nullptr))) continue;
            float dx = closest[0] - source.x, dy = closest[1] - source.y, dz = closest[2] - source.z;
            float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            // The box reaches further than the radius: with maxDistance 1 its corners lie about
            // 1.73 away, so the true distance is tested again.
            if (d > maxDistance || (found && d >= best)) continue;
            found = true;
            best = d;
            hit.position = Vector3(closest[0], closest[1], closest[2]);
            hit.mask = int32_t(1u << area);
        }
    }
    if (!found) return false;
    hit.hit = true;
    hit.distance = best;
    hit.normal = Vector3(0, 1, 0);
    return true;
}

}  // namespace engine
