/*
 * Checks Round from extended values to int64_t against a table: ties go to the even neighbour, and
 * NaN, infinities and values out of range give one fixed result. Each row becomes a separate test.
 */
#include "platform/sysutils/SysUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct RoundCase {
    const char* Name;
    long double Value;
    int64_t Expected;
};

std::ostream& operator<<(std::ostream& Stream, const RoundCase& Case) {
    return Stream << Case.Name;
}

// Equal to INT64_MIN, so the result alone cannot tell a failed conversion from a true -2^63;
// SmallestWhole expects the same number.
constexpr int64_t Indefinite = std::numeric_limits<int64_t>::min();

// TieToOutOfRange is 2^63 - 0.5: its even neighbour is 2^63, one above INT64_MAX, so rounding
// itself pushes it out of range.
const RoundCase RoundCases[] = {
    {"Zero", 0.0L, 0},
    {"TieToEvenDown", 2.5L, 2},
    {"TieToEvenUp", 3.5L, 4},
    {"NegativeTieToEvenUp", -2.5L, -2},
    {"NegativeTieToEvenDown", -3.5L, -4},
    {"HalfToZero", 0.5L, 0},
    {"NegativeHalfToZero", -0.5L, 0},
    {"OneAndAHalf", 1.5L, 2},
    {"AboveTie", 2.51L, 3},
    {"BelowTie", 2.49L, 2},
    {"JustBelowHalf", 0.49999999999999999999L, 0},
    {"NegativeAboveTie", -2.51L, -3},
    {"LargestWhole", 9223372036854775807.0L, INT64_MAX},
    {"SmallestWhole", -9223372036854775808.0L, INT64_MIN},
    // Extended values just below 2^63 are half a unit apart.
    {"TieBelowLargestToEven", 9223372036854775806.5L, 9223372036854775806},
    {"TieToOutOfRange", 9223372036854775807.5L, Indefinite},
    {"OutOfRange", 1e30L, Indefinite},
    {"NegativeOutOfRange", -1e30L, Indefinite},
    {"NotANumber", std::numeric_limits<long double>::quiet_NaN(), Indefinite},
    {"Infinity", std::numeric_limits<long double>::infinity(), Indefinite},
    {"NegativeInfinity", -std::numeric_limits<long double>::infinity(), Indefinite},
};

class RoundTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundTest, NearestTiesToEven) {
    EXPECT_EQ(Round(GetParam().Value), GetParam().Expected);
}

// The row's name becomes part of the test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, RoundTest, testing::ValuesIn(RoundCases),
                         [](const testing::TestParamInfo<RoundCase>& Info) { return Info.param.Name; });

} // namespace
