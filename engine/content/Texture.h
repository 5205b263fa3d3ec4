#pragma once
// Base of every texture. Without a GPU a texture is its size (and, for the 2D and render kinds, CPU pixels).
#include "engine/content/Asset.h"
#include "engine/content/ClassIds.h"

namespace engine {

class Texture : public Asset {
public:
    static constexpr int kClassId = ClassId::Texture;
    int classId() const override { return kClassId; }
    int width() const { return width_; }
    int height() const { return height_; }

protected:
    Texture() = default;
    Texture(int width, int height) : width_(width), height_(height) {}
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
