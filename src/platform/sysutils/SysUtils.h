#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Extended precision is the x87 80-bit format: money and quantity arithmetic rely on its 64-bit significand.
static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64, "long double must have a 64-bit significand");

// How numbers are written and read as text. Separators are texts because some locales use multi-byte ones.
struct TFormatSettings {
    std::string DecimalSeparator;
    std::string ThousandSeparator; // empty: no thousands separator
};

// The display formats in use: "##,##0.00" and "00".
std::string FormatFloat(const std::string& Format, long double Value, const TFormatSettings& Settings);
// The general format's significant digits.
constexpr int GeneralPrecision = 15;
// The general format: at most GeneralPrecision significant digits, no thousands separator, no trailing zeros.
std::string FloatToStr(long double Value, const TFormatSettings& Settings);
// Strict parsing; raise EConvertError with "'%s' is not a valid floating point value" / "... integer value".
long double StrToFloat(const std::string& S, const TFormatSettings& Settings);
int32_t StrToInt(const std::string& S);
// The same rules without raising, for callers that report the failure in their own words.
std::optional<long double> TryStrToFloat(std::string_view S, const TFormatSettings& Settings);
std::optional<int32_t> TryStrToInt(std::string_view S);
// Nearest whole number, ties to the even neighbour.
inline int64_t Round(long double Value) {
    // Out of range, like NaN, gives the processor's "integer indefinite", the smallest 64-bit integer.
    // 2^63 - 0.5 is a tie that goes to the even 2^63, itself out of range.
    if (!(Value >= -0x1p63L && Value < 0x1p63L - 0.5L)) return std::numeric_limits<int64_t>::min();
    // One conversion in the processor's rounding mode, which nothing here changes from its default: nearest, ties to
    // even. Truncating and looking at the fraction would switch the mode twice per call, and a refresh rounds every
    // stock and value of a million products.
    return std::llrint(Value);
}

// The process-wide number format settings, taken from the user's locale (LC_NUMERIC)
// without touching the process's C locale.
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& Settings);
// Reads the settings of a named locale (such as "pt_BR.UTF-8"); the empty name means the user's own,
// from the environment (LC_ALL, LC_NUMERIC, LANG). A locale that is not installed gives the C locale's.
TFormatSettings LocaleFormatSettings(const std::string& LocaleName = {});
