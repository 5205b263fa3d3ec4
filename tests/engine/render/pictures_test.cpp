// Pictures on the CPU: triangles and rectangles in exact 8-bit arithmetic, camera pictures with their canvases,
// clip masks, group alpha, image kinds, glyph boxes, blits with pass programs, and frames nobody reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/content/ImageDecoder.h"
#include "engine/content/Mesh.h"
#include "engine/content/PngWriter.h"
#include "engine/content/ScreenCapture.h"
#include "engine/content/Shader.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Platform.h"
#include "engine/core/PictureSettings.h"
#include "engine/core/Time.h"
#include "engine/render/GlyphCache.h"
#include "engine/render/PassPrograms.h"
#include "engine/render/Pictures.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Pixels are four bytes each, row after row: in a picture 16 wide, (1, 2) starts at byte (2 * 16 +
// 1) * 4 = 132. There is no range check, so callers must stay inside the picture. Row 0 is the
// bottom row of the screen.
Color32 At(const std::vector<uint8_t>& px, int w, int x, int y) {
    const uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}
Color32 Px(int x, int y) { return At(ScreenCapture::ScreenPixels(), ScreenCapture::ScreenWidth(), x, y); }

// Point filtering makes a sample return one exact texel. With blending between neighbours the
// exact colour comparisons in these tests would not hold.
std::shared_ptr<Texture2D> Solid(int w, int h, Color32 c) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    t->SetPointFiltered(true);
    return t;
}

const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};

}  // namespace

TEST(RasterizerTest, SharedEdgeIsCoveredOnceAndBadVerticesAreSkipped) {
    std::vector<uint8_t> px(16 * 16 * 4, 0);
    // Sets every alpha byte, which makes the target opaque black.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    RasterTarget t{px.data(), 16, 16};
    // White at alpha 128 over black gives 128. A pixel drawn twice would come out near 192, so a
    // diagonal covered by both triangles would show at once.
    const Color32 half{255, 255, 255, 128};
    RasterVertex v[4] = {{0, 0, 0, 0, half}, {0, 16, 0, 1, half}, {16, 16, 1, 1, half}, {16, 0, 1, 0, half}};
    // Two triangles that share the diagonal from (0, 0) to (16, 16).
    const uint32_t idx[6] = {0, 1, 2, 2, 3, 0};
    Rasterizer::DrawTriangles(t, v, 4, idx, 6, {}, {});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(At(px, 16, x, y), (Color32{128, 128, 128, 255})) << x << "," << y;
    // A NaN or far-off vertex drops its triangle, nothing else.
    RasterVertex bad[3] = {{NAN, 0, 0, 0, kRed}, {0, 16, 0, 0, kRed}, {16, 16, 0, 0, kRed}};
    // These vertices are finite but far too large for pixel arithmetic, a separate case from NaN.
    // Both draws use the first three indices only.
    RasterVertex far[3] = {{-1e30f, 0, 0, 0, kRed}, {0, 1e30f, 0, 0, kRed}, {16, 16, 0, 0, kRed}};
    Rasterizer::DrawTriangles(t, bad, 3, idx, 3, {}, {});
    Rasterizer::DrawTriangles(t, far, 3, idx, 3, {}, {});
    // Pixel (5, 10) lies inside the triangle that `bad` would form if its NaN were a 0, so red
    // here would mean the vertex had been let through.
    EXPECT_EQ(At(px, 16, 5, 10), (Color32{128, 128, 128, 255}));
}

