/*
 * Formats numbers and text by composite format strings such as "{0,8:N2}". FormatList scans the
 * string and hands each item to FormatOne, which sends numbers to FormatNumber. There a number
 * becomes a Decimal, a plain digit string with a scale, and rounding and layout work on that
 * instead of on binary floating point. Standard letters go to the fixed, scientific, general or
 * hex writers, and other patterns go to Custom. Malformed formats end in a FormatError.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/Text.h"

namespace engine {
namespace {

// A decimal number: 0.d1d2d3... x 10^scale, digits without trailing zeros.
// No digits means zero.
struct Decimal {
    // The digits hold no point and no leading zeros once trimmed: 12.5 is "125" with scale 2, and
    // 0.05 is "5" with scale -1.
    std::string digits;
    int scale = 0;
    bool negative = false;

    bool isZero() const { return digits.empty(); }
};

void TrimZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
    if (lead) {
        d.digits.erase(0, lead);
        // Dropping a leading zero moves the point, so the scale falls with it: "00120" with scale
        // 5 becomes "12" with scale 3, still 120. Trailing zeros carry no value and leave the
        // scale alone.
        d.scale -= static_cast<int>(lead);
    }
    if (d.digits.empty()) d.scale = 0;
}

// Parses "d.ddde[+-]xx" as printed by printf or to_chars.
Decimal FromScientific(std::string_view text, bool negative) {
    Decimal d;
    d.negative = negative;
    const size_t e = text.find_first_of("eE");
    std::string_view mant = text.substr(0, e);
    int exp = 0;
    // from_chars refuses a leading '+', so it is stepped over; a '-' is read as part of the
    // number.
    if (e != std::string_view::npos) std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.end(), exp);
    for (char c : mant)
        if (c >= '0' && c <= '9') d.digits.push_back(c);
    // The mantissa has one digit before its point while Decimal has none, hence the 1: "1.25e+03"
    // becomes "125" with scale 4.
    d.scale = exp + 1;
    TrimZeros(d);
    return d;
}

// Every digit of the binary value (doubles have at most 767 of them).
Decimal ExactDigits(double v) {
    char buf[900];
    // 800 decimals plus the leading digit exceed the longest double, so printf has nothing left to
    // round.
    const int n = std::snprintf(buf, sizeof buf, "%.800e", std::fabs(v));
    return FromScientific(std::string_view(buf, n > 0 ? static_cast<size_t>(n) : 0), std::signbit(v));
}

// The digits that RoundToDigits(keep) reads of the exact ones, without
// printing all of them: a print a few digits longer agrees with the exact
// digits up to `keep` unless its own rounding carried into them, which leaves
// only zeros after `keep` (whole numbers and short fractions, too).
Decimal LeadingDigits(double v, int keep) {
    const double a = std::fabs(v);
    // Below 2^53 a whole double converts to uint64_t without loss, so its digits are exact and
    // `keep` does not matter.
    if (a < 9007199254740992.0 && std::floor(a) == a) {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(a));
        Decimal d;
        d.negative = std::signbit(v);
        d.digits.assign(buf, res.ptr);
        d.scale = static_cast<int>(d.digits.size());
        TrimZeros(d);
        return d;
    }
    constexpr int kExtra = 8;
    // The upper limit keeps the print within the 80-byte buffer; wider requests take the exact
    // path.
    if (keep < 0 || keep > 40) return ExactDigits(v);
    char buf[80];
    const int n = std::snprintf(buf, sizeof buf, "%.*e", keep + kExtra, a);
    if (n <= 0 || n >= static_cast<int>(sizeof buf)) return ExactDigits(v);
    // Digit i of the print: buf[0], then buf[i + 1] past the point.
    bool carried = true;
    // The digit at `keep` decides the rounding, so the check starts just after it. With keep 2,
    // 1.2499999999999 prints as 1.2500000000 and would round to 1.3, though its exact digits give
    // 1.2. The zeros after the 5 reveal this and force the exact print.
    for (int i = keep + 1; i <= keep + kExtra; ++i)
        if (buf[i + 1] != '0') {
            carried = false;
            break;
        }
    if (carried) return ExactDigits(v);
    return FromScientific(std::string_view(buf, static_cast<size_t>(n)), std::signbit(v));
}

// The same for RoundToDecimals(decimals): a fixed print a few decimals longer.
Decimal FixedDigits(double v, int decimals) {
    const double a = std::fabs(v);
    // A whole number takes the integer branch of LeadingDigits, where the 0 passed as `keep` is
    // not used.
    if (a < 9007199254740992.0 && std::floor(a) == a) return LeadingDigits(v, 0);
    constexpr int kExtra = 9;
    // Written as a negation so that NaN also takes the exact path. The limits bound the print to
    // about 370 characters, which fits the buffer.
    if (decimals < 0 || decimals > 60 || !(a < 1e300)) return ExactDigits(v);
    char buf[420];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals + kExtra, a);
    if (n <= 0 || n >= static_cast<int>(sizeof buf)) return ExactDigits(v);
    const std::string_view text(buf, static_cast<size_t>(n));
    const size_t point = text.find('.');
    if (point == std::string_view::npos) return ExactDigits(v);
    // As in LeadingDigits, one non-zero digit after the deciding one proves that the print's own
    // rounding did not reach it.
    for (int i = decimals + 1; i < decimals + kExtra; ++i)
        if (text[point + 1 + i] != '0') {
            Decimal d;
            d.negative = std::signbit(v);
            d.digits.assign(text.substr(0, point));
            d.digits.append(text.substr(point + 1));
            // The digits before the point give the scale. For 0.00012 that first counts the lone
            // "0" as scale 1; TrimZeros then removes the zeros and lowers the scale to -3.
            d.scale = static_cast<int>(point);
            TrimZeros(d);
            return d;
        }
    return ExactDigits(v);
}

Decimal ShortestDigits(double v, bool isFloat) {
    char buf[64];
    const double a = std::fabs(v);
    // Without a precision, to_chars gives the fewest digits that read back as the same value. The
    // cast to float matters: 0.1f gives "1", whereas as a double it would need many more digits to
    // tell it apart.
    auto res = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(a), std::chars_format::scientific)
                       : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    return FromScientific(std::string_view(buf, res.ptr - buf), std::signbit(v));
}

Decimal IntegerDigits(const FormatArg& a) {
    Decimal d;
    uint64_t mag;
    if (a.kind() == FormatArg::Kind::Signed) {
        const int64_t v = a.asSigned();
        d.negative = v < 0;
        // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude
        // does not fit the signed type.
        mag = d.negative ? (~static_cast<uint64_t>(v) + 1) : static_cast<uint64_t>(v);
    } else {
        mag = a.asUnsigned();
    }
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, mag);
    d.digits.assign(buf, res.ptr);
    d.scale = static_cast<int>(d.digits.size());
    TrimZeros(d);
    return d;
}

// Keeps `keep` leading digits, rounding half away from zero.
void RoundToDigits(Decimal& d, int keep) {
    // A negative count means that even the first digit lies below the rounding place, so the
    // result is zero: 0.004 to one decimal has scale -2 and keeps -1 digits.
    if (keep < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    if (static_cast<size_t>(keep) >= d.digits.size()) return;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        // The carry runs left through nines. 99.96 kept to 3 digits turns "999" into "000", gets a
        // '1' in front and one more in scale, and trims to "1" with scale 3, which is 100. With
        // `keep` 0 the loop is skipped and 0.6 becomes 1.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.scale;
        }
    }
    TrimZeros(d);
}

void RoundToDecimals(Decimal& d, int decimals) {
    if (d.isZero()) return;
    // The scale counts the digits before the point, so adding the decimals gives the leading
    // digits to keep: 12.345 to 2 decimals keeps 4.
    RoundToDigits(d, d.scale + decimals);
}

char DigitAt(const Decimal& d, int pos) {  // pos 0 = first digit
    // Positions outside the stored digits read as '0'. Callers rely on this for the trimmed
    // trailing zeros and, with negative positions, for the zeros after the point in 0.05.
    return pos >= 0 && static_cast<size_t>(pos) < d.digits.size() ? d.digits[pos] : '0';
}

std::string IntegerPart(const Decimal& d, bool group) {
    std::string s;
    if (d.scale <= 0) return "0";
    for (int i = 0; i < d.scale; ++i) {
        s.push_back(DigitAt(d, i));
        const int left = d.scale - 1 - i;
        // A comma follows a digit when a multiple of three digits remains, so 1234567 gets one
        // after the 1 and one after the 4.
        if (group && left > 0 && left % 3 == 0) s.push_back(',');
    }
    return s;
}

std::string Fixed(Decimal d, int decimals, bool group) {
    RoundToDecimals(d, decimals);
    // The sign is decided after rounding, so -0.001 with two decimals prints as "0.00" and not
    // "-0.00".
    std::string s = (d.negative && !d.isZero()) ? "-" : "";
    s += IntegerPart(d, group);
    if (decimals > 0) {
        s.push_back('.');
        for (int j = 0; j < decimals; ++j) s.push_back(DigitAt(d, d.scale + j));
    }
    return s;
}

std::string Exponent(int exp, int minDigits, bool plusSign) {
    std::string s;
    if (exp < 0) {
        s.push_back('-');
        exp = -exp;
    } else if (plusSign) {
        s.push_back('+');
    }
    std::string n = std::to_string(exp);
    if (static_cast<int>(n.size()) < minDigits) s.append(minDigits - n.size(), '0');
    return s + n;
}

std::string Scientific(Decimal d, int decimals, char e) {
    // One digit stands before the point, hence decimals + 1. For 12345 with 2 decimals the digits
    // become "123" and the scale stays 5, giving "1.23E+004".
    RoundToDigits(d, decimals + 1);
    std::string s = (d.negative && !d.isZero()) ? "-" : "";
    s.push_back(DigitAt(d, 0));
    if (decimals > 0) {
        s.push_back('.');
        for (int j = 1; j <= decimals; ++j) s.push_back(DigitAt(d, j));
    }
    s.push_back(e);
    return s + Exponent(d.isZero() ? 0 : d.scale - 1, 3, true);
}

// Shortest form of already-rounded digits; scientific beyond maxDigits.
std::string General(const Decimal& d, int maxDigits, char e) {
    if (d.isZero()) return "0";
    std::string s = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    // Small values stay plain down to 0.0001, which has scale -3; 0.00001 has scale -4 and prints
    // as "1E-05". On the other side, a value with more integer digits than maxDigits goes
    // scientific.
    if (d.scale > maxDigits || d.scale < -3) {
        s.push_back(d.digits[0]);
        if (n > 1) {
            s.push_back('.');
            s.append(d.digits, 1, std::string::npos);
        }
        s.push_back(e);
        return s + Exponent(d.scale - 1, 2, true);
    }
    if (d.scale <= 0) {
        s += "0.";
        s.append(-d.scale, '0');
        s += d.digits;
        return s;
    }
    for (int i = 0; i < d.scale; ++i) s.push_back(DigitAt(d, i));
    if (n > d.scale) {
        s.push_back('.');
        s.append(d.digits, d.scale, std::string::npos);
    }
    return s;
}

[[noreturn]] void Fail(const std::string& message) { throw FormatError(message); }

// ---- custom numeric patterns ----

std::vector<std::string_view> SplitSections(std::string_view f) {
    std::vector<std::string_view> out;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out.push_back(f.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(f.substr(start));
    return out;
}

// Works in two passes: the first measures the pattern and the second writes it. The output can't
// be written in one go, because scaling, grouping and the number of digits to place depend on
// characters further right.
std::string Custom(Decimal d, std::string_view pattern, bool hasNegativeSection, int precisionDigits) {
    // First pass: placeholder counts, decimal point, grouping, scaling, percent.
    int intPlaceholders = 0, firstIntZero = -1, fracPlaceholders = 0, lastFracZero = -1, percents = 0, scaleDiv = 0;
    bool seenPoint = false, grouping = false;
    int pendingCommas = 0;
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        switch (c) {
            case '\'':
            case '"': quote = c; break;
            case '\\': ++i; break;
            case '0':
            case '#':
                if (seenPoint) {
                    if (c == '0') lastFracZero = fracPlaceholders;
                    ++fracPlaceholders;
                } else {
                    // A comma counts as grouping only with integer placeholders on both sides.
                    // Commas not followed by another placeholder divide instead: "0,," has two
                    // pending at the end and shows millions.
                    if (pendingCommas && intPlaceholders) grouping = true;
                    pendingCommas = 0;
                    if (c == '0' && firstIntZero < 0) firstIntZero = intPlaceholders;
                    ++intPlaceholders;
                }
                break;
            case ',':
                if (!seenPoint) ++pendingCommas;
                break;
            case '.':
                if (!seenPoint) {
                    scaleDiv += pendingCommas;  // commas right before the point divide by 1000
                    pendingCommas = 0;
                    seenPoint = true;
                }
                break;
            case '%': ++percents; break;
            default: break;
        }
    }
    if (!seenPoint) scaleDiv += pendingCommas;
    // Each percent sign multiplies by 100 and each dividing comma divides by 1000, done by moving
    // the scale. This must come before rounding: 0.1256 with "0.0%" becomes 12.56 first and then
    // "12.6%".
    if (!d.isZero()) d.scale += 2 * percents - 3 * scaleDiv;
    RoundToDigits(d, precisionDigits);
    RoundToDecimals(d, fracPlaceholders);

    // Integer digits, padded to the required count.
    std::string intDigits = d.scale > 0 ? IntegerPart(d, false) : "";
    // From the first '0' onward every integer placeholder demands a digit, even a '#': "#0#"
    // requires two. With no '0' nothing is required, so 0.5 under "#.##" prints ".5".
    const int required = firstIntZero < 0 ? 0 : intPlaceholders - firstIntZero;
    if (static_cast<int>(intDigits.size()) < required) intDigits.insert(0, required - intDigits.size(), '0');
    int shownFrac = 0;
    for (int j = 0; j < fracPlaceholders; ++j)
        if (DigitAt(d, d.scale + j) != '0') shownFrac = j + 1;
    // Decimals are shown up to the last non-zero digit, but at least up to the last '0' in the
    // pattern: under "0.0##", 1.25 shows two and 3 shows one.
    if (shownFrac < lastFracZero + 1) shownFrac = lastFracZero + 1;

    std::string out;
    if (d.negative && !d.isZero() && !hasNegativeSection) out.push_back('-');
    const int len = static_cast<int>(intDigits.size());
    int intSeen = 0, fracSeen = 0;
    seenPoint = false;
    auto emitDigit = [&](int i) {
        out.push_back(intDigits[i]);
        const int left = len - 1 - i;
        if (grouping && left > 0 && left % 3 == 0) out.push_back(',');
    };
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const size_t end = pattern.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop;
            continue;
        }
        if (c == '\\') {
            if (i + 1 < pattern.size()) out.push_back(pattern[++i]);
            continue;
        }
        if ((c == '0' || c == '#') && !seenPoint) {
            const int k = intSeen++;
            // When the number has more digits than the pattern has places, the first place also
            // writes the surplus. 12345 under "00" writes "1234" at the first '0' and "5" at the
            // second.
            if (k == 0 && len > intPlaceholders) {
                for (int j = 0; j <= len - intPlaceholders; ++j) emitDigit(j);
            } else {
                // Digits are aligned to the right, so places with no digit give a negative index
                // and write nothing: 7 under "###" appears at the third '#'.
                const int idx = len - (intPlaceholders - k);
                if (idx >= 0) emitDigit(idx);
            }
            continue;
        }
        if ((c == '0' || c == '#') && seenPoint) {
            const int j = fracSeen++;
            if (j < shownFrac) out.push_back(DigitAt(d, d.scale + j));
            continue;
        }
        if (c == '.') {
            if (!seenPoint) {
                seenPoint = true;
                // The point appears only when a decimal follows, so 3 under "0.##" is "3" and not
                // "3.".
                if (shownFrac > 0) out.push_back('.');
            }
            continue;
        }
        // Commas did their work in the first pass and are not printed; a literal comma must be
        // quoted or escaped.
        if (c == ',') continue;
        out.push_back(c);
    }
    return out;
}

// ---- dispatch ----

bool IsStandard(std::string_view f, char& letter, int& precision) {
    // A standard format is one letter with optional digits, such as "N2". Otherwise this returns
    // false with `letter` untouched, and FormatNumber reads a zero letter as a custom pattern.
    if (f.empty() || !((f[0] >= 'A' && f[0] <= 'Z') || (f[0] >= 'a' && f[0] <= 'z'))) return false;
    // At most nine digits can follow the letter, so atoi below can't overflow an int.
    if (f.size() > 10) return false;
    for (size_t i = 1; i < f.size(); ++i)
        if (f[i] < '0' || f[i] > '9') return false;
    letter = f[0];
    precision = -1;
    if (f.size() > 1) {
        precision = std::atoi(std::string(f.substr(1)).c_str());
        if (precision > 999) Fail("format precision above 999 in \"" + std::string(f) + "\"");
    }
    return true;
}

std::string Hex(const FormatArg& a, int precision, bool upper) {
    uint64_t v = a.kind() == FormatArg::Kind::Signed ? static_cast<uint64_t>(a.asSigned()) : a.asUnsigned();
    // A negative value was sign-extended to 64 bits, so it is cut to the argument's own width: -1
    // as a 32-bit integer gives ffffffff. The test avoids shifting by 64, which is undefined.
    if (a.bits() < 64) v &= (uint64_t{1} << a.bits()) - 1;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v, 16);
    std::string s(buf, res.ptr);
    if (upper)
        for (char& c : s)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    if (precision > static_cast<int>(s.size())) s.insert(0, precision - s.size(), '0');
    return s;
}

std::string FormatNumber(const FormatArg& a, std::string_view format) {
    const bool isInt = a.kind() == FormatArg::Kind::Signed || a.kind() == FormatArg::Kind::Unsigned;
    const bool isFloat = a.kind() == FormatArg::Kind::Float;
    // NaN and the infinities have no digits, so they return here whatever the format, before any
    // digit conversion sees them.
    if (!isInt) {
        const double v = a.asDouble();
        if (std::isnan(v)) return "NaN";
        if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    }
    // For the round-trip and general forms this is the integer length beyond which General goes
    // scientific; for custom patterns it is the number of significant digits kept.
    const int roundTrip = isFloat ? 7 : 15;
    char letter = 0;
    int precision = -1;
    if (format.empty() || (IsStandard(format, letter, precision) && (letter == 'R' || letter == 'r'))) {
        if (isInt) return Fixed(IntegerDigits(a), 0, false);
        return General(ShortestDigits(a.asDouble(), isFloat), roundTrip, 'E');
    }
    if (letter) {
        auto exact = [&] { return isInt ? IntegerDigits(a) : ExactDigits(a.asDouble()); };
        // Fixed forms round to decimals first: only the digits up to them.
        auto upTo = [&](int decimals) { return isInt ? IntegerDigits(a) : FixedDigits(a.asDouble(), decimals); };
        switch (letter) {
            case 'D':
            case 'd': {
                if (!isInt) Fail("format \"" + std::string(format) + "\" is for integers only");
                Decimal d = IntegerDigits(a);
                std::string digits = IntegerPart(d, false);
                if (precision > static_cast<int>(digits.size())) digits.insert(0, precision - digits.size(), '0');
                return (d.negative ? "-" : "") + digits;
            }
            case 'X':
            case 'x':
                if (!isInt) Fail("format \"" + std::string(format) + "\" is for integers only");
                return Hex(a, precision, letter == 'X');
            case 'F':
            case 'f': return Fixed(upTo(precision < 0 ? 2 : precision), precision < 0 ? 2 : precision, false);
            case 'N':
            case 'n': return Fixed(upTo(precision < 0 ? 2 : precision), precision < 0 ? 2 : precision, true);
            case 'P':
            case 'p': {
                // The value is multiplied by 100 after its digits are taken, so two more decimals
                // must be correct. 0.1234 as P1 asks for 3 decimals, shifts to 12.34 and prints
                // "12.3 %".
                Decimal d = upTo((precision < 0 ? 2 : precision) + 2);
                if (!d.isZero()) d.scale += 2;
                std::string s = Fixed(d, precision < 0 ? 2 : precision, true);
                return s + " %";
            }
            case 'E':
            case 'e': return Scientific(exact(), precision < 0 ? 6 : precision, letter);
            case 'G':
            case 'g': {
                // G without a precision, or with G0, uses the shortest digits that read back;
                // integers print in full and never go scientific.
                if (precision <= 0) {
                    if (isInt) return Fixed(IntegerDigits(a), 0, false);
                    return General(ShortestDigits(a.asDouble(), isFloat), roundTrip, letter == 'G' ? 'E' : 'e');
                }
                Decimal d = exact();
                // General does not round, so the digits are cut to the precision first. It also
                // serves as the limit for scientific form: 12345 as G3 gives "1.23E+04".
                RoundToDigits(d, precision);
                return General(d, precision, letter == 'G' ? 'E' : 'e');
            }
            default: Fail("unknown format specifier \"" + std::string(format) + "\"");
        }
    }
    // Custom pattern, with optional positive;negative;zero sections.
    // Every use below rounds to `digits` first.
    const int digits = isInt ? 1000 : roundTrip;
    // Integers have at most 20 digits, so their limit of 1000 never rounds them.
    Decimal d = isInt ? IntegerDigits(a) : LeadingDigits(a.asDouble(), digits);
    const auto sections = SplitSections(format);
    if (sections.size() == 1) return Custom(d, sections[0], false, digits);
    // The section is chosen by the value as rounded by the first section.
    Decimal probe = d;
    RoundToDigits(probe, digits);
    // An empty zero section falls back to the first section, since zero does not count as negative
    // in the next test.
    if (probe.isZero() && sections.size() >= 3 && !sections[2].empty()) return Custom(d, sections[2], true, digits);
    // Passing true suppresses the automatic minus, so "0;(0)" shows -5 as "(5)". If this section
    // is empty, the first one is used and the minus is written.
    if (probe.negative && !probe.isZero() && !sections[1].empty()) return Custom(d, sections[1], true, digits);
    return Custom(d, sections[0], false, digits);
}

// Booleans, characters and strings ignore the format; only numbers interpret it.
std::string FormatOne(const FormatArg& a, std::string_view format) {
    switch (a.kind()) {
        case FormatArg::Kind::Bool: return a.asBool() ? "True" : "False";
        case FormatArg::Kind::Char: return std::string(1, a.asChar());
        case FormatArg::Kind::String: return std::string(a.asString());
        default: return FormatNumber(a, format);
    }
}

std::string Quote(std::string_view fmt) {
    // Built in place: the compiler warns falsely about "\"" + std::string(...).
    std::string out;
    out.reserve(fmt.size() + 2);
    out += '"';
    out += fmt;
    out += '"';
    return out;
}

}  // namespace

std::string FormatValue(const FormatArg& value, std::string_view format) { return FormatOne(value, format); }

// Reads items of the form {index,width:pattern}, where width and pattern are optional. Doubled
// braces stand for single ones. An argument may be used several times or not at all, but an index
// past the end fails.
std::string FormatList(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    const size_t n = fmt.size();
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < n && fmt[i] == ' ') ++i;
    };
    while (i < n) {
        const char c = fmt[i];
        if (c == '}') {
            if (i + 1 < n && fmt[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            Fail("unmatched '}' at position " + std::to_string(i) + " in format " + Quote(fmt));
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && fmt[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        const size_t itemStart = i++;
        if (i >= n || fmt[i] < '0' || fmt[i] > '9')
            Fail("format item at position " + std::to_string(itemStart) + " has no argument index in " + Quote(fmt));
        size_t index = 0;
        while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
            index = index * 10 + static_cast<size_t>(fmt[i] - '0');
            // Checked after every digit, so a long run of digits fails long before it could
            // overflow; the width below is capped in the same way.
            if (index > 1000000) Fail("format item index too large in " + Quote(fmt));
            ++i;
        }
        skipSpaces();
        int width = 0;
        bool left = false;
        if (i < n && fmt[i] == ',') {
            ++i;
            skipSpaces();
            if (i < n && fmt[i] == '-') {
                // A minus aligns to the left: "abc" under {0,-6} gets three spaces after it, and
                // under {0,6} three before it.
                left = true;
                ++i;
            }
            if (i >= n || fmt[i] < '0' || fmt[i] > '9')
                Fail("format item at position " + std::to_string(itemStart) + " has a bad alignment in " + Quote(fmt));
            while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
                width = width * 10 + (fmt[i] - '0');
                if (width > 1000000) Fail("format alignment too large in " + Quote(fmt));
                ++i;
            }
            skipSpaces();
        }
        std::string_view pattern;
        if (i < n && fmt[i] == ':') {
            const size_t patternStart = ++i;
            // The pattern ends at the first '}', even inside quotes, so a pattern can't contain a
            // brace.
            while (i < n && fmt[i] != '}') {
                if (fmt[i] == '{')
                    Fail("'{' inside the format item at position " + std::to_string(itemStart) + " in " + Quote(fmt));
                ++i;
            }
            pattern = fmt.substr(patternStart, i - patternStart);
        }
        if (i >= n || fmt[i] != '}')
            Fail("format item at position " + std::to_string(itemStart) + " is not closed in " + Quote(fmt));
        ++i;
        if (index >= args.size())
            Fail("format item {" + std::to_string(index) + "} has no argument (" + std::to_string(args.size()) +
                 " given) in " + Quote(fmt));
        std::string text = FormatOne(args[index], pattern);
        // Widths count UTF-16 units, like every other text length.
        const size_t length = Utf16Length(text);
        // The width is a minimum: longer text is kept whole. Comparing first also keeps the
        // subtraction below from wrapping around.
        if (length < static_cast<size_t>(width)) {
            const std::string pad(width - length, ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

}  // namespace engine
