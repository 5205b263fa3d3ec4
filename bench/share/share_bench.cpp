// Twenty share captures of a 1080 x 2340 screen, each from the end of the interface camera's rendering to the PNG
// on disk (the frame that writes it included); against reading the same pixels, stamping the same QR block by hand
// and writing them with libpng directly at the same compression level.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/InterleavedMain.h"
#include "client/platform/SDK/ScreenShotHelper.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/script/Utility/HelperSettings.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/ui/Other/BlurShotManager.h"
#include "engine/content/Resources.h"
#include "engine/content/ScreenCapture.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Camera.h"

namespace {

// One benchmark iteration makes all kShots captures, so the reported time is for twenty images and
// not for one.
constexpr int kW = 1080, kH = 2340, kShots = 20;
constexpr double kFrame = 1.0 / 60.0;

// The path is worked out once, but the folder is created on each call if it is absent, so a caller
// can write into it straight away.
std::string Folder() {
    static const std::string dir = (std::filesystem::temp_directory_path() / "krel-bench-share").string();
    std::filesystem::create_directories(dir);
    return dir;
}

void Setup() {
    engine::FrameLoop::Instance().Reset();
    // The screen size is set before the camera module is made and the first frame runs, so that
    // frame already has the full 1080 x 2340 size.
    engine::Screen::SetNativeResolution(kW, kH);
    engine::Resources::SetRoot(KREL_SAMPLE_RESOURCES);
    engine::Application::SetPersistentDataPath(Folder());
    CameraModule::Instance();
    engine::FrameLoop::Instance().StepFrames(1, kFrame);
}

void TearDown() {
    CameraModule::ResetForTests();
    BlurShotManager::ResetForTests();
    engine::FrameLoop::Instance().Reset();
    engine::Resources::SetRoot("");
    engine::Screen::ResetForTests();
}

void Client(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    Setup();
    auto* helper = engine::GameObject::Create("SharePanel")->AddComponent<ScreenShotHelper>();
    engine::FrameLoop::Instance().StepFrames(1, kFrame);
    engine::Camera* ui = CameraModule::Instance()->UICamera();
    if (!ui) {
        state.SkipWithError("no interface camera");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kShots; ++i) {
            // The flag is raised again for each shot and the camera callback is called directly.
            // The frame step that follows stays inside the timed loop, so the work done in that
            // frame is counted too.
            helper->_isPerformingScreenShot = true;
            helper->OnEndCameraRendering(ui);
            engine::FrameLoop::Instance().StepFrames(1, kFrame);
        }
    }
    if (!std::filesystem::exists(ScreenShotHelper::GetShareImgPath())) state.SkipWithError("no share image");
    TearDown();
}

// Returns false if the file can't be opened, libpng reports an error or the final close fails.
bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    // PNG stores the top row first; ours is the last.
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    // Only pointers are reversed and no pixels move. At 1080 x 2340, y = 0 points to row 2339, at
    // byte 2339 * 1080 * 4 = 10104480, and y = 2339 points to byte 0. The cast is needed because
    // libpng takes non-const row pointers; the write only reads them.
    for (int y = 0; y < h; ++y) rows[size_t(y)] = const_cast<png_bytep>(rgba.data() + size_t(h - 1 - y) * size_t(w) * 4);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point. The row vector is built before it and
    // no object with a destructor is made after it, so the jump skips no clean-up; the write
    // struct and the file are released here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at the close, so a full disk can first show up here.
    return std::fclose(f) == 0;
}

void Baseline(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    Setup();
    // The frame as the interface camera leaves it, drawn once.
    auto* helper = engine::GameObject::Create("SharePanel")->AddComponent<ScreenShotHelper>();
    engine::FrameLoop::Instance().StepFrames(2, kFrame);
    // Made once, outside the timed loop. If it comes back empty, the shots are written without a
    // stamp.
    auto block = helper->Url2Pixels32(HelperSettings::HomePageUrl());
    const std::string path = Folder() + "/baseline.png";
    for (auto _ : state) {
        for (int i = 0; i < kShots; ++i) {
            int w = 0, h = 0;
            const std::vector<uint8_t>& screen = engine::ScreenCapture::ReadSource(w, h);
            // ReadSource gives a const reference, so the stamp needs a copy of its own. That copy
            // is made for each shot and is part of the measured cost.
            std::vector<uint8_t> shot(screen.begin(), screen.end());
            if (block) {
                // The block is cut to what fits beyond a 20-pixel margin, at most 1060 columns and
                // 2320 rows here. The source offset still uses the full width bw, so a cut block
                // keeps its rows aligned.
                const int bw = block->width(), cols = std::min(bw, w - 20), rows = std::min(block->height(), h - 20);
                // Row r starts at pixel (20 + r) * w + 20, so r = 0 lands at byte (20 * 1080 + 20)
                // * 4 = 86480. Row 0 is the bottom of the image, which puts the block near the
                // lower left corner.
                for (int r = 0; r < rows; ++r)
                    std::memcpy(shot.data() + (size_t(20 + r) * size_t(w) + 20) * 4,
                                block->rawData().data() + size_t(r) * size_t(bw) * 4, size_t(cols) * 4);
            }
            if (!WritePng(path, w, h, shot)) state.SkipWithError("cannot write");
        }
    }
    TearDown();
}

}  // namespace

// Real time is used so that waiting for the disk or for other threads counts, which CPU time of
// this thread would leave out.
BENCHMARK(Client)->Name("share_capture_1080x2340/client")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(Baseline)->Name("share_capture_1080x2340/baseline")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
KREL_BENCHMARK_INTERLEAVED_MAIN();