TEST(RasterizerTest, RectRowsGiveWhatTheirTwoTrianglesGive) {
    // Sprites at their own size and glyph maps take whole-row paths: over a background of every shade, with
    // widths that leave a remainder and tints, fades and group alpha, they give the triangles' pixels exactly.
    std::vector<uint8_t> rgba(13 * 5 * 4), cov(13 * 5);
    // The multiplier is odd, so the bytes run through all 256 values before they repeat, and
    // colours and alphas of every strength occur.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 97 + 31);
    // Every third coverage byte is 0, so fully clear pixels sit among partly covered ones.
    for (size_t i = 0; i < cov.size(); ++i) cov[i] = i % 3 == 0 ? 0 : uint8_t(i * 53 + 7);
    // `coverage` picks the texture layout: one byte per pixel, as for glyph maps, or four bytes of
    // RGBA.
    struct Case {
        bool coverage;
        int width;
        Color32 color;
        uint8_t groupAlpha;
    };
    // Widths 12 and 4 divide evenly by four, while 13, 7 and 9 leave remainders of 1, 3 and 1. The
    // colours cover plain white, faded and tinted.
    const Case cases[] = {
        {false, 13, {255, 255, 255, 255}, 255}, {false, 13, {255, 255, 255, 128}, 255},
        {false, 7, {255, 255, 255, 200}, 90},   {false, 12, {200, 100, 50, 255}, 255},
        {true, 13, {255, 255, 255, 255}, 255},  {true, 9, {30, 160, 250, 180}, 255},
        {true, 4, {255, 255, 255, 255}, 60},
    };
    for (const Case& c : cases) {
        RasterTexture tex;
        tex.width = c.width;
        tex.height = 5;
        tex.coverage = c.coverage;
        std::vector<uint8_t> rows(13 * 5 * 4);  // the texture's rows are 13 wide: keep them so
        // The source patterns are 13 wide, but the texture's rows must follow each other without a
        // gap at its own width. For width 7, row 1 is taken from byte 52 and stored at byte 28.
        // The texture just points into `rows`, which therefore has to outlive both draws.
        if (!c.coverage) {
            for (int y = 0; y < 5; ++y)
                std::copy_n(rgba.data() + y * 13 * 4, c.width * 4, rows.data() + y * c.width * 4);
            tex.pixels = rows.data();
        } else {
            for (int y = 0; y < 5; ++y) std::copy_n(cov.data() + y * 13, c.width, rows.data() + y * c.width);
            tex.pixels = rows.data();
        }
        std::vector<uint8_t> bg(20 * 8 * 4);
        // Again an odd multiplier: the 640 background bytes include every value, so rounding
        // differences in the blend have nowhere to hide.
        for (size_t i = 0; i < bg.size(); ++i) bg[i] = uint8_t(i * 131 + 17);
        std::vector<uint8_t> a = bg, b = bg;
        RasterState st;
        st.alpha = c.groupAlpha;
        // Whole-pixel corners and a size equal to the texture's put one texel on each pixel. The
        // widest case covers x 3 .. 16 and y 2 .. 7, inside the 20 x 8 target.
        const float x0 = 3, y0 = 2, x1 = x0 + float(c.width), y1 = y0 + 5;
        Rasterizer::DrawRect({a.data(), 20, 8}, x0, y0, x1, y1, 0, 0, 1, 1, c.color, tex, st);
        // Same corners, texture coordinates and colour as the rectangle above, split along one
        // diagonal.
        RasterVertex v[4] = {{x0, y0, 0, 0, c.color}, {x0, y1, 0, 1, c.color}, {x1, y1, 1, 1, c.color},
                             {x1, y0, 1, 0, c.color}};
        const uint32_t idx[6] = {0, 1, 2, 2, 3, 0};
        Rasterizer::DrawTriangles({b.data(), 20, 8}, v, 4, idx, 6, tex, st);
        EXPECT_EQ(a, b) << "coverage " << c.coverage << ", width " << c.width << ", alpha " << int(c.color.a)
                        << ", group " << int(c.groupAlpha);
        // Without this, two draws that both did nothing would also compare equal.
        EXPECT_NE(a, bg);
    }
}

// Sets up a 64 x 64 screen on which one canvas or world unit is one pixel, so the tests can name
// exact pixels. The canvas centre is at (32, 32).
class PicturesTest : public krel::test::UiFixture {
protected:
    // The base goes first. The screen, pictures, programs and pipeline are shared between tests,
    // so each one starts by putting them back.
    void SetUp() override {
        UiFixture::SetUp();
        Screen::SetNativeResolution(64, 64);
        ScreenCapture::ResetForTests();
        Pictures::ResetForTests();
        PassPrograms::ResetForTests();
        PictureSettings::ResetForTests();
        // Glyphs are drawn as solid boxes by default, which makes text tests exact to the pixel
        // and independent of a font. Tests of real glyphs switch this off.
        PictureSettings::SetGlyphBoxes(true);
        RenderPipeline::Instance().SetRendererAsset(nullptr);
        RenderPipeline::Instance().ResetPictures();
        RenderPipeline::EnsureInstalled();
    }
    // The glyph cache and its font setting are static, so the font tests would affect later ones
    // if they were not put back. The base is torn down last.
    void TearDown() override {
        PictureSettings::ResetForTests();
        GlyphCache::Reset();
        GlyphCache::SetFontFile("");
        UiFixture::TearDown();
    }
    Camera* MakeCamera(const char* name, Color bg) {
        auto* go = GameObject::Create(name);
        auto* cam = go->AddComponent<Camera>();
        cam->SetOrthographic(true);
        // This is half the view height: 64 units over 64 pixels, so one unit per pixel.
        cam->SetOrthographicSize(32);
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetBackgroundColor(bg);
        go->transform()->SetPosition(Vector3(0, 0, -10));
        return cam;
    }
    Canvas* Overlay() {
        auto* c = MakeCanvas("Overlay");
        Canvas::ForceUpdateCanvases();
        return c;
    }
    // The request is what makes the next step produce pixels. Tests call Step() alone when they
    // want a frame that nobody reads.
    void Frame() {
        Pictures::Request();
        Step();
    }
};

