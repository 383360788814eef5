#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// A slow and plain model of the number texts, to check the fast code against: the exact decimal expansion of an
// extended value worked out with a decimal big integer, then rounded on its digit string.

// The digits of the absolute value, with the decimal point after PointPosition of them (which may be
// negative or beyond the digits).
struct ExactDecimal {
    std::string Digits; // no leading zeros; empty for zero
    int PointPosition;
};

__extension__ typedef unsigned __int128 WideUnsigned;

// The exact digits of Value * 2^BinaryExponent.
inline ExactDecimal ExactDecimalOfScaled(WideUnsigned Value, int BinaryExponent) {
    if (Value == 0) return {"", 0};
    // Little-endian limbs of nine decimal digits.
    std::vector<uint64_t> limbs;
    for (; Value != 0; Value /= 1000000000)
        limbs.push_back(static_cast<uint64_t>(Value % 1000000000));
    auto multiply = [&](uint64_t Factor) {
        uint64_t carry = 0;
        for (uint64_t& limb : limbs) {
            uint64_t product = limb * Factor + carry;
            limb = product % 1000000000;
            carry = product / 1000000000;
        }
        for (; carry != 0; carry /= 1000000000)
            limbs.push_back(carry % 1000000000);
    };
    // m * 2^-n = m * 5^n / 10^n
    bool up = BinaryExponent >= 0;
    int remaining = std::abs(BinaryExponent);
    for (; remaining >= 13; remaining -= 13)
        multiply(up ? 8192 : 1220703125);
    for (; remaining > 0; --remaining)
        multiply(up ? 2 : 5);
    std::string digits = std::to_string(limbs.back());
    for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
        std::string part = std::to_string(*limb);
        digits += std::string(9 - part.size(), '0') + part;
    }
    return {digits, static_cast<int>(digits.size()) + std::min(BinaryExponent, 0)};
}

inline ExactDecimal ExactDecimalOf(long double Value) {
    int binaryExponent = 0;
    long double fraction = std::frexp(std::fabs(Value), &binaryExponent);
    return ExactDecimalOfScaled(static_cast<uint64_t>(std::ldexp(fraction, 64)), binaryExponent - 64);
}

// Adds one to a string of decimal digits; returns false when it carries out of the first digit.
inline bool IncrementDigits(std::string& Digits) {
    for (auto digit = Digits.rbegin(); digit != Digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return true;
        }
        *digit = '0';
    }
    return false;
}

// Exactly Precision significant digits, ties to even, and the decimal exponent of the first one.
struct RoundedDecimal {
    std::string Digits;
    int Exponent;
};

inline RoundedDecimal RoundSignificant(const ExactDecimal& Exact, size_t Precision) {
    std::string digits = Exact.Digits.substr(0, Precision);
    int exponent = Exact.PointPosition - 1;
    digits.resize(Precision, '0');
    if (Exact.Digits.size() > Precision) {
        char next = Exact.Digits[Precision];
        bool restNonZero = Exact.Digits.find_first_not_of('0', Precision + 1) != std::string::npos;
        bool odd = (digits.back() - '0') % 2 == 1;
        if (next > '5' || (next == '5' && (restNonZero || odd))) {
            if (!IncrementDigits(digits)) {
                digits = "1" + std::string(Precision - 1, '0');
                ++exponent;
            }
        }
    }
    return {digits, exponent};
}

inline std::string ReferenceGeneral(long double Value, const std::string& DecimalSeparator) {
    if (Value == 0) return "0";
    RoundedDecimal rounded = RoundSignificant(ExactDecimalOf(Value), 15);
    std::string digits = rounded.Digits.substr(0, rounded.Digits.find_last_not_of('0') + 1);
    std::string sign = Value < 0 ? "-" : "";
    int exponent = rounded.Exponent;
    if (exponent >= 15 || exponent <= -5) {
        std::string mantissa = digits.substr(0, 1) + (digits.size() > 1 ? DecimalSeparator + digits.substr(1) : "");
        return sign + mantissa + "E" + std::to_string(exponent);
    }
    if (exponent < 0) return sign + "0" + DecimalSeparator + std::string(-exponent - 1, '0') + digits;
    auto whole = static_cast<size_t>(exponent + 1);
    if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0');
    return sign + digits.substr(0, whole) + DecimalSeparator + digits.substr(whole);
}

// The display formats: 18 significant digits, then cut to the decimals, half away from zero on the first cut digit.
inline std::string ReferenceDisplay(long double Value, int Decimals, size_t MinWholeDigits, bool Grouped,
                                    const std::string& DecimalSeparator, const std::string& ThousandSeparator) {
    std::string shown = "0";
    if (Value != 0) {
        RoundedDecimal rounded = RoundSignificant(ExactDecimalOf(Value), 18);
        if (rounded.Exponent >= 18) return ReferenceGeneral(Value, DecimalSeparator);
        // The digits of Value * 10^Decimals, whole part only.
        int wholeCount = rounded.Exponent + 1 + Decimals;
        if (wholeCount >= 18) {
            shown = rounded.Digits + std::string(wholeCount - 18, '0');
        } else if (wholeCount >= 0) {
            shown = "0" + rounded.Digits.substr(0, wholeCount);
            if (rounded.Digits[wholeCount] >= '5') IncrementDigits(shown);
        }
        shown.erase(0, std::min(shown.find_first_not_of('0'), shown.size() - 1));
    }
    if (shown.size() < Decimals + MinWholeDigits) shown.insert(0, Decimals + MinWholeDigits - shown.size(), '0');
    std::string whole = shown.substr(0, shown.size() - Decimals);
    std::string text = Value < 0 && shown.find_first_not_of('0') != std::string::npos ? "-" : "";
    for (size_t i = 0; i < whole.size(); ++i) {
        if (Grouped && i > 0 && (whole.size() - i) % 3 == 0) text += ThousandSeparator;
        text += whole[i];
    }
    if (Decimals > 0) text += DecimalSeparator + shown.substr(shown.size() - Decimals);
    return text;
}
