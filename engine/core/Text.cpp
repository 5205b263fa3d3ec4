/*
 * Implements searching, splitting, trimming, UTF-8 and UTF-16 conversion and number parsing as
 * functions without shared state. Work on code points goes through Decode and steps by the length
 * it reports, so trimming, white-space tests, unit counts and conversion treat malformed bytes
 * alike. Splitting at a non-empty separator runs through SplitWith. The integer and real parsers
 * each serve a Try form that returns false and a throwing form that reports the same failure as an
 * exception.
 */
#include "engine/core/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i]; a malformed sequence consumes one byte and
// reads as U+FFFD.
char32_t Decode(std::string_view s, size_t i, size_t& len) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Set before any return, so each failure path leaves len at 1 and a loop stepping by len still
    // moves forward.
    len = 1;
    if (b0 < 0x80) return b0;
    int need;
    char32_t cp, min;
    // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF. These and
    // stray continuation bytes end in the last branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1; cp = b0 & 0x1F; min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2; cp = b0 & 0x0F; min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3; cp = b0 & 0x07; min = 0x10000;
    } else {
        return kReplacement;
    }
    if (i + static_cast<size_t>(need) >= s.size()) return kReplacement;  // truncated
    for (int k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is consumed on failure, so the bytes after it are read afresh: E2 41
        // 42 gives U+FFFD, then "A" and "B".
        if ((b & 0xC0) != 0x80) return kReplacement;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
        // 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // min is the smallest value that needs this many bytes. E0 80 AF decodes to 0x2F, which is
    // below 0x800, and is rejected as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    len = static_cast<size_t>(need) + 1;
    return cp;
}

// Appends one to four bytes and does not check cp itself; FromUtf16 replaces unpaired surrogates
// before they get here.
void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// A malformed byte in a trim list becomes U+FFFD here, and the list then also trims malformed
// bytes from the text, since they decode to the same value.
std::vector<char32_t> CodePoints(std::string_view s) {
    std::vector<char32_t> cps;
    for (size_t i = 0, len = 0; i < s.size(); i += len) cps.push_back(Decode(s, i, len));
    return cps;
}

// Narrows the range [b, e) and copies what is left. The start goes first and the backward scan
// stops at b, so a text made up wholly of trimmed characters ends with b == e and gives an empty
// string.
template <class Pred>
std::string TrimWith(std::string_view s, bool start, bool end, Pred isTrim) {
    size_t b = 0, e = s.size();
    if (start) {
        size_t len = 0;
        while (b < e && isTrim(Decode(s, b, len))) b += len;
    }
    if (end) {
        // Backs over at most three continuation bytes to a possible lead byte, then lets Decode
        // confirm it. For "a" followed by E2 80 83, e is 4 and p moves from 3 to 1; Decode reports
        // length 3, 1 + 3 equals e, and e becomes 1 if U+2003 is trimmed.
        while (e > b) {
            // Step back to the start of the last code point.
            size_t p = e - 1;
            while (p > b && e - p < 4 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) --p;
            size_t len = 0;
            char32_t cp = Decode(s, p, len);
            // With "a" followed by 80 80, p reaches 0 but the decoded length is 1, not 3, so only
            // the last byte is judged, as U+FFFD.
            if (p + len != e) {  // not a whole sequence ending at e: a stray byte
                p = e - 1;
                cp = kReplacement;
            }
            if (!isTrim(cp)) break;
            e = p;
        }
    }
    return std::string(s.substr(b, e - b));
}