TEST_F(PicturesTest, CameraClearCameraCanvasAndOverlayCanvasStackInOrder) {
    Camera* cam = MakeCamera("Main", Color(1, 0, 0, 1));
    Canvas* camCanvas = MakeCanvas("CamCanvas", cam);
    // Positions count from the canvas centre: -16 puts the image's centre at x = 16, so it spans 8
    // .. 24, with pixel 8 inside and 24 outside.
    Image* under = MakeImage("Under", camCanvas->gameObject(), Vector2(-16, 0), Vector2(16, 16));
    under->SetColor(Color(0, 1, 0, 1));
    Canvas* top = Overlay();
    Image* over = MakeImage("Over", top->gameObject(), Vector2(16, 16), Vector2(8, 8));
    over->SetColor(Color(0, 0, 1, 1));
    Frame();
    EXPECT_EQ(Px(2, 2), kRed);
    EXPECT_EQ(Px(16, 32), kGreen);     // the camera canvas image, centre (16, 32)
    EXPECT_EQ(Px(7, 32), kRed);        // just outside its left edge (8 .. 24)
    EXPECT_EQ(Px(8, 32), kGreen);
    EXPECT_EQ(Px(24, 32), kRed);
    EXPECT_EQ(Px(48, 48), kBlue);      // the overlay canvas image, last
}

TEST_F(PicturesTest, FrameNobodyReadsTouchesNoPixelAndReadsSeeTheLastPicture) {
    MakeCamera("Main", Color(1, 0, 0, 1));
    Step();
    EXPECT_EQ(Px(3, 3), (Color32{0, 0, 0, 0}));
    Frame();
    EXPECT_EQ(Px(3, 3), kRed);
    // The blue pixel is a marker: any frame that really draws would clear it to red.
    ScreenCapture::SetScreenPixel(3, 3, kBlue);
    Step();
    EXPECT_EQ(Px(3, 3), kBlue);
    // A hold draws every frame until released; so does a listener of the end-of-rendering event.
    Pictures::Hold();
    Step();
    EXPECT_EQ(Px(3, 3), kRed);
    // Once released, the marker survives a step again, so the hold was what kept the frames
    // drawing.
    Pictures::Release();
    ScreenCapture::SetScreenPixel(3, 3, kBlue);
    Step();
    EXPECT_EQ(Px(3, 3), kBlue);
}

TEST_F(PicturesTest, TargetTextureHalfViewportAndRenderNow) {
    Camera* cam = MakeCamera("Main", Color(0, 1, 0, 1));
    auto rt = std::make_shared<RenderTexture>(8, 8);
    // The camera's picture goes to the texture instead of the screen, which therefore stays empty.
    cam->SetTargetTexture(rt);
    Frame();
    EXPECT_EQ(At(rt->pixels(), 8, 4, 4), kGreen);
    EXPECT_EQ(Px(4, 4), (Color32{0, 0, 0, 0}));
    cam->SetTargetTexture(nullptr);
    // The rectangle is a fraction of the screen: half of 64 makes columns 0 .. 31 the camera's,
    // and column 32 is the first one outside.
    cam->SetRect(engine::Rect(0, 0, 0.5f, 1));
    Frame();
    EXPECT_EQ(Px(31, 10), kGreen);
    EXPECT_EQ(Px(32, 10), (Color32{0, 0, 0, 0}));
    // Rendered on request: drawn into the target at once, in a frame that draws nothing else.
    auto now = std::make_shared<RenderTexture>(4, 4);
    cam->SetRect(engine::Rect(0, 0, 1, 1));
    cam->SetBackgroundColor(Color(0, 0, 1, 1));
    cam->SetTargetTexture(now);
    // There is no Step() after this call; the target must hold the new blue as soon as it returns.
    cam->Render();
    EXPECT_EQ(At(now->pixels(), 4, 1, 1), kBlue);
}

TEST_F(PicturesTest, CameraClearingDepthOnlyDrawsOverTheCamerasBefore) {
    MakeCamera("Main", Color(1, 0, 0, 1));
    Camera* gui = MakeCamera("Gui", Color(0, 0, 0, 1));
    // A higher depth draws later, so this camera comes on top of "Main".
    gui->SetDepth(10);
    // The colour is left alone, so the black background given above must not appear and (2, 2)
    // stays red.
    gui->SetClearFlags(CameraClearFlags::Depth);
    Canvas* c = MakeCanvas("GuiCanvas", gui);
    MakeImage("Box", c->gameObject(), Vector2(0, 0), Vector2(8, 8))->SetColor(Color(0, 0, 1, 1));
    Frame();
    EXPECT_EQ(Px(2, 2), kRed);
    EXPECT_EQ(Px(32, 32), kBlue);
    // Moved: the old place shows the first camera's clear again, not a kept copy of the box.
    RT(c->transform()->GetChild(0)->gameObject())->SetAnchoredPosition(Vector2(16, 16));
    Frame();
    EXPECT_EQ(Px(32, 32), kRed);
    EXPECT_EQ(Px(48, 48), kBlue);
}

