#pragma once
// A read-only file stream that undoes the packaged-bundle XOR as it reads.
#include <cstdint>
#include <fstream>
#include <span>
#include <string>

namespace KrelGame::AssetBundleModule {

class XORFileStream {
public:
    // Throws std::runtime_error when the file cannot be opened.
    XORFileStream(const std::string& path, int32_t XORKey);

    bool CanWrite() const { return false; }
    // Reads up to `count` bytes into buffer[offset...], decoding what was
    // read; answers the number read (0 at the end).
    int32_t Read(std::span<uint8_t> buffer, int32_t offset, int32_t count);

    // Every byte XOR (key AND 0xFF), in place.
    static void XOR(std::span<uint8_t> buffer, int32_t xorKey);

private:
    std::ifstream file_;
    int32_t m_XOrKey = 0;
};

}  // namespace KrelGame::AssetBundleModule
