#include "platform/sysutils/DecimalConversion.h"

#include "platform/sysutils/BigUnsigned.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// The 128-bit integers of GCC and Clang; the fast paths of the conversions rest on them.
__extension__ typedef unsigned __int128 uint128;
__extension__ typedef __int128 int128;

// 5^27 is the largest power of five below 2^64; with its power of two, 10^27 is also exact in extended precision.
constexpr int MaxFastPower = 27;

constexpr auto Pow5 = [] {
    struct Table {
        uint64_t Values[MaxFastPower + 1];
    } table{};
    table.Values[0] = 1;
    for (int i = 1; i <= MaxFastPower; ++i)
        table.Values[i] = table.Values[i - 1] * 5;
    return table;
}();

constexpr auto Pow10Extended = [] {
    struct Table {
        long double Values[MaxFastPower + 1];
    } table{};
    table.Values[0] = 1;
    for (int i = 1; i <= MaxFastPower; ++i)
        table.Values[i] = table.Values[i - 1] * 10;
    return table;
}();

int BitLength(uint128 Value) {
    auto high = static_cast<uint64_t>(Value >> 64);
    if (high != 0) return 128 - __builtin_clzll(high);
    auto low = static_cast<uint64_t>(Value);
    return low != 0 ? 64 - __builtin_clzll(low) : 0;
}

int CompareValues(uint128 A, uint128 B) {
    return A < B ? -1 : (A > B ? 1 : 0);
}

// floor(value * 10^Scale), and where the part cut off lies against one half: -1 below, 0 on it, 1 above.
struct ScaledValue {
    uint64_t Whole;
    int HalfComparison;
};

std::optional<ScaledValue> Divide(uint128 Numerator, uint128 Denominator) {
    uint128 whole = Numerator / Denominator;
    if (whole > std::numeric_limits<uint64_t>::max()) return std::nullopt;
    uint128 rest = Numerator % Denominator;
    return ScaledValue{static_cast<uint64_t>(whole), CompareValues(rest * 2, Denominator)};
}

// The scaling in 128-bit integers; empty when an operand would not fit, which leaves it to the big integers.
std::optional<ScaledValue> ScaleFast(const BinaryParts& Parts, int Scale) {
    if (Scale > MaxFastPower || Scale < -MaxFastPower) return std::nullopt;
    // value * 10^Scale = Numerator * 2^BinaryShift / Denominator5
    uint128 numerator = Parts.Mantissa;
    uint64_t denominator5 = 1;
    if (Scale >= 0)
        numerator *= Pow5.Values[Scale];
    else
        denominator5 = Pow5.Values[-Scale];
    int binaryShift = Parts.Exponent + Scale;
    if (binaryShift >= 0) {
        if (BitLength(numerator) + binaryShift > 127) return std::nullopt;
        return Divide(numerator << binaryShift, denominator5);
    }
    int drop = -binaryShift;
    if (BitLength(denominator5) + drop > 126) return std::nullopt;
    if (denominator5 != 1) return Divide(numerator, static_cast<uint128>(denominator5) << drop);
    uint128 whole = numerator >> drop;
    if (whole > std::numeric_limits<uint64_t>::max()) return std::nullopt;
    uint128 rest = numerator - (whole << drop);
    return ScaledValue{static_cast<uint64_t>(whole), CompareValues(rest, static_cast<uint128>(1) << (drop - 1))};
}

DecimalDigits RoundHalfEven(uint64_t Whole, int HalfComparison, int Exponent, int Precision) {
    if (HalfComparison > 0 || (HalfComparison == 0 && (Whole & 1) != 0)) ++Whole;
    if (Whole == PowersOfTen[Precision]) return {PowersOfTen[Precision - 1], Exponent + 1};
    return {Whole, Exponent};
}

// Digit by digit on exact big integers, for magnitudes far from 1.
DecimalDigits RoundSlow(const BinaryParts& Parts, int Precision, int Exponent) {
    BigUnsigned rest(Parts.Mantissa);
    BigUnsigned unit(1);
    if (Exponent >= 0)
        unit.MultiplyPow10(Exponent);
    else
        rest.MultiplyPow10(-Exponent);
    if (Parts.Exponent >= 0)
        rest.ShiftLeft(Parts.Exponent);
    else
        unit.ShiftLeft(-Parts.Exponent);
    // rest / unit is the value divided by 10^Exponent: bring it into [1, 10).
    BigUnsigned tenUnits(0);
    tenUnits.Assign(unit);
    tenUnits.MultiplySmall(10);
    while (Compare(rest, tenUnits) >= 0) {
        unit.MultiplySmall(10);
        tenUnits.MultiplySmall(10);
        ++Exponent;
    }
    while (Compare(rest, unit) < 0) {
        rest.MultiplySmall(10);
        --Exponent;
    }
    uint64_t digits = 0;
    for (int i = 0; i < Precision; ++i) {
        if (i > 0) rest.MultiplySmall(10);
        int digit = 0;
        for (; Compare(rest, unit) >= 0; ++digit)
            rest.Subtract(unit);
        digits = digits * 10 + static_cast<uint64_t>(digit);
    }
    rest.ShiftLeft(1);
    return RoundHalfEven(digits, Compare(rest, unit), Exponent, Precision);
}

