/*
 * Turns a pointer position into a ray through the camera and appends a result for each live
 * collider hit. The component's fields are registered once, at static initialization or by the
 * first constructor, whichever comes first.
 */
#include "engine/ui/PhysicsRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Camera.h"

namespace engine {

// Declared outside the unnamed namespace so that it matches the friend declaration that opens
// eventMask_ to it.
template <class F, class C>
void DeclarePhysicsRaycasterFields(F& field, C& c) {
    field("eventMask", c.eventMask_);
}

namespace {
void RegisterPhysicsRaycaster() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterComponentFields<PhysicsRaycaster>("PhysicsRaycaster",
                                              [](auto& f, auto& c) { DeclarePhysicsRaycasterFields(f, c); });
}
const bool kPhysicsRaycasterRegistered = (RegisterPhysicsRaycaster(), true);
}  // namespace

PhysicsRaycaster::PhysicsRaycaster() { RegisterPhysicsRaycaster(); }

Camera* PhysicsRaycaster::eventCamera() const {
    // The cached camera is looked up again once the reference yields null.
    if (Camera* c = camera_.Get()) return c;
    camera_ = GetComponent<Camera>();
    return camera_.Get();
}

int32_t PhysicsRaycaster::finalEventMask() const {
    Camera* cam = eventCamera();
    // Both masks must allow a layer: 0110 & 0011 leaves 0010. The default of -1 has every bit set.
    return cam ? (cam->cullingMask() & eventMask_) : eventMask_;
}

void PhysicsRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
    Camera* cam = eventCamera();
    if (!cam || !cam->isActiveAndEnabled() || cam->degenerate()) return;
    Rect px = cam->pixelRect();
    Vector2 p = data.position;
    // Edges count as inside.
    if (p.x < px.x || p.y < px.y || p.x > px.x + px.width || p.y > px.y + px.height) return;
    Ray ray = cam->ScreenPointToRay(Vector3(p.x, p.y, 0));
    float distance = cam->farClipPlane() - cam->nearClipPlane();
    // Written negated so that NaN is refused along with zero and negative lengths.
    if (!(distance > 0)) return;
    std::vector<RaycastHit> hits = Physics::RaycastAll(ray, distance, finalEventMask());
    for (const RaycastHit& h : hits) {
        // A handler run by an earlier raycaster may have destroyed what was hit.
        if (!h.collider || h.collider->IsDestroyed()) continue;
        RaycastResult r;
        r.gameObject = h.collider->gameObject();
        r.module = this;
        r.screenPosition = p;
        results.push_back(std::move(r));
    }
}

}  // namespace engine
