#pragma once
// The render pipeline's quality settings: shader level of detail, multisample
// count, texture mipmap limit, level-of-detail bias and render scale. Plain
// settings read by whatever draws; thread-safe.
#include <cstdint>

namespace engine {

class QualitySettings {
public:
    // Shaders above this level of detail are skipped (unlimited by default).
    static int32_t globalMaximumLOD();
    static void SetGlobalMaximumLOD(int32_t lod);
    // Samples per pixel of the back buffer; 0 (off), 2, 4 or 8, others round down to one of them.
    static int32_t antiAliasing();
    static void SetAntiAliasing(int32_t samples);
    // Mip levels skipped from the top of every texture (0 keeps full size).
    static int32_t globalTextureMipmapLimit();
    static void SetGlobalTextureMipmapLimit(int32_t limit);
    static float lodBias();
    static void SetLodBias(float bias);
    // The pipeline's render scale of camera targets, clamped to 0.1 .. 2.
    static float renderScale();
    static void SetRenderScale(float scale);

    static void ResetForTests();
};

}  // namespace engine
