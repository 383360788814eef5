#include "Separators.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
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
        for (const char* name : Names)
            saved_.push_back(Read(name));
        for (const char* name : Names)
            unsetenv(name);
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(Names); ++i) {
            if (saved_[i])
                setenv(Names[i], saved_[i]->c_str(), 1);
            else
                unsetenv(Names[i]);
        }
    }

private:
    static constexpr const char* Names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    static std::optional<std::string> Read(const char* Name) {
        const char* value = std::getenv(Name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::vector<std::optional<std::string>> saved_;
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
