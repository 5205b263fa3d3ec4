/*
 * Adds four kinds of rich-text assets to the static MaterialReferenceManager and takes them out
 * again. InitProjectRtxAsset, run by Start, stores the key of each asset it registers in a list
 * per kind; RemoveProjectRtxAsset, run by OnDestroy, works from those stored keys. The static
 * getters search the same registry by the hash of a name, so they are not limited to the assets of
 * one component.
 */
#include "client/ui/RuntimeAtlas/RtxAssetsCollecter.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/MaterialReferenceManager.h"

namespace KrelGame::Runtime::Common {

using engine::MaterialReferenceManager;

int32_t RtxAssetsCollecter::CalculateStringHashcode(std::string_view value) { return engine::RichTextNameHash(value); }

// A missing list and an empty handle inside a list are both skipped, so a key list can be shorter
// than its asset list.
void RtxAssetsCollecter::InitProjectRtxAsset() {
    if (cachedFontAssets)
        for (auto& font : *cachedFontAssets) {
            if (!font) continue;
            MaterialReferenceManager::AddFontAsset(font.shared());
            // A font brings its own two hashes, and its removal needs both.
            cachedFontHash.push_back({font->hashCode(), font->materialHashCode()});
        }
    if (cachedFontMaterials)
        for (auto& mat : *cachedFontMaterials) {
            if (!mat) continue;
            // Materials are keyed by the hash of their object name, the same hash
            // GetFontMaterialByName computes from its argument.
            int32_t key = CalculateStringHashcode(mat->name());
            MaterialReferenceManager::AddFontMaterial(key, mat.shared());
            cachedFontMatHash.push_back(key);
        }
    if (cachedSpriteAssets)
        for (auto& asset : *cachedSpriteAssets) {
            if (!asset) continue;
            MaterialReferenceManager::AddSpriteAsset(asset.shared());
            cachedSpriteHash.push_back(asset->hashCode());
        }
    if (cachedColorGradients)
        for (auto& gradient : *cachedColorGradients) {
            if (!gradient) continue;
            int32_t key = CalculateStringHashcode(gradient->name());
            MaterialReferenceManager::AddColorGradientPreset(key, gradient.shared());
            cachedGradientHash.push_back(key);
        }
}

// Goes by the stored keys and not by the handles, so an asset renamed since its registration is
// still removed under the key it was added with.
void RtxAssetsCollecter::RemoveProjectRtxAsset() {
    if (cachedFontAssets)
        for (const auto& pair : cachedFontHash) MaterialReferenceManager::RemoveFontAsset(pair.fontHash, pair.fontMatHash);
    if (cachedFontMaterials)
        for (int32_t key : cachedFontMatHash) MaterialReferenceManager::RemoveFontMaterial(key);
    if (cachedSpriteAssets)
        for (int32_t key : cachedSpriteHash) MaterialReferenceManager::RemoveSpriteAsset(key);
    if (cachedColorGradients)
        for (int32_t key : cachedGradientHash) MaterialReferenceManager::RemoveColorGradientPreset(key);
}

// Succeeds when the hash of the name equals the hash the font was registered under; the font's
// name itself is not compared here.
engine::RichFontAsset* RtxAssetsCollecter::GetFontByName(std::string_view name) {
    return MaterialReferenceManager::TryGetFontAsset(CalculateStringHashcode(name));
}

engine::Material* RtxAssetsCollecter::GetFontMaterialByName(std::string_view name) {
    return MaterialReferenceManager::TryGetMaterial(CalculateStringHashcode(name));
}

engine::RichSpriteAsset* RtxAssetsCollecter::GetSpriteAssetByName(std::string_view name) {
    return MaterialReferenceManager::TryGetSpriteAsset(CalculateStringHashcode(name));
}

void RegisterRtxAssetsCollecter() {
    // A repeated call finds the name registered and changes nothing.
    if (engine::ComponentRegistry::Instance().Find("RtxAssetsCollecter")) return;
    engine::RegisterComponentFields<RtxAssetsCollecter>("RtxAssetsCollecter", [](auto& field, auto& c) {
        field("cachedFontAssets", c.cachedFontAssets);
        field("cachedFontMaterials", c.cachedFontMaterials);
        field("cachedSpriteAssets", c.cachedSpriteAssets);
        field("cachedColorGradients", c.cachedColorGradients);
    });
}

}  // namespace KrelGame::Runtime::Common
