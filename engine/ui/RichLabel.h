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

class Camera;
class RichSubMesh;

class RichLabel : public Label {
public:
    // One character of the text without markup as last built: its mesh (0 the label's own, 1 + n the n-th
    // sprite sub-mesh), the first of its four vertices there (-1 when not visible) and its box in the label's
    // rectangle space.
    struct CharacterInfo {
        char16_t character = 0;
        bool isVisible = false;
        int meshIndex = 0;
        int vertexIndex = -1;
        int sourceIndex = 0;
        Rect box;
    };
    // Vertex colours of one mesh, four per visible character; change them and call UpdateVertexData.
    struct MeshInfo {
        std::vector<Color32> colors32;
    };
    struct TextInfo {
        int characterCount = 0;
        int lineCount = 0;
        std::vector<CharacterInfo> characterInfo;
        std::vector<TextLinkInfo> linkInfo;
        std::vector<MeshInfo> meshInfo;
    };
    RichLabel();
    // The records of the last mesh build.
    const TextInfo& textInfo() const { return textInfo_; }
    TextInfo& textInfo() { return textInfo_; }
    // Set by a change of text or settings, cleared by the next mesh build.
    bool havePropertiesChanged() const { return propertiesChanged_; }
    // Lays out and builds the meshes now.
    void ForceMeshUpdate();
    // Pushes the colour arrays into the meshes, without a new layout.
    void UpdateVertexData();
    // The link whose characters hold the screen point, or -1 (`camera` null for an overlay canvas).
    static int FindIntersectingLink(RichLabel* label, Vector2 screenPoint, const Camera* camera);

    void OnPopulateMesh(VertexHelper& vh) override;

    struct ResolvedSprite {
        std::string assetName;
        std::string spriteName;
        RichSpriteAsset* asset = nullptr;              // null when no asset of that name is registered
        const SpriteCharacter* character = nullptr;    // null when the asset has no such sprite
        const SpriteGlyph* glyph = nullptr;
        int sourceIndex = 0;                           // where the tag starts (UTF-16 index into the text)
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
    void AddGenerationSettings(TextGenerationSettings& s) const override;

private:
    friend class RichSubMesh;
    // The sprite assets the text names, in first-use order: sub-mesh n draws the n-th.
    std::vector<RichSpriteAsset*> SpriteAssets(const std::vector<ResolvedSprite>& resolved) const;
    void BuildRecords();
    std::vector<RichSubMesh*> subMeshes_;
    bool updating_ = false;
    TextInfo textInfo_;
};

// The sprite tags of a text: (asset name, sprite name) pairs in order; asset name empty for the default asset.
std::vector<std::pair<std::string, std::string>> ParseSpriteTags(std::string_view text);

}  // namespace engine
