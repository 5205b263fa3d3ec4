/*
 * Turns UTF-8 text and its settings into lines, character records, link ranges and glyph quads
 * without reading a font file. Populate is the entry point: a parser fills parallel per-character
 * arrays, Break cuts them into line spans at one size, and Place anchors those spans in the
 * extents. The line step reads the parsed arrays without changing them, so best fit can repeat it
 * at several sizes after one parse. Character records and quads are built later, on first request,
 * from the spans, the settings and the size that Place stored. The measuring calls go through
 * Populate too, so they replace the result held before.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/ui/TextMetric.h"

namespace engine {
namespace {

// Slack in pixels on the width and height limits, so float rounding does not wrap or cut a line
// that fits exactly.
constexpr float kEps = 1e-3f;

bool IsBlank(uint32_t cp) { return cp == u' ' || cp == u'\t'; }
// Lines may break before and after these (CJK and everything above U+1100).
bool IsWide(uint32_t cp) { return cp >= 0x1100; }

// Exact, case-sensitive match of UTF-16 text against an ASCII literal, so "B" does not match "b".
bool Ascii(std::u16string_view s, std::string_view lit) {
    if (s.size() != lit.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != char16_t(lit[i])) return false;
    return true;
}
bool AsciiPrefix(std::u16string_view s, std::string_view lit) {
    return s.size() >= lit.size() && Ascii(s.substr(0, lit.size()), lit);
}
// Strips one matching pair of quotes. A lone quote or a mixed pair is left in the value, which
// then fails the colour and size parsers.
std::u16string_view Unquote(std::u16string_view v) {
    if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
        return v.substr(1, v.size() - 2);
    return v;
}
int Hex(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}
// Accepts #RRGGBB or #RRGGBBAA, quoted or not, with alpha 255 when it is left out. On failure
// `out` is untouched and the caller leaves the tag as text.
bool ParseColor(std::u16string_view v, Color32& out) {
    v = Unquote(v);
    if (v.empty() || v[0] != u'#' || (v.size() != 7 && v.size() != 9)) return false;
    uint8_t ch[4] = {0, 0, 0, 255};
    // Length 7 gives k = 0 to 2 and length 9 gives k = 0 to 3, so the bound alone decides whether
    // alpha is read.
    for (size_t k = 0; k * 2 + 2 < v.size(); ++k) {
        const int hi = Hex(v[1 + k * 2]), lo = Hex(v[2 + k * 2]);
        if (hi < 0 || lo < 0) return false;
        ch[k] = uint8_t(hi * 16 + lo);
    }
    out = Color32(ch[0], ch[1], ch[2], ch[3]);
    return true;
}
// Reads an unsigned decimal by hand, with no sign, exponent or unit. The limit of 8 characters
// also bounds the result.
bool ParseSize(std::u16string_view v, float& out) {
    v = Unquote(v);
    if (v.empty() || v.size() > 8) return false;
    float n = 0, scale = 0;
    for (char16_t c : v) {
        // `scale` is 0 until the dot and then shrinks tenfold per digit: "12.5" gives 12, then 5 *
        // 0.1. A second dot finds it non-zero and is rejected.
        if (c == u'.' && scale == 0) {
            scale = 1;
        } else if (c >= u'0' && c <= u'9') {
            if (scale > 0) n += float(c - u'0') * (scale /= 10);
            else n = n * 10 + float(c - u'0');
        } else {
            return false;
        }
    }
    // Zero is refused, since a size of 0 in the character arrays means the base size. This also
    // rejects a lone dot.
    if (!(n > 0)) return false;
    out = n;
    return true;
}

enum Kind { kBold, kItalic, kSize, kColor, kLink, kSprite };

// A recognised tag in the marked-up text. `ok` turns true for a sprite at once and for the other
// kinds only when a partner is found; a tag without it is laid out as text. `link` is a view into
// the parsed string and must not outlive it.
struct Tag {
    Tag(int b, int e, Kind k, bool c) : begin(b), end(e), kind(k), close(c) {}
    int begin, end;  // '<' and '>'
    Kind kind;
    bool close;
    bool ok = false;
    float size = 0;
    Color32 color;
    std::u16string_view link;
    int sprite = -1;
};

}  // namespace

// Scans for sprite tags independently of the other markup. The source indices it returns are what
// Parse compares with its own '<' positions, so both must work on the same UTF-16 string.
std::vector<SpriteTag> FindSpriteTags(std::u16string_view t) {
    std::vector<SpriteTag> out;
    for (size_t at = t.find(u"<sprite"); at != std::u16string_view::npos; at = t.find(u"<sprite", at + 1)) {
        const size_t close = t.find(u'>', at);
        if (close == std::u16string_view::npos) break;
        const std::u16string_view body = t.substr(at + 1, close - at - 1);
        // Only '=' or a space may follow the word, so "<sprites>" is not taken for a sprite tag.
        if (body.size() > 6 && body[6] != u'=' && body[6] != u' ') continue;
        // key=value pairs: "sprite" holds the asset, "name" the sprite.
        bool hasName = false;
        std::u16string asset, name;
        size_t i = 0;
        while (i < body.size()) {
            while (i < body.size() && body[i] == u' ') ++i;
            const size_t keyStart = i;
            while (i < body.size() && body[i] != u'=' && body[i] != u' ') ++i;
            const std::u16string_view key = body.substr(keyStart, i - keyStart);
            // A key without a value is dropped. The index stands on a space or at the end here, so
            // the loop still moves on.
            if (i >= body.size() || body[i] != u'=') continue;
            ++i;
            std::u16string_view value;
            if (i < body.size() && body[i] == u'"') {
                const size_t end = body.find(u'"', i + 1);
                value = body.substr(i + 1, (end == std::u16string_view::npos ? body.size() : end) - i - 1);
                i = end == std::u16string_view::npos ? body.size() : end + 1;
            } else {
                const size_t v = i;
                while (i < body.size() && body[i] != u' ' && body[i] != u',') ++i;
                value = body.substr(v, i - v);
                if (i < body.size() && body[i] == u',') ++i;
            }
            if (Ascii(key, "sprite")) asset = std::u16string(value);
            if (Ascii(key, "name")) {
                name = std::u16string(value);
                hasName = true;
            }
        }
        // A repeated key keeps its last value. An empty name still counts, because only the
        // presence of the key is tested.
        if (hasName) out.push_back({int(at), FromUtf16(asset), FromUtf16(name)});
    }
    return out;
}

// Decodes as ToUtf16 does (a malformed sequence is one byte of U+FFFD), straight into the arrays.
void TextGenerator::ParsePlain(std::string_view t, const TextGenerationSettings&) {
    // The markup arrays are emptied and stay so; later steps test for that and fall back to base
    // size, base colour and the character's own index.
    sized_ = false;
    linkSpans_.clear();
    size_.clear();
    color_.clear();
    sprite_.clear();
    source_.clear();
    // Written over below; same-length texts initialise nothing.
    cp_.resize(t.size());
    // The byte count is a sufficient upper bound: no UTF-8 sequence yields more UTF-16 units than
    // it has bytes, and a bad byte yields one.
    unit_.resize(t.size());
    uint32_t* cps = cp_.data();
    uint16_t* units = unit_.data();
    size_t k = 0;
    const size_t n = t.size();
    for (size_t i = 0; i < n;) {
        const auto b0 = static_cast<unsigned char>(t[i]);
        uint32_t cp = b0;
        size_t len = 1;
        if (b0 < 0x80) {
            // ASCII
        } else if ((b0 & 0xF0) == 0xE0 && i + 2 < n && (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80 &&
                   (static_cast<unsigned char>(t[i + 2]) & 0xC0) == 0x80 &&
                   (cp = (uint32_t(b0 & 0x0F) << 12) | (uint32_t(static_cast<unsigned char>(t[i + 1]) & 0x3F) << 6) |
                         uint32_t(static_cast<unsigned char>(t[i + 2]) & 0x3F)) >= 0x800 &&
                   !(cp >= 0xD800 && cp <= 0xDFFF)) {
            len = 3;  // the common three-byte form (CJK), well formed
        } else {
            int need;
            uint32_t min;
            // The test above may already have written a rejected value into cp, so it is reset
            // before the general decoder runs.
            cp = 0xFFFD;
            if (b0 >= 0xC2 && b0 <= 0xDF) need = 1, min = 0x80;
            else if (b0 >= 0xE0 && b0 <= 0xEF) need = 2, min = 0x800;
            else if (b0 >= 0xF0 && b0 <= 0xF4) need = 3, min = 0x10000;
            else need = 0, min = 0;
            if (need > 0 && i + size_t(need) < n) {
                uint32_t v = b0 & (need == 1 ? 0x1F : need == 2 ? 0x0F : 0x07);
                bool good = true;
                for (int j = 1; j <= need; ++j) {
                    const auto b = static_cast<unsigned char>(t[i + size_t(j)]);
                    if ((b & 0xC0) != 0x80) {
                        good = false;
                        break;
                    }
                    v = (v << 6) | (b & 0x3F);
                }
                // `min` rejects overlong forms: E0 80 80 decodes to 0, below 0x800. On any failure
                // len stays 1, so decoding resumes at the very next byte.
                if (good && v >= min && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                    cp = v;
                    len = size_t(need) + 1;
                }
            }
        }
        i += len;
        if (cp < 0x10000) {
            cps[k] = cp;
            units[k++] = uint16_t(cp);
        } else {
            // U+1F600 gives v = 0xF600 and the units D83D and DE00. The code points stored are
            // 0x1F600 and 0, so the pair takes two entries but is drawn once.
            const uint32_t v = cp - 0x10000;
            cps[k] = cp;
            units[k++] = uint16_t(0xD800 + (v >> 10));
            cps[k] = 0;
            units[k++] = uint16_t(0xDC00 + (v & 0x3FF));
        }
    }
    cp_.resize(k);
    unit_.resize(k);
}

// Works in three passes: collect candidate tags, pair opening with closing ones, then walk the
// text and emit what is not a matched tag. All six arrays grow together through `push`, which
// keeps their indices aligned.
void TextGenerator::Parse(std::u16string_view t, const TextGenerationSettings& s) {
    sized_ = false;
    cp_.clear();
    unit_.clear();
    size_.clear();
    color_.clear();
    sprite_.clear();
    source_.clear();
    linkSpans_.clear();
    const Color32 base(s.color);
    auto push = [&](uint32_t cp, uint16_t unit, float size, Color32 c, int sprite, int source) {
        cp_.push_back(cp);
        unit_.push_back(unit);
        size_.push_back(size);
        color_.push_back(c);
        sprite_.push_back(sprite);
        source_.push_back(source);
        // Bold, italic, colour and link tags leave this false, so Break can still use its uniform
        // path for them.
        if (size > 0 || sprite >= 0) sized_ = true;
    };
    auto emit = [&](int i, float size, Color32 c) {
        const char16_t u = t[size_t(i)];
        uint32_t cp = u;
        if (u >= 0xD800 && u <= 0xDBFF && size_t(i) + 1 < t.size() && t[size_t(i) + 1] >= 0xDC00 &&
            t[size_t(i) + 1] <= 0xDFFF)
            cp = 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(t[size_t(i) + 1]) - 0xDC00);
        else if (u >= 0xDC00 && u <= 0xDFFF)
            cp = 0;  // the second half of a pair: laid out, drawn by the first
        push(cp, uint16_t(u), size, c, -1, i);
    };
    // Tags first, then matched: an opening tag without its closing one, or the reverse, is plain text.
    std::vector<Tag> tags;
    size_t nextSprite = 0;
    for (size_t i = t.find(u'<'); i != std::u16string_view::npos; i = t.find(u'<', i + 1)) {
        const size_t close = t.find(u'>', i + 1);
        if (close == std::u16string_view::npos) break;
        const size_t nextOpen = t.find(u'<', i + 1);
        // A '<' followed by another '<' before any '>' is text: in "a < b <b>x</b>" the first one
        // is passed over and the scan goes on at "<b>".
        if (nextOpen < close) continue;
        const std::u16string_view body = t.substr(i + 1, close - i - 1);
        Tag tag(int(i), int(close), kBold, false);
        bool known = true;
        // Tags the label's sprite list skipped (inside other markup) are passed by.
        while (s.spriteTags && nextSprite < s.sprites.size() && s.sprites[nextSprite].sourceIndex < int(i)) ++nextSprite;
        // Sprite tags are recognised by position alone, not by parsing the body again. They have
        // no closing partner, so they count as matched at once.
        if (s.spriteTags && nextSprite < s.sprites.size() && s.sprites[nextSprite].sourceIndex == int(i)) {
            tag.kind = kSprite;
            tag.sprite = int(nextSprite++);
            tag.ok = true;
        } else if (Ascii(body, "b") || Ascii(body, "/b")) {
            tag.kind = kBold;
            tag.close = body[0] == u'/';
        } else if (Ascii(body, "i") || Ascii(body, "/i")) {
            tag.kind = kItalic;
            tag.close = body[0] == u'/';
        } else if (Ascii(body, "/size")) {
            tag = Tag(int(i), int(close), kSize, true);
        } else if (Ascii(body, "/color")) {
            tag = Tag(int(i), int(close), kColor, true);
        } else if (Ascii(body, "/link")) {
            tag = Tag(int(i), int(close), kLink, true);
        } else if (AsciiPrefix(body, "size=")) {
            tag.kind = kSize;
            known = ParseSize(body.substr(5), tag.size);
        } else if (AsciiPrefix(body, "color=")) {
            tag.kind = kColor;
            known = ParseColor(body.substr(6), tag.color);
        } else if (AsciiPrefix(body, "link=")) {
            tag.kind = kLink;
            tag.link = Unquote(body.substr(5));
        } else {
            known = false;
        }
        if (!known) continue;
        tags.push_back(tag);
        i = close;
    }
    // Indices of opening tags still waiting for a partner, innermost last.
    std::vector<size_t> open;
    for (size_t k = 0; k < tags.size(); ++k) {
        Tag& tag = tags[k];
        if (tag.kind == kSprite) continue;
        if (!tag.close) {
            open.push_back(k);
            continue;
        }
        // Takes the nearest open tag of the same kind. In "<b><i>x</b></i>" the "</b>" matches
        // "<b>" and drops "<i>", so "<i>" and "</i>" both appear as text. Matched pairs therefore
        // always nest, which is what makes the unconditional pops in the walk below valid.
        for (size_t d = open.size(); d-- > 0;) {
            if (tags[open[d]].kind != tag.kind) continue;
            tags[open[d]].ok = tag.ok = true;
            open.resize(d);  // whatever opened inside and is still open stays text
            break;
        }
    }
    // Stacks of the styles in force, the innermost on top; an empty stack means the base value.
    // `links` holds indices, since linkSpans_ may reallocate while a link is open.
    std::vector<float> sizes;
    std::vector<Color32> colors;
    std::vector<size_t> links;
    size_t k = 0;
    for (int i = 0; i < int(t.size()); ++i) {
        while (k < tags.size() && tags[k].begin < i) ++k;
        if (k < tags.size() && tags[k].begin == i && tags[k].ok) {
            const Tag& tag = tags[k];
            switch (tag.kind) {
                // Bold and italic tags are removed from the text but change neither advance nor
                // size.
                case kBold:
                case kItalic: break;
                case kSize:
                    if (tag.close) sizes.pop_back();
                    else sizes.push_back(tag.size);
                    break;
                case kColor:
                    if (tag.close) colors.pop_back();
                    else colors.push_back(tag.color);
                    break;
                case kLink:
                    if (tag.close) {
                        linkSpans_[links.back()].end = int(cp_.size());
                        links.pop_back();
                    } else {
                        links.push_back(linkSpans_.size());
                        linkSpans_.push_back({FromUtf16(tag.link), int(cp_.size()), -1});
                    }
                    break;
                case kSprite:
                    // An unresolved sprite tag is swallowed without adding a character. A resolved
                    // one has code point 0 like the second half of a pair, so its sprite index is
                    // what tells them apart.
                    if (s.sprites[size_t(tag.sprite)].resolved)
                        push(0, 0xFFFC, sizes.empty() ? 0 : sizes.back(), colors.empty() ? base : colors.back(),
                             tag.sprite, i);
                    break;
            }
            i = tag.end;
            continue;
        }
        emit(i, sizes.empty() ? 0 : sizes.back(), colors.empty() ? base : colors.back());
    }
}

// Rewrites only spans_ and x_, for every line including those past the kept count. It can be
// called again at another size, but the last call decides what Place and the builders see.
int TextGenerator::Break(const TextGenerationSettings& s, float size) {
    spans_.clear();
    const int n = int(cp_.size());
    x_.resize(size_t(n));
    const float scale = s.scaleFactor > 0 ? s.scaleFactor : 1;
    const float basePx = std::max(0.0f, size) * scale;
    // A width of zero or less turns wrapping off instead of putting each character on its own
    // line.
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.generationExtents.x > 0;
    const float limit = s.generationExtents.x * scale + kEps;
    const bool sized = sized_;
    const uint32_t* cps = cp_.data();
    // Markup can make sizes differ; a plain text has one advance, and the loop is made once for each case.
    auto run = [&](auto adv, auto px) {
        // Walks back over trailing blanks and the line break to get the visible width; x_ of the
        // first trailing blank is where the visible part ends. A line of blanks alone has width 0
        // but keeps its full width.
        auto closeLine = [&](int start, int end, float endX) {
            float width = endX;
            for (int j = end - 1; j >= start; --j) {
                const uint32_t cp = cps[j];
                if (!(IsBlank(cp) || cp == u'\n')) break;
                width = x_[size_t(j)];
            }
            float ascent = basePx;
            if (sized) {
                // An empty line has no characters to measure, so it takes the base size and keeps
                // its height.
                ascent = start == end ? basePx : 0;
                for (int j = start; j < end; ++j) ascent = std::max(ascent, px(j));
            }
            spans_.push_back({start, end, width, endX, ascent});
        };
        float* xs = x_.data();
        int start = 0, lastBreak = -1;
        float x = 0;
        for (int i = 0; i < n; ++i) {
            const uint32_t cp = cps[i];
            if (cp == u'\n') {
                // The break belongs to the line it ends and has no advance, so every character
                // falls in exactly one span.
                xs[i] = x;
                closeLine(start, i + 1, x);
                start = i + 1;
                x = 0;
                lastBreak = -1;
                continue;
            }
            const float a = adv(i);
            const bool sprite = sized && sprite_[size_t(i)] >= 0;
            const bool secondHalf = cp == 0 && !sprite;
            const bool wide = sprite || IsWide(cp);
            const bool blank = IsBlank(cp);
            if (wide && i > start) lastBreak = i;
            // A pair is placed whole.
            const float need = cp >= 0x10000 && i + 1 < n ? a + adv(i + 1) : a;
            // Blanks may hang past the limit and never start a wrap, and the second half of a pair
            // never leaves its first. Requiring i > start keeps at least one character on each
            // line, even when the width is narrower than a glyph.
            if (wrap && !secondHalf && !blank && i > start && x + need > limit) {
                // With 10 pixels per character and a limit of 50, "aaa bbb" overflows at the
                // second b. The last break is index 4, so the first line closes with full width 40
                // and visible width 30, the first b moves to 0 and x becomes 10.
                const int at = lastBreak > start ? lastBreak : i;
                const float shift = at < i ? xs[at] : x;
                closeLine(start, at, shift);
                for (int j = at; j < i; ++j) xs[j] -= shift;
                x -= shift;
                start = at;
                lastBreak = -1;
                // What moved down may still be too long: then the word breaks here.
                if (x + need > limit && i > start) {
                    closeLine(start, i, x);
                    start = i;
                    x = 0;
                }
            }
            xs[i] = x;
            x += a;
            // A break is allowed after a blank or a wide character. For a pair it must wait for
            // the second half, otherwise the two units could land on different lines.
            if (blank || (wide && cp < 0x10000)) lastBreak = i + 1;
            else if (secondHalf && i > 0 && IsWide(cps[i - 1])) lastBreak = i + 1;
        }
        // Closes the last line even when it is empty, so empty text gives one span and a text
        // ending in a line break gives an extra empty line.
        closeLine(start, n, x);
    };
    // Explicit sizes are scaled but do not follow `size`, so best fit shrinks only the characters
    // at base size. Sprites advance their full size, as squares.
    if (sized) {
        auto px = [&](int i) { return size_[size_t(i)] > 0 ? size_[size_t(i)] * scale : basePx; };
        run([&](int i) { return cps[i] == u'\n' ? 0.0f : sprite_[size_t(i)] >= 0 ? px(i) : px(i) * text_metric::kAdvance; },
            px);
    } else {
        const float plain = basePx * text_metric::kAdvance;
        run([plain, cps](int i) { return cps[i] == u'\n' ? 0.0f : plain; }, [basePx](int) { return basePx; });
    }
    int kept = int(spans_.size());
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        const float limitY = s.generationExtents.y * scale + kEps;
        const float spacing = s.lineSpacing;
        float bottom = 0;
        kept = 0;
        for (const LineSpan& l : spans_) {
            // Stops at the first line whose bottom passes the limit: lines of 20 in a height of 50
            // reach 20, 40, 60, so two are kept. Later lines are cut too, even if they are
            // smaller.
            bottom += l.ascent * spacing;
            if (bottom > limitY) break;
            ++kept;
        }
    }
    return kept;
}

// Kept lines are a prefix of the text, so the end of the last one tells how much is visible. It
// overwrites the spans with those for the tried size.
bool TextGenerator::CutAt(const TextGenerationSettings& s, float size) {
    const int kept = Break(s, size);
    const int visible = kept > 0 ? spans_[size_t(kept) - 1].end : 0;
    return visible < int(cp_.size());
}

// Needs the spans of a Break at the same size. It clears both lazy flags and records the size,
// since the builders recompute widths from it.
void TextGenerator::Place(const TextGenerationSettings& s, float size, int kept) {
    lines_.clear();
    links_.clear();
    verts_.clear();
    quads_.clear();
    quadsValid_ = false;
    charsValid_ = false;
    placedSize_ = size;
    kept_ = kept;
    const float scale = s.scaleFactor > 0 ? s.scaleFactor : 1;
    const float W = s.generationExtents.x * scale, H = s.generationExtents.y * scale;
    const float xMin = -s.pivot.x * W, yMax = (1 - s.pivot.y) * H;
    // The anchor values run row by row: MiddleRight is 5, giving column 2 and row 1.
    const int anchor = std::clamp(int(s.textAnchor), 0, 8), col = anchor % 3, row = anchor / 3;
    float total = 0;
    for (int l = 0; l < kept; ++l) total += spans_[size_t(l)].ascent * s.lineSpacing;
    // Middle splits the free height: H = 100 with 40 of text starts 30 below the top edge. Text
    // taller than the extents gives a negative remainder and sticks out equally at both ends.
    const float top = row == 0 ? yMax : row == 1 ? yMax - (H - total) * 0.5f : yMax - H + total;
    // Glyphs land on whole pixels when the alignment point does not.
    const float ax = xMin + float(col) * W * 0.5f, ay = yMax - float(row) * H * 0.5f;
    // One shift for the whole block, so line distances are unchanged. For W = 101 with a centred
    // pivot the left edge is -50.5, which rounds to -51 and gives ox = -0.5.
    const float ox = std::round(ax) - ax, oy = std::round(ay) - ay;

    lines_.reserve(size_t(kept));
    float lineTop = top + oy;
    extents_ = Rect();
    // Cut lines get a position as well, because character records are made for them; only kept
    // ones enter lines_ and the extents.
    for (size_t l = 0; l < spans_.size(); ++l) {
        LineSpan& span = spans_[l];
        // Aligns by the width without trailing blanks, so a blank left at a wrap does not push
        // centred or right-aligned text aside.
        span.x = xMin + ox + (col == 0 ? 0 : col == 1 ? (W - span.width) * 0.5f : W - span.width);
        span.top = lineTop;
        const float h = span.ascent * s.lineSpacing;
        if (int(l) < kept) {
            lines_.push_back({span.start, lineTop, h});
            const Rect box(span.x, lineTop - h, span.fullWidth, h);
            // The first box replaces the empty rectangle; merging with it would pull the extents
            // towards the origin.
            extents_ = l == 0 ? box
                              : Rect::MinMaxRect(std::min(extents_.xMin(), box.xMin()), box.yMin(),
                                                 std::max(extents_.xMax(), box.xMax()), extents_.yMax());
        }
        lineTop -= h;
    }
    visible_ = kept > 0 ? spans_[size_t(kept) - 1].end : 0;
    for (const LinkSpan& span : linkSpans_) {
        if (span.end < 0) continue;
        TextLinkInfo info{span.id, {}, span.first, span.end - span.first};
        std::u16string text;
        // Sprites are left out of the link's text but stay in its character count, so the two
        // lengths can differ. Links in cut lines are listed too.
        for (int i = span.first; i < span.end; ++i)
            if (sprite_.empty() || sprite_[size_t(i)] < 0) text += char16_t(unit_[size_t(i)]);
        info.text = FromUtf16(text);
        links_.push_back(std::move(info));
    }
}

// Const because it fills only mutable caches. The resize keeps old records, so every field has to
// be written for each character.
void TextGenerator::BuildChars() const {
    charsValid_ = true;
    const TextGenerationSettings& s = settings_;
    const float scale = s.scaleFactor > 0 ? s.scaleFactor : 1;
    const float basePx = std::max(0.0f, placedSize_) * scale;
    chars_.resize(cp_.size());
    const bool sized = sized_, marked = !source_.empty();
    const float plain = basePx * text_metric::kAdvance;
    UICharInfo* chars = chars_.data();
    const uint32_t* cps = cp_.data();
    const uint16_t* units = unit_.data();
    const float* xs = x_.data();
    for (size_t l = 0; l < spans_.size(); ++l) {
        const LineSpan& span = spans_[l];
        for (int i = span.start; i < span.end; ++i) {
            UICharInfo& c = chars[i];
            float a = plain;
            c.meshIndex = 0;
            if (sized) {
                const float p = size_[size_t(i)] > 0 ? size_[size_t(i)] * scale : basePx;
                const int sp = sprite_[size_t(i)];
                a = sp >= 0 ? p : p * text_metric::kAdvance;
                if (sp >= 0) c.meshIndex = s.sprites[size_t(sp)].meshIndex;
            }
            if (cps[i] == u'\n') a = 0;
            c.cursorPos = Vector2(span.x + xs[i], span.top);
            c.charWidth = a;
            c.line = int(l);
            c.sourceIndex = marked ? source_[size_t(i)] : i;
            c.unit = units[i];
            c.quad = -1;
        }
    }
}

// Character records must exist first, since each one receives the index of its quad. Only visible
// characters are visited; those in cut lines keep -1.
void TextGenerator::BuildQuads() const {
    if (!charsValid_) BuildChars();
    quadsValid_ = true;
    verts_.clear();
    quads_.clear();
    const TextGenerationSettings& s = settings_;
    const float scale = s.scaleFactor > 0 ? s.scaleFactor : 1;
    const float basePx = std::max(0.0f, placedSize_) * scale;
    const Color32 base(s.color);
    verts_.reserve(size_t(visible_) * 4);
    quads_.reserve(size_t(visible_));
    for (int i = 0; i < visible_; ++i) {
        const uint32_t cp = cp_[size_t(i)];
        UICharInfo& c = chars_[size_t(i)];
        const float p = !size_.empty() && size_[size_t(i)] > 0 ? size_[size_t(i)] * scale : basePx;
        const int sp = sprite_.empty() ? -1 : sprite_[size_t(i)];
        const bool sprite = sp >= 0;
        if (!(p > 0) || (!sprite && (cp == 0 || cp == u'\n' || IsBlank(cp)))) continue;
        // Mixed sizes share the bottom of the line: with an ascent of 40, a glyph of size 20
        // starts 20 below the line's top and ends at 40.
        const float ascent = spans_[size_t(c.line)].ascent;
        const float t = c.cursorPos.y - (ascent - p), b = t - p, x0 = c.cursorPos.x, x1 = x0 + c.charWidth;
        const Rect uv = sprite ? s.sprites[size_t(sp)].uv : Rect(0, 0, 1, 1);
        const Color32 color = color_.empty() ? base : color_[size_t(i)];
        c.quad = int(quads_.size());
        // Quads and vertices are appended in step, so quad q owns vertices 4q to 4q + 3.
        quads_.push_back({i, c.meshIndex, sprite ? 0u : cp});
        verts_.push_back({{x0, t}, {uv.xMin(), uv.yMax()}, color});
        verts_.push_back({{x1, t}, {uv.xMax(), uv.yMax()}, color});
        verts_.push_back({{x1, b}, {uv.xMax(), uv.yMin()}, color});
        verts_.push_back({{x0, b}, {uv.xMin(), uv.yMin()}, color});
    }
}

void TextGenerator::Populate(std::string_view text, const TextGenerationSettings& s) {
    if (valid_ && text == text_ && s == settings_) return;
    text_.assign(text);
    settings_ = s;
    valid_ = true;
    // Markup parsing runs only when rich text is on and a '<' is present. That byte cannot occur
    // inside a multi-byte UTF-8 sequence, so searching the raw bytes is enough.
    if (!s.richText || text.find('<') == std::string_view::npos) ParsePlain(text, s);
    else Parse(ToUtf16(text), s);
    float size = s.fontSize;
    if (s.resizeTextForBestFit) {
        // Fitting only gets easier as the size drops: the largest whole size that fits, found by halving.
        int lo = std::min(s.resizeTextMinSize, s.resizeTextMaxSize), hi = std::max(s.resizeTextMinSize, s.resizeTextMaxSize);
        // If no size fits, the smallest stays chosen and the text is cut at it. With vertical
        // overflow nothing is ever cut, so the search ends at the largest size.
        int best = lo;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (!CutAt(s, float(mid))) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = float(best);
    }
    // Only the reported size is rounded; the layout keeps a fractional font size.
    sizeUsed_ = int(std::lround(size));
    // Needed even after the search: the last size tried may not be the best one, and its spans are
    // still in place.
    const int kept = Break(s, size);
    Place(s, size, kept);
}

// Lays the text out through Populate, so the lines and quads read afterwards are those of this
// test.
bool TextGenerator::FitsAt(std::string_view text, const TextGenerationSettings& s, int size) {
    TextGenerationSettings fixed = s;
    fixed.resizeTextForBestFit = false;
    fixed.fontSize = float(size);
    Populate(text, fixed);
    return characterCountVisible() == characterCount();
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& s) {
    TextGenerationSettings w = s;
    w.horizontalOverflow = HorizontalWrapMode::Overflow;
    w.verticalOverflow = VerticalWrapMode::Overflow;
    w.resizeTextForBestFit = false;
    // Width, height and anchor do not affect the result here. With them fixed, calls that differ
    // only in these settings can reuse the kept layout.
    w.generationExtents = Vector2::zero;
    w.textAnchor = TextAnchor::UpperLeft;
    Populate(text, w);
    // Empty text still has one line span, so zero is returned explicitly. The same check in the
    // height below avoids reporting one line's height.
    if (cp_.empty()) return 0;
    float widest = 0;
    for (const LineSpan& l : spans_) widest = std::max(widest, l.fullWidth);
    return widest / (w.scaleFactor > 0 ? w.scaleFactor : 1);
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& s) {
    TextGenerationSettings h = s;
    h.verticalOverflow = VerticalWrapMode::Overflow;
    h.resizeTextForBestFit = false;
    // Only the height is dropped; the width stays because it decides where lines wrap. With
    // vertical overflow set, lines_ holds every line for the sum.
    h.generationExtents.y = 0;
    h.textAnchor = TextAnchor::UpperLeft;
    Populate(text, h);
    if (cp_.empty()) return 0;
    float total = 0;
    for (const UILineInfo& l : lines_) total += l.height;
    return total / (h.scaleFactor > 0 ? h.scaleFactor : 1);
}

}  // namespace engine
