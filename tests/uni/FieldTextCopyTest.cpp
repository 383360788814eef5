#include "common/SettingsScope.h"
#include "uni/TextCopyCheck.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using TKind = TCopySource::TKind;

TCopySource Whole(TKind Kind, int64_t Value) {
    return {Kind, false, Value, 0, {}};
}

TCopySource Float(double Value) {
    return {TKind::Float, false, 0, Value, {}};
}

TCopySource Bytes(TKind Kind, std::string Value) {
    return {Kind, false, 0, 0, std::move(Value)};
}

TCopySource Null(TKind Kind) {
    return {Kind, true, 0, 0, {}};
}

// The nearest double to a decimal text, as the C++ library reads it (correctly rounded).
double Nearest(const std::string& Text) {
    double value = 0;
    std::from_chars(Text.data(), Text.data() + Text.size(), value);
    return value;
}

// Draws sources of every kind, weighted towards the values where the text's rounding and cuts decide.
class TSourceDraw {
public:
    explicit TSourceDraw(uint64_t Seed) : random_(Seed) {}

    TCopySource Next() {
        if (Chance(20)) return Null(static_cast<TKind>(Below(5)));
        switch (Below(5)) {
        case 0:
            return Whole(TKind::Integer, static_cast<int32_t>(random_()));
        case 1:
            return Float(NextDouble());
        case 2:
            return Whole(TKind::Largeint, NextLargeint());
        case 3:
            return Bytes(TKind::Varchar, NextBytes(200));
        default:
            return Bytes(TKind::Text, NextBytes(300));
        }
    }

private:
    uint64_t Below(uint64_t Limit) { return random_() % Limit; }
    bool Chance(uint64_t OneIn) { return Below(OneIn) == 0; }
    double Signed(double Value) { return Chance(2) ? -Value : Value; }

    std::string Digits(int Count) {
        std::string digits(1, static_cast<char>('1' + Below(9)));
        while (static_cast<int>(digits.size()) < Count)
            digits += static_cast<char>('0' + Below(10));
        return digits;
    }

    double NextDouble() {
        switch (Below(7)) {
        case 0: // any bit pattern: NaN, infinities, subnormals included
            return std::bit_cast<double>(random_());
        case 1: // exactly halfway between two 15-digit decimals: 16 digits ending in 5
            return Signed(Nearest(Digits(15) + "5"));
        case 2: // halfway with a fraction: a 15-digit whole number and a half
            return Signed(Nearest(Digits(15) + ".5"));
        case 3: { // 15 to 17 significant digits at any scale
            const int count = 15 + static_cast<int>(Below(3));
            const int exponent = static_cast<int>(Below(620)) - 310;
            return Signed(Nearest(Digits(count) + "e" + std::to_string(exponent - count + 1)));
        }
        case 4: // a price in cents
            return Signed(static_cast<double>(Below(100000000000)) / 100);
        case 5: // a whole number beyond 32 bits
            return static_cast<double>(static_cast<int64_t>(random_()));
        default: {
            static const double Edges[] = {0.0,
                                           -0.0,
                                           std::numeric_limits<double>::max(),
                                           std::nextafter(std::numeric_limits<double>::max(), 0.0),
                                           Nearest("1.79769313486231e308"),
                                           Nearest("1.797693134862315e308"),
                                           std::numeric_limits<double>::min(),
                                           std::numeric_limits<double>::denorm_min(),
                                           std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN(),
                                           0.1,
                                           1e15,
                                           1e-5,
                                           9007199254740993.0};
            return Signed(Edges[Below(std::size(Edges))]);
        }
        }
    }

    int64_t NextLargeint() {
        static const int64_t Edges[] = {0,
                                        std::numeric_limits<int32_t>::max(),
                                        int64_t{std::numeric_limits<int32_t>::max()} + 1,
                                        std::numeric_limits<int32_t>::min(),
                                        int64_t{std::numeric_limits<int32_t>::min()} - 1,
                                        int64_t{1} << 53,
                                        (int64_t{1} << 53) + 1,
                                        std::numeric_limits<int64_t>::max(),
                                        std::numeric_limits<int64_t>::min()};
        if (Chance(3)) return Edges[Below(std::size(Edges))];
        if (Chance(2)) return static_cast<int32_t>(random_());
        return static_cast<int64_t>(random_()) >> Below(40);
    }