// Strips ASCII blanks only, so a number with U+00A0 beside it fails to parse although Trim would
// remove that character. The result is a view into the caller's text.
std::string_view StripWhite(std::string_view s) {
    auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t b = 0, e = s.size();
    while (b < e && white(s[b])) ++b;
    while (e > b && white(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Accumulates the magnitude in the unsigned type and applies the sign last. result is written only
// on success, so a failed call leaves the caller's value alone.
template <class T>
bool ParseInteger(std::string_view s, T& result) {
    s = StripWhite(s);
    if (s.empty()) return false;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    using U = std::make_unsigned_t<T>;
    // The negative side reaches one further: for int32_t the limit is 2147483647, or 2147483648
    // after a minus.
    const U limit = negative ? static_cast<U>(std::numeric_limits<T>::max()) + 1 : std::numeric_limits<T>::max();
    U value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const U digit = static_cast<U>(c - '0');
        // Tested before multiplying, so value never wraps. With 214748364 read so far, digit 7
        // passes because (2147483647 - 7) / 10 is 214748364; digit 8 gives 214748363 and fails,
        // unless a minus raised the limit.
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    // Negating in the unsigned type lets the minimum through: 2147483648 maps to itself and
    // converts to -2147483648, where negating a signed value would overflow.
    result = negative ? static_cast<T>(U{0} - value) : static_cast<T>(value);
    return true;
}

// 0 = bad text, 1 = ok, 2 = out of range (for ParseInt's message).
template <class T>
int ParseIntegerStatus(std::string_view s, T& result) {
    if (ParseInteger(s, result)) return 1;
    // Well-formed digits that failed can only have overflowed.
    std::string_view t = StripWhite(s);
    // The whole text is scanned again because ParseInteger stops at the first digit that
    // overflows: "99999999999x" must count as bad text, not as out of range.
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    if (t.empty()) return 0;
    for (char c : t)
        if (c < '0' || c > '9') return 0;
    return 2;
}

// Checks the grammar by hand while copying digits into clean, then leaves the conversion to
// from_chars. The digit counts gathered on the way settle the out-of-range case. As with integers,
// result changes only on success.
template <class T>
bool ParseReal(std::string_view s, T& result) {
    s = StripWhite(s);
    if (s.empty()) return false;
    bool negative = false;
    std::string_view body = s;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity" || body == "\xE2\x88\x9E") {
        result = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    // Compared with the sign still attached, so "-NaN" goes on to the digit scan and fails there.
    // Letter case matters for both special names.
    if (s == "NaN") {
        result = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    // Validate and copy without group separators: digits[,digits]* [.digits] [e[+-]digits]
    std::string clean;
    size_t i = 0;
    // leadingValue counts integer digits from the first non-zero one: 3 for "0120", 0 for "0.5".
    int intDigits = 0, fracDigits = 0, leadingValue = 0;
    bool seenNonZero = false;
    int firstNonZeroPos = 0;  // decimal exponent of the first non-zero digit, roughly
    // A comma is dropped anywhere after the first integer digit, with no check of group size:
    // "1,23" reads as 123, while ",5" fails.
    while (i < body.size() && ((body[i] >= '0' && body[i] <= '9') || (body[i] == ',' && intDigits > 0))) {
        if (body[i] != ',') {
            clean.push_back(body[i]);
            ++intDigits;
            if (body[i] != '0' && !seenNonZero) seenNonZero = true;
            if (seenNonZero) ++leadingValue;
        }
        ++i;
    }
    if (i < body.size() && body[i] == '.') {
        clean.push_back('.');
        ++i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
            clean.push_back(body[i]);
            // Without a non-zero integer digit, each fraction digit up to and including the first
            // non-zero one lowers the position: ".001" gives -3.
            if (!seenNonZero) {
                --firstNonZeroPos;
                if (body[i] != '0') seenNonZero = true;
            }
            ++fracDigits;
            ++i;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "e5" do not.
    if (intDigits + fracDigits == 0) return false;
    int exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        clean.push_back('e');
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) clean.push_back(body[i++]);
        const size_t expStart = i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') clean.push_back(body[i++]);
        // An exponent mark needs digits, so "1e" and "1e+" fail.
        if (i == expStart) return false;
        std::string_view e(clean);
        e = e.substr(e.find('e') + 1);
        // from_chars accepts a leading minus for an integer but no leading plus.
        if (!e.empty() && e[0] == '+') e.remove_prefix(1);
        // An exponent that does not fit in int is replaced by a huge one of the same sign; only
        // its direction matters for the magnitude below.
        if (std::from_chars(e.data(), e.data() + e.size(), exponent).ec != std::errc()) {
            exponent = (!e.empty() && e[0] == '-') ? std::numeric_limits<int>::min() / 2
                                                   : std::numeric_limits<int>::max() / 2;
        }
    }
    if (i != body.size()) return false;
    T value{};
    // from_chars ignores the locale. clean holds no sign; it is applied at the end, which makes
    // "-0" a negative zero.
    const auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    // Overflow and underflow share this error code and leave value unset, so the magnitude tells
    // them apart. As a double, "1e400" gives 1 + 400, above zero, and becomes infinity; "1e-400"
    // gives 1 - 400 and becomes zero. All-zero digits stay zero whatever the exponent.
    if (res.ec == std::errc::result_out_of_range) {
        if (!seenNonZero) {
            value = 0;
        } else {
            const long long magnitude = static_cast<long long>(leadingValue > 0 ? leadingValue : firstNonZeroPos) +
                                        exponent;
            value = magnitude > 0 ? std::numeric_limits<T>::infinity() : T(0);
        }
    } else if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) {
        return false;
    }
    result = negative ? -value : value;
    return true;
}

[[noreturn]] void BadNumber(std::string_view s, const char* what) {
    throw std::invalid_argument("\"" + std::string(s) + "\" is not " + what);
}

}  // namespace

// Bytes compare as unsigned values, so non-ASCII text sorts after ASCII, and a text sorts after
// its own prefix. The result is reduced to -1, 0 or 1.
int OrdinalCompare(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Independent of the locale, unlike std::toupper. Bytes of multi-byte sequences lie outside a-z,
// so UTF-8 text stays intact.
static char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
static char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerChar(c);
    return out;
}

std::string ToLowerInvariant(std::string_view s) { return AsciiLower(s); }

std::string ToUpperInvariant(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

bool IsWhiteSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// An empty text counts as white space. A malformed byte reads as U+FFFD, which is not white space,
// and gives false.
bool IsNullOrWhiteSpace(std::string_view s) {
    for (size_t i = 0, len = 0; i < s.size(); i += len)
        if (!IsWhiteSpace(Decode(s, i, len))) return false;
    return true;
}

std::string Trim(std::string_view s) { return TrimWith(s, true, true, IsWhiteSpace); }
std::string TrimStart(std::string_view s) { return TrimWith(s, true, false, IsWhiteSpace); }
std::string TrimEnd(std::string_view s) { return TrimWith(s, false, true, IsWhiteSpace); }

// Compares whole code points, not bytes: listing U+00E9 (C3 A9) does not cut the C3 off a
// neighbouring U+00E8 (C3 A8). An empty list trims nothing.
std::string Trim(std::string_view s, std::string_view chars) {
    const auto set = CodePoints(chars);
    return TrimWith(s, true, true, [&](char32_t c) { return std::find(set.begin(), set.end(), c) != set.end(); });
}
std::string TrimStart(std::string_view s, std::string_view chars) {
    const auto set = CodePoints(chars);
    return TrimWith(s, true, false, [&](char32_t c) { return std::find(set.begin(), set.end(), c) != set.end(); });
}
std::string TrimEnd(std::string_view s, std::string_view chars) {
    const auto set = CodePoints(chars);
    return TrimWith(s, false, true, [&](char32_t c) { return std::find(set.begin(), set.end(), c) != set.end(); });
}

// An empty prefix, suffix or part matches any text, while the char overloads are false for an
// empty text.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool StartsWith(std::string_view s, char c) { return s.starts_with(c); }
bool EndsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }
bool EndsWith(std::string_view s, char c) { return s.ends_with(c); }
bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
bool Contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

std::ptrdiff_t IndexOf(std::string_view s, std::string_view needle, size_t start) {
    // start may equal the size, where an empty needle still matches; only a start beyond the end
    // is refused.
    if (start > s.size()) return -1;
    const size_t p = s.find(needle, start);
    return p == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(p);
}
std::ptrdiff_t IndexOf(std::string_view s, char c, size_t start) {
    if (start > s.size()) return -1;
    const size_t p = s.find(c, start);
    return p == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(p);
}
std::ptrdiff_t LastIndexOf(std::string_view s, std::string_view needle) {
    const size_t p = s.rfind(needle);
    return p == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(p);
}
std::ptrdiff_t LastIndexOf(std::string_view s, char c) {
    const size_t p = s.rfind(c);
    return p == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(p);
}

namespace {
// find(start, sepLen) returns the next separator at or after start, or npos, and sets its length.
// The piece after the last separator is also an entry: "a,,b," gives "a", "", "b" and "", or just
// "a" and "b" with RemoveEmptyEntries.
template <class Find>
std::vector<std::string> SplitWith(std::string_view s, SplitOptions options, Find find) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t sepLen = 0;
        const size_t p = find(start, sepLen);
        const std::string_view part = s.substr(start, (p == std::string_view::npos ? s.size() : p) - start);
        if (!(options == SplitOptions::RemoveEmptyEntries && part.empty())) out.emplace_back(part);
        if (p == std::string_view::npos) break;
        start = p + sepLen;
    }
    return out;
}
}  // namespace

