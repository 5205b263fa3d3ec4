#pragma once
// Fits an orthographic light camera around a box.
#include <array>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace Assets::Script::Utils {

class ShadowUtils {
public:
    // Puts the camera at the box's centre (moved back along its forward direction when part of the box lies
    // behind it) and sizes its orthographic view and depth range to hold the whole box. A null camera is ignored.
    static void SetLightCamera(const engine::Bounds& bounds, engine::Camera* lightCamera);

private:
    // Scratch kept between calls.
    static inline std::vector<engine::Vector3> s_Points;
    static inline std::array<engine::Vector3, 8> s_Corners{};
};

}  // namespace Assets::Script::Utils
