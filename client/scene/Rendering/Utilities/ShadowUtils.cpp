#include "client/scene/Rendering/Utilities/ShadowUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

namespace Assets::Script::Utils {

void ShadowUtils::SetLightCamera(const engine::Bounds& bounds, engine::Camera* lightCamera) {
    if (!lightCamera || !lightCamera->gameObject()) return;
    engine::Transform* t = lightCamera->gameObject()->transform();
    t->SetPosition(bounds.center);

    const engine::Vector3 mn = bounds.min(), mx = bounds.max();
    for (int i = 0; i < 8; ++i)
        s_Corners[size_t(i)] = {(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    const engine::Matrix4x4 toLocal = t->worldToLocalMatrix();
    s_Points.clear();
    for (const engine::Vector3& c : s_Corners) s_Points.push_back(toLocal.MultiplyPoint3x4(c));

    float maxX = 0, maxY = 0;
    float nearest = s_Points[0].z, farthest = s_Points[0].z;
    for (const engine::Vector3& p : s_Points) {
        maxX = std::max(maxX, std::abs(p.x));
        maxY = std::max(maxY, std::abs(p.y));
        nearest = std::min(nearest, p.z);
        farthest = std::max(farthest, p.z);
    }
    if (nearest < 0) {
        // Part of the box is behind the camera: step back until all of it is in front.
        t->SetPosition(t->position() - t->forward() * -nearest);
        farthest += -nearest;
    }

    lightCamera->SetOrthographic(true);
    // A flat box (no height or no width) would give no aspect at all.
    lightCamera->SetAspect(maxX > 0 && maxY > 0 ? maxX / maxY : 1.0f);
    lightCamera->SetOrthographicSize(maxY != 0 ? maxY : 1.0f);
    lightCamera->SetNearClipPlane(0);
    const float far = std::abs(farthest);
    lightCamera->SetFarClipPlane(far != 0 ? far : 0.1f);
}

}  // namespace Assets::Script::Utils
