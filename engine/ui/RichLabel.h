#pragma once
// A label of the rich-text package: inline markup such as <color=...> takes no room when measured. Sprite tags
// (<sprite="Asset" name="x">, or <sprite name="x"> for the default asset) resolve through the material reference
// manager; the label keeps one sub-mesh child per sprite asset its text names.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/RichTextAssets.h"
#include "engine/core/Event.h"
#include "engine/ui/Label.h"

namespace engine {

class RichSubMesh;

class RichLabel : public Label {
public:
    struct ResolvedSprite {
        std::string assetName;
        std::string spriteName;
        RichSpriteAsset* asset = nullptr;              // null when no asset of that name is registered
        const SpriteCharacter* character = nullptr;    // null when the asset has no such sprite
        const SpriteGlyph* glyph = nullptr;
    };
    // The sprite tags of the text, resolved now.
    std::vector<ResolvedSprite> ResolveSprites() const;
    // Brings the sub-mesh children in line with the sprite assets the text names (one per asset, in first-use
    // order); called when the text changes and when enabled.
    void UpdateSubMeshes();
    const std::vector<RichSubMesh*>& subMeshes() const { return subMeshes_; }
    // Raised with each sub-mesh made or rebuilt by UpdateSubMeshes.
    Event<RichSubMesh*> onSubMeshChanged;

    // Used for <sprite name="x"> without an asset name.
    std::shared_ptr<RichSpriteAsset> spriteAsset;

    void OnEnable() override;
    void SetAllDirty() override;

protected:
    std::string MeasuredText() const override;

private:
    std::vector<RichSubMesh*> subMeshes_;
    bool updating_ = false;
};

// The sprite tags of a text: (asset name, sprite name) pairs in order; asset name empty for the default asset.
std::vector<std::pair<std::string, std::string>> ParseSpriteTags(std::string_view text);

}  // namespace engine
