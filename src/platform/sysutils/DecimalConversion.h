#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Exact conversions between the extended-precision binary format and decimal digits, without the C library
// (whose printing and parsing follow the process's C locale). Both directions round correctly: the decimal
// digits are those of the exact binary value, and a decimal text becomes the nearest extended value.

// 10^0 to 10^19: every power of ten a uint64_t holds.
inline constexpr std::array<uint64_t, 20> PowersOfTen = [] {
    std::array<uint64_t, 20> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

// A finite extended value split into its exact parts: (-1)^Negative * Mantissa * 2^Exponent.
struct BinaryParts {
    uint64_t Mantissa;
    int Exponent;
    bool Negative;
};

enum class FloatClass { Finite, Infinite, NaN };

FloatClass Classify(long double Value);
// Value must be finite.
BinaryParts Decompose(long double Value);

// Mantissa * 10^(Exponent - Precision + 1), with Mantissa of exactly Precision digits: Exponent is the
// decimal exponent of the first digit.
struct DecimalDigits {
    uint64_t Mantissa;
    int Exponent;
};

// The value Parts.Mantissa * 2^Parts.Exponent (Mantissa not zero) rounded to Precision (1 to 18)
// significant digits, ties to the even neighbour.
DecimalDigits RoundToSignificantDigits(const BinaryParts& Parts, int Precision);

// The nearest extended value to the decimal number IntegerDigits.FractionDigits * 10^Exponent (the two
// texts hold only '0' to '9'). Magnitudes beyond any double come back as infinity.
long double DecimalToExtended(std::string_view IntegerDigits, std::string_view FractionDigits, int64_t Exponent);
// The same for Mantissa * 10^Exponent, as the text of Mantissa's digits with that exponent would be read.
long double DecimalToExtended(uint64_t Mantissa, int64_t Exponent);