std::vector<std::string> Split(std::string_view s, char separator, SplitOptions options) {
    return SplitWith(s, options, [&](size_t from, size_t& len) {
        len = 1;
        return s.find(separator, from);
    });
}

std::vector<std::string> Split(std::string_view s, std::string_view separator, SplitOptions options) {
    // Handled apart because an empty separator would be found at start again and again with length
    // 0, and SplitWith would never advance.
    if (separator.empty()) {
        if (s.empty() && options == SplitOptions::RemoveEmptyEntries) return {};
        return {std::string(s)};
    }
    return SplitWith(s, options, [&](size_t from, size_t& len) {
        len = separator.size();
        return s.find(separator, from);
    });
}

std::vector<std::string> SplitAny(std::string_view s, std::string_view separators, SplitOptions options) {
    if (separators.empty()) return Split(s, std::string_view(), options);
    return SplitWith(s, options, [&](size_t from, size_t& len) {
        len = 1;
        return s.find_first_of(separators, from);
    });
}

// An empty list and a list holding one empty part both give an empty string.
std::string Join(std::string_view separator, const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string Join(std::string_view separator, const std::vector<std::string_view>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
    // An empty search text would match at start forever without moving on.
    if (from.empty()) throw std::invalid_argument("Replace: the text to replace is empty");
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t p = s.find(from, start);
        if (p == std::string_view::npos) break;
        out.append(s.substr(start, p - start));
        out.append(to);
        // Continues in the source after the match, so inserted text is not searched again:
        // replacing "a" with "aa" in "aa" gives "aaaa" and ends.
        start = p + from.size();
    }
    out.append(s.substr(start));
    return out;
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for the whole text, since no code point takes more UTF-16 units than UTF-8 bytes.
    out.reserve(utf8.size());
    for (size_t i = 0, len = 0; i < utf8.size(); i += len) {
        const char32_t cp = Decode(utf8, i, len);
        if (cp >= 0x10000) {
            // The offset above 0x10000 is split into two 10-bit halves: U+1F600 leaves 0xF600,
            // giving D83D and DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        // The bounds test comes before the next unit is read, so a high surrogate at the very end
        // falls to the replacement branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            Encode(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00), out);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            Encode(kReplacement, out);
        } else {
            Encode(u, out);
        }
    }
    return out;
}

