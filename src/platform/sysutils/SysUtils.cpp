/*
 * Writes extended values as display or general text and parses floats and integers strictly; the
 * separators come from the settings passed in. Writing splits a finite value into mantissa and
 * exponent, rounds it to 18 digits for display or 15 for the general form, and fills a stack
 * buffer from right to left. Parsing moves one position through the text with small helpers and
 * succeeds only if nothing is left over; the raising functions wrap the Try ones. The process-wide
 * settings are read from the locale on first use and stay until replaced.
 */
#include "platform/sysutils/SysUtils.h"

#include "platform/sysutils/AnsiText.h"
#include "platform/sysutils/DecimalConversion.h"
#include "platform/sysutils/Exceptions.h"

#include <cmath>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <memory>
#include <type_traits>

namespace {

// The 128-bit integers of GCC and Clang; the fast paths of the conversions rest on them.
__extension__ typedef unsigned __int128 uint128;

// The displayed digits start from the value written with this many significant digits.
constexpr int DisplayPrecision = 18;

// MinWholeDigits is reached with leading zeros, so 7 in the format "00" becomes "07".
struct DisplayFormat {
    int Decimals;
    int MinWholeDigits;
    bool Grouped;
};

// Formats are matched as whole strings, not interpreted, so a new one needs its own entry here.
// The entries are static, which keeps the returned reference valid.
const DisplayFormat& DisplayFormatOf(const std::string& Format) {
    static constexpr DisplayFormat Money{2, 1, true};
    static constexpr DisplayFormat Count{0, 2, false};
    // Whole numbers in thousands: the counts of a summary.
    static constexpr DisplayFormat Thousands{0, 1, true};
    if (Format == "##,##0.00") return Money;
    if (Format == "00") return Count;
    if (Format == "#,##0") return Thousands;
    throw EConvertError("Unsupported display format '" + Format + "'");
}

// The two digits of n stand at offset 2n: 42 is read from offsets 84 and 85.
constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                              "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";

// Writes the decimal digits of Value, at least MinDigits of them, so that they end just before End.
char* WriteDigitsBackward(char* End, uint64_t Value, int MinDigits) {
    // Two digits go out per division: 12345 gives "45", then "23", then "1". Zero still writes one
    // '0', even with MinDigits 0, and no terminating NUL is added.
    char* start = End;
    while (Value >= 100) {
        const char* pair = DigitPairs + (Value % 100) * 2;
        Value /= 100;
        *--start = pair[1];
        *--start = pair[0];
    }
    if (Value >= 10) {
        const char* pair = DigitPairs + Value * 2;
        *--start = pair[1];
        *--start = pair[0];
    } else {
        *--start = static_cast<char>('0' + Value);
    }
    while (End - start < MinDigits)
        *--start = '0';
    return start;
}

char* WriteDigitsBackward(char* End, uint128 Value, int MinDigits) {
    // 10^19 is the largest power of ten in 64 bits, so the low part is one 64-bit number. It is
    // padded to exactly 19 digits, or zeros in the middle of the number would vanish. The high
    // part must fit 64 bits too; displayed values stay below 10^20, which leaves it one digit.
    constexpr uint64_t Pow10To19 = 10000000000000000000u;
    if (Value <= std::numeric_limits<uint64_t>::max())
        return WriteDigitsBackward(End, static_cast<uint64_t>(Value), MinDigits);
    char* middle = WriteDigitsBackward(End, static_cast<uint64_t>(Value % Pow10To19), 19);
    return WriteDigitsBackward(middle, static_cast<uint64_t>(Value / Pow10To19), MinDigits - 19);
}

std::string NonFiniteText(long double Value) {
    // NaN is tested first because it compares false with zero and would come out as "INF".
    if (std::isnan(Value)) return "NAN";
    return Value < 0 ? "-INF" : "INF";
}

// Whole and Decimals digits of a displayed value, and the whole digits' thousands grouping.
void AppendDisplayDigits(std::string& Text, std::string_view Digits, int Decimals, bool Grouped,
                         const TFormatSettings& Settings) {
    // Digits is the value without its decimal point and must hold more than Decimals characters;
    // the caller's zero padding ensures that.
    auto wholeCount = static_cast<int>(Digits.size()) - Decimals;
    std::string_view whole = Digits.substr(0, wholeCount);
    if (!Grouped || Settings.ThousandSeparator.empty()) {
        Text.append(whole);
    } else {
        // The first group takes the one to three digits left over: "1234567" with two decimals has
        // the whole part "12345", so "12" comes first, then "345", giving 12,345.67.
        size_t group = wholeCount % 3 == 0 ? 3 : wholeCount % 3;
        Text.append(whole.substr(0, group));
        for (size_t at = group; at < whole.size(); at += 3) {
            Text.append(Settings.ThousandSeparator);
            Text.append(whole.substr(at, 3));
        }
    }
    if (Decimals > 0) {
        Text.append(Settings.DecimalSeparator);
        Text.append(Digits.substr(wholeCount));
    }
}

size_t DisplayLength(size_t DigitCount, const DisplayFormat& Format, const TFormatSettings& Settings) {
    size_t wholeCount = DigitCount - Format.Decimals;
    size_t length = 1 + DigitCount; // with a sign
    // Three whole digits need no separator, four need one and seven need two.
    if (Format.Grouped) length += (wholeCount - 1) / 3 * Settings.ThousandSeparator.size();
    if (Format.Decimals > 0) length += Settings.DecimalSeparator.size();
    return length;
}

// The 18 significant digits cut to the format's decimals, half away from zero on the first digit cut off.
uint128 CutToDecimals(const DecimalDigits& Rounded, int Decimals) {
    // The number of mantissa digits to drop. 1234.565 with two decimals has Exponent 3, so 17 - 3
    // - 2 = 12 digits go: 123456 is kept, the rest is exactly half, and the result is 123457,
    // shown as 1234.57.
    int cut = DisplayPrecision - 1 - Rounded.Exponent - Decimals;
    // A large value has fewer decimals than the format shows, so zeros are added. With Exponent 17
    // and two decimals the factor is 100, and the product can pass 64 bits.
    if (cut <= 0) return static_cast<uint128>(Rounded.Mantissa) * PowersOfTen[-cut];
    // The first significant digit lies beyond the first one cut off, so the value is under half a
    // unit. A cut of exactly 18 must go on: 0.5 without decimals rounds up to 1.
    if (cut > DisplayPrecision) return 0;
    uint64_t kept = Rounded.Mantissa / PowersOfTen[cut];
    uint64_t rest = Rounded.Mantissa - kept * PowersOfTen[cut];
    // The first digit cut off is 5 or more.
    return rest * 2 >= PowersOfTen[cut] ? kept + 1 : kept;
}

// Parts.Mantissa must not be zero: the rounding requires it, and both callers deal with zero
// beforehand.
std::string GeneralText(const BinaryParts& Parts, const TFormatSettings& Settings) {
    DecimalDigits rounded = RoundToSignificantDigits(Parts, GeneralPrecision);
    uint64_t mantissa = rounded.Mantissa;
    int digitCount = GeneralPrecision;
    // Trailing zeros are dropped and digitCount keeps step, so it equals the number of characters
    // written below. The exponent still places the point: 1500 becomes digits "15" with exponent
    // 3.
    for (; mantissa % 10 == 0; mantissa /= 10)
        --digitCount;
    char buffer[GeneralPrecision];
    std::string_view digits(WriteDigitsBackward(buffer + GeneralPrecision, mantissa, 0), digitCount);
    int exponent = rounded.Exponent;

    std::string text;
    text.reserve(digitCount + 8 + Settings.DecimalSeparator.size());
    if (Parts.Negative) text += '-';
    // Exponents 0 to 14 are written plainly. When the digits end before the units place, zeros
    // fill up: "15" with exponent 3 needs four whole digits and becomes "1500".
    if (exponent >= 0 && exponent < GeneralPrecision) {
        auto wholeCount = static_cast<size_t>(exponent) + 1;
        text.append(digits.substr(0, wholeCount));
        if (digits.size() > wholeCount) {
            text.append(Settings.DecimalSeparator);
            text.append(digits.substr(wholeCount));
        } else {
            text.append(wholeCount - digits.size(), '0');
        }
        return text;
    }
    // Down to 0.0001 the value stays in plain notation: 0.00012 has exponent -4, so three zeros
    // follow the separator.
    if (exponent < 0 && exponent > -5) {
        text += '0';
        text.append(Settings.DecimalSeparator);
        text.append(static_cast<size_t>(-exponent) - 1, '0');
        text.append(digits);
        return text;
    }
    // Everything else has one digit before the separator and an exponent without plus sign or
    // padding, such as 1E15 or 1.2E-5.
    text.append(digits.substr(0, 1));
    if (digits.size() > 1) {
        text.append(Settings.DecimalSeparator);
        text.append(digits.substr(1));
    }
    text += 'E';
    if (exponent < 0) text += '-';
    char exponentBuffer[8];
    char* exponentEnd = exponentBuffer + sizeof exponentBuffer;
    text.append(WriteDigitsBackward(exponentEnd, static_cast<uint64_t>(std::abs(exponent)), 1), exponentEnd);
    return text;
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// Position is the shared cursor of the parsers. The result is a view into Text and may be empty,
// which the caller has to check.
std::string_view TakeDigits(std::string_view Text, size_t& Position) {
    size_t start = Position;
    while (Position < Text.size() && IsDigit(Text[Position]))
        ++Position;
    return Text.substr(start, Position - start);
}

void SkipSpaces(std::string_view Text, size_t& Position) {
    while (Position < Text.size() && Text[Position] == ' ')
        ++Position;
}

bool TakeChar(std::string_view Text, size_t& Position, char C) {
    if (Position < Text.size() && Text[Position] == C) {
        ++Position;
        return true;
    }
    return false;
}

// An exponent beyond this puts any mantissa out of range or to zero, so larger ones need not be told apart.
constexpr int64_t ExponentLimit = 1000000000;

// No exponent letter counts as exponent 0, but a letter without digits after it, as in "1E", makes
// the whole text invalid.
std::optional<int64_t> TakeExponent(std::string_view Text, size_t& Position) {
    if (!TakeChar(Text, Position, 'E') && !TakeChar(Text, Position, 'e')) return 0;
    bool negative = TakeChar(Text, Position, '-');
    if (!negative) TakeChar(Text, Position, '+');
    std::string_view digits = TakeDigits(Text, Position);
    if (digits.empty()) return std::nullopt;
    int64_t exponent = 0;
    // Clamping after each digit keeps the product far from overflow, however long the digit string
    // is.
    for (char digit : digits)
        exponent = std::min(exponent * 10 + (digit - '0'), ExponentLimit);
    return negative ? -exponent : exponent;
}

int HexDigitValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

bool TakeHexPrefix(std::string_view Text, size_t& Position) {
    if (TakeChar(Text, Position, '$') || TakeChar(Text, Position, 'x') || TakeChar(Text, Position, 'X')) return true;
    // Both characters are checked before either is consumed, so a plain leading zero stays for the
    // decimal parser and "012" is 12.
    if (Position + 1 < Text.size() && Text[Position] == '0' &&
        (Text[Position + 1] == 'x' || Text[Position + 1] == 'X')) {
        Position += 2;
        return true;
    }
    return false;
}

// Hexadecimal text gives the 32-bit pattern, so $FFFFFFFF is -1.
std::optional<int32_t> ParseHex(std::string_view Digits, bool Negative) {
    if (Digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : Digits) {
        int digit = HexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(digit);
        // Checked after each digit, so value * 16 cannot overflow 64 bits and leading zeros do no
        // harm.
        if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    }
    auto pattern = static_cast<uint32_t>(value);
    // The unsigned subtraction wraps, so a minus sign negates the pattern: -$1 is $FFFFFFFF, that
    // is -1.
    return static_cast<int32_t>(Negative ? 0u - pattern : pattern);
}

std::optional<int32_t> ParseDecimal(std::string_view Digits, bool Negative) {
    // 2^31 is accepted during the loop because -2147483648 is valid; without the minus sign it is
    // refused at the end.
    constexpr uint64_t Limit = uint64_t{1} << 31;
    if (Digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : Digits) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > Limit) return std::nullopt;
    }
    if (Negative) return static_cast<int32_t>(-static_cast<int64_t>(value));
    if (value == Limit) return std::nullopt;
    return static_cast<int32_t>(value);
}

