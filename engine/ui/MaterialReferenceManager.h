#pragma once
// The rich-text package's registry of fonts, font materials, sprite assets and gradient presets, keyed by the
// package's 32-bit name hash: markup such as <sprite="Name" ...> or <gradient="Name"> is resolved through it.
// It holds the assets it was given until they are removed. Main thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/content/Material.h"
#include "engine/content/RichTextAssets.h"

namespace engine {

class MaterialReferenceManager {
public:
    // Adds under the asset's own hash code; a key already taken keeps its first asset.
    static void AddFontAsset(const std::shared_ptr<RichFontAsset>& font);
    static void AddFontMaterial(int32_t hashCode, const std::shared_ptr<Material>& material);
    static void AddSpriteAsset(const std::shared_ptr<RichSpriteAsset>& asset);
    static void AddSpriteAsset(int32_t hashCode, const std::shared_ptr<RichSpriteAsset>& asset);
    static void AddColorGradientPreset(int32_t hashCode, const std::shared_ptr<RichColorGradient>& gradient);

    // A font goes with its material's entry.
    static void RemoveFontAsset(int32_t fontHash, int32_t materialHash);
    static void RemoveFontMaterial(int32_t hashCode);
    static void RemoveSpriteAsset(int32_t hashCode);
    static void RemoveColorGradientPreset(int32_t hashCode);

    // Null when nothing is registered under the key.
    static RichFontAsset* TryGetFontAsset(int32_t hashCode);
    static Material* TryGetMaterial(int32_t hashCode);
    static RichSpriteAsset* TryGetSpriteAsset(int32_t hashCode);
    static RichColorGradient* TryGetColorGradientPreset(int32_t hashCode);

    static size_t Count();
    static void ResetForTests();

private:
    struct Tables {
        std::unordered_map<int32_t, std::shared_ptr<RichFontAsset>> fonts;
        std::unordered_map<int32_t, std::shared_ptr<Material>> materials;
        std::unordered_map<int32_t, std::shared_ptr<RichSpriteAsset>> sprites;
        std::unordered_map<int32_t, std::shared_ptr<RichColorGradient>> gradients;
    };
    static Tables& T();
};

}  // namespace engine
