#pragma once
// Text helpers with invariant, culture-free rules. Texts are UTF-8; byte
// offsets are used unless a name says Utf16 (where lengths, carets and limits
// count UTF-16 code units). Invalid UTF-8 never crashes a helper: each bad
// byte reads as U+FFFD (one UTF-16 unit).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SplitOptions { None, RemoveEmptyEntries };

// Byte-wise comparison: < 0, 0 or > 0.
int OrdinalCompare(std::string_view a, std::string_view b);
// Equal when equal after ASCII upper-casing; other bytes must match exactly.
bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b);
// ASCII letters only; every other byte is kept.
std::string ToLowerInvariant(std::string_view s);
// Lower-cases ASCII letters only: the one lower-casing rule of the engine (asset, bundle and resource names compare
// this way; ToLowerInvariant is the same).
std::string AsciiLower(std::string_view text);
std::string ToUpperInvariant(std::string_view s);

// Without `chars`, trims Unicode white space (ASCII blanks and controls 9-13,
// U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F,
// U+3000). With `chars`, trims every code point listed in that UTF-8 text.
std::string Trim(std::string_view s);
std::string Trim(std::string_view s, std::string_view chars);
std::string TrimStart(std::string_view s);
std::string TrimStart(std::string_view s, std::string_view chars);
std::string TrimEnd(std::string_view s);
std::string TrimEnd(std::string_view s, std::string_view chars);
bool IsWhiteSpace(char32_t c);
bool IsNullOrWhiteSpace(std::string_view s);

// Ordinal tests.
bool StartsWith(std::string_view s, std::string_view prefix);
bool StartsWith(std::string_view s, char c);
bool EndsWith(std::string_view s, std::string_view suffix);
bool EndsWith(std::string_view s, char c);
bool Contains(std::string_view s, std::string_view part);
bool Contains(std::string_view s, char c);

// Byte offset of the first (last) match at or after `start`, or -1. An empty
// needle matches at `start` (at the end for LastIndexOf).
std::ptrdiff_t IndexOf(std::string_view s, std::string_view needle, size_t start = 0);
std::ptrdiff_t IndexOf(std::string_view s, char c, size_t start = 0);
std::ptrdiff_t LastIndexOf(std::string_view s, std::string_view needle);
std::ptrdiff_t LastIndexOf(std::string_view s, char c);

// An empty text gives one empty entry (none with RemoveEmptyEntries). An empty
// string separator does not split.
std::vector<std::string> Split(std::string_view s, char separator, SplitOptions options = SplitOptions::None);
std::vector<std::string> Split(std::string_view s, std::string_view separator,
                               SplitOptions options = SplitOptions::None);
// Splits at any of the bytes in `separators`.
std::vector<std::string> SplitAny(std::string_view s, std::string_view separators,
                                  SplitOptions options = SplitOptions::None);
std::string Join(std::string_view separator, const std::vector<std::string>& parts);
std::string Join(std::string_view separator, const std::vector<std::string_view>& parts);
// Replaces every occurrence, left to right. An empty `from` throws
// std::invalid_argument (there is nothing to find).
std::string Replace(std::string_view s, std::string_view from, std::string_view to);

// UTF-8 <-> UTF-16. Malformed input (bad bytes, overlong forms, surrogates in
// UTF-8, unpaired surrogates in UTF-16) becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string FromUtf16(std::u16string_view utf16);
// UTF-16 code units the text would take (emoji count 2, CJK 1).
size_t Utf16Length(std::string_view utf8);
// `length` UTF-16 units from `start`, as C# Substring does. Throws
// std::out_of_range when the range is outside the text. Half of a surrogate
// pair cut at an end becomes U+FFFD.
std::string Utf16Substring(std::string_view utf8, size_t start, size_t length);
std::string Utf16Substring(std::string_view utf8, size_t start);

// Integers: optional white space around, an optional sign, decimal digits;
// anything else or a value out of range fails. The Parse forms throw
// std::invalid_argument (bad text) or std::out_of_range (overflow).
bool TryParseInt(std::string_view s, int32_t& result);
bool TryParseLong(std::string_view s, int64_t& result);
int32_t ParseInt(std::string_view s);
int64_t ParseLong(std::string_view s);
// Floats: white space, sign, digits with optional "," group separators in the
// integer part, "." fraction, exponent; "Infinity", "-Infinity", "NaN".
// Values beyond the type's range give an infinity, as IEEE parsing does.
bool TryParseFloat(std::string_view s, float& result);
bool TryParseDouble(std::string_view s, double& result);
float ParseFloat(std::string_view s);
double ParseDouble(std::string_view s);

}  // namespace engine
