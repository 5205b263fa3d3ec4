#pragma once
// The rich-text package's assets: sprite assets (pictures that markup names inline), font assets and colour
// gradient presets. Markup finds them by the package's name hash through the material reference manager.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/ClassIds.h"
#include "engine/content/Material.h"
#include "engine/content/RecordAsset.h"
#include "engine/content/Sprite.h"
#include "engine/content/Texture.h"
#include "engine/math/Color.h"

namespace engine {

// The package's name hash: h := (h * 33) XOR c over the UTF-16 code units, wrapping; 0 for an empty text.
int32_t RichTextNameHash(std::string_view utf8);

struct GlyphMetrics {
    float width = 0, height = 0, horizontalBearingX = 0, horizontalBearingY = 0, horizontalAdvance = 0;
};

struct GlyphRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct SpriteGlyph {
    uint32_t index = 0;
    GlyphMetrics metrics;
    GlyphRect glyphRect;
    float scale = 1;
    std::shared_ptr<Sprite> sprite;
};

struct SpriteCharacter {
    uint32_t unicode = 0;
    uint32_t glyphIndex = 0;
    std::string name;
    int32_t hashCode = 0;
    float scale = 1;
};

// The older per-sprite record that the lookup tables are also built from.
struct SpriteInfo {
    std::string name;
    int32_t id = 0;
    int32_t hashCode = 0;
    int32_t unicode = 0;
    float x = 0, y = 0, width = 0, height = 0;
    float xAdvance = 0, scale = 1, xOffset = 0, yOffset = 0;
    std::shared_ptr<Sprite> sprite;
};

class RichSpriteAsset : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::RichSpriteAsset;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }

    // The name hash of the asset's name (kept in step by SetName).
    int32_t hashCode() const { return hashCode_; }
    void SetName(std::string name) override;

    std::shared_ptr<Material> material;
    std::shared_ptr<Texture> spriteSheet;
    std::vector<SpriteInfo> spriteInfoList;
    std::vector<SpriteGlyph> spriteGlyphTable;
    std::vector<SpriteCharacter> spriteCharacterTable;

    // Rebuilds the name and glyph lookups from the tables (call after changing them).
    void UpdateLookupTables();
    // The character of that name, or null (the lookups as last rebuilt).
    const SpriteCharacter* FindCharacter(std::string_view name) const;
    const SpriteGlyph* FindGlyph(uint32_t index) const;
    // Index into the character table, or -1.
    int32_t GetSpriteIndexFromName(std::string_view name) const;

private:
    int32_t hashCode_ = 0;
    std::unordered_map<int32_t, size_t> byNameHash_;
    std::unordered_map<uint32_t, size_t> byGlyphIndex_;
};

class RichFontAsset : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::RichFontAsset;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }

    int32_t hashCode() const { return RichTextNameHash(name()); }
    // The name hash of its material's name: of `material` when set, else of the record's "material" text.
    int32_t materialHashCode() const;
    std::shared_ptr<Material> material;
};

class RichColorGradient : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::RichColorGradient;
    using RecordAsset::RecordAsset;
    int classId() const override { return kClassId; }
    // Corners from the record's "topLeft", "topRight", "bottomLeft", "bottomRight" ([r, g, b, a]); white otherwise.
    Color topLeft = Color(1, 1, 1, 1), topRight = Color(1, 1, 1, 1), bottomLeft = Color(1, 1, 1, 1),
          bottomRight = Color(1, 1, 1, 1);
};

// Stored forms: JSON records. A sprite asset's record may list "sprites": [{"name", "unicode", "rect": [x, y, w, h]}]
// (placed on its sheet at run time); a font asset's names its material in "material".
std::shared_ptr<Object> ReadRichSpriteAsset(const std::string& bytes, std::string& error);
std::shared_ptr<Object> ReadRichFontAsset(const std::string& bytes, std::string& error);
std::shared_ptr<Object> ReadRichColorGradient(const std::string& bytes, std::string& error);

}  // namespace engine
