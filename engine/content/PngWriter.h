#pragma once
// PNG encoding of textures (top row first in the file, as PNG stores it) and writing to a file that is replaced
// whole: the bytes go to a temporary file renamed into place, so a failed write leaves the old file.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Texture2D.h"

namespace engine {

class PngWriter {
public:
    // RGB24 textures encode as 8-bit RGB, others as 8-bit RGBA. False with `error` set when encoding fails.
    static bool Encode(const Texture2D& texture, std::vector<uint8_t>& out, std::string& error);
    // Raw rows: `rgba` is width * height * 4 bytes with row 0 the bottom row; `withAlpha` false drops alpha.
    static bool Encode(int width, int height, const uint8_t* rgba, bool withAlpha, std::vector<uint8_t>& out,
                       std::string& error);
    static bool WriteFile(const std::string& path, const Texture2D& texture, std::string& error);
};

// The texture as PNG bytes (empty when encoding fails).
std::vector<uint8_t> EncodeToPNG(const Texture2D& texture);

}  // namespace engine
