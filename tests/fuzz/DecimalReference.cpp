/*
 * Writes a long double as decimal text, working from its exact digits so that rounding never
 * depends on floating-point arithmetic. The constructor expands the value once into a digit string
 * and the place of its decimal point, using a small big-number class. General rounds those digits
 * to 15 and picks plain or exponent notation; Display rounds to 18, then to the wanted decimals,
 * and falls back on General for large values.
 */
#include "DecimalReference.h"

#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A natural number in base 2^32, least significant limb first.
class BigNatural {
public:
    // Zero has no limbs at all, the state in which TakeDecimal stops.
    explicit BigNatural(uint64_t Value) {
        for (; Value != 0; Value >>= 32)
            limbs_.push_back(static_cast<uint32_t>(Value));
    }

    void Multiply(uint32_t Factor) {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs_) {
            // Cannot overflow: the largest product plus the largest carry is still below 2^64.
            uint64_t product = uint64_t{limb} * Factor + carry;
            limb = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<uint32_t>(carry));
    }

    // Multiplies by Base^Power, a few limbs' worth at a time.
    void MultiplyPower(uint32_t Base, uint32_t LargestPower, int PowersInLargest, int Power) {
        // LargestPower must equal Base^PowersInLargest. For 2^70 this multiplies twice by 2^31,
        // then eight times by 2.
        for (; Power >= PowersInLargest; Power -= PowersInLargest)
            Multiply(LargestPower);
        for (; Power > 0; --Power)
            Multiply(Base);
    }

    // Divides in place; returns the remainder.
    uint32_t Divide(uint32_t Divisor) {
        uint64_t rest = 0;
        for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
            // The remainder is less than Divisor, so the quotient fits one limb.
            uint64_t current = (rest << 32) | *limb;
            *limb = static_cast<uint32_t>(current / Divisor);
            rest = current % Divisor;
        }
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
        return static_cast<uint32_t>(rest);
    }

    // The decimal digits, without leading zeros; consumes the number.
    std::string TakeDecimal() {
        std::string reversed;
        while (!limbs_.empty()) {
            uint32_t chunk = Divide(1000000000);
            // Always nine digits per chunk, because zeros inside the number count. The surplus
            // ones from the top chunk end up last in the reversed text and are dropped below.
            for (int i = 0; i < 9; ++i, chunk /= 10)
                reversed += static_cast<char>('0' + chunk % 10);
        }
        while (!reversed.empty() && reversed.back() == '0')
            reversed.pop_back();
        return {reversed.rbegin(), reversed.rend()};
    }

private:
    std::vector<uint32_t> limbs_;
};

// The exact decimal digits of a finite value that is not zero, and the place of the decimal point in them.
std::pair<std::string, int> ExpandExactly(long double Value) {
    int exponent = 0;
    long double fraction = std::frexp(std::fabs(Value), &exponent);
    // Every finite extended value is a 64-bit integer times a power of two.
    BigNatural number(static_cast<uint64_t>(std::ldexp(fraction, 64)));
    // The fraction is at least 0.5 and below 1, so scaling by 2^64 fits 64 bits. 2.5 is 0.625 *
    // 2^2, which makes this exponent -62.
    int binaryExponent = exponent - 64;
    if (binaryExponent >= 0) {
        number.MultiplyPower(2, uint32_t{1} << 31, 31, binaryExponent);
        std::string digits = number.TakeDecimal();
        return {digits, static_cast<int>(digits.size())};
    }
    // m * 2^-n = m * 5^n / 10^n
    number.MultiplyPower(5, 1220703125, 13, -binaryExponent);
    std::string digits = number.TakeDecimal();
    // The point may be zero or negative for small values. 2.5 yields 63 digits and point 1; 0.25
    // yields 65 digits and point 0.
    return {digits, static_cast<int>(digits.size()) + binaryExponent};
}

// Adds one unit in the last place; false when the carry runs out of the first digit (all nines).
bool AddOneUnit(std::string& Digits) {
    for (auto digit = Digits.rbegin(); digit != Digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return true;
        }
        *digit = '0';
    }
    return false;
}

// Exactly Count significant digits and the decimal exponent of the first one.
struct Significant {
    std::string Digits;
    int Exponent;
};

