/*
 * Checks, from a table of paths, how a window title is derived from the path of the executable,
 * and that FileNameOf strips the directory.
 */
#include "platform/vcl/ExecutableName.h"

#include <gtest/gtest.h>

namespace {

struct TitleCase {
    const char* Name;
    const char* ExePath;
    const char* Title;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const TitleCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ApplicationTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitleTest, FollowsTheFileName) {
    EXPECT_EQ(ApplicationTitle(GetParam().ExePath), GetParam().Title);
}

// For /home/user/TOTAL.X the directory goes first, then all from the first period on, then the
// letters after the first are lowercased: TOTAL.X, TOTAL, Total. The first character is kept as it
// is.
const TitleCase TitleCases[] = {
    {"PlainName", "/opt/oskavet/Oskavet", "Oskavet"},
    {"CutAtThePeriod", "/home/user/TOTAL.X", "Total"},
    {"ExtensionOfMixedCase", "ABC.Tool", "Abc"},
    {"FirstCharacterKeepsItsCase", "/usr/bin/oSKAVET", "oskavet"},
    {"CutAtTheFirstOfSeveralPeriods", "/tmp/Estoque.Lojas.exe", "Estoque"},
    {"PeriodsInTheDirectoryDoNotCount", "/srv/v1.0/ESTOQUE", "Estoque"},
    {"NonAsciiLetters", "/opt/ÁGUA.ÇÃO", "Água"},
    {"NameWithoutDirectory", "oskavet", "oskavet"},
    // A name that starts with a period has nothing before it.
    {"LeadingPeriod", "/home/user/.oskavet", ""},
    {"EmptyPath", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Titles, ApplicationTitleTest, ::testing::ValuesIn(TitleCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FileNameOfTest, DropsTheDirectory) {
    EXPECT_EQ(FileNameOf("/usr/local/bin/Oskavet"), "Oskavet");
    EXPECT_EQ(FileNameOf("Oskavet"), "Oskavet");
}

} // namespace