TEST_F(PicturesTest, ScreenReadInEndOfRenderingEventEqualsTheScreen) {
    Camera* cam = MakeCamera("UICamera", Color(0, 0, 1, 1));
    std::vector<uint8_t> seen;
    // The listener reads the screen from inside the event. The camera's picture must be finished
    // by then, or `seen` would differ from the final screen.
    auto h = RenderPipeline::Instance().endCameraRendering.Add([&](Camera* c) {
        if (c != cam) return;
        Texture2D tex(64, 64);
        tex.ReadPixels(engine::Rect(0, 0, 64, 64), 0, 0);
        seen = tex.rawData();
    });
    Step();  // the listener alone makes the frame draw
    EXPECT_EQ(seen, ScreenCapture::ScreenPixels());
    EXPECT_EQ(Px(10, 10), kBlue);
    // The listener captures locals by reference and the pipeline outlives this test, so it has to
    // be removed before they go.
    RenderPipeline::Instance().endCameraRendering.Remove(h);
}

TEST_F(PicturesTest, ClipMasksGroupAlphaAndNestedCanvases) {
    Canvas* c = Overlay();
    auto* maskGo = Rect("Mask", c->gameObject());
    RT(maskGo)->SetSizeDelta(Vector2(16, 16));
    maskGo->AddComponent<RectMask2D>();
    // The image spans 12 .. 52, wider than the mask's 24 .. 40 on every side, so x = 20 is a pixel
    // that the mask alone takes away.
    Image* img = MakeImage("Img", maskGo, Vector2(0, 0), Vector2(40, 40));
    img->SetColor(Color(1, 0, 0, 1));
    // A nested canvas under the mask is not cut until it has a rect clip.
    auto* nestedGo = Rect("Nested", maskGo);
    nestedGo->AddComponent<Canvas>();
    // A strip two pixels high, y 31 .. 33. This is why the checks of the red image use y = 36,
    // clear of the strip.
    Image* inner = MakeImage("Inner", nestedGo, Vector2(0, 0), Vector2(40, 2));
    inner->SetColor(Color(0, 1, 0, 1));
    Canvas::ForceUpdateCanvases();
    Frame();
    EXPECT_EQ(Px(32, 36), kRed);                    // inside the mask (24 .. 40)
    EXPECT_EQ(Px(20, 36), (Color32{0, 0, 0, 0}));   // the image outside it is cut
    EXPECT_EQ(Px(14, 32), kGreen);                  // the nested canvas's image is not
    // The clip is handed to the graphic directly. It cuts the strip to 24 .. 40 even though the
    // nested canvas keeps it out of the mask's own reach.
    inner->EnableRectClipping(maskGo->GetComponent<RectMask2D>()->canvasRect());
    // No camera clears the screen here, so the last picture would stay and (14, 32) would still be
    // green without this fill.
    ScreenCapture::FillScreen({0, 0, 0, 0});
    Frame();
    EXPECT_EQ(Px(14, 32), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(Px(30, 32), kGreen);
    // Group alpha 0.5 halves the image over black.
    ScreenCapture::FillScreen(kBlack);
    // Hiding the strip leaves the red image as the one thing the group alpha acts on.
    inner->gameObject()->SetActive(false);
    maskGo->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Frame();
    // Red at half alpha over black: 255 * 128 / 255 = 128. The screen was opaque, so its alpha
    // remains 255.
    EXPECT_EQ(Px(32, 36), (Color32{128, 0, 0, 255}));
}

TEST_F(PicturesTest, SlicedKeepsCornersAndFillsCoverTheirShare) {
    Canvas* c = Overlay();
    // A 4 x 4 sprite: red 1-pixel border, green inside.
    auto tex = Solid(4, 4, kRed);
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) tex->SetPixel(x, y, kGreen);
    // The last argument gives the border widths, one texel on each side, which slicing must not
    // stretch.
    auto sprite = Sprite::Create(tex, engine::Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f), 100, 0, SpriteMeshType::FullRect,
                                 Vector4(1, 1, 1, 1));
    Image* img = MakeImage("Sliced", c->gameObject(), Vector2(0, 0), Vector2(32, 32));
    img->SetSprite(sprite);
    img->SetType(Image::Type::Sliced);
    img->SetPixelsPerUnitMultiplier(1);
    Frame();
    const float ppu = img->pixelsPerUnit();
    // The border's width on screen follows from the image's pixels per unit, so it is computed
    // instead of written as a fixed number. The image starts at 16, which makes 16 + border the
    // first green pixel.
    const int border = int(std::lround(1 / ppu));
    EXPECT_EQ(Px(16, 16), kRed);
    EXPECT_EQ(Px(16 + border, 16 + border), kGreen);
    EXPECT_EQ(Px(32, 32), kGreen);
    // Fills: half horizontal covers the left half; a quarter radial 360 a quarter.
    img->SetSprite(nullptr);
    img->SetColor(Color(1, 1, 1, 1));
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillAmount(0.5f);
    ScreenCapture::FillScreen({0, 0, 0, 0});
    Frame();
    // Counts over the whole screen, so white that lands outside the image would spoil the total as
    // well.
    auto count = [] {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) n += Px(x, y) == kWhite;
        return n;
    };
    // The image is 32 x 32, so half its width is 16 columns of 32 pixels.
    EXPECT_EQ(count(), 16 * 32);
    EXPECT_EQ(Px(17, 30), kWhite);
    EXPECT_EQ(Px(40, 30), (Color32{0, 0, 0, 0}));
    img->SetFillMethod(Image::FillMethod::Radial360);
    img->SetFillAmount(0.25f);
    ScreenCapture::FillScreen({0, 0, 0, 0});
    Frame();
    // A quarter turn of the 32 x 32 image is one quadrant, 16 x 16.
    EXPECT_EQ(count(), 16 * 16);
}

