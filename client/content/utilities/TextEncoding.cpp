/*
 * Turns bytes in several Unicode encodings into valid UTF-8. Decode picks the encoding from a
 * leading byte-order mark, drops the mark and passes the rest to FromUtf16, FromUtf32 or
 * ToValidUtf8; without a mark the bytes are taken as UTF-8. Malformed input raises no error:
 * U+FFFD takes its place in the result.
 */
#include "client/content/utilities/TextEncoding.h"

#include <simdjson.h>

namespace KrelGame::Utilities {

namespace {

// Writes one code point as one to four bytes, after turning surrogates and values above 0x10FFFF
// into U+FFFD. 0x20AC takes the three-byte branch and gives E2 82 AC.
void Append(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string FromUtf16(std::span<const uint8_t> b, bool big) {
    std::string out;
    out.reserve(b.size());
    auto unit = [&](size_t i) -> uint32_t {
        return big ? (uint32_t(b[i]) << 8) | b[i + 1] : (uint32_t(b[i + 1]) << 8) | b[i];
    };
    size_t i = 0;
    for (; i + 2 <= b.size(); i += 2) {
        const uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 4 <= b.size()) {
            const uint32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // For the pair D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
                // extra step of 2 then skips the low half.
                Append(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        Append(out, u);  // lone surrogates become U+FFFD
    }
    if (i < b.size()) Append(out, 0xFFFD);  // odd trailing byte
    return out;
}

std::string FromUtf32(std::span<const uint8_t> b, bool big) {
    std::string out;
    out.reserve(b.size());
    size_t i = 0;
    for (; i + 4 <= b.size(); i += 4) {
        const uint32_t cp = big ? (uint32_t(b[i]) << 24) | (uint32_t(b[i + 1]) << 16) | (uint32_t(b[i + 2]) << 8) | b[i + 3]
                                : (uint32_t(b[i + 3]) << 24) | (uint32_t(b[i + 2]) << 16) | (uint32_t(b[i + 1]) << 8) | b[i];
        Append(out, cp);
    }
    if (i < b.size()) Append(out, 0xFFFD);
    return out;
}

}  // namespace

bool TextEncoding::IsValidUtf8(std::string_view bytes) { return simdjson::validate_utf8(bytes.data(), bytes.size()); }

std::string TextEncoding::ToValidUtf8(std::string_view s) {
    if (IsValidUtf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 16);
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t c = p[i];
        size_t len = 0;
        // min is the smallest value that needs len bytes. It exposes overlong forms such as C0 80,
        // which decodes to 0, below 0x80.
        uint32_t cp = 0, min = 0;
        if (c < 0x80) { out += char(c); ++i; continue; }
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
        // k counts the bytes taken for this sequence. It starts at 1, so the outer loop moves on
        // even when c can't begin a sequence and len stays 0.
        size_t k = 1;
        if (len) {
            for (; k < len && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (len && k == len && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // In E2 82 41 the 41 stops the inner loop at k = 2: one U+FFFD is written, and 41 is
            // then read as the letter A.
            i += k;  // one replacement per maximal bad prefix
        }
    }
    return out;
}

std::string TextEncoding::Decode(std::span<const uint8_t> b) {
    const size_t n = b.size();
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return ToValidUtf8(std::string_view(reinterpret_cast<const char*>(b.data()) + 3, n - 3));
    // The little-endian UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so it must be
    // tested first.
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return FromUtf32(b.subspan(4), false);
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return FromUtf32(b.subspan(4), true);
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return FromUtf16(b.subspan(2), false);
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return FromUtf16(b.subspan(2), true);
    return ToValidUtf8(std::string_view(reinterpret_cast<const char*>(b.data()), n));
}

std::string TextEncoding::Decode(std::string_view bytes) {
    return Decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace KrelGame::Utilities
