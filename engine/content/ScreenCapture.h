#pragma once
// What read-backs read from: the screen's own frame as CPU pixels (the size the game renders at, row 0 the bottom
// row) and the active render target (none: the screen). Cameras without a target clear the screen frame; tests and
// render passes may draw into it. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/RenderTexture.h"
#include "engine/math/Color32.h"

namespace engine {

class ScreenCapture {
public:
    // The screen frame, RGBA; resized (and cleared) whenever the screen's render size changed.
    static std::vector<uint8_t>& ScreenPixels();
    static int ScreenWidth();
    static int ScreenHeight();
    static void FillScreen(Color32 c);
    static void SetScreenPixel(int x, int y, Color32 c);

    static const std::shared_ptr<RenderTexture>& ActiveTarget();
    static void SetActiveTarget(std::shared_ptr<RenderTexture> target);

    // The pixels that read-backs see now: the active target's, else the screen's (width and height set).
    static const std::vector<uint8_t>& ReadSource(int& width, int& height);

    static void ResetForTests();
};

}  // namespace engine