TEST_F(PicturesTest, GlyphBoxesAndFontGlyphs) {
    Canvas* c = Overlay();
    auto* go = Rect("Text", c->gameObject());
    // Centred on the screen, the rectangle spans x 12 .. 52 and y 22 .. 42, and text starts at its
    // upper left.
    RT(go)->SetSizeDelta(Vector2(40, 20));
    auto* label = go->AddComponent<Label>();
    label->SetFontSize(16);
    label->SetText("A 你");
    label->SetColor(Color(1, 1, 0, 1));
    Frame();
    // Upper left (12, 42): boxes 8 wide and 16 tall; the space draws nothing.
    const Color32 yellow{255, 255, 0, 255};
    // The top row of the first box is 41. The three characters take columns 12 .. 20, 20 .. 28 and
    // 28 .. 36, all in rows 26 .. 42.
    EXPECT_EQ(Px(12, 41), yellow);
    EXPECT_EQ(Px(19, 26), yellow);
    EXPECT_EQ(Px(20, 30), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(Px(28, 30), yellow);
    EXPECT_EQ(Px(12, 42), (Color32{0, 0, 0, 0}));
    // With the font: part of each box, nothing outside.
    PictureSettings::SetGlyphBoxes(false);
    // This test needs the font to be installed. A font that cannot be loaded falls back to solid
    // boxes, and then the checks for less than 8 * 16 pixels fail.
    GlyphCache::SetFontFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    ScreenCapture::FillScreen({0, 0, 0, 0});
    Frame();
    // Counts pixels with any alpha at all, since glyph edges are only partly covered. The result
    // must lie strictly between nothing and a full box.
    auto covered = [](int x0, int x1) {
        int n = 0;
        for (int y = 26; y < 42; ++y)
            for (int x = x0; x < x1; ++x) n += Px(x, y).a > 0;
        return n;
    };
    EXPECT_GT(covered(12, 20), 10);
    EXPECT_LT(covered(12, 20), 8 * 16);
    EXPECT_GT(covered(28, 36), 10);
    EXPECT_LT(covered(28, 36), 8 * 16);
    int outside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x < 12 || x >= 36 || y < 26 || y >= 42) && Px(x, y).a) ++outside;
    EXPECT_EQ(outside, 0);
    // The PNG of the screen decodes equal to it.
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(PngWriter::Encode(64, 64, ScreenCapture::ScreenPixels().data(), true, png, error)) << error;
    // Starts at 1 x 1 on purpose: loading has to take the size from the picture.
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.rawData(), ScreenCapture::ScreenPixels());
}

TEST_F(PicturesTest, WrappedCentredGlyphsStayInTheirBoxes) {
    Canvas* c = Overlay();
    auto* go = Rect("Text", c->gameObject());
    // Seven characters of 8 pixels need 56, more than the 40 available, so the text wraps after
    // "abc ". The height of 44 holds two lines of 16.
    RT(go)->SetSizeDelta(Vector2(40, 44));
    auto* label = go->AddComponent<RichLabel>();
    label->SetFontSize(16);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetText("abc def");
    // Builds the character records now, because the boxes are read from them before any frame
    // runs.
    label->ForceMeshUpdate();
    // "abc " and "def", each centred: the boxes the records give, moved to the screen (the label's origin at 32, 32).
    std::vector<engine::Rect> boxes;
    for (const auto& ch : label->textInfo().characterInfo)
        if (ch.isVisible) boxes.push_back(engine::Rect(ch.box.x + 32, ch.box.y + 32, ch.box.width, ch.box.height));
    // The space has a record too but is not visible, which leaves six of the seven characters.
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(label->textInfo().lineCount, 2);
    // Gives the index of the box that holds the pixel, or -1. Lower edges belong to a box and
    // upper ones do not, so neighbours do not claim the same pixel.
    auto inBox = [&](int x, int y) -> int {
        for (size_t k = 0; k < boxes.size(); ++k)
            if (x >= boxes[k].xMin() && x < boxes[k].xMax() && y >= boxes[k].yMin() && y < boxes[k].yMax()) return int(k);
        return -1;
    };
    Frame();
    int drawn = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = inBox(x, y) >= 0;
            EXPECT_EQ(Px(x, y).a > 0, inside) << x << "," << y;
            drawn += inside;
        }
    // Six full boxes of 128 pixels. An overlap between two of them would make the total smaller.
    EXPECT_EQ(drawn, 6 * 8 * 16);
    PictureSettings::SetGlyphBoxes(false);
    GlyphCache::SetFontFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    ScreenCapture::FillScreen({0, 0, 0, 0});
    Frame();
    // Now counted per box, so a glyph that is missing or drawn in its neighbour's place is
    // noticed, not just a wrong total.
    std::vector<int> covered(boxes.size(), 0);
    int outside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (!Px(x, y).a) continue;
            const int k = inBox(x, y);
            if (k < 0) ++outside;
            else ++covered[size_t(k)];
        }
    EXPECT_EQ(outside, 0);
    for (size_t k = 0; k < boxes.size(); ++k) {
        EXPECT_GT(covered[k], 5) << k;
        EXPECT_LT(covered[k], 8 * 16) << k;
    }
}

