#include "client/content/assetbundle/Load/XORFileStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace KrelGame::AssetBundleModule {

XORFileStream::XORFileStream(const std::string& path, int32_t XORKey)
    : file_(path, std::ios::binary), m_XOrKey(XORKey) {
    if (!file_) throw std::runtime_error("XORFileStream: cannot open " + path);
}

int32_t XORFileStream::Read(std::span<uint8_t> buffer, int32_t offset, int32_t count) {
    if (offset < 0 || count < 0 || size_t(offset) + size_t(count) > buffer.size())
        throw std::out_of_range("XORFileStream::Read: offset and count leave the buffer");
    file_.read(reinterpret_cast<char*>(buffer.data() + offset), count);
    const auto got = int32_t(file_.gcount());
    if (file_.eof()) file_.clear(std::ios::eofbit);
    XOR(buffer.subspan(size_t(offset), size_t(got)), m_XOrKey);
    return got;
}

void XORFileStream::XOR(std::span<uint8_t> buffer, int32_t xorKey) {
    const uint8_t key = uint8_t(xorKey & 0xFF);
    if (key == 0 || buffer.empty()) return;
    // Eight bytes at a time: packaged bundles run to tens of megabytes.
    uint64_t wide = 0x0101010101010101ull * key;
    uint8_t* p = buffer.data();
    size_t n = buffer.size();
    while (n >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        v ^= wide;
        std::memcpy(p, &v, 8);
        p += 8;
        n -= 8;
    }
    for (size_t i = 0; i < n; ++i) p[i] ^= key;
}

}  // namespace KrelGame::AssetBundleModule
