/*
 * Pins down text helpers that take UTF-8 strings but offer UTF-16 lengths, substrings and
 * conversions, along with trimming, searching, splitting and number parsing. The tests share no
 * mutable state, so they can run in any order. Larger groups of inputs sit in local case tables,
 * and the loops print the failing text because the line number alone would not identify the row.
 * The byte strings at the top serve both as input and as expected output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Text.h"

using namespace engine;

namespace {
const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16
const std::string kCjk = "\xE4\xB8\xAD\xE6\x96\x87";  // two BMP characters
// U+FFFD in UTF-8. The conversion tests expect it in place of input that cannot be decoded.
const std::string kReplacement = "\xEF\xBF\xBD";
}  // namespace

TEST(Text, OrdinalAndInvariantCase) {
    // 'B' is 0x42 and 'a' is 0x61. Only the sign of the result is checked, not its size.
    EXPECT_LT(OrdinalCompare("B", "a"), 0);  // ordinal: upper case sorts first
    EXPECT_EQ(OrdinalCompare("abc", "abc"), 0);
    EXPECT_GT(OrdinalCompare("abcd", "abc"), 0);
    EXPECT_TRUE(EqualsOrdinalIgnoreCase("Hello.PNG", "hello.png"));
    EXPECT_FALSE(EqualsOrdinalIgnoreCase("hello", "hellO!"));
    EXPECT_EQ(ToLowerInvariant("AbC-\xC3\x89"), "abc-\xC3\x89");  // non-ASCII bytes unchanged
    EXPECT_EQ(ToUpperInvariant("i18n"), "I18N");
}

TEST(Text, TrimDefaultsToUnicodeWhiteSpace) {
    EXPECT_EQ(Trim(" \t\r\nabc \n"), "abc");
    // The literal is split because a hex escape takes as many hex digits as follow it: "\x80abc"
    // would be read as one oversized escape.
    EXPECT_EQ(Trim("\xE3\x80\x80" "abc\xC2\xA0"), "abc");  // ideographic space, no-break space
    EXPECT_EQ(TrimStart("  a b  "), "a b  ");
    EXPECT_EQ(TrimEnd("  a b  "), "  a b");
    EXPECT_EQ(Trim("   "), "");
    // The second argument is a set of characters to strip from the ends, so the x between a and b
    // would stay if there were one, and "/\\" means slash or backslash.
    EXPECT_EQ(Trim("xxaxbxx", "x"), "axb");
    EXPECT_EQ(Trim("/path/", "/\\"), "path");
    // A set member may take several bytes; both four-byte copies go and the "a" stays.
    EXPECT_EQ(TrimEnd("a" + kEmoji + kEmoji, kEmoji), "a");
    EXPECT_EQ(TrimEnd("a\xB8", " "), "a\xB8");  // a stray byte is not white space and not lost
    EXPECT_EQ(Trim(kCjk + " "), kCjk);
    EXPECT_TRUE(IsNullOrWhiteSpace(" \t"));
    EXPECT_FALSE(IsNullOrWhiteSpace(" x"));
}

TEST(Text, SearchHelpers) {
    EXPECT_TRUE(StartsWith("file.bundle", "file"));
    EXPECT_TRUE(EndsWith("file.bundle", ".bundle"));
    EXPECT_TRUE(EndsWith("a/", '/'));
    // An empty text has no first character to compare, so the answer is false.
    EXPECT_FALSE(StartsWith("", 'a'));
    EXPECT_TRUE(Contains("abc", "bc"));
    EXPECT_EQ(IndexOf("abcabc", "c"), 2);
    // The third argument is where the search starts, yet the result still counts from the start of
    // the text: 5, not 2.
    EXPECT_EQ(IndexOf("abcabc", "c", 3), 5);
    EXPECT_EQ(IndexOf("abc", "x"), -1);
    // A start beyond the end gives -1 instead of an exception.
    EXPECT_EQ(IndexOf("abc", 'a', 10), -1);
    EXPECT_EQ(LastIndexOf("a/b/c", '/'), 3);
    // An empty needle matches at the very end, so the result equals the length, 3.
    EXPECT_EQ(LastIndexOf("abc", ""), 3);
}

TEST(Text, SplitJoinReplace) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("a,b,,c", ','), (V{"a", "b", "", "c"}));
    EXPECT_EQ(Split("a,b,,c,", ',', SplitOptions::RemoveEmptyEntries), (V{"a", "b", "c"}));
    // Empty text still yields one empty piece; RemoveEmptyEntries drops that piece too and leaves
    // an empty list.
    EXPECT_EQ(Split("", ','), (V{""}));
    EXPECT_EQ(Split("", ',', SplitOptions::RemoveEmptyEntries), V{});
    // The separator string matches as a whole, so the single bar in "b|c" does not split. SplitAny
    // instead treats each character of its argument as a separator.
    EXPECT_EQ(Split("a||b|c", "||"), (V{"a", "b|c"}));
    // An empty separator leaves the text in one piece, whereas Replace throws for an empty search
    // string.
    EXPECT_EQ(Split("abc", ""), (V{"abc"}));
    EXPECT_EQ(SplitAny("a;b,c", ";,"), (V{"a", "b", "c"}));
    EXPECT_EQ(Join(", ", V{"a", "b", "c"}), "a, b, c");
    EXPECT_EQ(Join("-", V{}), "");
    EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");  // replaced text is not searched again
    EXPECT_EQ(Replace("a.b.c", ".", ""), "abc");
    EXPECT_THROW(Replace("abc", "", "x"), std::invalid_argument);
}

TEST(Text, Utf16LengthsAndConversion) {
    struct Case { std::string text; size_t units; };
    // Undecodable bytes count one unit apiece here: the truncated "\xE4\xB8" gives 2. The mixed
    // row is 1 for "a", 2 for the emoji and 2 for the CJK pair, 5 in total.
    const Case cases[] = {{"", 0}, {"abc", 3}, {kCjk, 2}, {kEmoji, 2}, {"a" + kEmoji + kCjk, 5},
                          {"\xC3\xA9", 1}, {"\xFF", 1}, {"\xE4\xB8", 2}, {"\xC0\xAF", 2}};
    for (const Case& c : cases) {
        // The counting function and the real conversion must agree, also on malformed input.
        EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
        EXPECT_EQ(ToUtf16(c.text).size(), c.units) << c.text;
    }
    // 0x1F600 - 0x10000 = 0xF600. Its upper bits 0x3D go onto 0xD800 and its low ten bits 0x200
    // onto 0xDC00.
    EXPECT_EQ(ToUtf16(kEmoji), (std::u16string{0xD83D, 0xDE00}));
    EXPECT_EQ(FromUtf16(ToUtf16("a" + kEmoji + kCjk)), "a" + kEmoji + kCjk);
}

TEST(Text, InvalidInputBecomesReplacementCharacters) {
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"a\xFF" "b", "a" + kReplacement + "b"},               // impossible byte
        {"\xE4\xB8", kReplacement + kReplacement},             // truncated sequence
        {"\xC0\xAF", kReplacement + kReplacement},             // overlong "/"
        {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},  // UTF-8 encoded surrogate
        {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},  // above U+10FFFF
        {"\x80x", kReplacement + "x"},                         // stray continuation byte
    };
    // Malformed text does not survive the round trip; it comes back with one replacement character
    // per bad byte in these rows.
    for (const Case& c : cases) EXPECT_EQ(FromUtf16(ToUtf16(c.in)), c.out);
    EXPECT_EQ(FromUtf16(std::u16string{u'a', 0xD83D}), "a" + kReplacement);  // unpaired high surrogate
    EXPECT_EQ(FromUtf16(std::u16string{0xDE00, u'b'}), kReplacement + "b");  // lone low surrogate
}

TEST(Text, Utf16SubstringCountsUnits) {
    const std::string s = "a" + kEmoji + kCjk;  // units: a, hi, lo, CJK1, CJK2
    EXPECT_EQ(Utf16Substring(s, 0, 3), "a" + kEmoji);
    EXPECT_EQ(Utf16Substring(s, 3), kCjk);
    // A start equal to the length, 5, is allowed and gives an empty string; 6 throws.
    EXPECT_EQ(Utf16Substring(s, 5), "");
    EXPECT_EQ(Utf16Substring(s, 0, 2), "a" + kReplacement);  // a pair cut in half
    EXPECT_THROW(Utf16Substring(s, 6), std::out_of_range);
    // Too large a count is not shortened to fit: 4 + 2 = 6 exceeds the 5 units.
    EXPECT_THROW(Utf16Substring(s, 4, 2), std::out_of_range);
    // Start plus count would wrap round to 1 in size_t, so a plain check of the sum against the
    // length would let this through.
    EXPECT_THROW(Utf16Substring(s, 2, std::numeric_limits<size_t>::max()), std::out_of_range);
}

TEST(Text, IntegerParsing) {
    struct Case { std::string text; bool ok; int32_t value; };
    // Blanks around the number are accepted, blanks inside it are not. The limits of int32_t
    // parse, and one step beyond either limit fails.
    const Case cases[] = {{"42", true, 42},           {"  -17 \t", true, -17},     {"+5", true, 5},
                          {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
                          {"2147483648", false, 0},   {"-2147483649", false, 0},  {"", false, 0},
                          {" ", false, 0},            {"-", false, 0},            {"1.0", false, 0},
                          {"1e3", false, 0},          {"12a", false, 0},          {"1 2", false, 0},
                          {"0x10", false, 0},         {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        int32_t v = 123;
        EXPECT_EQ(TryParseInt(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    int64_t l = 0;
    EXPECT_TRUE(TryParseLong("-9223372036854775808", l));
    EXPECT_EQ(l, INT64_MIN);
    EXPECT_FALSE(TryParseLong("9223372036854775808", l));
    EXPECT_EQ(ParseInt(" 7 "), 7);
    // The throwing parsers separate malformed text from a well-formed number that does not fit,
    // which callers can tell apart by exception type.
    EXPECT_THROW(ParseInt("abc"), std::invalid_argument);
    EXPECT_THROW(ParseInt("3000000000"), std::out_of_range);
    EXPECT_THROW(ParseLong("1.5"), std::invalid_argument);
}

TEST(Text, FloatParsing) {
    struct Case { std::string text; bool ok; double value; };
    // Commas are accepted between digits of the whole part, as in "1,234.5", but not in front. An
    // exponent mark needs digits after it, so "1e" fails.
    const Case cases[] = {{"1.5", true, 1.5},         {" -0.25 ", true, -0.25},   {"1,234.5", true, 1234.5},
                          {".5", true, 0.5},          {"5.", true, 5.0},          {"1e3", true, 1000},
                          {"2.5E-2", true, 0.025},    {"+7", true, 7},            {"", false, 0},
                          {".", false, 0},            {"1e", false, 0},           {"1.2.3", false, 0},
                          {",5", false, 0},           {"1,5.2e", false, 0},       {"abc", false, 0},
                          {"1 .5", false, 0},         {"0x1p3", false, 0}};
    for (const Case& c : cases) {
        double d = -99;
        EXPECT_EQ(TryParseDouble(c.text, d), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, c.value) << c.text;
        }
        float f = -99;
        // Both widths must accept and refuse the same texts.
        EXPECT_EQ(TryParseFloat(c.text, f), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(f, static_cast<float>(c.value)) << c.text;
        }
    }
    // The comparison is exact on purpose; a tolerance would hide an error in the last bit.
    EXPECT_EQ(ParseFloat("0.1"), 0.1f);  // rounded once, straight to float
    // Unlike the integer parsers, these do not throw on overflow: 1e39 is above the largest float,
    // about 3.4e38, and becomes infinity. Too small a value becomes zero.
    EXPECT_TRUE(std::isinf(ParseFloat("1e39")));
    EXPECT_TRUE(std::isinf(ParseDouble("-1e400")));
    EXPECT_EQ(ParseDouble("1e-400"), 0.0);
    EXPECT_TRUE(std::isinf(ParseDouble("Infinity")));
    EXPECT_LT(ParseDouble("-Infinity"), 0);
    EXPECT_TRUE(std::isnan(ParseDouble("NaN")));
    EXPECT_THROW(ParseFloat("1,0e"), std::invalid_argument);
}
