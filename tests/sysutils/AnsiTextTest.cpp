/*
 * Checks the conversion between UTF-8 and the single-byte ANSI code page in two groups of cases.
 * Texts the code page holds run through both directions and must be reported as fitting; texts it
 * lacks, or that are malformed, run only towards ANSI, because the '?' put in cannot be turned
 * back. A last test sends all 256 byte values there and back.
 */
#include "platform/sysutils/AnsiText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct CodePageCase {
    const char* Name;
    std::string Utf8;
    std::string Ansi;
};

// GoogleTest prints a failing parameter with this operator; without it the message would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& Stream, const CodePageCase& Case) {
    return Stream << Case.Name;
}

// Characters that the code page holds: they convert both ways.
const CodePageCase RoundTripCases[] = {
    {"Empty", "", ""},
    {"Ascii", "Atualizar 123", "Atualizar 123"},
    {"EmbeddedNul", "a\0b"s, "a\0b"s},
    {"Latin1Letters", "São Pedro, Atenção", "S\xE3o Pedro, Aten\xE7\xE3o"},
    {"NoBreakSpace", "\u00A0", "\xA0"},
    {"LastByte", "\u00FF", "\xFF"},
    {"Euro", "\u20AC", "\x80"},
    {"HighBlock",
     "\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D\u2018\u2019\u201C\u201D\u2022\u2013"
     "\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178",
     "\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
    {"UndefinedBytesAsControls", "\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
};

class CodePageRoundTripTest : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageRoundTripTest, ToAnsi) {
    EXPECT_EQ(Utf8ToAnsi(GetParam().Utf8), GetParam().Ansi);
}

TEST_P(CodePageRoundTripTest, ToUtf8) {
    EXPECT_EQ(AnsiToUtf8(GetParam().Ansi), GetParam().Utf8);
}

TEST_P(CodePageRoundTripTest, Fits) {
    EXPECT_TRUE(FitsAnsi(GetParam().Utf8));
}

// The case names become part of the test names, so they must be unique within a table and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, CodePageRoundTripTest, testing::ValuesIn(RoundTripCases),
                         [](const testing::TestParamInfo<CodePageCase>& Info) { return Info.param.Name; });

// Characters the code page lacks and malformed UTF-8: one '?' for each, a malformed sequence counted as far
// as it is a valid start.
const CodePageCase SubstituteCases[] = {
    {"CheckMark", "ok \u2713", "ok ?"},
    {"LatinExtended", "\u0109", "?"},
    {"FourByteCharacter", "a\U0001F600b", "a?b"},
    {"ControlAtEuroPosition", "\u0080", "?"},
    {"StrayContinuation", "a\x80z", "a?z"},
    {"InvalidByte", "\xFF", "?"},
    {"TruncatedAtEnd", "a\xC3", "a?"},
    {"TruncatedBeforeAscii", "\xC3(", "?("},
    {"TruncatedThreeByte", "\xE2\x82x", "?x"},
    {"OverlongSlash", "\xC0\xAF", "??"},
    {"OverlongThreeByte", "\xE0\x80\xAF", "???"},
    {"Surrogate", "\xED\xA0\x80", "???"},
    {"BeyondUnicode", "\xF4\x90\x80\x80", "????"},
    {"TruncatedFourByte", "\xF0\x9F\x98", "?"},
};

class CodePageSubstituteTest : public testing::TestWithParam<CodePageCase> {};

// In "\xE2\x82x" the first two bytes begin a valid three-byte character and give one '?', then x
// stays. In "\xED\xA0\x80" the second byte may not follow the first, so each of the three bytes
// gives its own '?'.
TEST_P(CodePageSubstituteTest, ToAnsi) {
    EXPECT_EQ(Utf8ToAnsi(GetParam().Utf8), GetParam().Ansi);
}

// FitsAnsi is the way to learn of a loss beforehand, as a '?' in the result looks the same as one
// that stood in the text.
TEST_P(CodePageSubstituteTest, DoesNotFit) {
    EXPECT_FALSE(FitsAnsi(GetParam().Utf8));
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePageSubstituteTest, testing::ValuesIn(SubstituteCases),
                         [](const testing::TestParamInfo<CodePageCase>& Info) { return Info.param.Name; });

// The counter is an int because an unsigned char would wrap from 255 to 0 and never end the loop.
TEST(CodePage, EveryByteComesBack) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

} // namespace
