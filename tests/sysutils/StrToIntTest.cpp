/*
 * Checks TryStrToInt and StrToInt for 32-bit integers in decimal and in hexadecimal with the
 * prefixes $, x and 0x. The table gives each text its value or marks it as rejected; the tests
 * after it cover StrToInt, which raises EConvertError for a bad text.
 */
#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/SysUtils.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// An empty Expected marks a text that must be refused.
struct IntegerCase {
    const char* Name;
    const char* Text;
    std::optional<int32_t> Expected;
};

std::ostream& operator<<(std::ostream& Stream, const IntegerCase& Case) {
    return Stream << Case.Name;
}

constexpr std::nullopt_t Invalid = std::nullopt;

// Decimal texts are held to the signed range, so 2147483648 is refused. Hexadecimal ones are read
// as a 32-bit pattern: $80000000 gives INT32_MIN and $FFFFFFFF gives -1, while $100000000 needs a
// 33rd bit and is refused. Leading zeros do not count towards that width. Spaces may lead but not
// trail.
const IntegerCase IntegerCases[] = {
    {"Decimal", "12", 12},
    {"Zero", "0", 0},
    {"LeadingZeros", "007", 7},
    {"ManyLeadingZeros", "0000000000000000000000000012", 12},
    {"LeadingSpaces", "   12", 12},
    {"PlusSign", "+12", 12},
    {"MinusSign", "-12", -12},
    {"SpacesThenSign", "  -12", -12},
    {"Largest", "2147483647", 2147483647},
    {"Smallest", "-2147483648", INT32_MIN},
    {"AboveLargest", "2147483648", Invalid},
    {"BelowSmallest", "-2147483649", Invalid},
    {"FarAboveLargest", "99999999999999999999", Invalid},
    {"DollarHex", "$FF", 255},
    {"LowerCaseHex", "$ff", 255},
    {"XHex", "x1F", 31},
    {"CapitalXHex", "X1F", 31},
    {"ZeroXHex", "0x1F", 31},
    {"ZeroCapitalXHex", "0X1F", 31},
    {"HexWithLeadingZeros", "$00000000FF", 255},
    {"HexLargestPositive", "$7FFFFFFF", 2147483647},
    {"HexBitPatternOfSmallest", "$80000000", INT32_MIN},
    {"HexBitPatternOfMinusOne", "$FFFFFFFF", -1},
    {"HexAboveThirtyTwoBits", "$100000000", Invalid},
    {"NegativeHex", "-$10", -16},
    {"NegativeZeroXHex", " -0x7FFFFFFF", -2147483647},
    {"Empty", "", Invalid},
    {"OnlySpaces", "   ", Invalid},
    {"OnlySign", "-", Invalid},
    {"TrailingSpace", "12 ", Invalid},
    {"DecimalPoint", "12.0", Invalid},
    {"DecimalComma", "12,0", Invalid},
    {"Exponent", "12e3", Invalid},
    {"SpaceAfterSign", "- 12", Invalid},
    {"TwoSigns", "+-12", Invalid},
    {"OnlyDollar", "$", Invalid},
    {"OnlyZeroX", "0x", Invalid},
    {"SignAfterPrefix", "$-1", Invalid},
    {"NotAHexDigit", "$G", Invalid},
    {"HexSuffix", "1x", Invalid},
    {"Tab", "\t12", Invalid},
};

class StrToIntTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(StrToIntTest, Parses) {
    // Comparing the optionals covers both whether a value came back and which one.
    EXPECT_EQ(TryStrToInt(GetParam().Text), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTest, testing::ValuesIn(IntegerCases),
                         [](const testing::TestParamInfo<IntegerCase>& Info) { return Info.param.Name; });

TEST(StrToIntErrors, RaisesWithTheOriginalText) {
    try {
        StrToInt("12.0");
        FAIL() << "no exception";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'12.0' is not a valid integer value");
    }
}

TEST(StrToIntErrors, ValidTextReturnsTheValue) {
    // Leading space, sign and prefix are accepted together, in this order only: the table refuses
    // $-1.
    EXPECT_EQ(StrToInt(" -$1"), -1);
}

} // namespace
