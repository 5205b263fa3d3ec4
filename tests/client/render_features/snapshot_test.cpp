// One request, one copy: which camera serves it, when in the frame, and the CPU blur of the copy.
#include <gtest/gtest.h>

#include "RenderFeatureFixture.h"
#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/RapidBlurPrograms.h"

namespace krel::test {
namespace {

using RplSnapshot::BlurOptions;
using RplSnapshot::SnapshotFeature;
using RplSnapshot::SnapshotType;

const engine::Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Tests the snapshot feature inside whole rendered frames. A request is just three fields set on
// the feature, so nothing happens until Frame() draws a game camera; a test then reads the copy's
// pixels, or the entries the pass left in engine::RenderLog.
class SnapshotTest : public RenderFeatureFixture {
protected:
    SnapshotFeature* MakeFeature() { return Add(std::make_shared<SnapshotFeature>()); }
    // RequestType is what arms the request, and a served frame sets it back to None. The default
    // 64 matches the screen, so a NoBlur copy can be compared with the screen byte for byte.
    std::shared_ptr<engine::RenderTexture> Request(SnapshotFeature* f, BlurOptions opt, SnapshotType type, int size = 64) {
        auto dst = std::make_shared<engine::RenderTexture>(size, size);
        f->blurOpt = opt;
        f->dstRT = dst;
        f->RequestType = type;
        return dst;
    }
    // A red main camera with a green camera-space square, and an interface camera on top with a blue square.
    engine::Camera* Stage() {
        engine::Camera* main = MakeCamera("Main", engine::Color(1, 0, 0, 1));
        engine::Canvas* scene = MakeCanvas("SceneCanvas", main);
        // Offsets run from the middle of the 64 x 64 screen: -16 puts the centre at 32 - 16 = 16,
        // and a width of 8 covers 12 up to 20. The blue square below is centred on 48 in the same
        // way.
        MakeImage("Green", scene->gameObject(), engine::Vector2(-16, -16), engine::Vector2(8, 8))
            ->SetColor(engine::Color(0, 1, 0, 1));
        engine::Camera* ui = MakeCamera("UICamera", engine::Color(0, 0, 0, 0));
        ui->SetRenderType(engine::CameraRenderType::Overlay);
        ui->SetDepth(5);
        ui->SetCullingMask(1 << 5);
        engine::Canvas* hud = MakeCanvas("Hud", ui);
        hud->gameObject()->SetLayer(5);
        MakeImage("Blue", hud->gameObject(), engine::Vector2(16, 16), engine::Vector2(8, 8))
            ->SetColor(engine::Color(0, 0, 1, 1));
        return main;
    }
    static int Count(const char* camera, const char* op) {
        int n = 0;
        for (const auto& e : engine::RenderLog::entries())
            if (e.camera == camera && e.pass == "Snapshot Pass" && e.op == op) ++n;
        return n;
    }
};

TEST_F(SnapshotTest, ARequestIsServedOnceByTheFirstGameCamera) {
    auto* f = MakeFeature();
    engine::Camera* scene = MakeCamera("SceneView", engine::Color(0, 0, 0, 1));
    scene->SetCameraType(engine::CameraType::SceneView);
    engine::Camera* preview = MakeCamera("Preview", engine::Color(0, 0, 0, 1));
    preview->SetCameraType(engine::CameraType::Preview);
    Request(f, BlurOptions::NoBlur, SnapshotType::AfterUI);
    Frame();
    EXPECT_EQ(f->RequestType, SnapshotType::AfterUI) << "scene-view and preview cameras never take it";
    EXPECT_FALSE(Logged("SceneView", "Snapshot Pass"));
    EXPECT_FALSE(Logged("Preview", "Snapshot Pass"));

    engine::Camera* first = MakeCamera("First", engine::Color(0, 0, 0, 1));
    first->SetDepth(1);
    engine::Camera* second = MakeCamera("Second", engine::Color(0, 0, 0, 1));
    // Depth decides who draws first: First at 1 comes before Second at 2, and the request is
    // already back to None when Second's turn comes.
    second->SetDepth(2);
    second->SetTargetTexture(std::make_shared<engine::RenderTexture>(8, 8));
    Frame();
    EXPECT_EQ(f->RequestType, SnapshotType::None);
    EXPECT_TRUE(Logged("First", "Snapshot Pass"));
    EXPECT_FALSE(Logged("Second", "Snapshot Pass"));
    engine::RenderLog::Clear();
    Frame();
    EXPECT_FALSE(Logged("First", "Snapshot Pass")) << "served once";
}

TEST_F(SnapshotTest, AfterUIHoldsTheInterfaceBeforeUIDoesNotAndOtherKindsKeepTheEvent) {
    auto* f = MakeFeature();
    Stage();
    Frame();  // a picture to see at event 0
    auto after = Request(f, BlurOptions::NoBlur, SnapshotType::AfterUI);
    Frame();
    EXPECT_EQ(f->m_ScriptablePass->renderPassEvent, 600);
    EXPECT_EQ(after->pixels(), engine::ScreenCapture::ScreenPixels()) << "NoBlur is a plain copy";
    EXPECT_EQ(PixelOf(after->pixels(), 64, 48, 48), kBlue);
    EXPECT_EQ(PixelOf(after->pixels(), 64, 16, 16), kGreen);

    auto before = Request(f, BlurOptions::NoBlur, SnapshotType::BeforeUI);
    Frame();
    EXPECT_EQ(f->m_ScriptablePass->renderPassEvent, 0);
    EXPECT_EQ(PixelOf(before->pixels(), 64, 48, 48), kRed) << "no interface";
    EXPECT_EQ(PixelOf(before->pixels(), 64, 16, 16), kGreen);

    // The request before this one left the event at 0, so 0 here shows that nothing was
    // reassigned; a fall back to AfterUI would give 600. The copy is still made.
    auto other = Request(f, BlurOptions::NoBlur, static_cast<SnapshotType>(7));
    Frame();
    EXPECT_EQ(f->m_ScriptablePass->renderPassEvent, 0) << "another kind keeps the event";
    EXPECT_EQ(f->RequestType, SnapshotType::None);
    EXPECT_EQ(PixelOf(other->pixels(), 64, 16, 16), kGreen);
}

TEST_F(SnapshotTest, DefaultBlursTwiceWithTheRecordedValuesAndReleasesItsTarget) {
    auto* f = MakeFeature();
    Stage();
    const size_t inUse = engine::RenderTexture::TemporaryInUseCount();
    auto dst = Request(f, BlurOptions::Default, SnapshotType::AfterUI, 16);
    Frame();
    std::vector<std::string> ops;
    for (const auto& e : engine::RenderLog::entries())
        if (e.pass == "Snapshot Pass" && (e.op == "SetFloat" || e.op == "Blit")) ops.push_back(e.op + " " + e.args);
    // Two rounds of three entries: set _DownSampleValue, blit with pass 1, blit with pass 2. The
    // fatal check stops the test before ops[0] to ops[5] are read from a shorter list.
    ASSERT_EQ(ops.size(), 6u);
    EXPECT_EQ(ops[0], "SetFloat _DownSampleValue 0");
    EXPECT_NE(ops[1].find("pass 1"), std::string::npos) << ops[1];
    EXPECT_NE(ops[2].find("pass 2"), std::string::npos) << ops[2];
    EXPECT_EQ(ops[3], "SetFloat _DownSampleValue 1");
    EXPECT_NE(ops[4].find("pass 1"), std::string::npos);
    EXPECT_NE(ops[5].find("pass 2"), std::string::npos);
    EXPECT_EQ(Count("Main", "DrawMesh"), 1) << "one blitter copy";
    EXPECT_EQ(engine::RenderTexture::TemporaryInUseCount(), inUse);
    EXPECT_FALSE(log->HasPart("no pass program")) << "the blur passes have programs";
    // Blurred: the green square's edge is no longer sharp.
    const engine::Color32 edge = PixelOf(dst->pixels(), 16, 5, 4);
    // In a 16 x 16 copy the green square's 12 to 20 shrinks to 3 to 5, so pixel 5 lies just
    // outside it and would be pure red without blur; green above 0 means its neighbours bled in.
    EXPECT_GT(edge.g, 0);
    EXPECT_GT(edge.r, 0);
}

TEST_F(SnapshotTest, MissingDestinationOrShaderDoesNothing) {
    // The root must change before the feature is made, since the shader is looked up while it is
    // being added: the log line is there before a frame has run.
    engine::Resources::SetRoot(SourceDir() + "/tests/no-such-folder");
    auto* f = MakeFeature();
    EXPECT_TRUE(log->HasPart("[SnapshotFeature]no shader"));
    Stage();
    auto dst = Request(f, BlurOptions::Default, SnapshotType::AfterUI);
    Frame();
    EXPECT_EQ(Count("Main", "DrawMesh"), 0);
    // The shader is still missing and now the destination is too; the request is consumed all the
    // same, so it isn't retried each frame.
    f->dstRT = nullptr;
    f->RequestType = SnapshotType::AfterUI;
    Frame();
    EXPECT_EQ(f->RequestType, SnapshotType::None);
}

// The blur programs on their own: a 9 x 9 texture with one white pixel.
class BlurProgramsTest : public RenderFeatureFixture {
protected:
    // Runs both passes over one white pixel at (4, 4), byte (4 * 9 + 4) * 4 = 160, and gives back
    // the red channel. White sets all four channels alike, so one is enough.
    std::vector<uint8_t> Blur(float value) {
        RplSnapshot::RapidBlurPrograms::Register();
        auto a = std::make_shared<engine::RenderTexture>(9, 9);
        auto b = std::make_shared<engine::RenderTexture>(9, 9);
        for (int i = 0; i < 4; ++i) a->pixels()[(4 * 9 + 4) * 4 + size_t(i)] = 255;
        auto mat = engine::Material::Create(SnapshotFeature::ShaderName);
        mat->SetFloat("_DownSampleValue", value);
        auto pass = [&](engine::RenderTexture& src, engine::RenderTexture& dst, int p) {
            engine::PassInput in;
            in.target = {dst.pixels().data(), 9, 9};
            in.material = mat.get();
            in.source = &src;
            // One span per row, from x = 0 to 9. Coordinates start at half a texel and advance by
            // 1/9, so they hit texel centres: 0.5 / 9 for x = 0, 8.5 / 9 for x = 8.
            for (int y = 0; y < 9; ++y) in.covered.push_back({y, 0, 9, 0.5f / 9, (y + 0.5f) / 9, 1.0f / 9, 0});
            engine::PassPrograms::Run(SnapshotFeature::ShaderName, p, in);
        };
        pass(*a, *b, 1);
        pass(*b, *a, 2);
        std::vector<uint8_t> red(81);
        for (size_t i = 0; i < 81; ++i) red[i] = a->pixels()[i * 4];
        return red;
    }
};

TEST_F(BlurProgramsTest, WeightsFallAtTheirDistancesAndRoundToTheNearestValue) {
    const auto v0 = Blur(0);
    auto at = [](const std::vector<uint8_t>& v, int x, int y) { return int(v[size_t(y) * 9 + size_t(x)]); };
    // Weights are 1, 4, 6, 4, 1 over 16, rounded after each pass. The centre gives 255 x 6 / 16 =
    // 96, then 96 x 6 / 16 = 36; one texel aside 96 x 4 / 16 = 24; the corner tap 255 / 16 = 16,
    // then 16 / 16 = 1. Three texels away no tap reaches.
    EXPECT_EQ(at(v0, 4, 4), 36);
    EXPECT_EQ(at(v0, 5, 4), 24);
    EXPECT_EQ(at(v0, 6, 6), 1);
    EXPECT_EQ(at(v0, 7, 4), 0);
    int sum = 0;
    for (uint8_t x : v0) sum += x;
    EXPECT_NEAR(sum, 255, 8);

    // Value 1 spreads the taps to two texels, so the same numbers appear at even distances and odd
    // ones stay 0. At (8, 4) the outer tap gives 96 / 16 = 6.
    const auto v1 = Blur(1);
    struct Case {
        int x, y, value;
    };
    for (const Case& c : {Case{4, 4, 36}, Case{6, 4, 24}, Case{8, 4, 6}, Case{4, 2, 24}, Case{8, 8, 1}, Case{0, 0, 1},
                          Case{5, 4, 0}, Case{7, 4, 0}, Case{4, 3, 0}, Case{6, 5, 0}})
        EXPECT_EQ(at(v1, c.x, c.y), c.value) << c.x << "," << c.y;
    EXPECT_FALSE(log->HasPart("no pass program"));
}

TEST_F(BlurProgramsTest, EdgesClampAndOddValuesStayFinite) {
    // A white left column blurred along x with taps far outside: the clamped taps keep it white at the edge.
    std::vector<uint8_t> src(4 * 4 * 4, 0), dst(4 * 4 * 4, 7);
    for (int y = 0; y < 4; ++y)
        for (int c = 0; c < 4; ++c) src[(size_t(y) * 4) * 4 + size_t(c)] = 255;
    RplSnapshot::RapidBlurPrograms::BlurRows(src.data(), dst.data(), 4, 4, 3);
    EXPECT_EQ(dst[0], 175);  // taps at -6, -3 and 0 all read the white column: 255 x 11 / 16
    EXPECT_EQ(dst[4], 80);   // x = 1: taps at -5 and -2 clamp to it, 255 x 5 / 16
    // Odd values must be bounded before they become an int, because converting NaN or 1e30 is
    // undefined in C++. The cap of 65536 also keeps 2 * step far from overflow.
    EXPECT_EQ(RplSnapshot::RapidBlurPrograms::TapStep(std::nanf("")), 1);
    EXPECT_EQ(RplSnapshot::RapidBlurPrograms::TapStep(-5), 0);
    EXPECT_EQ(RplSnapshot::RapidBlurPrograms::TapStep(1e30f), 65536);
}

TEST_F(BlurProgramsTest, BothDirectionsMatchTheClampedSumEverywhere) {
    constexpr int w = 37, h = 23;
    std::vector<uint8_t> src(size_t(w) * h * 4), out(src.size());
    uint32_t seed = 12345;
    for (auto& b : src) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    const int weights[5] = {1, 4, 6, 4, 1};
    // Step 0 puts all five taps on one pixel, so the output equals the input; step 40 is wider
    // than 37 and 23, so every tap but the middle one clamps to an edge.
    for (int step : {0, 1, 2, 5, 40}) {
        for (bool rows : {true, false}) {
            if (rows) RplSnapshot::RapidBlurPrograms::BlurRows(src.data(), out.data(), w, h, step);
            else RplSnapshot::RapidBlurPrograms::BlurColumns(src.data(), out.data(), w, h, step);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c) {
                        int sum = 0;
                        for (int k = -2; k <= 2; ++k) {
                            const int sx = rows ? std::clamp(x + k * step, 0, w - 1) : x;
                            const int sy = rows ? y : std::clamp(y + k * step, 0, h - 1);
                            sum += weights[k + 2] * src[(size_t(sy) * w + size_t(sx)) * 4 + size_t(c)];
                        }
                        // Adding 8 rounds to nearest: a sum of 1275 gives 1283 / 16 = 80. The
                        // largest sum, 255 x 16 = 4080, still gives 255, so it fits a byte.
                        ASSERT_EQ(out[(size_t(y) * w + size_t(x)) * 4 + size_t(c)], (sum + 8) / 16)
                            << "step " << step << (rows ? " rows " : " columns ") << x << "," << y;
                    }
        }
    }
}

}  // namespace
}  // namespace krel::test
