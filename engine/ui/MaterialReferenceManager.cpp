/*
 * Keeps four process-wide tables of shared assets and answers lookups with plain pointers. Adding
 * goes through emplace, which leaves an existing entry untouched, and lookups filter out assets
 * that have been destroyed since.
 */
#include "engine/ui/MaterialReferenceManager.h"

namespace engine {

namespace {
// Missing, null and destroyed entries all give null. The pointer carries no ownership, so a caller
// must not keep it past the entry's removal unless something else holds the asset.
template <class M, class P>
auto* Lookup(M& map, int32_t key) {
    auto it = map.find(key);
    using T = typename M::mapped_type::element_type;
    // The cast gives both returns the same type, which auto* deduction requires.
    if (it == map.end() || !it->second || it->second->IsDestroyed()) return static_cast<T*>(nullptr);
    return it->second.get();
}
}  // namespace

MaterialReferenceManager::Tables& MaterialReferenceManager::T() {
    // Built on first use, so registration during static initialization works in any order.
    static Tables t;
    return t;
}

void MaterialReferenceManager::AddFontAsset(const std::shared_ptr<RichFontAsset>& font) {
    if (!font) return;
    T().fonts.emplace(font->hashCode(), font);
    // Runs even if the font's key was taken. The table is shared with AddFontMaterial, so a
    // material already under this hash stays.
    if (font->material) T().materials.emplace(font->materialHashCode(), font->material);
}

void MaterialReferenceManager::AddFontMaterial(int32_t hashCode, const std::shared_ptr<Material>& material) {
    if (material) T().materials.emplace(hashCode, material);
}

void MaterialReferenceManager::AddSpriteAsset(const std::shared_ptr<RichSpriteAsset>& asset) {
    if (asset) AddSpriteAsset(asset->hashCode(), asset);
}

void MaterialReferenceManager::AddSpriteAsset(int32_t hashCode, const std::shared_ptr<RichSpriteAsset>& asset) {
    if (!asset) return;
    T().sprites.emplace(hashCode, asset);
}

void MaterialReferenceManager::AddColorGradientPreset(int32_t hashCode,
                                                      const std::shared_ptr<RichColorGradient>& gradient) {
    if (gradient) T().gradients.emplace(hashCode, gradient);
}

void MaterialReferenceManager::RemoveFontAsset(int32_t fontHash, int32_t materialHash) {
    T().fonts.erase(fontHash);
    T().materials.erase(materialHash);
}

void MaterialReferenceManager::RemoveFontMaterial(int32_t hashCode) { T().materials.erase(hashCode); }
void MaterialReferenceManager::RemoveSpriteAsset(int32_t hashCode) { T().sprites.erase(hashCode); }
void MaterialReferenceManager::RemoveColorGradientPreset(int32_t hashCode) { T().gradients.erase(hashCode); }

RichFontAsset* MaterialReferenceManager::TryGetFontAsset(int32_t h) { return Lookup<decltype(T().fonts), void>(T().fonts, h); }
Material* MaterialReferenceManager::TryGetMaterial(int32_t h) {
    return Lookup<decltype(T().materials), void>(T().materials, h);
}
RichSpriteAsset* MaterialReferenceManager::TryGetSpriteAsset(int32_t h) {
    return Lookup<decltype(T().sprites), void>(T().sprites, h);
}
RichColorGradient* MaterialReferenceManager::TryGetColorGradientPreset(int32_t h) {
    return Lookup<decltype(T().gradients), void>(T().gradients, h);
}

size_t MaterialReferenceManager::Count() {
    // A font with a material counts as two, and destroyed assets count until removed.
    return T().fonts.size() + T().materials.size() + T().sprites.size() + T().gradients.size();
}

// Drops the registry's references only; assets held elsewhere survive.
void MaterialReferenceManager::ResetForTests() { T() = Tables{}; }

}  // namespace engine
