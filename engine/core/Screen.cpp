/*
 * Keeps the emulated screen's values in one struct behind one mutex. The render size starts equal
 * to the native size; SetResolution changes it alone, while SetNativeResolution sets both. These
 * two and ResetForTests also bump an atomic counter, so a cache can poll sizeVersion without the
 * lock and read the size again only when the number has moved. The safe area and the system size
 * are worked out on each read, so they follow later size changes.
 */
#include "engine/core/Screen.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace engine {
namespace {

// Kept apart from the mutex, which can't be assigned, so that a reset can overwrite all the values
// in one go.
struct ScreenValues {
    int32_t nativeWidth = 1080;
    int32_t nativeHeight = 2340;
    int32_t width = 1080;
    int32_t height = 2340;
    float dpi = 420.0f;
    std::optional<Rect> safeArea;  // native pixels
    int32_t systemWidth = 0;       // 0: the native size
    int32_t systemHeight = 0;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    int sleepTimeout = SleepTimeout::SystemSetting;
    bool fullScreen = true;
    std::vector<ScreenResolutionRequest> requests;
};

struct ScreenState : ScreenValues {
    std::mutex mutex;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

// Bumped whenever the render size may have changed, for caches that read it often.
std::atomic<uint64_t> renderSizeVersion{1};

}  // namespace

int32_t Screen::width() {
    std::lock_guard lock(State().mutex);
    return State().width;
}

int32_t Screen::height() {
    std::lock_guard lock(State().mutex);
    return State().height;
}

// Reports the native size even after SetResolution; refreshRate keeps its default of 60.
Resolution Screen::currentResolution() {
    std::lock_guard lock(State().mutex);
    Resolution r;
    r.width = State().nativeWidth;
    r.height = State().nativeHeight;
    return r;
}

float Screen::dpi() {
    std::lock_guard lock(State().mutex);
    return State().dpi;
}

Rect Screen::safeArea() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Without a set area the whole render size counts as safe.
    if (!s.safeArea) return Rect(0, 0, float(s.width), float(s.height));
    // The device reports its safe area in the pixels of the current render size.
    float sx = s.nativeWidth > 0 ? float(s.width) / float(s.nativeWidth) : 1.0f;
    float sy = s.nativeHeight > 0 ? float(s.height) / float(s.nativeHeight) : 1.0f;
    const Rect& a = *s.safeArea;
    // For example, native 1080 x 2340 rendered at 540 x 1170 gives factors of 0.5, so a stored
    // area (0, 100, 1080, 2200) is returned as (0, 50, 540, 1100).
    return Rect(a.x * sx, a.y * sy, a.width * sx, a.height * sy);
}

ScreenOrientation Screen::orientation() {
    std::lock_guard lock(State().mutex);
    return State().orientation;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    std::lock_guard lock(State().mutex);
    State().orientation = orientation;
}

int Screen::sleepTimeout() {
    std::lock_guard lock(State().mutex);
    return State().sleepTimeout;
}

void Screen::SetSleepTimeout(int value) {
    std::lock_guard lock(State().mutex);
    State().sleepTimeout = value;
}

bool Screen::fullScreen() {
    std::lock_guard lock(State().mutex);
    return State().fullScreen;
}

void Screen::SetFullScreen(bool value) {
    std::lock_guard lock(State().mutex);
    State().fullScreen = value;
}

void Screen::SetResolution(int32_t width, int32_t height, bool fullScreen) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.requests.push_back({width, height, fullScreen});
    // A device ignores sizes it cannot show; the request stays recorded.
    if (width <= 0 || height <= 0) return;
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
    // Bumped after the new size is stored and still under the lock, so a reader that sees the new
    // number and then calls width() gets this size or a later one. It also moves when the size is
    // the same as before.
    renderSizeVersion.fetch_add(1, std::memory_order_release);
}

std::vector<ScreenResolutionRequest> Screen::resolutionRequests() {
    std::lock_guard lock(State().mutex);
    return State().requests;
}

void Screen::SetNativeResolution(int32_t width, int32_t height) {
    // A size that isn't positive changes nothing, not even one axis.
    if (width <= 0 || height <= 0) return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Overrides the render size from any earlier SetResolution, but leaves the recorded requests
    // and fullScreen alone.
    s.nativeWidth = s.width = width;
    s.nativeHeight = s.height = height;
    renderSizeVersion.fetch_add(1, std::memory_order_release);
}

void Screen::SetDpi(float dpi) {
    std::lock_guard lock(State().mutex);
    State().dpi = dpi;
}

void Screen::SetSafeArea(Rect area) {
    std::lock_guard lock(State().mutex);
    // Stored unscaled, so a later SetResolution needs no update here.
    State().safeArea = area;
}

void Screen::ClearSafeArea() {
    std::lock_guard lock(State().mutex);
    State().safeArea.reset();
}

int32_t Screen::systemWidth() {
    std::lock_guard lock(State().mutex);
    // Each axis falls back by itself: after SetSystemResolution(800, 0) the width is 800 and the
    // height is the native one.
    return State().systemWidth > 0 ? State().systemWidth : State().nativeWidth;
}

int32_t Screen::systemHeight() {
    std::lock_guard lock(State().mutex);
    return State().systemHeight > 0 ? State().systemHeight : State().nativeHeight;
}

void Screen::SetSystemResolution(int32_t width, int32_t height) {
    std::lock_guard lock(State().mutex);
    State().systemWidth = width;
    State().systemHeight = height;
}

void Screen::ResetForTests() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Assigns only the base part, so the mutex held at this moment stays untouched. The recorded
    // requests and the safe area go as well.
    static_cast<ScreenValues&>(s) = ScreenValues{};
    // The counter moves on instead of restarting at 1, so a cache filled before the reset can't
    // take its old number for a current one.
    renderSizeVersion.fetch_add(1, std::memory_order_release);
}

uint64_t Screen::sizeVersion() { return renderSizeVersion.load(std::memory_order_acquire); }

}  // namespace engine
