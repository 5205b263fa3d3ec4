#pragma once
// A camera's six view planes (normals point inwards) and the box test culling uses.
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"

namespace engine {

class Camera;

struct Frustum {
    // Left, right, bottom, top, near, far; not normalised (the tests need only signs).
    Vector3 n[6];
    float d[6] = {0, 0, 0, 0, 0, 0};

    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    static Frustum FromCamera(const Camera& camera);
    // Whether the box touches the inside of every plane.
    bool Touches(const Bounds& b) const {
        for (int i = 0; i < 6; ++i) {
            const Vector3 p = n[i];
            const float r = (p.x < 0 ? -p.x : p.x) * b.extents.x + (p.y < 0 ? -p.y : p.y) * b.extents.y +
                            (p.z < 0 ? -p.z : p.z) * b.extents.z;
            if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + d[i] + r < 0) return false;
        }
        return true;
    }
    bool TouchesSphere(Vector3 c, float radius) const;
    // Normalised planes, as the scripts' helpers hand them out.
    void ToPlanes(Plane out[6]) const;
};

}  // namespace engine