Significant RoundHalfEven(const std::string& Digits, int Point, size_t Count) {
    Significant result{Digits.substr(0, Count), Point - 1};
    result.Digits.resize(Count, '0');
    // A shorter expansion is exact once padded with zeros, so nothing is rounded.
    if (Digits.size() <= Count) return result;
    char first = Digits[Count];
    bool moreAfterFirst = Digits.find_first_not_of('0', Count + 1) != std::string::npos;
    bool lastIsOdd = (result.Digits.back() - '0') % 2 != 0;
    // An exact half goes to the even digit. To two digits, 125 gives 12, 135 gives 14, and 1251
    // gives 13 because more follows the 5.
    bool up = first > '5' || (first == '5' && (moreAfterFirst || lastIsOdd));
    if (up && !AddOneUnit(result.Digits)) {
        // 995 to two digits carries out of 99 and becomes 10 with the exponent one higher.
        result.Digits = "1" + std::string(Count - 1, '0');
        ++result.Exponent;
    }
    return result;
}

std::string NonFinite(long double Value) {
    if (std::isnan(Value)) return "NAN";
    return Value < 0 ? "-INF" : "INF";
}

std::string Group(const std::string& Whole, const std::string& Separator) {
    std::string text;
    for (size_t i = 0; i < Whole.size(); ++i) {
        if (i > 0 && (Whole.size() - i) % 3 == 0) text += Separator;
        text += Whole[i];
    }
    return text;
}

// The whole number |value| * 10^Decimals, from the 18 significant digits, half away from zero.
std::string ScaledDigits(const Significant& Rounded, int Decimals) {
    // How many leading digits survive. 1.235 with two decimals keeps three, "123", and the 5 after
    // them makes it 124. With kept at 0 the first digit alone decides between 0 and 1.
    int kept = Rounded.Exponent + 1 + Decimals;
    if (kept < 0) return "0";
    if (kept >= static_cast<int>(Rounded.Digits.size()))
        return Rounded.Digits + std::string(kept - Rounded.Digits.size(), '0');
    // The extra zero takes the carry, so AddOneUnit cannot fail: 9.99 to one decimal goes from
    // "099" to "100", meaning 10.0.
    std::string digits = "0" + Rounded.Digits.substr(0, kept);
    if (Rounded.Digits[kept] >= '5') AddOneUnit(digits);
    size_t firstNonZero = digits.find_first_not_of('0');
    return firstNonZero == std::string::npos ? "0" : digits.substr(firstNonZero);
}

} // namespace

DecimalReference::DecimalReference(long double Value) : value_(Value) {
    // Zero and non-finite values leave the digits empty, so both methods must deal with them
    // before rounding.
    if (std::isfinite(Value) && Value != 0) std::tie(digits_, point_) = ExpandExactly(Value);
}

std::string DecimalReference::General(const std::string& DecimalSeparator) const {
    if (!std::isfinite(value_)) return NonFinite(value_);
    if (value_ == 0) return "0";
    Significant rounded = RoundHalfEven(digits_, point_, 15);
    std::string digits = rounded.Digits.substr(0, rounded.Digits.find_last_not_of('0') + 1);
    std::string sign = std::signbit(value_) ? "-" : "";
    int exponent = rounded.Exponent;
    // Plain notation covers exponents -4 to 14: 0.0001 stays as it is, while 0.00001 becomes 1E-5.
    if (exponent >= 15 || exponent < -4) {
        std::string fraction = digits.size() > 1 ? DecimalSeparator + digits.substr(1) : "";
        return sign + digits[0] + fraction + "E" + std::to_string(exponent);
    }
    if (exponent < 0) return sign + "0" + DecimalSeparator + std::string(-exponent - 1, '0') + digits;
    size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0');
    return sign + digits.substr(0, whole) + DecimalSeparator + digits.substr(whole);
}

std::string DecimalReference::Display(const DisplayRules& Rules, const std::string& DecimalSeparator,
                                      const std::string& ThousandSeparator) const {
    if (!std::isfinite(value_)) return NonFinite(value_);
    std::string shown = "0";
    if (value_ != 0) {
        Significant rounded = RoundHalfEven(digits_, point_, 18);
        // Tested after rounding, so a value that rounds up to 10^18 also takes this way.
        if (rounded.Exponent >= 18) return General(DecimalSeparator);
        shown = ScaledDigits(rounded, Rules.Decimals);
    }
    // A negative value that rounds to nothing loses its minus: -0.001 with two decimals shows as
    // zero.
    std::string sign = std::signbit(value_) && shown != "0" ? "-" : "";
    size_t width = static_cast<size_t>(Rules.Decimals + Rules.MinWholeDigits);
    // Padding also keeps the cut below within the text. With two decimals and one whole digit, "5"
    // becomes "005" and is shown as 0.05.
    if (shown.size() < width) shown.insert(0, width - shown.size(), '0');
    std::string whole = shown.substr(0, shown.size() - Rules.Decimals);
    std::string text = sign + (Rules.Grouped ? Group(whole, ThousandSeparator) : whole);
    if (Rules.Decimals > 0) text += DecimalSeparator + shown.substr(shown.size() - Rules.Decimals);
    return text;
}
