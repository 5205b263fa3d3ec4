#pragma once
// A rectangle of a texture with a pivot. Coordinates are pixels from the texture's lower-left corner; the pivot
// is normalised to the rect (0, 0 lower-left, 0.5, 0.5 centre).
#include <cstdint>
#include <memory>

#include "engine/content/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

enum class SpriteMeshType : int32_t { FullRect = 0, Tight = 1 };

class Sprite : public Asset {
public:
    static constexpr int kClassId = ClassId::Sprite;
    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f);
    // The rect is clamped into the texture; null for a null texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f);
    // With border (left, bottom, right, top in pixels), extrusion and mesh type.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit, uint32_t extrude, SpriteMeshType meshType,
                                          Vector4 border);
    int classId() const override { return kClassId; }

    Texture2D* texture() const { return texture_.get(); }
    const std::shared_ptr<Texture2D>& sharedTexture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    // Normalised pivot.
    Vector2 pivot() const { return pivot_; }
    // Pivot in pixels from the rect's lower-left corner.
    Vector2 pivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vector4 border() const { return border_; }
    uint32_t extrude() const { return extrude_; }
    SpriteMeshType meshType() const { return meshType_; }
    // The part of the texture the sprite draws from (its whole rect: full-rect meshes are not trimmed).
    Rect textureRect() const { return rect_; }
    // Bounds of its UV coordinates on the texture (0..1 from the lower-left corner).
    Vector2 uvMin() const;
    Vector2 uvMax() const;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Vector4 border_{};
    uint32_t extrude_ = 1;
    SpriteMeshType meshType_ = SpriteMeshType::Tight;
};

}  // namespace engine
