#include "Separators.h"
#include "common/EnvironmentScope.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

// Found by argument lookup, so they live beside the type.
static bool operator==(const TFormatSettings& A, const TFormatSettings& B) {
    return A.DecimalSeparator == B.DecimalSeparator && A.ThousandSeparator == B.ThousandSeparator;
}

static std::ostream& operator<<(std::ostream& Stream, const TFormatSettings& Settings) {
    return Stream << "{\"" << Settings.DecimalSeparator << "\", \"" << Settings.ThousandSeparator << "\"}";
}

namespace {

// The locales below are generated on the build machines (see the project's CI script).
constexpr const char* MissingLocaleHint = " (is the locale generated? add it to /etc/locale.gen and run locale-gen)";

TEST(LocaleFormatSettings, BrazilianPortuguese) {
    EXPECT_EQ(LocaleFormatSettings("pt_BR.UTF-8"), BrazilianNumbers) << MissingLocaleHint;
}

TEST(LocaleFormatSettings, AmericanEnglish) {
    EXPECT_EQ(LocaleFormatSettings("en_US.UTF-8"), AmericanNumbers) << MissingLocaleHint;
}

TEST(LocaleFormatSettings, CLocale) {
    EXPECT_EQ(LocaleFormatSettings("C"), (TFormatSettings{".", ""}));
}

TEST(LocaleFormatSettings, MissingLocaleGivesCLocale) {
    EXPECT_EQ(LocaleFormatSettings("xx_NOWHERE.UTF-8"), (TFormatSettings{".", ""}));
}

TEST(LocaleFormatSettings, LeavesTheProcessLocaleAlone) {
    std::string before = std::setlocale(LC_NUMERIC, nullptr);
    LocaleFormatSettings("pt_BR.UTF-8");
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

// Sets the locale variables of the environment for one test and puts the previous values back.
class EnvironmentLocaleTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
            unsetenv(name);
    }

private:
    TEnvironmentScope all_{"LC_ALL"};
    TEnvironmentScope numeric_{"LC_NUMERIC"};
    TEnvironmentScope lang_{"LANG"};
};

TEST_F(EnvironmentLocaleTest, EmptyNameReadsLang) {
    setenv("LANG", "pt_BR.UTF-8", 1);
    EXPECT_EQ(LocaleFormatSettings(), BrazilianNumbers) << MissingLocaleHint;
}

TEST_F(EnvironmentLocaleTest, NumericCategoryOverridesLang) {
    setenv("LANG", "pt_BR.UTF-8", 1);
    setenv("LC_NUMERIC", "en_US.UTF-8", 1);
    EXPECT_EQ(LocaleFormatSettings(), AmericanNumbers) << MissingLocaleHint;
}

TEST_F(EnvironmentLocaleTest, AllCategoriesOverrideNumeric) {
    setenv("LC_NUMERIC", "en_US.UTF-8", 1);
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    EXPECT_EQ(LocaleFormatSettings(), BrazilianNumbers) << MissingLocaleHint;
}

TEST_F(EnvironmentLocaleTest, NoVariablesGiveCLocale) {
    EXPECT_EQ(LocaleFormatSettings(), (TFormatSettings{".", ""}));
}

// A Latin-1 locale built for the test with localedef under a folder of its own, which LOCPATH names: a decimal
// comma and the no-break space (0xA0 in Latin-1) between thousands.
class Latin1LocaleTest : public testing::Test {
protected:
    void SetUp() override {
        const auto source = folder_.Path() / "nbsp";
        std::ofstream(source) << "LC_CTYPE\ncopy \"pt_BR\"\nEND LC_CTYPE\n"
                                 "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"<U00A0>\"\ngrouping 3;3\n"
                                 "END LC_NUMERIC\n";
        // The categories the source leaves out only draw warnings; -c writes the locale all the same.
        const auto locale = folder_.Path() / "xx_XX.ISO-8859-1";
        const std::string command =
            "localedef -c -i " + source.string() + " -f ISO-8859-1 " + locale.string() + " >/dev/null 2>&1";
        [[maybe_unused]] const int status = std::system(command.c_str());
        ASSERT_TRUE(std::filesystem::exists(locale / "LC_NUMERIC")) << command;
        ::setenv("LOCPATH", folder_.Path().c_str(), 1);
    }

private:
    TTempDir folder_;
    TEnvironmentScope locPath_{"LOCPATH"};
};

TEST_F(Latin1LocaleTest, TheNoBreakSpaceComesAsUtf8) {
    EXPECT_EQ(LocaleFormatSettings("xx_XX.ISO-8859-1"), (TFormatSettings{",", "\u00A0"}));
}

// Replaces the process-wide settings for one test and puts the previous ones back.
class ProcessSettingsTest : public testing::Test {
protected:
    void SetUp() override { saved_ = FormatSettings(); }
    void TearDown() override { SetFormatSettings(saved_); }

private:
    TFormatSettings saved_;
};

TEST_F(ProcessSettingsTest, SetSettingsAreReadBack) {
    SetFormatSettings(BrazilianNumbers);
    EXPECT_EQ(FormatSettings(), BrazilianNumbers);
    SetFormatSettings(AmericanNumbers);
    EXPECT_EQ(FormatSettings(), AmericanNumbers);
}

TEST_F(ProcessSettingsTest, SettingsDriveTheConversions) {
    SetFormatSettings(BrazilianNumbers);
    EXPECT_EQ(FormatFloat("##,##0.00", 1234.5L, FormatSettings()), "1.234,50");
    EXPECT_EQ(TryStrToFloat("12,5", FormatSettings()), 12.5L);
}

} // namespace