// floor(log10(value)), seldom one off either way; the callers correct it.
int EstimateDecimalExponent(const BinaryParts& Parts) {
    int leading = __builtin_clzll(Parts.Mantissa);
    int64_t binaryExponent = Parts.Exponent + 63 - leading;
    // log2(1 + f) >= f: the bits below the top one give log2 of the value to within 0.09, in 32.32 fixed point.
    auto fraction = static_cast<int64_t>((Parts.Mantissa << leading << 1) >> 32);
    int64_t log2Fixed = binaryExponent * (int64_t{1} << 32) + fraction;
    // 1292913986 / 2^32 is log10(2) to ten digits.
    return static_cast<int>((static_cast<int128>(log2Fixed) * 1292913986) >> 64);
}

// The nearest extended value to Numerator / Denominator (both not zero), by binary long division.
long double NearestQuotient(BigUnsigned& Numerator, BigUnsigned& Denominator) {
    int shift = Numerator.BitLength() - Denominator.BitLength();
    if (shift > 0)
        Denominator.ShiftLeft(shift);
    else
        Numerator.ShiftLeft(-shift);
    if (Compare(Numerator, Denominator) < 0) {
        Numerator.ShiftLeft(1);
        --shift;
    }
    // Now Denominator <= Numerator < 2 * Denominator and the quotient is Numerator / Denominator * 2^shift.
    uint64_t mantissa = 0;
    for (int i = 0; i < 64; ++i) {
        mantissa <<= 1;
        if (Compare(Numerator, Denominator) >= 0) {
            Numerator.Subtract(Denominator);
            mantissa |= 1;
        }
        Numerator.ShiftLeft(1);
    }
    int halfComparison = Compare(Numerator, Denominator);
    if (halfComparison > 0 || (halfComparison == 0 && (mantissa & 1) != 0)) {
        if (++mantissa == 0) {
            mantissa = uint64_t{1} << 63;
            ++shift;
        }
    }
    return std::ldexp(static_cast<long double>(mantissa), shift - 63);
}

bool IsAllZeros(std::string_view Digits) {
    return std::all_of(Digits.begin(), Digits.end(), [](char c) { return c == '0'; });
}

// Every halfway point between two neighbouring extended values of the double range has fewer significant digits
// than this (about 820 at most), so the digits after it only count for whether they are all zeros. Below the
// double range a very long text may miss its last extended bit, which no double can show.
constexpr size_t MaxExactDigits = 1100;
// Beyond these decimal exponents the value is out of the double range, or below the smallest extended value.
constexpr int64_t MaxDecimalExponent = 310;
constexpr int64_t MinDecimalExponent = -4955;

class DigitSequence {
public:
    DigitSequence(std::string_view Integer, std::string_view Fraction) : integer_(Integer), fraction_(Fraction) {}
    size_t Size() const { return integer_.size() + fraction_.size(); }
    uint32_t At(size_t Index) const {
        char c = Index < integer_.size() ? integer_[Index] : fraction_[Index - integer_.size()];
        return static_cast<uint32_t>(c - '0');
    }
    size_t IntegerSize() const { return integer_.size(); }
    bool AllZerosFrom(size_t Index) const {
        if (Index >= integer_.size()) return IsAllZeros(fraction_.substr(Index - integer_.size()));
        return IsAllZeros(integer_.substr(Index)) && IsAllZeros(fraction_);
    }

private:
    std::string_view integer_;
    std::string_view fraction_;
};

// Mantissa (at most 19 digits) times 10^Scale (at most MaxFastPower either way): both are exact in extended
// precision, so one multiplication or division rounds correctly.
long double ScaleExact(uint64_t Mantissa, int64_t Scale) {
    const auto value = static_cast<long double>(Mantissa);
    return Scale >= 0 ? value * Pow10Extended.Values[Scale] : value / Pow10Extended.Values[-Scale];
}

long double DecimalToExtendedSlow(std::string_view Integer, std::string_view Fraction, int64_t Exponent) {
    DigitSequence digits(Integer, Fraction);
    size_t first = 0;
    while (first < digits.Size() && digits.At(first) == 0)
        ++first;
    if (first == digits.Size()) return 0;
    // The value is 0.d1d2d3... * 10^decimalExponent, d1 being the first digit that is not zero.
    int64_t decimalExponent = static_cast<int64_t>(digits.IntegerSize()) - static_cast<int64_t>(first) + Exponent;
    if (decimalExponent > MaxDecimalExponent) return std::numeric_limits<long double>::infinity();
    if (decimalExponent < MinDecimalExponent) return 0;
    size_t end = std::min(digits.Size(), first + MaxExactDigits);
    BigUnsigned numerator(0);
    for (size_t i = first; i < end;) {
        uint32_t chunk = 0;
        uint32_t factor = 1;
        for (; i < end && factor < 1000000000; ++i, factor *= 10)
            chunk = chunk * 10 + digits.At(i);
        numerator.MultiplySmall(factor);
        numerator.AddSmall(chunk);
    }
    auto kept = static_cast<int64_t>(end - first);
    if (!digits.AllZerosFrom(end)) {
        // A trailing 1 stands for the digits left out: it keeps the value off any halfway point.
        numerator.MultiplySmall(10);
        numerator.AddSmall(1);
        ++kept;
    }
    int64_t scale = decimalExponent - kept;
    BigUnsigned denominator(1);
    if (scale >= 0)
        numerator.MultiplyPow10(static_cast<int>(scale));
    else
        denominator.MultiplyPow10(static_cast<int>(-scale));
    return NearestQuotient(numerator, denominator);
}

