#pragma once
// Draws the interface and sprites into pixels. A camera draws, in its transparent step, its canvases (screen-space
// ones with it as camera, world-space ones on its culling mask) and the sprite renderers on its culling mask, by
// sorting layer value, then order, then back to front; a canvas's graphics in depth order, nested canvases by their
// own sorting. Screen-space overlay canvases (and camera canvases without a camera) draw onto the screen last.
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/Rasterizer.h"

namespace engine {

class Camera;
class SpriteRenderer;
class Texture;

class CanvasPainter {
public:
    // Into `target`, whose pixel (0, 0) is the camera's pixel rectangle's lower-left corner.
    static void DrawForCamera(Camera& camera, const RasterTarget& target, const std::vector<SpriteRenderer*>& sprites);
    static void DrawOverlays(const RasterTarget& screen);
    // The sampling view of a texture's pixels (invalid when it has none).
    static RasterTexture View(const Texture* texture);
};

}  // namespace engine
