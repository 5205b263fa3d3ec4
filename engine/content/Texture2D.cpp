#include "engine/content/Texture2D.h"

#include <algorithm>

namespace engine {

Texture2D::Texture2D(int width, int height) { Reinitialize(width, height); }

Texture2D::Texture2D(DecodedImage image) : Texture(image.width, image.height), pixels_(std::move(image.rgba)) {}

void Texture2D::Reinitialize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size, std::string* error) {
    DecodedImage img;
    std::string why;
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
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    p[0] = px.r;
    p[1] = px.g;
    p[2] = px.b;
    p[3] = px.a;
}

}  // namespace engine
