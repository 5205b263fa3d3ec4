/*
 * The static entry points for ray and segment queries. Each checks its arguments with CheckRay,
 * resolves the trigger option to a yes or no, and hands the search to the one PhysicsWorld;
 * shorter overloads only rearrange arguments and forward. The caller's source location travels
 * along to the check, so it has to be passed on at every step.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
bool Triggers(QueryTriggerInteraction q) {
    switch (q) {
        case QueryTriggerInteraction::Ignore: return false;
        case QueryTriggerInteraction::Collide: return true;
        // Any other value defers to the world-wide setting, read at the time of the query, so a
        // change applies from the next call on.
        default: return PhysicsWorld::Instance().hitTriggers;
    }
}
}  // namespace

bool Physics::queriesHitTriggers() { return PhysicsWorld::Instance().hitTriggers; }
void Physics::SetQueriesHitTriggers(bool v) { PhysicsWorld::Instance().hitTriggers = v; }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers, std::source_location where) {
    if (!PhysicsWorld::CheckRay(origin, direction, maxDistance, "Physics.Raycast", where)) return false;
    // Normalised only after the check has passed, so that maxDistance counts in world units
    // whatever the length of the given direction.
    return PhysicsWorld::Instance().RayNearest(origin, direction.normalized(), maxDistance, layerMask,
                                               Triggers(triggers), hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers, std::source_location where) {
    // The hit is dropped; this overload answers only whether something was struck.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers, where);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers, std::source_location where) {
    return Raycast(ray.origin(), ray.direction(), hit, maxDistance, layerMask, triggers, where);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction triggers, std::source_location where) {
    std::vector<RaycastHit> out;
    if (!PhysicsWorld::CheckRay(origin, direction, maxDistance, "Physics.RaycastAll", where)) return out;
    PhysicsWorld::Instance().RayAll(origin, direction.normalized(), maxDistance, layerMask, Triggers(triggers), out);
    return out;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction triggers, std::source_location where) {
    return RaycastAll(ray.origin(), ray.direction(), maxDistance, layerMask, triggers, where);
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::vector<RaycastHit>& results,
                        int32_t layerMask, QueryTriggerInteraction triggers, std::source_location where) {
    // Cleared before the check, so a rejected ray leaves an empty list and not the hits of an
    // earlier call. The vector's capacity stays for reuse.
    results.clear();
    if (!PhysicsWorld::CheckRay(origin, direction, maxDistance, "Physics.RaycastAll", where)) return 0;
    PhysicsWorld::Instance().RayAll(origin, direction.normalized(), maxDistance, layerMask, Triggers(triggers), results);
    return int(results.size());
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int32_t layerMask,
                             QueryTriggerInteraction triggers, std::source_location where) {
    if (!PhysicsWorld::CheckRay(ray.origin(), ray.direction(), maxDistance, "Physics.RaycastNonAlloc", where))
        return 0;
    // Comes after the check, so bad arguments are still examined when the span is empty.
    if (results.empty()) return 0;
    std::vector<RaycastHit> all;
    PhysicsWorld::Instance().RayAll(ray.origin(), ray.direction(), maxDistance, layerMask, Triggers(triggers), all);
    // All hits are gathered first and then cut to the span: 5 hits and room for 3 copy the first 3
    // and return 3. With fewer hits than room, the entries past the returned count keep their old
    // contents, so callers must read only that many.
    size_t n = std::min(all.size(), results.size());
    std::copy_n(all.begin(), n, results.begin());
    return int(n);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int32_t layerMask,
                       QueryTriggerInteraction triggers, std::source_location where) {
    Vector3 d = end - start;
    float len = d.magnitude();
    if (!PhysicsWorld::CheckRay(start, len > 0 ? d : Vector3(0, 0, 1), len, "Physics.Linecast", where)) return false;
    if (len <= 0) return false;  // an empty segment crosses nothing
    // Dividing by the length gives the unit direction, and the length becomes the limit so nothing
    // past the end counts: (0, 0, 0) to (3, 0, 4) searches along (0.6, 0, 0.8) for 5.
    return PhysicsWorld::Instance().RayNearest(start, d / len, len, layerMask, Triggers(triggers), hit);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int32_t layerMask, QueryTriggerInteraction triggers,
                       std::source_location where) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers, where);
}

// Works on the collider directly, without a world search; one that has no shape gives the point
// back unchanged.
Vector3 Physics::ClosestPoint(Vector3 point, const Collider& collider) { return collider.ClosestPoint(point); }

}  // namespace engine
