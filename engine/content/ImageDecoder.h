#pragma once
// PNG and JPEG decoding to 8-bit RGBA, rows from the bottom of the image up (the engine's texture order).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, row 0 is the bottom row
};

class ImageDecoder {
public:
    struct Limits {
        int maxDimension = 16384;
        uint64_t maxPixels = 64ull << 20;  // 256 MiB of RGBA
    };
    static Limits& DefaultLimits();

    // False with `error` set for unknown formats, corrupt data and images over the limits.
    static bool Decode(const uint8_t* data, size_t size, DecodedImage& out, std::string& error);
    static bool Decode(const uint8_t* data, size_t size, const Limits& limits, DecodedImage& out, std::string& error);
    static bool IsPng(const uint8_t* data, size_t size);
    static bool IsJpeg(const uint8_t* data, size_t size);
};

}  // namespace engine
