#pragma once
// Draws the interface and sprites into pixels. A camera draws, in its transparent step, its canvases (screen-space
// ones with it as camera, world-space ones on its culling mask) and the sprite renderers on its culling mask, by
// sorting layer value, then order, then back to front; a canvas's graphics in depth order, nested canvases by their
// own sorting. Screen-space overlay canvases (and camera canvases without a camera) draw onto the screen last.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Rasterizer.h"

namespace engine {

class Camera;
class Material;
class SpriteRenderer;
class Texture;

class CanvasPainter {
public:
    // Into `target`, whose pixel (0, 0) is the camera's pixel rectangle's lower-left corner.
    static void DrawForCamera(Camera& camera, const RasterTarget& target, const std::vector<SpriteRenderer*>& sprites);
    static void DrawOverlays(const RasterTarget& screen);
    // The sampling view of a texture's pixels (invalid when it has none).
    static RasterTexture View(const Texture* texture);

    // How graphics whose material has this shader draw (the interface's own shaders): handed the graphic's
    // triangles in target pixels, the state, the material and the map from its root canvas's space to target
    // pixels. Graphics of other shaders draw their mesh as it is.
    using Program = std::function<void(const RasterTarget&, const std::vector<RasterVertex>&,
                                       const std::vector<uint32_t>&, const RasterState&, const Material&,
                                       const std::function<Vector2(Vector3)>&)>;
    static void RegisterProgram(std::string shaderName, Program program);
};

}  // namespace engine
