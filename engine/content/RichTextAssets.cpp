/*
 * Hashes UTF-8 names, keeps a sprite asset's lookups by name and by glyph index, and turns JSON
 * records into sprite, font and gradient assets. The readers share one path: parse the bytes to an
 * object, build the asset from it, and return null with the error text set when the record does
 * not fit. A sprite record fills three parallel lists and then rebuilds the lookups. These hold
 * positions in the lists, so they go stale as soon as a list changes.
 */
#include "engine/content/RichTextAssets.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Visits the UTF-16 code units of UTF-8 text; a broken byte counts as itself.
template <class F>
void ForEachUtf16(std::string_view s, F&& f) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = uint8_t(s[i]);
        uint32_t cp = b0;
        size_t len = 1;
        // Each length test also checks that the trailing bytes exist, so the reads stay inside the
        // view. The bytes F0 9F 98 80 give 0x1F600.
        if (b0 >= 0xF0 && i + 3 < s.size()) {
            cp = (uint32_t(b0 & 0x07) << 18) | (uint32_t(uint8_t(s[i + 1]) & 0x3F) << 12) |
                 (uint32_t(uint8_t(s[i + 2]) & 0x3F) << 6) | (uint32_t(uint8_t(s[i + 3]) & 0x3F));
            len = 4;
        } else if (b0 >= 0xE0 && i + 2 < s.size()) {
            cp = (uint32_t(b0 & 0x0F) << 12) | (uint32_t(uint8_t(s[i + 1]) & 0x3F) << 6) |
                 (uint32_t(uint8_t(s[i + 2]) & 0x3F));
            len = 3;
        } else if (b0 >= 0xC0 && i + 1 < s.size()) {
            cp = (uint32_t(b0 & 0x1F) << 6) | (uint32_t(uint8_t(s[i + 1]) & 0x3F));
            len = 2;
        }
        // Code points past 0xFFFF take two code units: 0x1F600 less 0x10000 is 0xF600, passed on
        // as 0xD83D and then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            f(uint16_t(0xD800 + (cp >> 10)));
            f(uint16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            f(uint16_t(cp));
        }
        i += len;
    }
}

bool ParseObject(const std::string& bytes, nlohmann::json& out, std::string& error) {
    // Empty bytes stand for an empty record, so the asset keeps its defaults. The last argument
    // turns exceptions off: bad JSON comes back as a discarded value and is reported below.
    out = bytes.empty() ? nlohmann::json::object() : nlohmann::json::parse(bytes, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = "record is not a JSON object";
        return false;
    }
    return true;
}

// A missing key counts as success and leaves `out` alone, which is how a gradient corner stays
// white. `out` is written only after all four numbers were checked.
bool ReadColor(const nlohmann::json& j, const char* key, Color& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 4) {
        error = std::string("\"") + key + "\" must be [r, g, b, a]";
        return false;
    }
    float v[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!(*it)[i].is_number()) {
            error = std::string("\"") + key + "\" must be [r, g, b, a]";
            return false;
        }
        v[i] = (*it)[i].get<float>();
    }
    out = Color(v[0], v[1], v[2], v[3]);
    return true;
}

}  // namespace

int32_t RichTextNameHash(std::string_view utf8) {
    uint32_t h = 0;
    // "a" gives 97, and "ab" gives (97 * 33) ^ 98 = 3299. Unsigned arithmetic makes the wrapping
    // well defined.
    ForEachUtf16(utf8, [&](uint16_t c) { h = (h * 33u) ^ c; });
    return int32_t(h);
}

void RichSpriteAsset::SetName(std::string name) {
    // Must come before the move, which gives the text of `name` away.
    hashCode_ = RichTextNameHash(name);
    RecordAsset::SetName(std::move(name));
}

void RichSpriteAsset::UpdateLookupTables() {
    byGlyphIndex_.clear();
    // emplace keeps the entry already there, so of two glyphs with one index the first wins; the
    // same holds for name hashes below.
    for (size_t i = 0; i < spriteGlyphTable.size(); ++i) byGlyphIndex_.emplace(spriteGlyphTable[i].index, i);
    byNameHash_.clear();
    for (size_t i = 0; i < spriteCharacterTable.size(); ++i) {
        SpriteCharacter& c = spriteCharacterTable[i];
        // Overwrites whatever hash the character carried, so callers need to fill in only the
        // name.
        c.hashCode = RichTextNameHash(c.name);
        byNameHash_.emplace(c.hashCode, i);
    }
}