TEST_F(PicturesTest, MissingFontLogsOnceAndDrawsBoxes) {
    PictureSettings::SetGlyphBoxes(false);
    GlyphCache::SetFontFile("/nonexistent/font.ttc");
    EXPECT_FALSE(GlyphCache::UsesFont());
    const GlyphCache::Map* m = GlyphCache::Get('A', 4, 8);
    ASSERT_NE(m, nullptr);
    // The fallback is a map of 4 * 8 = 32 fully covered bytes, so text stays visible as boxes.
    EXPECT_EQ(m->coverage, std::vector<uint8_t>(32, 255));
    // A size of zero gives no map at all, so callers have to expect null.
    EXPECT_EQ(GlyphCache::Get('A', 0, 8), nullptr);
}

namespace {
// Runs a buffer at event 300 for every camera.
class BlitFeature : public ScriptableRendererFeature {
public:
    // The commands come from the test through `record`. The pass runs them for each camera and
    // frame, so a test with one camera gets them once per frame.
    struct Pass : ScriptableRenderPass {
        Pass() : ScriptableRenderPass("Blits", 300) {}
        std::function<void(CommandBuffer&)> record;
        void Execute(ScriptableRenderContext& c, RenderingData&) override {
            CommandBuffer* cmd = CommandBufferPool::Get("Blits");
            // Calling an empty std::function throws, so a pass without commands must skip it.
            if (record) record(*cmd);
            c.ExecuteCommandBuffer(*cmd);
            // The buffer goes back to the pool after the context has executed it; once released it
            // may be handed out again.
            CommandBufferPool::Release(cmd);
        }
    } pass;
    void Create() override {}
    // The renderer gets a pointer to a member, so the feature must stay alive while the frame
    // runs.
    void AddRenderPasses(ScriptableRenderer& r, RenderingData&) override { r.EnqueuePass(&pass); }
};
}  // namespace

