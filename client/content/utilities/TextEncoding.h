#pragma once
// Bytes to UTF-8 text as the client's readers expect: a byte-order mark picks
// UTF-8, UTF-16 or UTF-32 (and is dropped); without one the bytes are UTF-8.
// Invalid sequences become U+FFFD; nothing is ever read out of bounds.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace KrelGame::Utilities {

class TextEncoding {
public:
    static std::string Decode(std::span<const uint8_t> bytes);
    static std::string Decode(std::string_view bytes);
    // The UTF-8 bytes with invalid sequences replaced by U+FFFD (no BOM handling).
    static std::string ToValidUtf8(std::string_view bytes);
    static bool IsValidUtf8(std::string_view bytes);
};

}  // namespace KrelGame::Utilities
