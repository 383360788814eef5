/*
 * Compares TryStrToFloat with std::from_chars on random decimal texts. RandomText writes them with
 * a point, and Check parses each one under both separator settings, expecting the bit-exact
 * extended value or a rejection. The last test builds its texts from exact midpoints instead,
 * where a parser that rounds twice or drops late digits would go wrong.
 */
#include "ExactDecimal.h"
#include "Separators.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>

namespace {

// The standard library's locale-independent parser, correctly rounded to extended precision, checks ours.
long double StandardParse(const std::string& Text) {
    long double value = 0;
    auto result = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    // The whole text must be consumed; otherwise the reference would be the value of a mere
    // prefix.
    EXPECT_EQ(result.ptr, Text.data() + Text.size()) << Text;
    return value;
}

class StrToFloatReferenceTest : public testing::Test {
protected:
    std::mt19937_64 random_{19700101};

    int UniformInteger(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(random_); }

    std::string RandomDigits(int Count) {
        std::string digits;
        for (int i = 0; i < Count; ++i)
            digits += static_cast<char>('0' + random_() % 10);
        return digits;
    }

    // A decimal text with the point written as '.', its digits split around it and an exponent.
    std::string RandomText(int MaxDigits, int MaxExponent) {
        std::string digits = RandomDigits(UniformInteger(1, MaxDigits));
        auto point = static_cast<size_t>(UniformInteger(0, static_cast<int>(digits.size())));
        // The point may land at either end, so 1234 can become .1234, 12.34 or 1234. with nothing
        // after the point.
        std::string text = digits.substr(0, point) + "." + digits.substr(point);
        if (text == ".") text = "0";
        int exponent = UniformInteger(-MaxExponent, MaxExponent);
        return exponent != 0 ? text + "e" + std::to_string(exponent) : text;
    }

    void Check(const std::string& Text) {
        long double expected = StandardParse(Text);
        // Only overflow of double makes a text invalid. A tiny value turns into a finite zero in
        // the cast, so it counts as in range and must come back with its full extended value.
        bool inDoubleRange = std::isfinite(static_cast<double>(expected));
        std::optional<long double> comma = TryStrToFloat(SwapSeparators(Text), BrazilianNumbers);
        std::optional<long double> point = TryStrToFloat(Text, AmericanNumbers);
        ASSERT_EQ(comma.has_value(), inDoubleRange) << Text;
        ASSERT_EQ(point.has_value(), inDoubleRange) << Text;
        if (inDoubleRange) {
            ASSERT_EQ(*comma, expected) << Text;
            ASSERT_EQ(*point, expected) << Text;
        }
    }
};

TEST_F(StrToFloatReferenceTest, ShortTextsOfTheUsualRange) {
    // Nineteen digits fit in 64 bits, and 10^27 is the largest power of ten that extended holds
    // exactly.
    for (int i = 0; i < 20000; ++i)
        ASSERT_NO_FATAL_FAILURE(Check(RandomText(19, 27)));
}

TEST_F(StrToFloatReferenceTest, LongTextsOfTheUsualRange) {
    for (int i = 0; i < 5000; ++i)
        ASSERT_NO_FATAL_FAILURE(Check(RandomText(60, 30)));
}

TEST_F(StrToFloatReferenceTest, TextsAcrossTheDoubleRange) {
    // Exponents up to 340 pass double's limit near 1.8e308, so rejections are exercised too.
    for (int i = 0; i < 5000; ++i)
        ASSERT_NO_FATAL_FAILURE(Check(RandomText(25, 340)));
}

TEST_F(StrToFloatReferenceTest, TextsFarBelowTheDoubleRange) {
    for (int i = 0; i < 500; ++i)
        ASSERT_NO_FATAL_FAILURE(Check(RandomText(30, 4000)));
}

// Texts on the halfway point between two neighbouring extended values, and just off it either way.
TEST_F(StrToFloatReferenceTest, HalfwayTexts) {
    for (int i = 0; i < 2000; ++i) {
        uint64_t mantissa = random_() | (uint64_t{1} << 63);
        // The midpoint of m * 2^e and (m + 1) * 2^e is (2m + 1) * 2^(e - 1); a negative e - 1 makes it end in 5.
        int exponent = i % 2 == 0 ? UniformInteger(-140, 0) : UniformInteger(-1100, 0);
        // 2m + 1 needs 65 bits, hence the wide type.
        ExactDecimal midpoint = ExactDecimalOfScaled((WideUnsigned{mantissa} << 1) + 1, exponent - 1);
        // Makes the digits a whole number times 10^scale: digits 125 with the point at 1 give
        // 125e-2.
        int scale = midpoint.PointPosition - static_cast<int>(midpoint.Digits.size());
        std::string below = midpoint.Digits;
        // The last digit is 5, so 125e-2 gets the neighbours 1251e-3 above and 1249e-3 below, each
        // one digit longer.
        below.back() = '4';
        ASSERT_NO_FATAL_FAILURE(Check(midpoint.Digits + "e" + std::to_string(scale)));
        ASSERT_NO_FATAL_FAILURE(Check(midpoint.Digits + "1e" + std::to_string(scale - 1)));
        ASSERT_NO_FATAL_FAILURE(Check(below + "9e" + std::to_string(scale - 1)));
    }
}

} // namespace