TEST_F(PicturesTest, BlitsCopySampleAndRunPassPrograms) {
    MakeCamera("Main", Color(0, 0, 0, 1));
    auto feature = std::make_shared<BlitFeature>();
    RenderPipeline::Instance().AddFeature(feature);
    auto big = std::make_shared<RenderTexture>(1920, 1080);
    big->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            uint8_t* p = big->pixels().data() + (size_t(y) * 1920 + size_t(x)) * 4;
            // Each pixel spells out its own position: (300, 500) becomes 44, 1, 244, 1. A copy
            // that is shifted, scaled or flipped by even one pixel no longer matches.
            p[0] = uint8_t(x), p[1] = uint8_t(x >> 8), p[2] = uint8_t(y), p[3] = uint8_t(y >> 8);
        }
    auto same = std::make_shared<RenderTexture>(1920, 1080);
    auto small = std::make_shared<RenderTexture>(480, 270);
    auto tri = std::make_shared<RenderTexture>(1920, 1080);
    auto flipped = std::make_shared<RenderTexture>(1920, 1080);
    auto mat = Material::Create(Shader::kCoreBlitName);
    auto mesh = std::make_shared<Mesh>();
    // One triangle that reaches past the -1 .. 1 square and so covers the whole target without an
    // inner edge.
    mesh->SetVertices({Vector3(-1, -1, 0), Vector3(3, -1, 0), Vector3(-1, 3, 0)});
    mesh->SetTriangles({0, 1, 2}, 0);
    auto meshFlipped = std::make_shared<Mesh>();
    meshFlipped->SetVertices({Vector3(-1, -1, 0), Vector3(3, -1, 0), Vector3(-1, 3, 0)});
    meshFlipped->SetTriangles({0, 1, 2}, 0);
    // The coordinates run to 2 because the triangle is twice as large as the target; the visible
    // part sees 0 .. 1.
    mesh->SetUV({Vector2(0, 0), Vector2(2, 0), Vector2(0, 2)});
    // Here v is 1 at the bottom and falls to 0 at the top of the target, which turns the picture
    // upside down.
    meshFlipped->SetUV({Vector2(0, 1), Vector2(2, 1), Vector2(0, -1)});
    MaterialPropertyBlock block;
    block.values().SetTexture(ShaderProperties::PropertyToID("_BlitTexture"), big);
    // A scale of 1 and an offset of 0 leave the mesh's coordinates as they are.
    block.values().SetVector(ShaderProperties::PropertyToID("_BlitScaleBias"), Vector4(1, 1, 0, 0));
    int custom = 0;
    // The program is found by shader name and pass index, so the blit below has to ask for pass 1.
    // It gets the covered pixels as row spans, with x1 just past the end, and writes a 7 into the
    // first byte of each.
    PassPrograms::Register("Test/Invert", 1, [&](const PassInput& in) {
        ++custom;
        for (const auto& s : in.covered)
            for (int x = s.x0; x < s.x1; ++x) in.target.pixels[(size_t(s.y) * size_t(in.target.width) + size_t(x)) * 4] = 7;
    });
    auto invert = Material::Create("Test/Invert");
    auto inverted = std::make_shared<RenderTexture>(4, 4);
    feature->pass.record = [&](CommandBuffer& cmd) {
        cmd.Blit(big, same);
        cmd.Blit(big, small);
        cmd.SetRenderTarget(tri);
        cmd.DrawMesh(mesh, Matrix4x4::identity, mat, 0, 0, &block);
        cmd.SetRenderTarget(flipped);
        cmd.DrawMesh(meshFlipped, Matrix4x4::identity, mat, 0, 0, &block);
        cmd.Blit(big, inverted, invert, 1);
    };
    Frame();
    EXPECT_EQ(same->pixels(), big->pixels());
    // The target is a quarter of the size, so the centre of pixel i falls at (i + 0.5) * 4 = 4i +
    // 2 in the source. Pixel 200 reads texel 802.
    for (int j : {0, 1, 100, 269})
        for (int i : {0, 1, 200, 479})
            ASSERT_EQ(At(small->pixels(), 480, i, j), At(big->pixels(), 1920, 4 * i + 2, 4 * j + 2)) << i << "," << j;
    EXPECT_EQ(tri->pixels(), big->pixels());
    for (int y : {0, 500, 1079}) EXPECT_EQ(At(flipped->pixels(), 1920, 33, y), At(big->pixels(), 1920, 33, 1079 - y));
    EXPECT_EQ(custom, 1);
    EXPECT_EQ(inverted->pixels()[0], 7);
    // Nobody reading: the blits record but touch no pixel.
    same->pixels().assign(same->pixels().size(), 0);
    Step();
    // Byte 4 is the first byte of pixel 1, which a blit would set to 1. Byte 0 would prove
    // nothing, as it is 0 in the source too.
    EXPECT_EQ(same->pixels()[4], 0);
    // The pipeline is shared, so the feature is taken off before its captured locals go away.
    RenderPipeline::Instance().DisposeFeatures();
}

TEST_F(PicturesTest, BadInputIsRefusedWithoutACrash) {
    Camera* cam = MakeCamera("Main", Color(1, 0, 0, 1));
    cam->SetRect(engine::Rect(0, 0, 0, 0));
    Frame();  // zero-size pictures draw nothing
    EXPECT_EQ(Px(1, 1), (Color32{0, 0, 0, 0}));
    cam->SetRect(engine::Rect(0, 0, 1000, 1));
    Frame();  // 64000 pixels wide: refused with an error line
    EXPECT_EQ(Px(1, 1), (Color32{0, 0, 0, 0}));
    // In turn: no file part, a frame that is not a number, frame 0, and an empty file name.
    for (const char* bad : {"--screenshot=5", "--screenshot=x:a.png", "--screenshot=0:a.png", "--screenshot=3:"})
        EXPECT_THROW(CommandLine::Parse(std::vector<std::string>{bad}), CommandLineError) << bad;
    EXPECT_THROW(Platform::ApplySetting("pictures=sometimes"), PlatformSettingError);
    // The value may be joined with "=" or follow as its own argument. It is split at the first
    // colon, so the file name can contain more of them.
    auto ok = CommandLine::Parse(std::vector<std::string>{"--screenshot=3:a.png", "--screenshot", "7:b:c.png"});
    ASSERT_EQ(ok.screenshots.size(), 2u);
    EXPECT_EQ(ok.screenshots[1].frame, 7);
    EXPECT_EQ(ok.screenshots[1].file, "b:c.png");
}

