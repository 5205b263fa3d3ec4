#pragma once
// The emulated device's screen: native resolution, the size the game renders
// at, dpi, safe area, orientation and sleep timeout. All settings with
// defaults (a 1080 x 2340 portrait phone at 420 dpi), set by tests and the
// command line. Thread-safe reads.
#include <cstdint>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

struct Resolution {
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 60;
};

struct ScreenResolutionRequest {
    int32_t width = 0;
    int32_t height = 0;
    bool fullScreen = true;
};

class Screen {
public:
    // The size the game renders at (changed by SetResolution).
    static int32_t width();
    static int32_t height();
    // Changes whenever width() or height() may have changed (cheap to poll).
    static uint64_t sizeVersion();
    // The display's native mode.
    static Resolution currentResolution();
    static float dpi();
    // In pixels of the current width x height; the whole screen unless set.
    static Rect safeArea();
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    static bool fullScreen();
    static void SetFullScreen(bool value);

    // Changes the render size at once and records the request.
    static void SetResolution(int32_t width, int32_t height, bool fullScreen);
    static std::vector<ScreenResolutionRequest> resolutionRequests();

    // Device settings: a new native size also resets the render size.
    static void SetNativeResolution(int32_t width, int32_t height);
    static void SetDpi(float dpi);
    // Given in native pixels; scaled when the render size differs.
    static void SetSafeArea(Rect area);
    static void ClearSafeArea();
    // The main display's size as the system reports it (follows the native
    // size until set on its own, as tests do between frames).
    static int32_t systemWidth();
    static int32_t systemHeight();
    static void SetSystemResolution(int32_t width, int32_t height);

    static void ResetForTests();
};

}  // namespace engine