// Different names can share a hash, so the stored name is compared too; a mere hash match gives
// -1, not another sprite's index.
int32_t RichSpriteAsset::GetSpriteIndexFromName(std::string_view name) const {
    auto it = byNameHash_.find(RichTextNameHash(name));
    if (it == byNameHash_.end() || spriteCharacterTable[it->second].name != name) return -1;
    return int32_t(it->second);
}

// The pointer goes into the character table and dangles once that table reallocates.
const SpriteCharacter* RichSpriteAsset::FindCharacter(std::string_view name) const {
    int32_t i = GetSpriteIndexFromName(name);
    return i < 0 ? nullptr : &spriteCharacterTable[size_t(i)];
}

const SpriteGlyph* RichSpriteAsset::FindGlyph(uint32_t index) const {
    auto it = byGlyphIndex_.find(index);
    return it == byGlyphIndex_.end() ? nullptr : &spriteGlyphTable[it->second];
}

int32_t RichFontAsset::materialHashCode() const {
    if (material) return RichTextNameHash(material->name());
    return RichTextNameHash(Text("material"));
}

std::shared_ptr<Object> ReadRichSpriteAsset(const std::string& bytes, std::string& error) {
    nlohmann::json j;
    if (!ParseObject(bytes, j, error)) return nullptr;
    // The record is copied, not moved, because the sprite list is still read from `j` below.
    auto asset = std::make_shared<RichSpriteAsset>(j);
    auto list = j.find("sprites");
    if (list != j.end()) {
        if (!list->is_array()) {
            error = "\"sprites\" must be a list";
            return nullptr;
        }
        uint32_t index = 0;
        for (const auto& s : *list) {
            auto rect = s.is_object() ? s.find("rect") : s.end();
            bool ok = s.is_object() && s.contains("name") && s["name"].is_string() && rect != s.end() &&
                      rect->is_array() && rect->size() == 4;
            if (ok)
                for (const auto& v : *rect) ok = ok && v.is_number_integer();
            if (!ok) {
                error = "each sprite needs a \"name\" and an integer \"rect\" [x, y, width, height]";
                return nullptr;
            }
            GlyphRect r{(*rect)[0].get<int32_t>(), (*rect)[1].get<int32_t>(), (*rect)[2].get<int32_t>(),
                        (*rect)[3].get<int32_t>()};
            const std::string name = s["name"].get<std::string>();
            // A missing, negative or non-integer "unicode" is no error; the sprite gets the
            // fallback value.
            uint32_t unicode = s.contains("unicode") && s["unicode"].is_number_unsigned() ? s["unicode"].get<uint32_t>()
                                                                                           : 0xFFFEu;
            SpriteGlyph g;
            g.index = index;
            g.glyphRect = r;
            // The glyph stands on the baseline and advances by its own width: a 32 by 16 rect
            // gives bearings 0 and 16 and an advance of 32.
            g.metrics = {float(r.width), float(r.height), 0, float(r.height), float(r.width)};
            asset->spriteGlyphTable.push_back(g);
            // The hash is left 0 here and filled in by UpdateLookupTables.
            asset->spriteCharacterTable.push_back({unicode, index, name, 0, 1});
            SpriteInfo info;
            info.name = name;
            info.id = int32_t(index);
            info.hashCode = RichTextNameHash(name);
            info.unicode = int32_t(unicode);
            info.x = float(r.x), info.y = float(r.y), info.width = float(r.width), info.height = float(r.height);
            info.xAdvance = float(r.width);
            asset->spriteInfoList.push_back(std::move(info));
            ++index;
        }
    }
    asset->UpdateLookupTables();
    return asset;
}

std::shared_ptr<Object> ReadRichFontAsset(const std::string& bytes, std::string& error) {
    nlohmann::json j;
    if (!ParseObject(bytes, j, error)) return nullptr;
    return std::make_shared<RichFontAsset>(std::move(j));
}

std::shared_ptr<Object> ReadRichColorGradient(const std::string& bytes, std::string& error) {
    nlohmann::json j;
    if (!ParseObject(bytes, j, error)) return nullptr;
    auto g = std::make_shared<RichColorGradient>(j);
    // Stops at the first malformed corner, so the error names that one.
    if (!ReadColor(j, "topLeft", g->topLeft, error) || !ReadColor(j, "topRight", g->topRight, error) ||
        !ReadColor(j, "bottomLeft", g->bottomLeft, error) || !ReadColor(j, "bottomRight", g->bottomRight, error))
        return nullptr;
    return g;
}

}  // namespace engine