namespace {
// Copies the camera target of the camera named "Main" at events 0 and 600.
class SnapFeature : public ScriptableRendererFeature {
public:
    struct Pass : ScriptableRenderPass {
        Pass(int event, std::shared_ptr<RenderTexture> dst) : ScriptableRenderPass("Snap", event), dst(std::move(dst)) {}
        std::shared_ptr<RenderTexture> dst;
        void Execute(ScriptableRenderContext& c, RenderingData&) override {
            CommandBuffer* cmd = CommandBufferPool::Get("Snap");
            // What the camera target holds at this pass's event is copied, so the event number
            // decides which stage of the picture is kept.
            cmd->Blit(RenderTargetIdentifier::CameraTarget(), dst);
            c.ExecuteCommandBuffer(*cmd);
            CommandBufferPool::Release(cmd);
        }
    };
    Pass before{0, std::make_shared<RenderTexture>(64, 64)};
    Pass after{600, std::make_shared<RenderTexture>(64, 64)};
    void Create() override {}
    void AddRenderPasses(ScriptableRenderer& r, RenderingData& d) override {
        // The UI camera runs its passes too, and without this check it would overwrite both
        // snapshots.
        if (d.cameraData.camera->gameObject()->name() != "Main") return;
        r.EnqueuePass(&before);
        r.EnqueuePass(&after);
    }
};
}  // namespace

TEST_F(PicturesTest, EventZeroSeesThePreviousPictureWithoutOverlays) {
    Camera* main = MakeCamera("Main", Color(1, 0, 0, 1));
    Camera* ui = MakeCamera("UICamera", Color(0, 0, 0, 1));
    // An overlay camera draws onto the picture of the camera before it; the depth of 1 places it
    // after "Main".
    ui->SetRenderType(CameraRenderType::Overlay);
    ui->SetDepth(1);
    Canvas* scene = MakeCanvas("Scene", main);
    Image* moving = MakeImage("Moving", scene->gameObject(), Vector2(-16, 0), Vector2(8, 8));
    moving->SetColor(Color(0, 1, 0, 1));
    Canvas* hud = MakeCanvas("Hud", ui);
    MakeImage("Hud", hud->gameObject(), Vector2(16, 16), Vector2(8, 8))->SetColor(Color(0, 0, 1, 1));
    auto feature = std::make_shared<SnapFeature>();
    RenderPipeline::Instance().AddFeature(feature);
    // References, so each Frame() refreshes what the checks below read.
    auto& before = feature->before.dst->pixels();
    auto& after = feature->after.dst->pixels();

    // The first frame provides the picture that event 0 of the next one looks back on.
    Frame();
    RT(moving->gameObject())->SetAnchoredPosition(Vector2(0, -16));
    Frame();
    EXPECT_EQ(At(before, 64, 16, 32), kGreen);  // the old place
    EXPECT_EQ(At(before, 64, 32, 16), kRed);
    EXPECT_EQ(At(before, 64, 48, 48), kRed);    // no overlay
    EXPECT_EQ(At(after, 64, 16, 32), kRed);
    EXPECT_EQ(At(after, 64, 32, 16), kGreen);   // the new place
    // Although the pass belongs to "Main", event 600 comes after the overlay has been drawn, so
    // the snapshot equals the final screen.
    EXPECT_EQ(At(after, 64, 48, 48), kBlue);    // with the overlay
    EXPECT_EQ(ScreenCapture::ScreenPixels(), after);

    // After frames without pixels: this frame's scene, still without the overlay.
    Step();
    Step();
    // The image goes to (48, 32). Had event 0 still shown the last drawn picture, (32, 16) would
    // be green below.
    RT(moving->gameObject())->SetAnchoredPosition(Vector2(16, 0));
    Frame();
    EXPECT_EQ(At(before, 64, 48, 32), kGreen);
    EXPECT_EQ(At(before, 64, 32, 16), kRed);
    EXPECT_EQ(At(before, 64, 48, 48), kRed);
    RenderPipeline::Instance().DisposeFeatures();
}

TEST_F(PicturesTest, ScreenshotIsWrittenAfterItsFrame) {
    MakeCamera("Main", Color(0, 1, 0, 1));
    const std::string file = ::testing::TempDir() + "/pictures_shot.png";
    // Removes the file of an earlier run, which could otherwise satisfy the check by itself.
    std::remove(file.c_str());
    // Due on the second step from here. The first one draws nothing, and the second draws without
    // a request, because the screenshot needs its pixels.
    Pictures::ScheduleScreenshot(Time::frameCount() + 2, file);
    Step();
    EXPECT_EQ(Px(1, 1), (Color32{0, 0, 0, 0}));
    Step();
    // The file must be complete as soon as that step returns; nothing waits for it here.
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes;
    // `c` is an int so that EOF stays distinct from a byte of 255, which a PNG may well contain.
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(uint8_t(c));
    std::fclose(f);
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(bytes));
    EXPECT_EQ(back.rawData(), ScreenCapture::ScreenPixels());
    // Shows that the picture compared above was really drawn and not two blank screens.
    EXPECT_EQ(Px(1, 1), kGreen);
}
