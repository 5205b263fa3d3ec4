/*
 * Holds each setting in its own atomic, so threads may read and write them without a lock; two
 * settings changed together can be seen half changed. Setters bring a value into range or ignore
 * it before storing.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr int32_t kUnlimitedLod = std::numeric_limits<int32_t>::max();
std::atomic<int32_t> g_maximumLod{kUnlimitedLod};
std::atomic<int32_t> g_antiAliasing{0};
std::atomic<int32_t> g_mipmapLimit{0};
std::atomic<float> g_lodBias{1.0f};
std::atomic<float> g_renderScale{1.0f};
}  // namespace

int32_t QualitySettings::globalMaximumLOD() { return g_maximumLod.load(); }
void QualitySettings::SetGlobalMaximumLOD(int32_t lod) { g_maximumLod.store(lod); }

int32_t QualitySettings::antiAliasing() { return g_antiAliasing.load(); }
void QualitySettings::SetAntiAliasing(int32_t samples) {
    // Rounds down to a supported count: 6 gives 4, and 1 or a negative number gives 0.
    const int32_t valid = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
    g_antiAliasing.store(valid);
}

int32_t QualitySettings::globalTextureMipmapLimit() { return g_mipmapLimit.load(); }
void QualitySettings::SetGlobalTextureMipmapLimit(int32_t limit) { g_mipmapLimit.store(std::max(0, limit)); }

float QualitySettings::lodBias() { return g_lodBias.load(); }
void QualitySettings::SetLodBias(float bias) {
    // NaN and infinity are ignored and the earlier bias stays.
    if (std::isfinite(bias)) g_lodBias.store(bias);
}

float QualitySettings::renderScale() { return g_renderScale.load(); }
void QualitySettings::SetRenderScale(float scale) {
    // Tested before the clamp, which would let NaN through; 0.05 is stored as 0.1.
    if (std::isfinite(scale)) g_renderScale.store(std::clamp(scale, 0.1f, 2.0f));
}

void QualitySettings::ResetForTests() {
    g_maximumLod.store(kUnlimitedLod);
    g_antiAliasing.store(0);
    g_mipmapLimit.store(0);
    g_lodBias.store(1.0f);
    g_renderScale.store(1.0f);
}

}  // namespace engine
