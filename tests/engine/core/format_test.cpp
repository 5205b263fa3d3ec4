/*
 * Pins down the text that Format and its runtime variants produce, and the inputs they must
 * reject. Most tests are tables of expected and actual strings passed to Check, grouped by
 * placeholder syntax, integers, standard float formats, custom patterns and default float text.
 * Fixed formats and custom patterns round by different rules, so the same value can rightly give
 * two texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Format.h"

using namespace engine;

namespace {
// The actual text is built while the table itself is being built, so a Format call that throws
// ends the whole test before Check compares a single row.
struct Case {
    std::string expected;
    std::string actual;
};
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}
}  // namespace

TEST(Format, ItemsEscapesAndAlignment) {
    // Doubled braces are literals, so {{{0}}} with 7 reads as an open brace, the item and a close
    // brace. A positive width pads on the left, a negative one on the right, and a text longer
    // than its width is kept whole.
    Check({
        {"a 1 b 2 a", Format("a {0} b {1} a", 1, 2)},
        {"2-1-2", Format("{1}-{0}-{1}", 1, 2)},
        {"{x}", Format("{{x}}")},
        {"{7}", Format("{{{0}}}", 7)},
        {"   42|42   |", Format("{0,5}|{0,-5}|", 42)},
        {" 3.50", Format("{0,5:F2}", 3.5)},
        {"toolong", Format("{0,3}", "toolong")},
        {"\xE4\xB8\xAD  |", Format("{0,-3}|", "\xE4\xB8\xAD")},  // width counts characters, not bytes
        {"True False", Format("{0} {1}", true, false)},
        {"x yz c", Format("{0} {1} {2}", "x", std::string("yz"), 'c')},
        {"name", Format("{0:F2}", "name")},  // texts ignore the format
        {"", Format("")},
        {"unused args are fine", Format("unused args are fine", 1, 2)},
    });
}

TEST(Format, BadFormatStringsThrow) {
    // One argument is passed to each of these, so {1} is well formed but out of range, while {0:Q}
    // has a valid index and an unknown specifier.
    const char* bad[] = {"{", "}", "a } b", "{0", "{1}", "{a}", "{0,}", "{0,x}", "{0:{}", "{ 0}", "{-1}", "{0:Q}"};
    for (const char* f : bad) {
        EXPECT_THROW(Format(f, 1), FormatError) << f;
    }
    // Caught by hand because the message matters too: it must name {2}, the index that two
    // arguments cannot satisfy.
    try {
        Format("{2} of {0}", 1, 2);
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("{2}"), std::string::npos) << e.what();
    }
    EXPECT_THROW(Format("{0:D2}", 1.5), FormatError);  // integer-only specifiers
    EXPECT_THROW(Format("{0:X}", 1.5f), FormatError);
    EXPECT_THROW(Format("{0}"), FormatError);  // no arguments at all
}

TEST(Format, IntegersAndHex) {
    // Hex of a negative number is as wide as its argument type: -1 gives 8 digits as int, 16 as
    // int64_t and 2 as int8_t. D3 counts digits without the sign, so -7 becomes -007. The 8-bit
    // types print as numbers, not as characters.
    Check({
        {"-9223372036854775808", Format("{0}", std::numeric_limits<int64_t>::min())},
        {"18446744073709551615", Format("{0}", std::numeric_limits<uint64_t>::max())},
        {"05 : 09", Format("{0:00} : {1:00}", 5, 9)},
        {"123", Format("{0:00}", 123)},
        {"00042 -007 42", Format("{0:D5} {1:D3} {2:D}", 42, -7, 42)},
        {"FFA0", Format("{0:X}{1:X}{2:X}", 255, 10, 0)},
        {"ff 000000FF", Format("{0:x} {0:X8}", 255)},
        {"FFFFFFFF FFFFFFFFFFFFFFFF FF", Format("{0:X} {1:X} {2:X}", -1, int64_t{-1}, int8_t{-1})},
        {"1,234,567 1,234.00 -1,000", Format("{0:N0} {1:N} {2:N0}", 1234567, 1234, -1000)},
        {"12.00 0 % 300 %", Format("{0:F} {1:P0} {2:P0}", 12, 0, 3)},
        {"-5", Format("{0}", int8_t{-5})},
        {"200", Format("{0}", uint8_t{200})},
    });
}

TEST(Format, FixedAndStandardFloatFormats) {
    // Rounding can carry into a new digit, as 99.96 does on its way to 100.0. E writes at least
    // three exponent digits, G two, and G3 turns to an exponent for 1234.5 because four whole
    // digits exceed its precision.
    Check({
        {"1023.46B/s", Format("{0:F}B/s", 1023.456)},
        {"1.00", Format("{0:F}", 1.0f)},
        {"0.13 3 -3", Format("{0:F2} {1:F0} {2:F0}", 0.125, 2.5, -2.5)},  // midpoints away from zero
        {"1.00", Format("{0:F2}", 1.005)},  // 1.005 is stored below the midpoint
        {"0 0.00", Format("{0:F0} {1:F2}", -0.4, -0.001)},  // no "-0"
        {"100.0", Format("{0:F1}", 99.96f)},
        {"1,234,567.89 -0.50", Format("{0:N} {1:N}", 1234567.891, -0.5)},
        {"50.00 % 12.5 %", Format("{0:P} {1:P1}", 0.5, 0.125)},
        {"1.234568E+004 1.23e-004", Format("{0:E} {1:e2}", 12345.678, 0.000123)},
        {"1.23E+03 2.5 0.0001234", Format("{0:G3} {1:G} {2:G4}", 1234.5, 2.5, 0.00012345)},  // stored below ...345
        {"NaN Infinity -Infinity", Format("{0:F2} {1:0.00} {2}", std::nan(""), INFINITY, -INFINITY)},
    });
}

TEST(Format, CustomPatterns) {
    // Semicolons separate the positive, negative and zero sections, and a negative section
    // supplies its own sign, hence (5.50) without a minus. A comma just before the point divides
    // by 1000, so 1234 shows as 1.2k, and a percent sign multiplies by 100.
    Check({
        {"12.35%", Format("{0:0.00}%", 12.345f)},
        {"1.50M/20.00M", Format("{0:0.00}M/{1:0.00}M", 1572864 / 1048576.0f, 20.0f)},
        {"1.01", Format("{0:0.00}", 1.005)},  // patterns round 15 significant digits first
        {"0.30", Format("{0:0.00}", 0.1f + 0.2f)},
        {"05 59", Format("{0:00} {1:00}", 5.0f, 59.4f)},
        {"1.3 1 0", Format("{0:0.#} {1:0.#} {2:0.#}", 1.25, 1.0, 0.01)},
        {".5 0", Format("{0:#.##} {1:0.##}", 0.5, 0.0)},
        {"1,234,567.89 0.00", Format("{0:#,##0.00} {1:#,##0.00}", 1234567.891, 0.0)},
        {"-5.50 (5.50) zero", Format("{0:0.00} {0:0.00;(0.00)} {1:0.00;(0.00);zero}", -5.5, 0.0)},
        {"26% 1.2k", Format("{0:0%} {1:0,.0k}", 0.256, 1234)},
        {"#5 [#1]", Format("{0:\\#0} {1:'[#'0']'}", 5, 1)},
        {"(012) 345", Format("{0:(000) 000}", 12345)},
        {"-1", Format("{0:0}", -0.5)},
        {"0", Format("{0:0}", -0.4)},
    });
}

// Patterns and fixed formats read only the leading digits of a value; where a shorter print
// could have rounded into them (whole numbers, exact ties, runs of nines) the
// answer is still that of the exact digits.
TEST(Format, CustomPatternsRoundFromTheExactValue) {
    // Custom patterns keep 15 significant digits and fill up with zeros, which turns
    // 9007199254740992 into 9007199254740990. F has no such limit and writes all 30 whole digits
    // of the last value.
    Check({
        {"100.00% 0.00% 0.00", Format("{0:0.00}% {1:0.00}% {2:0.00}", 100.0f, 0.0f, -0.0)},
        {"0.13 2.5 -0.13", Format("{0:0.00} {1:0.0} {2:0.00}", 0.125, 2.45, -0.125)},
        {"1.00 1.00", Format("{0:0.00} {1:0.00}", 0.99999999999999989, 0.9999999f)},
        {"9007199254740990 123456789012346000000", Format("{0:0} {1:0}", 9007199254740992.0, 1.234567890123457e20)},
        {"0.000000000000001 0.00", Format("{0:0.###############} {1:0.00}", 1e-15, 1e-30)},
        {"3.141592653589790 2.718282", Format("{0:0.000000000000000} {1:0.000000}", 3.14159265358979312, 2.7182818f)},
        {"0.13 2.45 100.00 -0.13", Format("{0:F} {1:F2} {2:F} {3:F}", 0.125, 2.45, 100.0f, -0.125)},
        {"1.00KB/s 12.50 % 1,000.0", Format("{0:F}KB/s {1:P} {2:N1}", 0.99999999f, 0.125, 999.95)},
        {"0.000 123456789012345677877719597056.00", Format("{0:F3} {1:F}", 1e-30, 1.2345678901234568e29)},
    });
}

TEST(Format, DefaultFloatTextIsShortestRoundTrip) {
    // The exponent form starts at 1E+15 for double but already at 1E+07 for float, and below
    // 0.0001 for small values. A float is shortened at its own precision, so 0.1f prints as 0.1
    // and not as the longer text of its double value.
    Check({
        {"0.1 0.30000000000000004 0.1", Format("{0} {1} {2}", 0.1, 0.1 + 0.2, 0.1f)},
        {"0.33333334 0.3333333333333333", Format("{0} {1}", 1.0f / 3, 1.0 / 3)},
        {"1E+20 1E+15 100000000000000", Format("{0} {1} {2}", 1e20, 1e15, 1e14)},
        {"0.0001 1E-05 -2.5E-10", Format("{0} {1} {2}", 0.0001, 0.00001, -2.5e-10)},
        {"1E+07 1234567", Format("{0} {1}", 1e7f, 1234567.0f)},
        {"0 0 -3", Format("{0} {1} {2}", 0.0, -0.0, -3.0)},
        {"1.7976931348623157E+308", Format("{0}", std::numeric_limits<double>::max())},
    });
}

TEST(Format, RuntimeArgumentListsAndSingleValues) {
    const std::vector<FormatArg> args{FormatArg(3), FormatArg("x"), FormatArg(2.5)};
    // The items join without separators: x, then 3, then 2.5.
    EXPECT_EQ(FormatList("{1}{0}{2:F1}", args), "x32.5");
    EXPECT_THROW(FormatList("{3}", args), FormatError);
    EXPECT_EQ(FormatValue(FormatArg(0.5f), "P0"), "50 %");
    EXPECT_EQ(FormatValue(FormatArg(7)), "7");
}
