/*
 * Checks TryStrToFloat and StrToFloat on fixed texts. A table written with the decimal comma is
 * run twice, the second time with its separators swapped for the American settings. Separate tests
 * cover the wrong separator, separators of several bytes, and the exception StrToFloat raises
 * where TryStrToFloat returns an empty optional.
 */
#include "Separators.h"

#include "platform/sysutils/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// An empty Expected means that the text must be rejected.
struct ParseCase {
    const char* Name;
    const char* Brazilian;
    std::optional<long double> Expected;
};

// GoogleTest prints parameters through this operator, so a failure shows the row's name instead of
// its raw bytes.
std::ostream& operator<<(std::ostream& Stream, const ParseCase& Case) {
    return Stream << Case.Name;
}

constexpr std::nullopt_t Invalid = std::nullopt;

// Expected values are the compiler's own correctly rounded extended literals.
const ParseCase ParseCases[] = {
    {"Whole", "12", 12.0L},
    {"Fraction", "12,5", 12.5L},
    {"LeadingSpaces", "   12,5", 12.5L},
    {"TrailingSpaces", "12,5   ", 12.5L},
    {"PlusSign", "+12,5", 12.5L},
    {"MinusSign", "-12,5", -12.5L},
    {"NegativeZero", "-0", -0.0L},
    {"SeparatorLast", "5,", 5.0L},
    {"SeparatorFirst", ",5", 0.5L},
    {"SignedSeparatorFirst", "-,5", -0.5L},
    {"Exponent", "1e3", 1000.0L},
    {"CapitalExponent", "1E3", 1000.0L},
    {"SignedExponent", "1,5E+3", 1500.0L},
    {"NegativeExponent", "1,5e-3", 0.0015L},
    {"ExponentAfterSeparator", "5,e2", 500.0L},
    {"ExponentThenSpaces", "2e1  ", 20.0L},
    {"OneTenth", "0,1", 0.1L},
    {"LeadingZeros", "00000000000000000000000000012,5", 12.5L},
    {"TrailingZerosKeepFastPath", "12,50000000000000000000000000", 12.5L},
    {"NineteenDigits", "1234567890123456789", 1234567890123456789.0L},
    {"ThirtyDigits", "123456789012345678901234567890", 123456789012345678901234567890.0L},
    {"LongFraction", "0,1000000000000000000000000000001", 0.1000000000000000000000000000001L},
    {"SmallFraction", "0,0000000000000000000000000000001234", 1.234e-31L},
    // 2^64 + 1 lies halfway between the extended values 2^64 and 2^64 + 2, and goes to the even 2^64.
    {"HalfwayToEven", "18446744073709551617", 18446744073709551616.0L},
    {"JustAboveHalfway", "18446744073709551617,0000000000000000000001", 18446744073709551618.0L},
    {"LargestDouble", "1,7976931348623157e308", 1.7976931348623157e308L},
    {"BelowDoubleRangeIsKept", "1e-400", 1e-400L},
    {"ZeroWithHugeExponent", "0e999999999999999999999", 0.0L},
    {"HugeNegativeExponent", "1e-999999999999999999999", 0.0L},
    {"Empty", "", Invalid},
    {"OnlySpaces", "   ", Invalid},
    {"OnlySeparator", ",", Invalid},
    {"OnlySign", "-", Invalid},
    {"ThousandSeparator", "1.234,5", Invalid},
    {"TwoSeparators", "1,2,3", Invalid},
    {"SpaceInside", "1 5", Invalid},
    {"SpaceAfterSign", "- 1", Invalid},
    {"TwoSigns", "+-1", Invalid},
    {"ExponentWithoutDigits", "1e", Invalid},
    {"ExponentSignWithoutDigits", "1e+", Invalid},
    {"ExponentWithoutMantissa", "e3", Invalid},
    {"FractionalExponent", "1e3,5", Invalid},
    {"Hexadecimal", "0x10", Invalid},
    {"Letters", "abc", Invalid},
    {"InfinityWord", "INF", Invalid},
    {"NaNWord", "NAN", Invalid},
    {"Tab", "\t1", Invalid},
    {"AboveDoubleRange", "1,7976931348623159e308", Invalid},
    {"FarAboveDoubleRange", "1e400", Invalid},
    {"NegativeAboveDoubleRange", "-1e400", Invalid},
    {"HugeExponent", "1e999999999999999999999", Invalid},
};

