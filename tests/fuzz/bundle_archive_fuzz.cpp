// libFuzzer target: the bundle container parser and the image decoders on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/BundleArchive.h"
#include "engine/content/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto archive = engine::BundleArchive::OpenMemory(std::vector<uint8_t>(data, data + size), error);
    if (archive) {
        std::string bytes;
        for (size_t i = 0; i < archive->entries().size(); ++i) {
            if (!archive->Read(i, bytes, error)) continue;
            engine::DecodedImage img;
            engine::ImageDecoder::Limits limits;
            limits.maxPixels = 1u << 20;
            engine::ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), limits, img,
                                         error);
        }
    }
    engine::DecodedImage img;
    engine::ImageDecoder::Limits limits;
    limits.maxPixels = 1u << 20;
    engine::ImageDecoder::Decode(data, size, limits, img, error);
    return 0;
}
