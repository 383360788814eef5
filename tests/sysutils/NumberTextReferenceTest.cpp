/*
 * Compares FormatFloat and FloatToStr with reference texts from ReferenceDisplay and
 * ReferenceGeneral on large sets of random values. The fixture draws doubles and extended values
 * from a seeded generator, and each test passes them to CheckDisplay or CheckGeneral, which run
 * both separator settings. One test also builds its expected text itself, by integer arithmetic.
 * The extended exponents used assume a long double with a 64-bit mantissa.
 */
#include "ExactDecimal.h"
#include "Separators.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <sstream>

namespace {

// Hexadecimal floating form shows the exact binary value, so a failing input can be reproduced
// without a decimal rounding in between.
std::string Describe(long double Value) {
    std::ostringstream text;
    text << std::hexfloat << Value;
    return text.str();
}

class NumberTextReferenceTest : public testing::Test {
protected:
    // The fixed seed repeats the same values on each run. GoogleTest builds a new fixture for each
    // test, so no test shifts another's sequence.
    std::mt19937_64 random_{20240611};

    long double Uniform(long double Low, long double High) {
        return std::uniform_real_distribution<long double>(Low, High)(random_);
    }
    int64_t UniformInteger(int64_t Low, int64_t High) {
        return std::uniform_int_distribution<int64_t>(Low, High)(random_);
    }
    long double RandomSign(long double Value) { return random_() % 2 == 0 ? Value : -Value; }
    // A value whose magnitude is spread evenly over the powers of ten between the two given.
    long double LogUniform(long double LowPower, long double HighPower) {
        return RandomSign(std::pow(10.0L, Uniform(LowPower, HighPower)));
    }
    long double RandomExtended(int LowExponent, int HighExponent) {
        // Setting the top bit normalises the 64-bit mantissa to the range 2^63 to 2^64 - 1. Scaled
        // by 2^(e - 63), the magnitude lies from 2^e up to just below 2^(e + 1); with e = 62 it
        // stays below 2^63.
        uint64_t mantissa = random_() | (uint64_t{1} << 63);
        return RandomSign(
            std::ldexp(static_cast<long double>(mantissa), UniformInteger(LowExponent, HighExponent) - 63));
    }
    double RandomDoubleBits() {
        for (;;) {
            auto value = std::bit_cast<double>(random_());
            // Bit patterns of infinities and NaNs are drawn again; subnormals and both zeros are
            // kept.
            if (std::isfinite(value)) return value;
        }
    }

