/*
 * Supplies coverage maps, one byte per pixel, for a character at a requested box size. Get draws a
 * glyph with FreeType on first use and caches it; when glyph boxes are chosen or the font cannot
 * be opened, it returns one solid box instead. All calls share a single State, and the font is
 * opened lazily, at most once until Reset.
 */
#include "engine/render/GlyphCache.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PictureSettings.h"

namespace engine {

namespace {

struct State {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Set on the first attempt, successful or not, so a missing font is logged once and not for
    // each glyph.
    bool tried = false;
    bool ok = false;
    std::string fontFile;  // empty: the packaged default
    std::unordered_map<uint64_t, std::unique_ptr<GlyphCache::Map>> maps;
    // Holds only the last size asked for.
    std::unique_ptr<GlyphCache::Map> box;
};
State& S() {
    static State* s = new State;
    return *s;
}

bool Open() {
    State& s = S();
    if (s.tried) return s.ok;
    s.tried = true;
    const std::string path = GlyphCache::FontFile();
    // The library survives Reset, so it is started only if it is not there yet.
    if (!s.library && FT_Init_FreeType(&s.library) != 0) {
        Log::Error("Glyphs: the font engine did not start; text draws as boxes");
        return false;
    }
    if (FT_New_Face(s.library, path.c_str(), 0, &s.face) != 0) {
        s.face = nullptr;
        Log::Error("Glyphs: cannot open the built-in font " + path + "; text draws as boxes");
        return false;
    }
    s.ok = true;
    return true;
}

// The glyph drawn into an em cell of the box's height, then scaled into the box.
void Render(uint32_t codepoint, GlyphCache::Map& m) {
    State& s = S();
    // Starts at zero coverage, so each early return below leaves a blank map.
    m.coverage.assign(size_t(m.width) * size_t(m.height), 0);
    FT_Face f = s.face;
    if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(std::max(1, m.height))) != 0) return;
    if (FT_Load_Char(f, codepoint, FT_LOAD_RENDER) != 0) return;
    const FT_GlyphSlot g = f->glyph;
    const FT_Bitmap& bm = g->bitmap;
    // FreeType gives these metrics in 1/64 pixel; the shift by 6 yields whole pixels.
    const int ascender = int(f->size->metrics.ascender >> 6), descender = int(f->size->metrics.descender >> 6);
    const int cellH = std::max(1, ascender - descender);
    // At least as wide as the bitmap's right edge, so a glyph reaching past its advance is not cut
    // off there.
    const int cellW = std::max({1, int(g->advance.x >> 6), g->bitmap_left + int(bm.width)});
    if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    // Cell pixel (cx, cy from the top) for each box pixel, nearest.
    for (int by = 0; by < m.height; ++by) {
        // Row 0 of the map is the bottom, while the cell counts from the top. With height 10 and
        // cellH 12, by = 9 gives 12 / 20 = 0 and by = 0 gives 228 / 20 = 11.
        const int cy = int((int64_t(m.height - 1 - by) * 2 + 1) * cellH / (int64_t(m.height) * 2));
        const int gy = cy - (ascender - g->bitmap_top);
        if (gy < 0 || gy >= int(bm.rows)) continue;
        const unsigned char* srow = bm.buffer + int64_t(gy) * bm.pitch;
        for (int bx = 0; bx < m.width; ++bx) {
            const int cx = int((int64_t(bx) * 2 + 1) * cellW / (int64_t(m.width) * 2));
            const int gx = cx - g->bitmap_left;
            if (gx < 0 || gx >= int(bm.width)) continue;
            m.coverage[size_t(by) * size_t(m.width) + size_t(bx)] = srow[gx];
        }
    }
}

}  // namespace

// The setting is checked first, so box mode never opens the font.
bool GlyphCache::UsesFont() { return !PictureSettings::glyphBoxes() && Open(); }

const GlyphCache::Map* GlyphCache::Get(uint32_t codepoint, int width, int height) {
    // The 4096 limit also keeps width and height within their 16-bit fields of the key below.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    State& s = S();
    if (!UsesFont()) {
        if (!s.box || s.box->width != width || s.box->height != height) {
            // Replaces the previous box, so a pointer returned for another box size is no longer
            // valid.
            s.box = std::make_unique<Map>();
            s.box->width = width;
            s.box->height = height;
            s.box->coverage.assign(size_t(width) * size_t(height), 255);
        }
        return s.box.get();
    }
    const uint64_t key = (uint64_t(codepoint) << 32) | (uint64_t(width) << 16) | uint64_t(height);
    auto it = s.maps.find(key);
    if (it != s.maps.end()) return it->second.get();
    auto m = std::make_unique<Map>();
    m->width = width;
    m->height = height;
    Render(codepoint, *m);
    // Blank results are cached too. The pointer survives rehashing and stays valid until Reset.
    return s.maps.emplace(key, std::move(m)).first->second.get();
}

void GlyphCache::SetFontFile(std::string path) {
    // The cache keys do not include the font, so the old maps must go before the path changes. An
    // empty path selects the packaged default again.
    Reset();
    S().fontFile = std::move(path);
}

std::string GlyphCache::FontFile() {
    const State& s = S();
    if (!s.fontFile.empty()) return s.fontFile;
    return Application::streamingAssetsPath() + "/Fonts/wqy-microhei.ttc";
}

void GlyphCache::Reset() {
    State& s = S();
    s.maps.clear();
    s.box.reset();
    if (s.face) FT_Done_Face(s.face);
    s.face = nullptr;
    // Allows Open to try again on the next use.
    s.tried = s.ok = false;
}

}  // namespace engine
