#pragma once
// A 2D texture of 8-bit RGBA pixels on the CPU. Row 0 is the bottom row: (0, 0) is the lower-left pixel, as sprite
// rects and pivots count.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/ImageDecoder.h"
#include "engine/content/Texture.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"

namespace engine {

// Pixel formats by their engine numbers. Pixels are kept as 8-bit RGBA whatever the format; an RGB24 texture keeps
// its alpha opaque and encodes without it.
enum class TextureFormat : int32_t { Alpha8 = 1, RGB24 = 3, RGBA32 = 4 };

class Texture2D : public Texture {
public:
    static constexpr int kClassId = ClassId::Texture2D;
    using Pixel = Color32;

    Texture2D(int width, int height);
    Texture2D(int width, int height, TextureFormat format, bool mipChain);
    explicit Texture2D(DecodedImage image);
    int classId() const override { return kClassId; }

    // Decodes PNG or JPEG bytes and takes the image's size; on failure the texture is unchanged and false returned
    // (the reason in `error` when given).
    bool LoadImage(const uint8_t* data, size_t size, std::string* error = nullptr);
    bool LoadImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
        return LoadImage(bytes.data(), bytes.size(), error);
    }
    // Resizes to width x height (clamped to at least 1 x 1), clearing the pixels.
    void Reinitialize(int width, int height);

    // Out-of-range coordinates are clamped to the edge, as texture reads are.
    Pixel GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Pixel p);
    const std::vector<uint8_t>& rawData() const { return pixels_; }
    std::vector<uint8_t>& rawData() { return pixels_; }
    void Apply() {}
    TextureFormat format() const { return format_; }
    // How drawing samples it: nearest texel or the four nearest blended.
    bool pointFiltered() const { return pointFiltered_; }
    void SetPointFiltered(bool v) { pointFiltered_ = v; }
    bool mipChain() const { return mipChain_; }
    // Copies the `source` rectangle of the active render target (the screen when none) to (destX, destY); the part
    // outside either side is left out. RGB24 textures take the pixels opaque.
    void ReadPixels(Rect source, int destX, int destY);

private:
    TextureFormat format_ = TextureFormat::RGBA32;
    bool mipChain_ = true;
    bool pointFiltered_ = false;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