    // Stops after a few failures so that one fault does not flood the output.
    void CheckDisplay(long double Value) {
        for (const TFormatSettings* settings : {&BrazilianNumbers, &AmericanNumbers}) {
            const std::string& decimal = settings->DecimalSeparator;
            const std::string& thousands = settings->ThousandSeparator;
            EXPECT_EQ(FormatFloat("##,##0.00", Value, *settings),
                      ReferenceDisplay(Value, 2, 1, true, decimal, thousands))
                << Describe(Value);
            EXPECT_EQ(FormatFloat("00", Value, *settings), ReferenceDisplay(Value, 0, 2, false, decimal, thousands))
                << Describe(Value);
        }
        // The EXPECT checks above are not fatal, so both settings and both masks get reported
        // first. This line then makes the failure fatal, which is what ASSERT_NO_FATAL_FAILURE
        // needs to leave the caller's loop.
        ASSERT_FALSE(HasFailure());
    }
    void CheckGeneral(long double Value) {
        EXPECT_EQ(FloatToStr(Value, BrazilianNumbers), ReferenceGeneral(Value, ",")) << Describe(Value);
        EXPECT_EQ(FloatToStr(Value, AmericanNumbers), ReferenceGeneral(Value, ".")) << Describe(Value);
        ASSERT_FALSE(HasFailure());
    }
};

TEST_F(NumberTextReferenceTest, DisplayOfDoublesAcrossTheDisplayedRange) {
    for (int i = 0; i < 20000; ++i)
        ASSERT_NO_FATAL_FAILURE(CheckDisplay(static_cast<double>(LogUniform(-4, 19))));
}

TEST_F(NumberTextReferenceTest, DisplayOfExtendedValuesAcrossTheDisplayedRange) {
    for (int i = 0; i < 20000; ++i)
        ASSERT_NO_FATAL_FAILURE(CheckDisplay(RandomExtended(-12, 62)));
}

// Decimal texts ending in 5 at the first digit cut off, whose binary value lies just above or below the tie.
TEST_F(NumberTextReferenceTest, DisplayOfNearTies) {
    for (int i = 0; i < 10000; ++i) {
        int64_t thousandths = UniformInteger(0, 100000000000) * 10 + 5;
        // With thousandths = 1235 the first two values are 1.235, a near tie at two decimals,
        // rounded once to double and once to extended, which can fall on different sides. The
        // third is 123.5, a tie at whole numbers that binary holds exactly.
        ASSERT_NO_FATAL_FAILURE(CheckDisplay(static_cast<double>(thousandths / 1000.0L)));
        ASSERT_NO_FATAL_FAILURE(CheckDisplay(thousandths / 1000.0L));
        ASSERT_NO_FATAL_FAILURE(CheckDisplay(static_cast<double>(thousandths / 10.0L)));
    }
}

TEST_F(NumberTextReferenceTest, DisplayOfAnyDouble) {
    for (int i = 0; i < 5000; ++i)
        ASSERT_NO_FATAL_FAILURE(CheckDisplay(RandomDoubleBits()));
}

TEST_F(NumberTextReferenceTest, DisplayAroundTenToEighteen) {
    long double below = 1e18L;
    long double above = 1e18L;
    for (int i = 0; i < 100; ++i) {
        // Just around 10^18 neighbouring extended values are 1/16 apart, so a hundred steps cover
        // 6.25 units on either side. The step comes before the check, so 10^18 itself is not among
        // the values.
        below = std::nextafter(below, 0.0L);
        above = std::nextafter(above, 2e18L);
        ASSERT_NO_FATAL_FAILURE(CheckDisplay(below));
        ASSERT_NO_FATAL_FAILURE(CheckDisplay(above));
    }
}

// A total is a count of ten-thousandths divided by 10000 in extended precision: its display is the exact
// four-decimal amount rounded to two decimals, halves up.
TEST_F(NumberTextReferenceTest, DisplayOfFourDecimalAmounts) {
    for (int i = 0; i < 20000; ++i) {
        auto count = static_cast<int64_t>(std::fabs(LogUniform(0, 18)));
        long double amount = count / 10000.0L;
        // Integer division after adding 50 rounds halves up, as count is not negative: 12345678
        // stands for 1234.5678 and gives 123457 cents, shown as 1.234,57.
        int64_t cents = (count + 50) / 100;
        std::string whole = std::to_string(cents / 100);
        std::string grouped;
        for (size_t at = 0; at < whole.size(); ++at) {
            // A dot goes in where the digits left are a multiple of three; the test on at keeps it
            // from leading a text such as 123.
            if (at > 0 && (whole.size() - at) % 3 == 0) grouped += '.';
            grouped += whole[at];
        }
        std::string fraction = std::to_string(cents % 100);
        // Cents below ten need the padding: 5 becomes 05.
        std::string expected = grouped + "," + std::string(2 - fraction.size(), '0') + fraction;
        ASSERT_EQ(FormatFloat("##,##0.00", amount, BrazilianNumbers), expected) << count;
        ASSERT_NO_FATAL_FAILURE(CheckDisplay(amount));
    }
}

TEST_F(NumberTextReferenceTest, GeneralOfDoubles) {
    for (int i = 0; i < 10000; ++i) {
        ASSERT_NO_FATAL_FAILURE(CheckGeneral(RandomDoubleBits()));
        ASSERT_NO_FATAL_FAILURE(CheckGeneral(static_cast<double>(LogUniform(-7, 17))));
    }
}

TEST_F(NumberTextReferenceTest, GeneralOfExtendedValues) {
    // These exponents pass the range of double at both ends, where only extended values exist.
    for (int i = 0; i < 10000; ++i)
        ASSERT_NO_FATAL_FAILURE(CheckGeneral(RandomExtended(-1100, 1100)));
}

TEST_F(NumberTextReferenceTest, GeneralAtTheEndsOfTheExtendedRange) {
    for (int i = 0; i < 100; ++i) {
        ASSERT_NO_FATAL_FAILURE(CheckGeneral(RandomExtended(16300, 16383)));
        ASSERT_NO_FATAL_FAILURE(CheckGeneral(RandomExtended(-16444, -16300)));
        // A 63-bit integer times 2^-16445, the smallest extended step, is exact and reaches over
        // the whole subnormal range.
        ASSERT_NO_FATAL_FAILURE(CheckGeneral(std::ldexp(static_cast<long double>(random_() >> 1), -16445)));
    }
}

} // namespace
