#pragma once
// The one composite formatter for "{0}" texts, in invariant culture.
//
//   Format("{0:0.00}M/{1:0.00}M", now, total)
//
// Items are "{index[,alignment][:format]}"; "{{" and "}}" are literal braces.
// Alignment pads with spaces to its width: right-aligned when positive, left
// when negative. Formats for numbers:
//   D[n]  integers, zero-padded to n digits      X[n]/x[n]  hexadecimal (two's
//   F[n]  fixed, n decimals (2 by default)        complement at the argument's width)
//   N[n]  fixed with "," grouping (2 by default)  P[n]  times 100, then " %"
//   E[n]  scientific, n decimals (6 by default)   G[n]  n significant digits
//   custom patterns of "0" (digit), "#" (optional digit), "." "," "%" ";"
//   sections, quoted or backslash-escaped literals.
// Midpoints round away from zero. Standard formats round the exact binary
// value (1.005 is below 1.005, so F2 gives "1.00"); custom patterns first take
// 15 significant digits for doubles and 7 for floats (so "0.00" gives "1.01").
// Without a format, floats and doubles print the shortest text that reads back
// to the same value ("0.1"); they switch to "1E+15" style from 10^15 (doubles)
// or 10^7 (floats) and below 10^-4. A result that rounds to zero prints no
// minus sign. NaN and infinities print "NaN", "Infinity", "-Infinity".
// Bools print "True"/"False"; strings and bools ignore the format.
// A malformed format string or an index beyond the arguments throws FormatError.
#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One formatter argument, viewed without copying (valid for the call only).
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Bool, Char, String };

    FormatArg(bool v) : kind_(Kind::Bool), b_(v) {}
    FormatArg(char v) : kind_(Kind::Char), c_(v) {}
    FormatArg(float v) : kind_(Kind::Float), d_(v) {}
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(long double v) : kind_(Kind::Double), d_(static_cast<double>(v)) {}
    template <std::signed_integral T>
        requires(!std::same_as<T, char> && !std::same_as<T, bool>)
    FormatArg(T v) : kind_(Kind::Signed), bits_(sizeof(T) * 8), i_(v) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, char> && !std::same_as<T, bool> && !std::same_as<T, char8_t> &&
                 !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
    FormatArg(T v) : kind_(Kind::Unsigned), bits_(sizeof(T) * 8), u_(v) {}
    FormatArg(const char* v) : kind_(Kind::String), s_(v ? std::string_view(v) : std::string_view()) {}
    FormatArg(std::string_view v) : kind_(Kind::String), s_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::String), s_(v) {}

    Kind kind() const { return kind_; }
    int bits() const { return bits_; }
    int64_t asSigned() const { return i_; }
    uint64_t asUnsigned() const { return u_; }
    double asDouble() const { return d_; }
    bool asBool() const { return b_; }
    char asChar() const { return c_; }
    std::string_view asString() const { return s_; }

private:
    Kind kind_;
    int bits_ = 64;
    union {
        int64_t i_;
        uint64_t u_;
        double d_;
        bool b_;
        char c_;
    };
    std::string_view s_;
};

// Formats a list of arguments built at run time.
std::string FormatList(std::string_view fmt, std::span<const FormatArg> args);

// One value with one format, like a "{0:format}" item ("" is the default).
std::string FormatValue(const FormatArg& value, std::string_view format = {});

template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatList(fmt, std::span<const FormatArg>(list.data(), list.size()));
}

}  // namespace engine
