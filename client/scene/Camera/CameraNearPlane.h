#pragma once
// Projects world points along a camera's forward axis onto its near plane
// (for placing markers of things behind or beside the view).
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

class CameraNearPlane {
public:
    CameraNearPlane() = default;
    explicit CameraNearPlane(const engine::Camera* cam) { SetCamera(cam); }

    void SetCamera(const engine::Camera* cam);
    // False when the plane does not lie ahead of the point along the forward
    // axis, or when the axis runs parallel to the plane.
    bool ProjectPoint(engine::Vector3 point, engine::Vector3& projPoint);

    engine::Plane NearPlane;
    engine::Vector3 Center{0, 0, 0};
    engine::Vector3 Forward{0, 0, 1};

private:
    engine::Vector3 rayDirection_{0, 0, 0};
    engine::Vector3 rayOrigin_{0, 0, 0};
};
