#pragma once
// Drawing on the CPU into the active render target (ScreenCapture::ActiveTarget; the screen frame when none).
// Coordinates go through the current pixel matrix: LoadPixelMatrix(left, right, bottom, top) maps x from left to
// right and y from bottom to top onto the target's pixels, so (0, w, h, 0) puts y = 0 on the top row. Without one
// loaded, coordinates are the target's own pixels from its bottom-left corner. Main thread only.
#include <vector>

#include "engine/content/Material.h"
#include "engine/content/Texture.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"

namespace engine {

class GL {
public:
    static void PushMatrix();
    // Pops the last pushed matrix; nothing when none was pushed.
    static void PopMatrix();
    static void LoadPixelMatrix(float left, float right, float bottom, float top);
    // Clears the whole active target to `color`.
    static void Clear(Color32 color);

    struct PixelMatrix {
        bool loaded = false;
        float left = 0, right = 0, bottom = 0, top = 0;
    };
    static const PixelMatrix& Current();
    static void ResetForTests();
};

class Graphics {
public:
    // Draws the `sourceRect` of `texture` (UV: 0..1 from its bottom-left) into `screenRect` of the active target.
    // Destination pixels are replaced (no blending); the material is carried for the draw but a plain copy is all
    // the headless target does. Equal sizes copy whole rows; other sizes sample the nearest source pixel. The part
    // outside the target is left out. Textures without CPU pixels draw nothing.
    static void DrawTexture(Rect screenRect, const Texture* texture, Rect sourceRect, const Material* mat = nullptr);
};

}  // namespace engine
