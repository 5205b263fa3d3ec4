#pragma once
// Queries against the enabled colliders, on their state at the time of the call (main thread). Hits come nearest
// first, ties in the colliders' creation order. A ray starting inside a collider does not hit that collider.
// A NaN or infinite origin, direction or distance, a zero direction or a negative distance gives no hit and one
// error line per calling site and frame.
#include <cstdint>
#include <limits>
#include <source_location>
#include <span>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// Whether a query hits triggers: as the global setting says, never, or always.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int32_t AllLayers = -1;
    // Every layer but "Ignore Raycast".
    static constexpr int32_t DefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Whether queries hit triggers by default (true at start).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool v);

    // The nearest hit within maxDistance on the layers of the mask.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                        std::source_location where = std::source_location::current());
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                        std::source_location where = std::source_location::current());
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                        std::source_location where = std::source_location::current());

    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                                              std::source_location where = std::source_location::current());
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                              int32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                                              std::source_location where = std::source_location::current());
    // Every hit into `results` (emptied first; its storage is kept, so a caller reusing it allocates nothing once
    // it is large enough). Answers how many.
    static int RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::vector<RaycastHit>& results,
                          int32_t layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                          std::source_location where = std::source_location::current());
    // The nearest hits that fit into `results`, nearest first; answers how many were written (0 for an empty
    // buffer).
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = kInfinity,
                               int32_t layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                               std::source_location where = std::source_location::current());

    // The nearest hit on the segment from start to end.
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                         std::source_location where = std::source_location::current());
    static bool Linecast(Vector3 start, Vector3 end, int32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                         std::source_location where = std::source_location::current());

    // The point of the collider nearest to `point` (the point itself when inside; `point` for a collider
    // without a shape).
    static Vector3 ClosestPoint(Vector3 point, const Collider& collider);
};

}  // namespace engine
