#pragma once
// A render target; headless, it is a CPU buffer of RGBA pixels that render passes write into.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Shadowmap = 3, RGB565 = 4, R8 = 16, RHalf = 15 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

// What a render texture is made as. Equal descriptions share temporaries.
struct RenderTextureDescriptor {
    int width = 1;
    int height = 1;
    int depthBufferBits = 0;
    RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
    FilterMode filterMode = FilterMode::Bilinear;
    bool useMipMap = false;
    int msaaSamples = 1;
    RenderTextureDescriptor() = default;
    RenderTextureDescriptor(int w, int h, RenderTextureFormat format = RenderTextureFormat::ARGB32, int depth = 0)
        : width(w), height(h), depthBufferBits(depth), colorFormat(format) {}
    bool operator==(const RenderTextureDescriptor&) const = default;
};

class RenderTexture : public Texture {
public:
    static constexpr int kClassId = ClassId::RenderTexture;
    RenderTexture(int width, int height) : RenderTexture(RenderTextureDescriptor(width, height)) {}
    RenderTexture(int width, int height, int depthBits, RenderTextureFormat format = RenderTextureFormat::ARGB32)
        : RenderTexture(RenderTextureDescriptor(width, height, format, depthBits)) {}
    explicit RenderTexture(const RenderTextureDescriptor& d);
    int classId() const override { return kClassId; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    const RenderTextureDescriptor& descriptor() const { return desc_; }
    int depth() const { return desc_.depthBufferBits; }
    RenderTextureFormat format() const { return desc_.colorFormat; }
    FilterMode filterMode() const { return desc_.filterMode; }
    void SetFilterMode(FilterMode f) { desc_.filterMode = f; }
    bool useMipMap() const { return desc_.useMipMap; }

    // Made with its pixels; Create after a Release makes it again (true).
    bool Create();
    bool IsCreated() const { return created_; }
    // Drops the contents (they are drawn again when needed).
    void Release() {
        std::fill(pixels_.begin(), pixels_.end(), uint8_t(0));
        created_ = false;
    }

    // Temporary targets, shared through a pool: GetTemporary hands out a
    // free one of that size (made when none is free); ReleaseTemporary puts it
    // back with its contents dropped. Main thread only.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height);
    // The same, named (the name is for logs and finding it again).
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, std::string name);
    // One made as that description (sizes below 1 become 1).
    static std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& d);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Free textures in the pool, and those handed out and not yet given back.
    static size_t TemporaryFreeCount();
    static size_t TemporaryInUseCount();
    // Drops every pooled texture (those handed out stay with their holders).
    static void ReleaseAllTemporary();

private:
    RenderTextureDescriptor desc_;
    std::vector<uint8_t> pixels_;
    bool created_ = true;
};

}  // namespace engine
