#pragma once
// Standard Base64 with "=" padding. Decoding skips white space and rejects
// anything else that is not in the alphabet, a bad length or misplaced
// padding, with Base64Error.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace KrelGame::Utilities {

class Base64Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> bytes);
    static std::vector<uint8_t> Decode(std::string_view text);
};

}  // namespace KrelGame::Utilities
