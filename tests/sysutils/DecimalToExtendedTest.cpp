#include "platform/sysutils/DecimalConversion.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// The bits of an extended value, padding left out, so that equal values compare equal and zeros keep their sign.
std::string Bits(long double Value) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &Value, 10);
    return {reinterpret_cast<const char*>(bytes), 10};
}

// A mantissa and an exponent read as a number give what the text of the mantissa's digits with that exponent gives:
// trailing zeros of every count, the longest mantissas, and exponents inside and beyond the exact powers of ten.
TEST(DecimalToExtendedTest, AMantissaReadsAsTheTextOfItsDigits) {
    std::mt19937_64 random(20270103);
    const uint64_t mantissas[] = {0,
                                  1,
                                  7,
                                  10,
                                  123400000000000,
                                  100000000000000,
                                  999999999999999,
                                  9999999999999999999u,
                                  10000000000000000000u,
                                  18446744073709551615u,
                                  12345678901234567890u};
    std::vector<uint64_t> cases(std::begin(mantissas), std::end(mantissas));
    for (int zeros = 0; zeros <= 19; ++zeros)
        cases.push_back((random() % 9 + 1) * PowersOfTen[static_cast<size_t>(zeros)]);
    for (int i = 0; i < 200; ++i)
        cases.push_back(random() >> (random() % 64));
    for (const uint64_t mantissa : cases)
        for (const int64_t exponent : {-4950, -330, -40, -28, -27, -16, -14, -1, 0, 1, 13, 27, 28, 40, 310, 4940}) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, mantissa).ptr;
            const std::string_view text(digits, static_cast<size_t>(end - digits));
            EXPECT_EQ(Bits(DecimalToExtended(mantissa, exponent)), Bits(DecimalToExtended(text, {}, exponent)))
                << text << "e" << exponent;
        }
}

} // namespace
