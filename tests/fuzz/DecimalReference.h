#pragma once

#include <string>

// A slow model of the number texts, kept apart from the library's conversions so that the fuzzers can check
// results: the exact decimal expansion of the binary value from a plain big integer, then every rounding
// done on the digit string.

struct DisplayRules {
    int Decimals;
    int MinWholeDigits;
    bool Grouped;
};

inline constexpr DisplayRules MoneyRules{2, 1, true};  // "##,##0.00"
inline constexpr DisplayRules CountRules{0, 2, false}; // "00"

// The exact decimal expansion of one value and the texts it must give.
class DecimalReference {
public:
    explicit DecimalReference(long double Value);

    // The general format: 15 significant digits (ties to even), no trailing zeros, positional from 1E-5 to below
    // 1E15, else a mantissa and "E" with the exponent.
    std::string General(const std::string& DecimalSeparator) const;
    // A display format: 18 significant digits (ties to even), cut to the format's decimals half away from zero on
    // the first digit cut off, no minus sign on a value that shows as zero; 10^18 and beyond in the general format.
    std::string Display(const DisplayRules& Rules, const std::string& DecimalSeparator,
                        const std::string& ThousandSeparator) const;

private:
    long double value_;
    // |value| = 0.digits_ * 10^point_ exactly; digits_ has no leading zero and is empty for zero.
    std::string digits_;
    int point_ = 0;
};
