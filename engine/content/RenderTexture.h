#pragma once
// A render target; headless, it is a CPU buffer of RGBA pixels that render passes write into.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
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

    // Temporary targets, shared through a pool: GetTemporary hands out a
    // free one of that size (made when none is free); ReleaseTemporary puts it
    // back with its contents dropped. Main thread only.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height);
    // The same, named (the name is for logs and finding it again).
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, std::string name);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Free textures in the pool, and those handed out and not yet given back.
    static size_t TemporaryFreeCount();
    static size_t TemporaryInUseCount();
    // Drops every pooled texture (those handed out stay with their holders).
    static void ReleaseAllTemporary();

private:
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
