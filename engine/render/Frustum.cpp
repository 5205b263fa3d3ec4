/*
 * Derives six planes from a view-projection matrix and tests spheres against them. The planes stay
 * unnormalised, so code that needs real distances divides by the normal's length.
 */
#include "engine/render/Frustum.h"

#include <cmath>

#include "engine/ui/Camera.h"

namespace engine {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    Frustum f;
    auto row = [&](int r) { return Vector4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Inside means -w <= x <= w, and likewise for y and z, so each plane is row 3 plus or minus
    // another row. For the identity matrix the first two are x + 1 >= 0 and 1 - x >= 0.
    const Vector4 planes[6] = {
        {r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
        {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
        {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w},
    };
    for (int i = 0; i < 6; ++i) {
        f.n[i] = Vector3{planes[i].x, planes[i].y, planes[i].z};
        f.d[i] = planes[i].w;
    }
    return f;
}

Frustum Frustum::FromCamera(const Camera& camera) {
    return FromMatrix(camera.projectionMatrix() * camera.worldToCameraMatrix());
}

bool Frustum::TouchesSphere(Vector3 c, float radius) const {
    for (int i = 0; i < 6; ++i) {
        const float len = n[i].magnitude();
        // A plane without a direction cannot reject anything.
        if (len <= 0) continue;
        if ((Vector3::Dot(n[i], c) + d[i]) / len < -radius) return false;
    }
    return true;
}

void Frustum::ToPlanes(Plane out[6]) const {
    for (int i = 0; i < 6; ++i) {
        const float len = n[i].magnitude();
        out[i] = len > 0 ? Plane(n[i], d[i] / len) : Plane();
    }
}

}  // namespace engine
