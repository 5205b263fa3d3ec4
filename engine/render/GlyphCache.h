#pragma once
// Glyph coverage maps from the built-in font, scaled into the boxes the fixed text metric gives, made once per
// character and box size. Without the font file (one error line) or with the setting glyphs=boxes, every glyph is
// a full box. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GlyphCache {
public:
    struct Map {
        int width = 0, height = 0;
        std::vector<uint8_t> coverage;  // row 0 the bottom row
    };
    // The map of `codepoint` in a box of width x height pixels (null for an empty box).
    static const Map* Get(uint32_t codepoint, int width, int height);
    // Whether glyphs come from the font (false: plain boxes).
    static bool UsesFont();

    // The font file the deployment carries; by default the packaged folder's "Fonts/wqy-microhei.ttc".
    static void SetFontFile(std::string path);
    static std::string FontFile();
    // Drops the maps and the font (tests, a new font file).
    static void Reset();
};

}  // namespace engine
