/*
 * Stores an image as one packed buffer of four bytes per pixel, row after row. Size and buffer are
 * replaced together when the texture is reinitialised or an image is loaded, and pixel access
 * derives its offsets from the size, so the buffer must stay width * height * 4 bytes long.
 * ReadPixels copies from the screen capture's buffer, which it addresses in the same layout.
 */
#include "engine/content/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/content/ScreenCapture.h"

namespace engine {

Texture2D::Texture2D(int width, int height) { Reinitialize(width, height); }

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : format_(format), mipChain_(mipChain) {
    Reinitialize(width, height);
    // Reinitialize zeroes alpha as well, so the opaque format has every fourth byte set
    // afterwards.
    if (format_ == TextureFormat::RGB24)
        for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

Texture2D::Texture2D(DecodedImage image) : Texture(image.width, image.height), pixels_(std::move(image.rgba)) {}

void Texture2D::Reinitialize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // Widening before multiplying matters: 32768 x 32768 x 4 does not fit in a 32-bit int.
    pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size, std::string* error) {
    DecodedImage img;
    std::string why;
    // Decoding into a local image is what leaves the current size and pixels untouched on failure.
    if (!ImageDecoder::Decode(data, size, img, why)) {
        if (error) *error = why;
        return false;
    }
    width_ = img.width;
    height_ = img.height;
    pixels_ = std::move(img.rgba);
    return true;
}

Texture2D::Pixel Texture2D::GetPixel(int x, int y) const {
    if (pixels_.empty()) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Pixel px) {
    // Writes outside the texture are dropped, unlike reads, which clamp to the edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    p[0] = px.r;
    p[1] = px.g;
    p[2] = px.b;
    p[3] = px.a;
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    int sw = 0, sh = 0;
    const std::vector<uint8_t>& src = ScreenCapture::ReadSource(sw, sh);
    const int x0 = int(std::floor(source.xMin())), y0 = int(std::floor(source.yMin()));
    // The size is rounded from the extent, not from each edge, so a rect from 0.5 to 10.5 starts
    // at column 0 and copies 10 columns.
    const int w = int(std::lround(source.xMax() - source.xMin())), h = int(std::lround(source.yMax() - source.yMin()));
    const bool opaque = format_ == TextureFormat::RGB24;
    // Clip once, then copy whole spans: a page-sized read-back is a few hundred row copies.
    const int cx0 = std::max({0, -x0, -destX}), cx1 = std::min({w, sw - x0, width_ - destX});
    // The range counts columns from the rect's left edge. With x0 -5, w 20, destX 0, a source 100
    // wide and a texture 10 wide it is 5 to 10: source columns 0 to 4 land in 5 to 9.
    if (cx0 >= cx1 || src.empty()) return;
    const size_t span = size_t(cx1 - cx0) * 4;
    // Whole rows on both sides: one block copy (much faster than row by row for a full page).
    if (!opaque && x0 + cx0 == 0 && destX + cx0 == 0 && cx1 - cx0 == sw && sw == width_) {
        // Here span is a full row on both sides, so the rows lie back to back; they are clipped
        // the same way as the columns.
        const int r0 = std::max({0, -y0, -destY}), r1 = std::min({h, sh - y0, height_ - destY});
        if (r0 < r1)
            std::memcpy(pixels_.data() + size_t(destY + r0) * span, src.data() + size_t(y0 + r0) * span,
                        size_t(r1 - r0) * span);
        return;
    }
    for (int row = 0; row < h; ++row) {
        const int sy = y0 + row, dy = destY + row;
        if (sy < 0 || sy >= sh || dy < 0 || dy >= height_) continue;
        const uint8_t* p = src.data() + (size_t(sy) * size_t(sw) + size_t(x0 + cx0)) * 4;
        uint8_t* q = pixels_.data() + (size_t(dy) * size_t(width_) + size_t(destX + cx0)) * 4;
        std::memcpy(q, p, span);
        if (opaque)
            for (size_t i = 3; i < span; i += 4) q[i] = 255;
    }
}

}  // namespace engine
