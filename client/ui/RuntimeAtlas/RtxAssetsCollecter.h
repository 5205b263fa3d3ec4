#pragma once
// Registers the project's rich-text fonts, font materials, sprite assets and colour gradients with the rich-text
// registry under the name hashes that markup resolves, from its start to its destruction. Its lists come with
// the template it sits on ("PreloadRtxAssets"); any list may be missing.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/content/Material.h"
#include "engine/content/RichTextAssets.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"

namespace KrelGame::Runtime::Common {

struct FontHashContainer {
    int32_t fontHash = 0;
    int32_t fontMatHash = 0;
};

class RtxAssetsCollecter : public engine::Behaviour {
public:
    std::optional<std::vector<engine::AssetHandle<engine::RichFontAsset>>> cachedFontAssets;
    std::optional<std::vector<engine::AssetHandle<engine::Material>>> cachedFontMaterials;
    std::optional<std::vector<engine::AssetHandle<engine::RichSpriteAsset>>> cachedSpriteAssets;
    std::optional<std::vector<engine::AssetHandle<engine::RichColorGradient>>> cachedColorGradients;

    // Keys registered, for removal. Removal does not empty them.
    std::vector<FontHashContainer> cachedFontHash;
    std::vector<int32_t> cachedFontMatHash;
    std::vector<int32_t> cachedSpriteHash;
    std::vector<int32_t> cachedGradientHash;

    void Start() override { InitProjectRtxAsset(); }
    void OnDestroy() override { RemoveProjectRtxAsset(); }

    void InitProjectRtxAsset();
    void RemoveProjectRtxAsset();

    // The rich-text name hash: 0 for an empty text.
    static int32_t CalculateStringHashcode(std::string_view value);
    static engine::RichFontAsset* GetFontByName(std::string_view name);
    static engine::Material* GetFontMaterialByName(std::string_view name);
    static engine::RichSpriteAsset* GetSpriteAssetByName(std::string_view name);
};

// Registers the collector for templates (once).
void RegisterRtxAssetsCollecter();

}  // namespace KrelGame::Runtime::Common
