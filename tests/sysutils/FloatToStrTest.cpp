/*
 * Checks FloatToStr, which writes a number with up to 15 significant digits and no trailing zeros.
 * One table holds the texts with a decimal comma; the same cases run again with American settings
 * against the swapped text, so a new case needs only one expected string. Separate tests cover the
 * thousand separator and separators longer than one byte.
 */
#include "Separators.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct GeneralCase {
    const char* Name;
    // A case written without the L suffix is rounded to double first and then widened, so 0.1 and
    // 0.1L are different values here.
    long double Value;
    const char* Brazilian;
};

std::ostream& operator<<(std::ostream& Stream, const GeneralCase& Case) {
    return Stream << Case.Name;
}

// Rounding to 15 digits comes before the choice of notation: 999999999999999.9 becomes 10^15 and
// is therefore written 1E15. Decimal exponents from -4 to 14 stay in fixed notation. Exact ties go
// to the even digit: 10000000000000.25 ends in ,2 and 10000000000000.75 in ,8. The extended limits
// assume the 80-bit long double.
const GeneralCase GeneralCases[] = {
    {"Zero", 0.0L, "0"},
    {"NegativeZero", -0.0L, "0"},
    {"Whole", 15.0L, "15"},
    {"NegativeWhole", -15.0L, "-15"},
    {"NoTrailingZeros", 12.5L, "12,5"},
    {"NegativeFraction", -1.5L, "-1,5"},
    {"DoubleOfOneTenth", 0.1, "0,1"},
    {"DoubleJustBelow0285", 0.285, "0,285"},
    {"FifteenDigitsOfAThird", 1.0L / 3, "0,333333333333333"},
    {"FifteenDigitsRoundedUp", 2.0L / 3, "0,666666666666667"},
    {"DecimalFromTheWire", 1234.56, "1234,56"},
    {"FifteenWholeDigits", 999999999999999.0L, "999999999999999"},
    {"WholeWithTrailingZeros", 100000000000000.0L, "100000000000000"},
    {"FractionBeyondFifteenDigitsDropped", 100000000000000.25L, "100000000000000"},
    {"TieAtFifteenDigitsToEvenDown", 10000000000000.25L, "10000000000000,2"},
    {"TieAtFifteenDigitsToEvenUp", 10000000000000.75L, "10000000000000,8"},
    {"TenToFifteenIsScientific", 1e15L, "1E15"},
    {"SixteenDigitsAreScientific", 1234567890123456.0L, "1,23456789012346E15"},
    {"RoundingUpToTenToFifteen", 999999999999999.9L, "1E15"},
    {"TenThousandth", 0.0001L, "0,0001"},
    {"SmallFixed", 0.000123456L, "0,000123456"},
    {"HundredThousandthIsScientific", 0.00001L, "1E-5"},
    {"SmallScientific", 1.5e-5L, "1,5E-5"},
    {"NegativeSmallScientific", -1.5e-7L, "-1,5E-7"},
    {"LargestDouble", std::numeric_limits<double>::max(), "1,79769313486232E308"},
    {"SmallestDouble", std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},
    {"LargestExtended", std::numeric_limits<long double>::max(), "1,18973149535723E4932"},
    {"SmallestNormalExtended", std::numeric_limits<long double>::min(), "3,36210314311209E-4932"},
    {"SmallestExtended", std::numeric_limits<long double>::denorm_min(), "3,64519953188247E-4951"},
    {"NotANumber", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    {"Infinity", std::numeric_limits<long double>::infinity(), "INF"},
    {"NegativeInfinity", -std::numeric_limits<long double>::infinity(), "-INF"},
};

class FloatToStrTest : public testing::TestWithParam<GeneralCase> {};

TEST_P(FloatToStrTest, WithDecimalComma) {
    EXPECT_EQ(FloatToStr(GetParam().Value, BrazilianNumbers), GetParam().Brazilian);
}

TEST_P(FloatToStrTest, WithDecimalPoint) {
    // The swap is enough because the decimal separator is the only one these texts contain; NAN
    // and INF have none.
    EXPECT_EQ(FloatToStr(GetParam().Value, AmericanNumbers), SwapSeparators(GetParam().Brazilian));
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatToStrTest, testing::ValuesIn(GeneralCases),
                         [](const testing::TestParamInfo<GeneralCase>& Info) { return Info.param.Name; });

TEST(FloatToStrSeparators, WritesNoThousandSeparator) {
    EXPECT_EQ(FloatToStr(1234567.5L, BrazilianNumbers), "1234567,5");
}

TEST(FloatToStrSeparators, MultiByteDecimalSeparator) {
    // The decimal separator comes first, the thousand separator second. Each takes two bytes in
    // UTF-8, so neither can be handled as a single char.
    TFormatSettings arabic{"\u066B", "\u066C"};
    // The two values take different paths: 0.00012 has exponent -4 and is still fixed, 1.25e20 is
    // scientific. Both must insert the whole separator.
    EXPECT_EQ(FloatToStr(-0.00012L, arabic), "-0\u066B00012");
    EXPECT_EQ(FloatToStr(1.25e20L, arabic), "1\u066B25E20");
}

} // namespace