// The x87 layout: an explicit 64-bit significand, then the sign bit and a 15-bit exponent biased by 16383.
struct RawExtended {
    uint64_t Mantissa;
    uint16_t SignAndExponent;
};

RawExtended RawBits(long double Value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &Value, sizeof bytes);
    RawExtended raw;
    std::memcpy(&raw.Mantissa, bytes, sizeof raw.Mantissa);
    std::memcpy(&raw.SignAndExponent, bytes + sizeof raw.Mantissa, sizeof raw.SignAndExponent);
    return raw;
}

} // namespace

FloatClass Classify(long double Value) {
    RawExtended raw = RawBits(Value);
    if ((raw.SignAndExponent & 0x7fff) != 0x7fff) return FloatClass::Finite;
    // The significand's explicit top bit is set in both; only infinity has nothing below it.
    return (raw.Mantissa << 1) == 0 ? FloatClass::Infinite : FloatClass::NaN;
}

BinaryParts Decompose(long double Value) {
    RawExtended raw = RawBits(Value);
    int biased = raw.SignAndExponent & 0x7fff;
    return {raw.Mantissa, std::max(biased, 1) - 16383 - 63, (raw.SignAndExponent & 0x8000) != 0};
}

DecimalDigits RoundToSignificantDigits(const BinaryParts& Parts, int Precision) {
    int exponent = EstimateDecimalExponent(Parts);
    for (;;) {
        std::optional<ScaledValue> scaled = ScaleFast(Parts, Precision - 1 - exponent);
        if (!scaled) return RoundSlow(Parts, Precision, exponent);
        if (scaled->Whole >= PowersOfTen[Precision])
            ++exponent;
        else if (scaled->Whole < PowersOfTen[Precision - 1])
            --exponent;
        else
            return RoundHalfEven(scaled->Whole, scaled->HalfComparison, exponent, Precision);
    }
}

long double DecimalToExtended(std::string_view IntegerDigits, std::string_view FractionDigits, int64_t Exponent) {
    // Up to 19 significant digits and a power of ten up to 10^27 are both exact in extended precision, so one
    // multiplication or division gives the correctly rounded value. Trailing zeros are held back so that they
    // move the power of ten instead of filling the 19 digits.
    uint64_t mantissa = 0;
    int digitCount = 0;
    int64_t pendingZeros = 0;
    bool exact = true;
    auto take = [&](char Digit) {
        if (Digit == '0') {
            pendingZeros += digitCount > 0 ? 1 : 0;
            return;
        }
        if (digitCount + pendingZeros >= 19) {
            exact = false;
            return;
        }
        for (; pendingZeros > 0; --pendingZeros, ++digitCount)
            mantissa *= 10;
        mantissa = mantissa * 10 + static_cast<uint64_t>(Digit - '0');
        ++digitCount;
    };
    for (char digit : IntegerDigits)
        take(digit);
    for (char digit : FractionDigits)
        take(digit);
    if (!exact) return DecimalToExtendedSlow(IntegerDigits, FractionDigits, Exponent);
    if (mantissa == 0) return 0;
    const int64_t scale = Exponent - static_cast<int64_t>(FractionDigits.size()) + pendingZeros;
    if (scale > MaxFastPower || scale < -MaxFastPower)
        return DecimalToExtendedSlow(IntegerDigits, FractionDigits, Exponent);
    return ScaleExact(mantissa, scale);
}

long double DecimalToExtended(uint64_t Mantissa, int64_t Exponent) {
    if (Mantissa == 0) return 0;
    // As the digits' text would be read: trailing zeros move the power of ten. At most 19 of them, taken in steps
    // of 16, 8, 4, 2 and 1 rather than one division each.
    for (int step = 16; step > 0; step /= 2)
        if (Mantissa % PowersOfTen[static_cast<size_t>(step)] == 0) {
            Mantissa /= PowersOfTen[static_cast<size_t>(step)];
            Exponent += step;
        }
    if (Mantissa < PowersOfTen[19] && Exponent <= MaxFastPower && Exponent >= -MaxFastPower)
        return ScaleExact(Mantissa, Exponent);
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, Mantissa).ptr;
    return DecimalToExtendedSlow({digits, static_cast<size_t>(end - digits)}, {}, Exponent);
}
