#pragma once
// The one text layout of the canvas: characters, lines, glyph quads and sizes from a text and its settings, along
// the fixed metric (every UTF-16 unit advances half the font size). It reads no font file, so a layout is the same
// on every machine. Positions are in pixels (units times the scale factor), relative to the pivot of the extents,
// y up. The last result is kept: populating again with the same text and settings does nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/GraphicMesh.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Font;

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// A sprite tag of the text as its label resolved it: where the tag starts (UTF-16 index into the marked-up text)
// and, when it resolved, the mesh that draws it and the sprite's texture coordinates.
struct TextSprite {
    int sourceIndex = 0;
    bool resolved = false;
    int meshIndex = 1;
    Rect uv{0, 0, 1, 1};
    friend bool operator==(const TextSprite&, const TextSprite&) = default;
};

struct TextGenerationSettings {
    const Font* font = nullptr;  // null: the built-in font
    float fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    bool richText = true;
    // Sprite tags are markup (rich-text labels); `sprites` lists them in text order.
    bool spriteTags = false;
    std::vector<TextSprite> sprites;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};
    float scaleFactor = 1;
    Color color = Color::white;
    friend bool operator==(const TextGenerationSettings&, const TextGenerationSettings&) = default;
};

// One character of the text without markup (a UTF-16 unit, or a resolved sprite).
struct UICharInfo {
    Vector2 cursorPos;  // left edge, top of its line
    float charWidth = 0;
    int line = 0;
    int sourceIndex = 0;  // UTF-16 index in the marked-up text
    int meshIndex = 0;    // 0: the label's own mesh; 1 + n: the n-th sprite sub-mesh
    int quad = -1;        // its glyph quad once the quads are made; -1 when it draws nothing or lies in a cut line
    uint16_t unit = 0;    // the UTF-16 unit (U+FFFC for a sprite)
};

struct UILineInfo {
    int startCharIdx = 0;
    float topY = 0;
    float height = 0;
};

// Four vertices per quad in `verts`: upper left, upper right, lower right, lower left.
struct TextQuad {
    int character = 0;
    int meshIndex = 0;
    uint32_t codepoint = 0;  // 0 for a sprite
};

struct TextLinkInfo {
    std::string id;
    std::string text;
    int firstCharacter = 0;
    int characterCount = 0;
};

class TextGenerator {
public:
    // Lays the text out (UTF-8; bad bytes read as U+FFFD). Same text and settings as last time: nothing to do.
    void Populate(std::string_view text, const TextGenerationSettings& settings);
    // Forgets the cached result.
    void Invalidate() { valid_ = false; }

    // Per-character records and glyph quads are made from the layout when first asked for.
    const std::vector<UICharInfo>& characters() const {
        if (!charsValid_) BuildChars();
        return chars_;
    }
    const std::vector<UILineInfo>& lines() const { return lines_; }
    const std::vector<UIVertex>& verts() const {
        if (!quadsValid_) BuildQuads();
        return verts_;
    }
    const std::vector<TextQuad>& quads() const {
        if (!quadsValid_) BuildQuads();
        return quads_;
    }
    const std::vector<TextLinkInfo>& links() const { return links_; }
    int characterCount() const { return int(cp_.size()); }
    // Characters of the kept lines, line breaks included.
    int characterCountVisible() const { return visible_; }
    int lineCount() const { return int(lines_.size()); }
    // The size laid out at (the best fit's choice when on).
    int fontSizeUsedForBestFit() const { return sizeUsed_; }
    // What the kept lines cover.
    Rect rectExtents() const { return extents_; }
    const TextGenerationSettings& settings() const { return settings_; }

    // Unwrapped width of the longest line, and height of all lines wrapped at the settings' width, in units.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    // Whether nothing of the text is cut at that whole size (best fit's test).
    bool FitsAt(std::string_view text, const TextGenerationSettings& settings, int size);

private:
    void Parse(std::u16string_view text, const TextGenerationSettings& s);
    void ParsePlain(std::string_view text, const TextGenerationSettings& s);
    // Breaks the parsed items into lines at `size`; returns the number of kept lines.
    int Break(const TextGenerationSettings& s, float size);
    void Place(const TextGenerationSettings& s, float size, int kept);
    void BuildChars() const;
    void BuildQuads() const;
    bool CutAt(const TextGenerationSettings& s, float size);

    std::string text_;
    TextGenerationSettings settings_;
    bool valid_ = false;

    // The parsed text, one entry per character: its code point (on the first unit of a pair, 0 on the second)
    // and UTF-16 unit; with markup also its size (0: the base), colour, sprite (-1: none) and source index.
    // Plain texts leave the markup arrays empty: base size and colour, no sprites, the index as source.
    std::vector<uint32_t> cp_;
    std::vector<uint16_t> unit_;
    std::vector<float> size_;
    std::vector<Color32> color_;
    std::vector<int> sprite_;
    std::vector<int> source_;
    bool sized_ = false;  // some character has a size or is a sprite
    struct LinkSpan {
        std::string id;
        int first, end;
    };
    std::vector<LinkSpan> linkSpans_;
    struct LineSpan {
        int start, end;    // items
        float width;       // without trailing blanks
        float fullWidth;
        float ascent;      // largest size on it (pixels)
        float x = 0, top = 0;  // where it is placed
    };
    std::vector<LineSpan> spans_;
    std::vector<float> x_;  // per item, from its line's start

    mutable std::vector<UICharInfo> chars_;  // quad indices filled in with the quads
    std::vector<UILineInfo> lines_;
    mutable std::vector<UIVertex> verts_;
    mutable std::vector<TextQuad> quads_;
    mutable bool quadsValid_ = false;
    mutable bool charsValid_ = false;
    float placedSize_ = 0;
    int kept_ = 0;
    std::vector<TextLinkInfo> links_;
    int visible_ = 0;
    int sizeUsed_ = 0;
    Rect extents_;
};

// The sprite tags of a marked-up text, in order: where each starts (UTF-16), its asset name (empty for the default
// asset) and sprite name. A tag needs a name to count.
struct SpriteTag {
    int sourceIndex = 0;
    std::string asset;
    std::string name;
};
std::vector<SpriteTag> FindSpriteTags(std::u16string_view text);

}  // namespace engine
