/*
 * Checks FormatFloat with the two display formats, one for amounts and one for counts. The table
 * gives the text with Brazilian separators, and a second run compares the American output with the
 * same text swapped. Most of the cases sit at the edges of rounding, grouping, sign and the change
 * to the general format. The tests after the table try unusual separators and a format that is
 * refused.
 */
#include "Separators.h"

#include "platform/sysutils/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct DisplayCase {
    const char* Name;
    const char* Format;
    // Both the double and the extended form of a decimal are tried, because the L suffix can
    // change the last shown digit.
    long double Value;
    const char* Brazilian;
};

std::ostream& operator<<(std::ostream& Stream, const DisplayCase& Case) {
    return Stream << Case.Name;
}

// Two decimals, at least one whole digit, and a thousand separator between groups of three.
constexpr const char* Money = "##,##0.00";
// At least two whole digits, no decimals and no grouping: 7 gives 07 and 1234567 stays 1234567.
constexpr const char* Count = "00";

// A value is first rounded to 18 significant digits, then cut to the decimals with halves going
// away from zero. The double 1.005 reads 1.00499999999999989 after the first step and shows 1,00;
// the extended 1.005L reads 1.00500000000000000 and shows 1,01. The minus sign depends on the
// shown digits: -0.005 gives -0,01 but -0.004 gives 0,00. From 10^18 on, judged after the first
// step, the format is dropped and the general text with 15 digits appears.
const DisplayCase DisplayCases[] = {
    {"Zero", Money, 0.0L, "0,00"},
    {"NegativeZero", Money, -0.0L, "0,00"},
    {"ExactEighthRoundsUp", Money, 0.125L, "0,13"},
    {"DoubleJustBelow1005", Money, 1.005, "1,00"},
    {"ExtendedNearest1005", Money, 1.005L, "1,01"},
    {"DoubleJustBelow0285", Money, 0.285, "0,28"},
    {"ExtendedNearest0285", Money, 0.285L, "0,29"},
    {"DoubleJustBelow2675", Money, 2.675, "2,67"},
    {"DoubleJustAbove0005", Money, 0.005, "0,01"},
    {"DoubleJustBelow0005", Money, 0.004999999999999999, "0,00"},
    // Within the 18th digit of 0.005: the 18-digit text is 0.00500000000000000, which rounds up.
    {"EighteenDigitsLiftToHalf", Money, std::nextafter(0.005L, 0.0L), "0,01"},
    {"AmountTenThousandths", Money, 101250 / 10000.0L, "10,13"},
    {"AmountHalfCent", Money, 50 / 10000.0L, "0,01"},
    {"AmountBelowHalfCent", Money, 49 / 10000.0L, "0,00"},
    {"NegativeHalfCent", Money, -50 / 10000.0L, "-0,01"},
    {"NegativeShowingZero", Money, -0.004L, "0,00"},
    {"TinyNegative", Money, -1e-300L, "0,00"},
    {"DoubleSubnormal", Money, std::numeric_limits<double>::denorm_min(), "0,00"},
    {"Whole", Money, 123.0L, "123,00"},
    {"OneGroup", Money, 1234.5L, "1.234,50"},
    {"NegativeGrouped", Money, -1234.5L, "-1.234,50"},
    {"ExactThousand", Money, 1000.0L, "1.000,00"},
    {"SixDigitsWhole", Money, 100000.0L, "100.000,00"},
    {"Millions", Money, 1234567.891, "1.234.567,89"},
    {"CarryIntoNewGroup", Money, 999.995L, "1.000,00"},
    {"CarryAcrossDigits", Money, 99999.995L, "100.000,00"},
    {"DoubleCarryIntoNewGroup", Money, 999.995, "1.000,00"},
    // A tie at the 18th digit goes to the even digit before the cut to two decimals.
    {"TieAtEighteenDigitsToEvenDown", Money, 1234567890123456.125L, "1.234.567.890.123.456,12"},
    {"TieAtEighteenDigitsToEvenUp", Money, 1234567890123456.375L, "1.234.567.890.123.456,38"},
    {"DoubleTieAtEighteenDigitsToEvenDown", Money, 1000000000000000.125, "1.000.000.000.000.000,12"},
    {"DoubleTieAtEighteenDigitsToEvenUp", Money, 1000000000000000.375, "1.000.000.000.000.000,38"},
    {"EighteenWholeDigits", Money, 123456789012345678.0L, "123.456.789.012.345.678,00"},
    {"FractionBeyondEighteenDigits", Money, 100000000000000000.125L, "100.000.000.000.000.000,00"},
    {"LargestBelowGeneral", Money, 999999999999999999.0L, "999.999.999.999.999.999,00"},
    {"TenToEighteenIsGeneral", Money, 1e18L, "1E18"},
    {"NegativeTenToEighteenIsGeneral", Money, -1e18L, "-1E18"},
    // The tie at the 18th digit goes to the even 10^18, so the value is written in the general format.
    {"TieBelowTenToEighteenIsGeneral", Money, 999999999999999999.5L, "1E18"},
    {"HugeIsGeneral", Money, 1.5e300L, "1,5E300"},
    {"GeneralKeepsFifteenDigits", Money, 1234567890123456789.0L, "1,23456789012346E18"},
    {"CountZero", Count, 0.0L, "00"},
    {"CountOneDigit", Count, 7.0L, "07"},
    {"CountThreeDigits", Count, 123.0L, "123"},
    {"CountNoGrouping", Count, 1234567.0L, "1234567"},
    {"CountNegative", Count, -7.0L, "-07"},
    {"CountHalfGoesUp", Count, 2.5L, "03"},
    {"CountNegativeHalfGoesDown", Count, -2.5L, "-03"},
    {"CountHalf", Count, 0.5L, "01"},
    {"CountBelowHalf", Count, 0.49L, "00"},
    {"CountNegativeShowingZero", Count, -0.4L, "00"},
    {"CountDoubleJustBelowHalf", Count, 0.49999999999999994, "00"},
    {"CountTenToEighteenIsGeneral", Count, 1e18L, "1E18"},
    {"NotANumber", Money, std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    {"Infinity", Money, std::numeric_limits<long double>::infinity(), "INF"},
    {"NegativeInfinity", Count, -std::numeric_limits<long double>::infinity(), "-INF"},
};

class FormatFloatTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(FormatFloatTest, WithDecimalComma) {
    EXPECT_EQ(FormatFloat(GetParam().Format, GetParam().Value, BrazilianNumbers), GetParam().Brazilian);
}

TEST_P(FormatFloatTest, WithDecimalPoint) {
    // Swapping has to exchange both signs at once, since a grouped amount such as 1.234,50 holds a
    // point and a comma.
    EXPECT_EQ(FormatFloat(GetParam().Format, GetParam().Value, AmericanNumbers), SwapSeparators(GetParam().Brazilian));
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFloatTest, testing::ValuesIn(DisplayCases),
                         [](const testing::TestParamInfo<DisplayCase>& Info) { return Info.param.Name; });

TEST(FormatFloatSeparators, NarrowNoBreakSpaceGroupsThousands) {
    // This separator takes three bytes in UTF-8, so grouping has to count digits and not the bytes
    // already written.
    TFormatSettings french{",", "\u202F"};
    EXPECT_EQ(FormatFloat(Money, 1234567.891L, french), "1\u202F234\u202F567,89");
}

TEST(FormatFloatSeparators, MultiByteDecimalSeparator) {
    TFormatSettings arabic{"\u066B", "\u066C"};
    // One negative amount shows the order of the parts: sign, first group, thousand separator,
    // then the decimal separator with its padded zero.
    EXPECT_EQ(FormatFloat(Money, -1234.5L, arabic), "-1\u066C234\u066B50");
}

TEST(FormatFloatSeparators, EmptyThousandSeparatorWritesNone) {
    // An empty separator is a valid setting, the one the C locale gives, and must leave the digits
    // joined.
    TFormatSettings plain{",", ""};
    EXPECT_EQ(FormatFloat(Money, 1234567.891L, plain), "1234567,89");
}

TEST(FormatFloatSeparators, CountIgnoresThousandSeparator) {
    // The settings do hold a thousand separator; the format alone decides that it is not used.
    EXPECT_EQ(FormatFloat(Count, 12345.0L, BrazilianNumbers), "12345");
}

TEST(FormatFloatFormats, OtherFormatRaisesNamingIt) {
    try {
        // The format differs from Money in its pattern and has three decimals. It must be refused
        // even though the value itself is harmless, rather than shown with a wrong number of
        // decimals.
        FormatFloat("#,##0.000", 1.0L, BrazilianNumbers);
        FAIL() << "no exception";
    } catch (const EConvertError& error) {
        // The quoted format in the message lets the caller find the faulty string; the rest of the
        // wording is left open.
        EXPECT_NE(error.Message().find("'#,##0.000'"), std::string::npos) << error.Message();
    }
}

} // namespace
