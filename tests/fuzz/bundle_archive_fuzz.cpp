// libFuzzer target: the bundle container parser and the image decoders on arbitrary bytes.
// Inputs that look like a bundle get their index checksum repaired first, so that mutations reach the entry parser
// instead of stopping at the checksum.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/content/BundleArchive.h"
#include "engine/content/ImageDecoder.h"

namespace {

uint64_t ReadU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void RepairChecksum(std::vector<uint8_t>& bytes) {
    const size_t header = engine::BundleArchive::kHeaderSize;
    if (bytes.size() < header || std::memcmp(bytes.data(), engine::BundleArchive::kMagic, 8) != 0) return;
    const uint64_t indexSize = ReadU64(bytes.data() + 16);
    if (indexSize > bytes.size() - header) return;
    const uint32_t crc = uint32_t(crc32(0L, bytes.data() + header, uInt(indexSize)));
    for (int i = 0; i < 4; ++i) bytes[24 + size_t(i)] = uint8_t(crc >> (8 * i));
}

void DecodeSmall(const uint8_t* data, size_t size) {
    engine::DecodedImage img;
    engine::ImageDecoder::Limits limits;
    limits.maxPixels = 1u << 20;
    std::string error;
    engine::ImageDecoder::Decode(data, size, limits, img, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    RepairChecksum(bytes);
    std::string error;
    auto archive = engine::BundleArchive::OpenMemory(std::move(bytes), error);
    if (archive) {
        std::string entry;
        for (size_t i = 0; i < archive->entries().size(); ++i) {
            archive->Find(archive->entries()[i].name);
            if (archive->Read(i, entry, error)) DecodeSmall(reinterpret_cast<const uint8_t*>(entry.data()), entry.size());
        }
    }
    DecodeSmall(data, size);
    return 0;
}