size_t Utf16Length(std::string_view utf8) {
    size_t n = 0;
    // Steps exactly as ToUtf16 does, so the count equals the size of its result without building
    // it.
    for (size_t i = 0, len = 0; i < utf8.size(); i += len) n += Decode(utf8, i, len) >= 0x10000 ? 2 : 1;
    return n;
}

std::string Utf16Substring(std::string_view utf8, size_t start, size_t length) {
    const std::u16string units = ToUtf16(utf8);
    // Written as a subtraction because start + length could wrap around; the first test keeps the
    // subtraction from going below zero.
    if (start > units.size() || length > units.size() - start)
        throw std::out_of_range("Utf16Substring: range " + std::to_string(start) + "+" + std::to_string(length) +
                                " is outside a text of " + std::to_string(units.size()) + " units");
    // The text is re-encoded, so malformed bytes come back as the three bytes of U+FFFD even when
    // the range covers everything.
    return FromUtf16(std::u16string_view(units).substr(start, length));
}

std::string Utf16Substring(std::string_view utf8, size_t start) {
    const size_t total = Utf16Length(utf8);
    // A start equal to the total is allowed and gives an empty text.
    if (start > total)
        throw std::out_of_range("Utf16Substring: start " + std::to_string(start) + " is beyond a text of " +
                                std::to_string(total) + " units");
    return Utf16Substring(utf8, start, total - start);
}

bool TryParseInt(std::string_view s, int32_t& result) { return ParseInteger(s, result); }
bool TryParseLong(std::string_view s, int64_t& result) { return ParseInteger(s, result); }

int32_t ParseInt(std::string_view s) {
    int32_t v = 0;
    const int status = ParseIntegerStatus(s, v);
    if (status == 2) throw std::out_of_range("\"" + std::string(s) + "\" is out of range for a 32-bit integer");
    if (status == 0) BadNumber(s, "an integer");
    return v;
}

int64_t ParseLong(std::string_view s) {
    int64_t v = 0;
    const int status = ParseIntegerStatus(s, v);
    if (status == 2) throw std::out_of_range("\"" + std::string(s) + "\" is out of range for a 64-bit integer");
    if (status == 0) BadNumber(s, "an integer");
    return v;
}

bool TryParseFloat(std::string_view s, float& result) { return ParseReal(s, result); }
bool TryParseDouble(std::string_view s, double& result) { return ParseReal(s, result); }

// Throws for bad text only. Unlike ParseInt, a value out of range is no error: ParseReal has
// already made it an infinity or zero.
float ParseFloat(std::string_view s) {
    float v = 0;
    if (!ParseReal(s, v)) BadNumber(s, "a number");
    return v;
}

double ParseDouble(std::string_view s) {
    double v = 0;
    if (!ParseReal(s, v)) BadNumber(s, "a number");
    return v;
}

}  // namespace engine
