// Images whose data cannot back what they declare are refused, before their
// pixels are allocated or after their data runs out.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "ContentFixture.h"
#include "engine/content/ImageDecoder.h"

using namespace engine;

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    Put32(out, uint32_t(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// A well-formed file that declares `w` x `h` RGBA pixels and carries `rawBytes` of compressed zero rows.
std::vector<uint8_t> DeclaredPng(uint32_t w, uint32_t h, size_t rawBytes) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, w);
    Put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    std::vector<uint8_t> raw(rawBytes, 0);
    uLongf packed = compressBound(uLong(raw.size()));
    std::vector<uint8_t> idat(packed);
    compress2(idat.data(), &packed, raw.data(), uLong(raw.size()), 9);
    idat.resize(packed);
    Chunk(out, "IDAT", idat);
    Chunk(out, "IEND", {});
    return out;
}

TEST(ImageRefusal, CompressedDataTooSmallForItsPixelsIsRefused) {
    DecodedImage img;
    std::string error;
    // 256 MiB of declared pixels behind a few hundred bytes.
    auto bomb = DeclaredPng(8192, 8192, 100);
    EXPECT_FALSE(ImageDecoder::Decode(bomb.data(), bomb.size(), img, error));
    EXPECT_NE(error.find("cannot hold a 8192x8192 image"), std::string::npos) << error;
    EXPECT_TRUE(img.rgba.empty());

    // The densest real files still decode: flat colour, and rows that are all there.
    auto flat = content_test::MakePng(2048, 2048, [](int, int) { return content_test::Rgba{9, 9, 9, 255}; });
    ASSERT_TRUE(ImageDecoder::Decode(flat.data(), flat.size(), img, error)) << error;
    EXPECT_EQ(img.width, 2048);
    auto exact = DeclaredPng(64, 64, 64 * (1 + 64 * 4));
    EXPECT_TRUE(ImageDecoder::Decode(exact.data(), exact.size(), img, error)) << error;
}

TEST(ImageRefusal, TruncatedJpegIsRefusedNotPaddedWithGrey) {
    auto jpeg = content_test::MakeSolidJpeg(64, 64, {200, 10, 10, 255});
    DecodedImage img;
    std::string error;
    ASSERT_TRUE(ImageDecoder::Decode(jpeg.data(), jpeg.size(), img, error)) << error;
    for (double keep : {0.9, 0.6, 0.3}) {
        auto cut = jpeg;
        cut.resize(size_t(double(cut.size()) * keep));
        error.clear();
        EXPECT_FALSE(ImageDecoder::Decode(cut.data(), cut.size(), img, error)) << keep;
        EXPECT_NE(error.find("corrupt JPEG"), std::string::npos) << error;
    }
}

}  // namespace
