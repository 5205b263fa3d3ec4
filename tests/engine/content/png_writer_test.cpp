// PNG encoding round trips through the decoder, read-backs from the screen frame and the active render target.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ImageDecoder.h"
#include "engine/content/PngWriter.h"
#include "engine/content/ScreenCapture.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Screen.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Color32;
using engine::Texture2D;
using engine::TextureFormat;

// Screen and ScreenCapture keep state that outlives a test, so both are reset before and after
// each one. Otherwise a resolution or active target set by one test would change what the next one
// reads.
class PngWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::ResetForTests();
        engine::ScreenCapture::ResetForTests();
    }
    void TearDown() override {
        engine::Screen::ResetForTests();
        engine::ScreenCapture::ResetForTests();
    }
    // Uses EXPECT because a gtest ASSERT returns without a value and so cannot stand in a function
    // that returns an image. After a failed decode the caller gets whatever the image then holds,
    // hence the size checks at the call.
    static engine::DecodedImage Decode(const std::vector<uint8_t>& bytes) {
        engine::DecodedImage img;
        std::string error;
        EXPECT_TRUE(engine::ImageDecoder::Decode(bytes.data(), bytes.size(), img, error)) << error;
        return img;
    }
};

TEST_F(PngWriterTest, RoundTripsKeepRowsAndChannelsForBothFormats) {
    struct Case {
        TextureFormat format;
        uint8_t alphaBack;  // what the alpha of a half-transparent pixel decodes as
        uint8_t colorType;  // byte 25 of the file
    };
    // RGBA32 keeps the alpha of 128 and is written as PNG colour type 6; RGB24 has no alpha, is
    // written as type 2 and reads back as 255.
    for (Case c : {Case{TextureFormat::RGBA32, 128, 6}, Case{TextureFormat::RGB24, 255, 2}}) {
        SCOPED_TRACE(int(c.format));
        Texture2D tex(3, 2, c.format, false);
        // The two marked pixels differ in both row and column, so a picture flipped either way, or
        // with red and blue exchanged, fails the checks below.
        tex.SetPixel(0, 0, Color32(255, 0, 0, 128));  // bottom left
        tex.SetPixel(2, 1, Color32(0, 0, 255, 128));  // top right
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(engine::PngWriter::Encode(tex, bytes, error)) << error;
        ASSERT_GT(bytes.size(), 26u);
        // The colour type follows the 8-byte signature, 8 bytes of chunk length and type, 8 of
        // width and height and 1 of bit depth: 8 + 8 + 8 + 1 = 25.
        EXPECT_EQ(bytes[25], c.colorType);
        engine::DecodedImage img = Decode(bytes);
        ASSERT_EQ(img.width, 3);
        ASSERT_EQ(img.height, 2);
        Texture2D back(std::move(img));
        EXPECT_EQ(back.GetPixel(0, 0), Color32(255, 0, 0, c.alphaBack));
        EXPECT_EQ(back.GetPixel(2, 1), Color32(0, 0, 255, c.alphaBack));
        EXPECT_EQ(back.GetPixel(1, 0).r, 0);
    }
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(engine::PngWriter::Encode(0, 4, nullptr, true, out, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(out.empty());
}

TEST_F(PngWriterTest, WriteFileReplacesTheFileWholeAndLeavesNoTemporary) {
    krel::test::TempDir dir{"krel-png-"};
    const std::string path = (dir.path() / "sub" / "shot.png").string();
    Texture2D small(2, 2), large(5, 4);
    std::string error;
    // The folder "sub" does not exist yet, so this write also has to create it. The two pictures
    // differ in width, which shows below whose bytes the file holds.
    ASSERT_TRUE(engine::PngWriter::WriteFile(path, large, error)) << error;
    ASSERT_TRUE(engine::PngWriter::WriteFile(path, small, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(Decode(bytes).width, 2);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // A folder where the file should be: refused, nothing left behind.
    std::filesystem::create_directories(dir.path() / "taken.png");
    EXPECT_FALSE(engine::PngWriter::WriteFile((dir.path() / "taken.png").string(), small, error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "taken.png.tmp"));
}

TEST_F(PngWriterTest, ReadPixelsTakesTheActiveTargetElseTheScreenAndClipsBothSides) {
    // The size is set before the fill because the screen frame follows it, and pixel (7, 3) has to
    // exist.
    engine::Screen::SetNativeResolution(8, 4);
    engine::ScreenCapture::FillScreen(Color32(10, 20, 30, 40));
    engine::ScreenCapture::SetScreenPixel(7, 3, Color32(1, 2, 3, 4));
    Texture2D tex(4, 4, TextureFormat::RGBA32, false);
    // Of the source columns 6 to 9 only 6 and 7 exist, and of the rows 2 to 5 only 2 and 3. Screen
    // pixel (7, 3) lands at (7 - 6, 3 - 2) = (1, 1), while (2, 0) would need column 8.
    tex.ReadPixels(engine::Rect(6, 2, 4, 4), 0, 0);  // half of it lies outside the screen
    EXPECT_EQ(tex.GetPixel(0, 0), Color32(10, 20, 30, 40));
    EXPECT_EQ(tex.GetPixel(1, 1), Color32(1, 2, 3, 4));
    EXPECT_EQ(tex.GetPixel(2, 0), Color32(0, 0, 0, 0)) << "outside the source: left as it was";
    auto target = std::make_shared<engine::RenderTexture>(2, 2);
    std::fill(target->pixels().begin(), target->pixels().end(), uint8_t(200));
    engine::ScreenCapture::SetActiveTarget(target);
    Texture2D opaque(2, 2, TextureFormat::RGB24, false);
    // Source pixel (0, 0) goes to (1, 1); the other three would land at column or row 2, outside
    // the 2 x 2 texture. The source alpha of 200 is lost in RGB24 and reads as 255.
    opaque.ReadPixels(engine::Rect(0, 0, 2, 2), 1, 1);  // moved: only one pixel lands inside
    EXPECT_EQ(opaque.GetPixel(1, 1), Color32(200, 200, 200, 255));
    EXPECT_EQ(opaque.GetPixel(0, 0), Color32(0, 0, 0, 255));
    engine::ScreenCapture::SetActiveTarget(nullptr);
    // The screen frame follows the render size.
    engine::Screen::SetNativeResolution(3, 3);
    // 3 x 3 pixels of 4 bytes make 36, where the earlier 8 x 4 frame took 128.
    EXPECT_EQ(engine::ScreenCapture::ScreenPixels().size(), 36u);
}

}  // namespace
