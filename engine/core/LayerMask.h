#pragma once
// Layer names (32 layers) and masks built from them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int32_t value = 0;

    static constexpr int kLayerCount = 32;
    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Empty for a layer without a name or out of range.
    static std::string LayerToName(int layer);
    // Unknown names are ignored.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
    template <class... S>
    static int32_t GetMask(const S&... names) {
        return GetMask({std::string_view(names)...});
    }
    static void SetLayerName(int layer, std::string name);
    // Back to the defaults: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
    static void ResetLayers();

    bool Contains(int layer) const { return layer >= 0 && layer < kLayerCount && (value & (1 << layer)) != 0; }
};

}  // namespace engine