    // Lengths about the target fields' sizes; bytes from every part of the code page, the five it leaves
    // undefined and NUL among them.
    std::string NextBytes(size_t Longest) {
        static const size_t Lengths[] = {0, 1, 4, 5, 6, 79, 80, 81};
        const size_t length = Chance(2) ? Lengths[Below(std::size(Lengths))] : Below(Longest + 1);
        static const char Undefined[] = {'\x81', '\x8D', '\x8F', '\x90', '\x9D'};
        std::string bytes;
        for (size_t i = 0; i < length; ++i) {
            switch (Below(6)) {
            case 0:
                bytes += Chance(4) ? '\0' : Undefined[Below(5)];
                break;
            case 1:
            case 2:
                bytes += static_cast<char>(0x80 + Below(0x80));
                break;
            default:
                bytes += static_cast<char>(0x20 + Below(0x5F));
            }
        }
        return bytes;
    }

    std::mt19937_64 random_;
};

struct TSeparators {
    const char* Name;
    TFormatSettings Settings;
};

// The user's two settings, and separators the general text cannot carry, which must be copied as the text does.
const TSeparators SeparatorCases[] = {
    {"Brazilian", Brazilian}, {"American", American}, {"Empty", {"", ""}}, {"Digit", {"5", ""}}, {"Letter", {"E", ""}},
};

class FieldTextCopyTest : public testing::TestWithParam<TSeparators> {
protected:
    TSettingsScope settings{GetParam().Settings};
};

TEST_P(FieldTextCopyTest, DrawnValuesCopyAsThroughTheirText) {
    TSourceDraw draw(20261213);
    std::vector<TCopySource> sources;
    for (int i = 0; i < 20000; ++i)
        sources.push_back(draw.Next());
    EXPECT_EQ(CompareTextCopies(sources), "");
}

// Each kind of value where the text decides: its rounding to 15 digits, its errors, its cuts.
TEST_P(FieldTextCopyTest, TheEdgesCopyAsThroughTheirText) {
    const std::vector<TCopySource> sources{
        Float(1234567890123455.0),                 // halfway, to the even 15th digit
        Float(1234567890123465.0),                 // halfway, away to the even one
        Float(-123456789012345.5),                 // halfway below zero
        Float(0.30000000000000004),                // 17 digits
        Float(-0.0),                               // written "0"
        Float(std::nan("")),                       // no number: the text's error
        Float(std::numeric_limits<double>::max()), // rounds beyond the largest double: the text's error
        Float(std::numeric_limits<double>::denorm_min()),
        Float(12.34),
        Whole(TKind::Largeint, 2147483647),
        Whole(TKind::Largeint, 2147483648), // beyond 32 bits: the whole-number field's error
        Whole(TKind::Largeint, -2147483649),
        Whole(TKind::Largeint, 9007199254740993), // rounds into the double
        Whole(TKind::Integer, -2147483647 - 1),
        Null(TKind::Integer),
        Null(TKind::Float),
        Null(TKind::Largeint),
        Null(TKind::Varchar),
        Null(TKind::Text),
        Bytes(TKind::Varchar, ""),
        Bytes(TKind::Varchar, "P\xE3o\0de queijo"s),    // cut at the NUL
        Bytes(TKind::Varchar, "\x81\x8D\x8F\x90\x9D"),  // the five undefined bytes
        Bytes(TKind::Varchar, std::string(81, '\xE7')), // longer than either text field
        Bytes(TKind::Text, "12,5"),                     // a number in a text: through the text
        Bytes(TKind::Text, "FEIJ\xC3O"),
    };
    EXPECT_EQ(CompareTextCopies(sources), "");
}

// Decimals as DECIMAL columns hold them, up to the 15 digits the general text keeps and past them: the copy works
// most of them out by a shorter way, which must give every bit the text gives.
TEST_P(FieldTextCopyTest, ShortDecimalsCopyAsThroughTheirText) {
    std::vector<TCopySource> sources{
        Float(0.01),
        Float(-0.0001),
        Float(0.00005),                      // a fifth decimal
        Float(99999999999.9999),             // 15 digits, 4 of them decimals
        Float(-99999999999.9999),            //
        Float(100000000000.0),               // 10^11: 16 digits with 4 decimals
        Float(Nearest("123456789012.3456")), // 16 digits: the text keeps 15
        Float(9999999999.99999),             // 15 digits, 5 of them decimals
        Float(0.1 + 0.2),                    // 17 digits
        Float(1234567.125),                  // exact in binary
        Float(Nearest("0.30000000000000001")),
    };
    std::mt19937_64 random(20270103);
    for (int i = 0; i < 20000; ++i) {
        const std::string digits = std::to_string(random() % 1000000000000000 >> (random() % 50));
        const auto decimals = static_cast<int>(random() % 7);
        const std::string text = (random() % 2 ? "-" : "") + digits + "e-" + std::to_string(decimals);
        sources.push_back(Float(Nearest(text)));
    }
    EXPECT_EQ(CompareTextCopies(sources), "");
}

INSTANTIATE_TEST_SUITE_P(Separators, FieldTextCopyTest, testing::ValuesIn(SeparatorCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