TFormatSettings CLocaleSettings() {
    return {".", ""};
}

bool IsAscii(std::string_view Text) {
    for (char c : Text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The locale's separators come in the locale's own character set; ours is UTF-8.
std::optional<std::string> SeparatorAsUtf8(const char* Separator, std::string_view Codeset) {
    // ASCII bytes mean the same in the character sets handled here, so they pass unchanged, as
    // does an empty thousands separator.
    if (IsAscii(Separator) || Codeset == "UTF-8") return Separator;
    if (Codeset == "ISO-8859-1" || Codeset == "CP1252") return AnsiToUtf8(Separator);
    return std::nullopt;
}

// The settings are built on the first call. FormatSettings hands out a reference to this same
// object, so its holders see what SetFormatSettings assigns later.
TFormatSettings& ProcessSettings() {
    static TFormatSettings settings = LocaleFormatSettings();
    return settings;
}

} // namespace

std::string FormatFloat(const std::string& Format, long double Value, const TFormatSettings& Settings) {
    // Looked up before the value is examined, so an unsupported format raises even for NaN or
    // infinity.
    const DisplayFormat& format = DisplayFormatOf(Format);
    if (Classify(Value) != FloatClass::Finite) return NonFiniteText(Value);
    BinaryParts parts = Decompose(Value);
    uint128 shown = 0;
    // Below a thousandth neither format shows anything but zeros, whatever the rounding.
    if (parts.Mantissa != 0 && std::fabs(Value) >= 0.001L) {
        DecimalDigits rounded = RoundToSignificantDigits(parts, DisplayPrecision);
        // From 10^18 on, the 18 digits no longer reach the units place, so the general form is
        // used, without grouping.
        if (rounded.Exponent >= DisplayPrecision) return GeneralText(parts, Settings);
        shown = CutToDecimals(rounded, format.Decimals);
    }
    char buffer[48];
    char* end = buffer + sizeof buffer;
    // The padding guarantees the whole digits: 0.05 with two decimals is shown = 5, written "005"
    // and displayed as 0.05.
    char* start = WriteDigitsBackward(end, shown, format.Decimals + format.MinWholeDigits);
    std::string text;
    text.reserve(DisplayLength(end - start, format, Settings));
    // A value that rounds to zero loses its sign: -0.004 gives "0.00".
    if (parts.Negative && shown != 0) text += '-';
    AppendDisplayDigits(text, std::string_view(start, end - start), format.Decimals, format.Grouped, Settings);
    return text;
}

std::string FloatToStr(long double Value, const TFormatSettings& Settings) {
    if (Classify(Value) != FloatClass::Finite) return NonFiniteText(Value);
    BinaryParts parts = Decompose(Value);
    // Negative zero also ends here and is written without a sign.
    if (parts.Mantissa == 0) return "0";
    return GeneralText(parts, Settings);
}

std::optional<long double> TryStrToFloat(std::string_view S, const TFormatSettings& Settings) {
    size_t position = 0;
    SkipSpaces(S, position);
    bool negative = TakeChar(S, position, '-');
    if (!negative) TakeChar(S, position, '+');
    std::string_view integer = TakeDigits(S, position);
    std::string_view fraction;
    const std::string& separator = Settings.DecimalSeparator;
    // Thousands separators are not accepted, so a grouped number fails at the final position
    // check. Digits may be missing on one side of the decimal separator, but not on both.
    if (!separator.empty() && S.substr(position).starts_with(separator)) {
        position += separator.size();
        fraction = TakeDigits(S, position);
    }
    if (integer.empty() && fraction.empty()) return std::nullopt;
    std::optional<int64_t> exponent = TakeExponent(S, position);
    if (!exponent) return std::nullopt;
    SkipSpaces(S, position);
    if (position != S.size()) return std::nullopt;
    long double value = DecimalToExtended(integer, fraction, *exponent);
    // The value goes into a double.
    if (std::isinf(static_cast<double>(value))) return std::nullopt;
    return negative ? -value : value;
}

long double StrToFloat(const std::string& S, const TFormatSettings& Settings) {
    std::optional<long double> value = TryStrToFloat(S, Settings);
    if (!value) throw EConvertError("'" + S + "' is not a valid floating point value");
    return *value;
}

std::optional<int32_t> TryStrToInt(std::string_view S) {
    size_t position = 0;
    SkipSpaces(S, position);
    bool negative = TakeChar(S, position, '-');
    if (!negative) TakeChar(S, position, '+');
    // Unlike the float parser, this one skips no trailing spaces: the rest of the text goes to the
    // digit loops, which refuse any other character.
    if (TakeHexPrefix(S, position)) return ParseHex(S.substr(position), negative);
    return ParseDecimal(S.substr(position), negative);
}

int32_t StrToInt(const std::string& S) {
    std::optional<int32_t> value = TryStrToInt(S);
    if (!value) throw EConvertError("'" + S + "' is not a valid integer value");
    return *value;
}

const TFormatSettings& FormatSettings() {
    return ProcessSettings();
}

void SetFormatSettings(const TFormatSettings& Settings) {
    ProcessSettings() = Settings;
}

TFormatSettings LocaleFormatSettings(const std::string& LocaleName) {
    // newlocale leaves the process's own C locale alone; the empty name reads LC_ALL, LC_NUMERIC and LANG.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, LocaleName.c_str(), static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) return CLocaleSettings();
    // The strings read below belong to the locale object, so they are copied into the result
    // before the guard frees it.
    std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&freelocale)> guard(numeric, freelocale);
    std::string_view codeset = nl_langinfo_l(_NL_NUMERIC_CODESET, numeric);
    std::optional<std::string> decimal = SeparatorAsUtf8(nl_langinfo_l(RADIXCHAR, numeric), codeset);
    std::optional<std::string> thousands = SeparatorAsUtf8(nl_langinfo_l(THOUSEP, numeric), codeset);
    // An empty decimal separator would run whole and fractional digits together, turning 1.5 into
    // "15". An empty thousands separator is fine.
    if (!decimal || !thousands || decimal->empty()) return CLocaleSettings();
    return {*decimal, *thousands};
}
