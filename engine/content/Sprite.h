#pragma once
// A rectangle of a texture with a pivot. Coordinates are pixels from the texture's lower-left corner; the pivot
// is normalised to the rect (0, 0 lower-left, 0.5, 0.5 centre).
#include <memory>

#include "engine/content/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Sprite : public Asset {
public:
    static constexpr int kClassId = ClassId::Sprite;
    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f);
    // The rect is clamped into the texture; null for a null texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f);
    int classId() const override { return kClassId; }

    Texture2D* texture() const { return texture_.get(); }
    const std::shared_ptr<Texture2D>& sharedTexture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    // Normalised pivot.
    Vector2 pivot() const { return pivot_; }
    // Pivot in pixels from the rect's lower-left corner.
    Vector2 pivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace engine
