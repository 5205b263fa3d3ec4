#pragma once
// A render target; headless, it is a CPU buffer of RGBA pixels that render passes write into.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/content/Texture.h"

namespace engine {

class RenderTexture : public Texture {
public:
    static constexpr int kClassId = ClassId::RenderTexture;
    RenderTexture(int width, int height) : Texture(width, height), pixels_(size_t(width) * size_t(height) * 4, 0) {}
    int classId() const override { return kClassId; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Drops the contents (they are drawn again when needed).
    void Release() { std::fill(pixels_.begin(), pixels_.end(), uint8_t(0)); }

private:
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
