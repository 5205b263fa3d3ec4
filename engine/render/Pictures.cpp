/*
 * Decides once per frame whether pixels are drawn and writes scheduled screenshots. BeginFrame
 * combines the setting, the pending request, the holds, the listeners and any shot due, and the
 * answer stands until EndFrame. A shot thus makes its own frame draw, and the end-of-frame
 * callback then saves the screen.
 */
#include "engine/render/Pictures.h"

#include <vector>

#include "engine/content/PngWriter.h"
#include "engine/content/ScreenCapture.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/PictureSettings.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct Shot {
    int64_t frame;
    std::string file;
};
struct State {
    bool requested = false;
    int holds = 0;
    bool drawing = false;
    int64_t drawn = 0;
    std::vector<Shot> shots;
    // Reset generation of the frame loop in which the callback was added; all bits set means not
    // yet.
    uint64_t hooked = ~uint64_t(0);
};
State& S() {
    static State* s = new State;
    return *s;
}

bool ShotDue() {
    const int64_t f = Time::frameCount();
    for (const Shot& s : S().shots)
        if (s.frame == f) return true;
    return false;
}

void WriteDueShots() {
    const int64_t f = Time::frameCount();
    auto& shots = S().shots;
    for (size_t i = 0; i < shots.size();) {
        if (shots[i].frame != f) {
            ++i;
            continue;
        }
        // Taken before the erase destroys the entry; i then stays put, since the next shot moves
        // into its place.
        const std::string file = shots[i].file;
        shots.erase(shots.begin() + long(i));
        std::vector<uint8_t> png;
        std::string error;
        const auto& px = ScreenCapture::ScreenPixels();
        const int w = ScreenCapture::ScreenWidth(), h = ScreenCapture::ScreenHeight();
        Texture2D tex(std::max(1, w), std::max(1, h));
        // Pixels are taken over only when their size matches; an empty screen still gives a 1 x 1
        // texture.
        if (px.size() == tex.rawData().size()) tex.rawData() = px;
        if (!PngWriter::WriteFile(file, tex, error)) Log::Error("Screenshot " + file + ": " + error);
        else Log::Info("Screenshot of frame " + std::to_string(f) + " written to " + file);
    }
}
}  // namespace

void Pictures::Request() { S().requested = true; }
void Pictures::Hold() { ++S().holds; }
void Pictures::Release() {
    if (S().holds > 0) --S().holds;
}
int Pictures::holds() { return S().holds; }
bool Pictures::drawing() { return S().drawing; }
int64_t Pictures::drawnFrames() { return S().drawn; }

bool Pictures::BeginFrame(bool listeners) {
    State& s = S();
    s.drawing = PictureSettings::picturesAlways() || s.requested || s.holds > 0 || listeners || ShotDue();
    // Cleared even when another reason made the frame draw; a later request counts for the next
    // frame.
    s.requested = false;
    if (s.drawing) ++s.drawn;
    return s.drawing;
}

void Pictures::EndFrame() { S().drawing = false; }

void Pictures::ScheduleScreenshot(int64_t frame, std::string file) {
    State& s = S();
    s.shots.push_back({frame, std::move(file)});
    auto& loop = FrameLoop::Instance();
    if (s.hooked == loop.resetGeneration()) return;
    s.hooked = loop.resetGeneration();
    loop.onEndOfFrame.Add([] { WriteDueShots(); });
}

void Pictures::ResetForTests() {
    State& s = S();
    s.requested = false;
    s.holds = 0;
    s.drawing = false;
    s.drawn = 0;
    // hooked keeps its value: the callback is still on the loop, and forgetting it would add a
    // second one.
    s.shots.clear();
}

}  // namespace engine
