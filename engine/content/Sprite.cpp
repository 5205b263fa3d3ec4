/*
 * Builds sprites from a texture and a pixel rect, and turns that rect into UV corners. Both Create
 * overloads share one clamping step, while the constructor takes the rect as given. The UVs are
 * worked out on each call from the texture's current size, so resizing the texture changes them
 * though the rect stays.
 */
#include "engine/content/Sprite.h"

#include <algorithm>

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) return nullptr;
    float w = float(texture->width()), h = float(texture->height());
    rect.x = std::clamp(rect.x, 0.0f, w);
    rect.y = std::clamp(rect.y, 0.0f, h);
    // The position must be clamped first, so that the room left is not negative. In a texture 64
    // wide, x 50 with width 30 is cut to width 14.
    rect.width = std::clamp(rect.width, 0.0f, w - rect.x);
    rect.height = std::clamp(rect.height, 0.0f, h - rect.y);
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, uint32_t extrude, SpriteMeshType meshType, Vector4 border) {
    auto s = Create(std::move(texture), rect, pivot, pixelsPerUnit);
    if (!s) return s;
    s->extrude_ = extrude;
    s->meshType_ = meshType;
    s->border_ = border;
    return s;
}

Vector2 Sprite::uvMin() const {
    // The constructor accepts a null texture, and a zero size would divide by zero; both cases
    // give (0, 0).
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {};
    return {rect_.xMin() / float(texture_->width()), rect_.yMin() / float(texture_->height())};
}

Vector2 Sprite::uvMax() const {
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {};
    return {rect_.xMax() / float(texture_->width()), rect_.yMax() / float(texture_->height())};
}

}  // namespace engine