// Since -0.0 == 0.0, the sign bit is compared as well; without it the row NegativeZero would pass
// on a plain zero.
bool SameValue(long double A, long double B) {
    return A == B && std::signbit(A) == std::signbit(B);
}

class StrToFloatTest : public testing::TestWithParam<ParseCase> {
protected:
    void Check(const std::string& Text, const TFormatSettings& Settings) {
        std::optional<long double> value = TryStrToFloat(Text, Settings);
        if (!GetParam().Expected) {
            // The streamed part is evaluated only when the expectation fails, and then value holds
            // a number, so reading it is valid.
            EXPECT_FALSE(value) << '"' << Text << "\" gave " << static_cast<double>(*value);
            // Rows without an expected value must stop here, because the lines below read
            // *GetParam().Expected.
            return;
        }
        // Fatal on purpose: it leaves the method before the next line reads an empty optional.
        ASSERT_TRUE(value) << '"' << Text << '"';
        EXPECT_TRUE(SameValue(*value, *GetParam().Expected)) << '"' << Text << "\" gave " << *value;
    }
};

TEST_P(StrToFloatTest, WithDecimalComma) {
    Check(GetParam().Brazilian, BrazilianNumbers);
}

TEST_P(StrToFloatTest, WithDecimalPoint) {
    // Swapping also turns 1.234,5 into 1,234.5, so a thousands separator is tested for rejection
    // under both settings.
    Check(SwapSeparators(GetParam().Brazilian), AmericanNumbers);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrToFloatTest, testing::ValuesIn(ParseCases),
                         [](const testing::TestParamInfo<ParseCase>& Info) { return Info.param.Name; });

// A separator that belongs to the other setting is not taken as a decimal one, even when it could
// only mean that.
TEST(StrToFloatSeparators, OtherSeparatorIsRejected) {
    EXPECT_FALSE(TryStrToFloat("12.5", BrazilianNumbers));
    EXPECT_FALSE(TryStrToFloat("12,5", AmericanNumbers));
}

// U+066B is the two bytes D9 AB in UTF-8, and U+066C is D9 AC. They share the first byte, so the
// parser has to match the whole separator: a lone D9 is rejected, and so is the thousands
// separator.
TEST(StrToFloatSeparators, MultiByteDecimalSeparator) {
    TFormatSettings arabic{"\u066B", "\u066C"};
    EXPECT_EQ(TryStrToFloat("12\u066B5", arabic), 12.5L);
    EXPECT_EQ(TryStrToFloat("12\u066B", arabic), 12.0L);
    EXPECT_FALSE(TryStrToFloat("12\xD9", arabic)) << "a separator cut short";
    EXPECT_FALSE(TryStrToFloat("12\xD9\xAB\xD9\xAB", arabic)) << "two separators";
    EXPECT_FALSE(TryStrToFloat("1\u066C234", arabic)) << "thousands separator";
}

// The thousands separator here is three bytes long in UTF-8 and is refused within a number just
// like a single-byte one.
TEST(StrToFloatSeparators, NarrowNoBreakSpaceThousandsAreRejected) {
    TFormatSettings french{",", "\u202F"};
    EXPECT_FALSE(TryStrToFloat("1\u202F234,5", french));
}

TEST(StrToFloatErrors, RaisesWithTheOriginalText) {
    try {
        // The leading space is allowed in a number, so the x is what fails, as does the point
        // under these settings. The message must still quote the text untrimmed.
        StrToFloat(" 12.5x", BrazilianNumbers);
        // Reached only if nothing was thrown; without it a missing exception would let the test
        // pass.
        FAIL() << "no exception";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "' 12.5x' is not a valid floating point value");
    }
}

TEST(StrToFloatErrors, EmptyTextRaises) {
    EXPECT_THROW(StrToFloat("", BrazilianNumbers), EConvertError);
}

TEST(StrToFloatErrors, ValidTextReturnsTheValue) {
    EXPECT_EQ(StrToFloat("-1,25", BrazilianNumbers), -1.25L);
}

} // namespace
