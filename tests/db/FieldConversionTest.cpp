/*
 * Checks how fields turn text into stored values and stored values back into text, whole numbers
 * and display text. A test writes to the pending row the fixture has appended, posts it, and reads
 * the result through the same field object. Number texts depend on the process's format settings,
 * which the fixture sets to the Brazilian ones and some tests override for their own length.
 * Refused texts raise a database error that names the field, while texts that are too long are
 * shortened without an error.
 */
#include "common/SettingsScope.h"
#include "platform/db/FDMemTable.h"
#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "platform/sysutils/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Gives each test an open table with a pending row, so fields can be assigned at once. The row has
// to be posted before a second one is appended.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.Open();
        table.Append();
    }

    // Writes Text to the field of a new row and reads it back after posting.
    TField& Store(TField& field, const std::string& text) {
        // A bad text raises here, before Post, so the row is then still pending. After a
        // successful Store another write needs a new Append.
        field.SetAsString(text);
        table.Post();
        return field;
    }

    // Declared before the table, so the separators are in force while the table is made and are
    // put back only after it is destroyed.
    TSettingsScope settings{Brazilian};
    TFDMemTable table{"memEstoque"};
    TIntegerField* codprod = table.AddField<TIntegerField>("codprod");
    TStringField* descricao = table.AddField<TStringField>("descricao", 80);
    TStringField* und = table.AddField<TStringField>("und", 5);
    TFloatField* custo = table.AddField<TFloatField>("custo");
    TFloatField* qt2 = table.AddField<TFloatField>("qt2");
    TIntegerField* qt4 = table.AddField<TIntegerField>("qt4");
};

struct IntegerCase {
    const char* name;
    const char* text;
    int32_t value;
};

class IntegerTextTest : public FieldTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerTextTest, IsStored) {
    EXPECT_EQ(Store(*codprod, GetParam().text).AsInteger(), GetParam().value);
}

// Both $ and 0x start a hexadecimal number: $1F is 16 + 15 = 31. The last two cases are the ends
// of the 32-bit range.
INSTANTIATE_TEST_SUITE_P(Texts, IntegerTextTest,
                         ::testing::Values(IntegerCase{"Plain", "12", 12}, IntegerCase{"Negative", "-7", -7},
                                           IntegerCase{"Plus", "+7", 7}, IntegerCase{"LeadingSpaces", "  42", 42},
                                           IntegerCase{"Dollar", "$1F", 31}, IntegerCase{"ZeroX", "0x10", 16},
                                           IntegerCase{"Largest", "2147483647", 2147483647},
                                           IntegerCase{"Smallest", "-2147483648", INT32_MIN}),
                         [](const auto& info) { return std::string(info.param.name); });

class BadIntegerTextTest : public FieldTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadIntegerTextTest, RaisesNamingTheField) {
    try {
        codprod->SetAsString(GetParam());
        FAIL() << "accepted '" << GetParam() << "'";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'" + std::string(GetParam()) + "' is not a valid integer value for field 'codprod'");
    }
    EXPECT_TRUE(codprod->IsNull()) << "a failed write leaves the field as it was";
}

// Spaces are refused behind a number though they are taken in front of it. 2147483648 is one above
// the largest 32-bit value, and a lone space is not the empty text that makes a number null.
INSTANTIATE_TEST_SUITE_P(Texts, BadIntegerTextTest, ::testing::Values("12.0", "12 ", "abc", "2147483648", "1,5", " "));

TEST_F(FieldTest, EmptyTextMakesNumbersNullButStoresEmptyText) {
    qt2->SetAsString("");
    qt4->SetAsString("");
    descricao->SetAsString("");
    table.Post();
    EXPECT_TRUE(qt2->IsNull());
    EXPECT_TRUE(qt4->IsNull());
    EXPECT_EQ(qt4->DisplayText(), "");
    EXPECT_FALSE(descricao->IsNull());
    EXPECT_EQ(descricao->AsString(), "");
}

TEST_F(FieldTest, FloatTextFollowsTheDecimalSeparator) {
    EXPECT_EQ(Store(*custo, "12,5").AsFloat(), 12.5);
}

TEST_F(FieldTest, FloatTextWithTheOtherSeparatorRaisesNamingTheField) {
    try {
        custo->SetAsString("12.5");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "'12.5' is not a valid floating point value for field 'custo'");
    }
    EXPECT_THROW(custo->SetAsString("1.234,5"), EDatabaseError) << "thousands separators are refused";
}

TEST_F(FieldTest, UnderAPointTheCommaIsRefused) {
    // Nested in the fixture's scope: it saves the Brazilian settings and puts them back when the
    // test body ends.
    TSettingsScope american(American);
    EXPECT_EQ(Store(*custo, "12.5").AsFloat(), 12.5);
    table.Append();
    EXPECT_THROW(custo->SetAsString("12,5"), EDatabaseError);
    EXPECT_THROW(custo->SetAsString("1,234.5"), EDatabaseError);
}

TEST_F(FieldTest, LongTextsAreCutToTheFieldSize) {
    descricao->SetAsString(std::string(100, 'x'));
    und->SetAsString("PACOTES");
    table.Post();
    EXPECT_EQ(descricao->AsString(), std::string(80, 'x'));
    EXPECT_EQ(und->AsString(), "PACOT");
}

TEST_F(FieldTest, TextIsKeptInTheCodePageAndReadBackAsUtf8) {
    // "Ç" and "ã" are one byte each in the code page: 80 of them fit, though they take 160 bytes of UTF-8.
    std::string text;
    for (int i = 0; i < 90; ++i)
        text += "Ç";
    descricao->SetAsString(text);
    und->SetAsString("pão\0xyz");
    table.Post();
    EXPECT_EQ(descricao->AsString().size(), 160u);
    EXPECT_EQ(und->AsString(), "pão");
}

TEST_F(FieldTest, TextIsCutAtTheFirstNul) {
    // The explicit length carries the NUL and bytes behind it into the string. Built from the
    // literal alone, the string would end before the NUL and the field would have nothing to cut.
    descricao->SetAsString(std::string("Caf\xc3\xa9\0 extra", 11));
    table.Post();
    EXPECT_EQ(descricao->AsString(), "Café");
}

TEST_F(FieldTest, CharactersOutsideTheCodePageBecomeOneSubstitute) {
    // After the a come two characters of three UTF-8 bytes each. The euro sign exists in the code
    // page and survives; the Chinese character does not and becomes one question mark, not three.
    descricao->SetAsString("a\xe2\x82\xac\xe4\xb8\xad");
    table.Post();
    EXPECT_EQ(descricao->AsString(), "a€?");
}

struct DisplayCase {
    const char* name;
    double value;
    const char* brazilian;
    const char* american;
};

class MoneyDisplayTest : public FieldTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(MoneyDisplayTest, FollowsTheSettings) {
    custo->SetDisplayFormat("##,##0.00");
    custo->SetAsFloat(GetParam().value);
    table.Post();
    EXPECT_EQ(custo->DisplayText(), GetParam().brazilian);
    // The row is not written again: the display text has to follow the settings in force at each
    // call, not those of the time of storing.
    TSettingsScope american(American);
    EXPECT_EQ(custo->DisplayText(), GetParam().american);
}

// 0.125 is exact in binary, so it is a true half and goes up to 0,13. -0.004 rounds to zero and
// loses its minus sign with it.
INSTANTIATE_TEST_SUITE_P(Values, MoneyDisplayTest,
                         ::testing::Values(DisplayCase{"Millions", 1234567.891, "1.234.567,89", "1,234,567.89"},
                                           DisplayCase{"NegativeThousands", -1234.5, "-1.234,50", "-1,234.50"},
                                           DisplayCase{"Zero", 0, "0,00", "0.00"},
                                           DisplayCase{"NegativeShownAsZero", -0.004, "0,00", "0.00"},
                                           DisplayCase{"HalfUp", 0.125, "0,13", "0.13"},
                                           // the double nearest 1.005 lies just below it
                                           DisplayCase{"JustBelowHalf", 1.005, "1,00", "1.00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldTest, QuantitiesShowWithTwoDigitsAtLeast) {
    // The format asks for two digits at least and no decimals, so 2.5 becomes 3 and shows as 03.
    // The sign does not count as a digit: -7 shows as -07. codprod has no format and shows its
    // plain number.
    qt2->SetDisplayFormat("00");
    qt4->SetDisplayFormat("00");
    qt2->SetAsFloat(2.5);
    qt4->SetAsInteger(-7);
    codprod->SetAsInteger(-12);
    table.Post();
    EXPECT_EQ(qt2->DisplayText(), "03");
    EXPECT_EQ(qt4->DisplayText(), "-07");
    EXPECT_EQ(codprod->DisplayText(), "-12");
}

struct RoundCase {
    const char* name;
    double value;
    int32_t whole;
};

class FloatAsIntegerTest : public FieldTest, public ::testing::WithParamInterface<RoundCase> {};

// An exact half goes to the even neighbour, 2.5 to 2 but 3.5 to 4, whereas the display text above
// takes the same 2.5 up to 3.
TEST_P(FloatAsIntegerTest, RoundsHalfToEven) {
    qt2->SetAsFloat(GetParam().value);
    table.Post();
    EXPECT_EQ(qt2->AsInteger(), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(Values, FloatAsIntegerTest,
                         ::testing::Values(RoundCase{"TwoAndAHalf", 2.5, 2}, RoundCase{"ThreeAndAHalf", 3.5, 4},
                                           RoundCase{"MinusTwoAndAHalf", -2.5, -2}, RoundCase{"AboveHalf", 2.51, 3},
                                           RoundCase{"BelowHalf", -0.49, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldTest, FieldsAlignAndMeasureByKind) {
    EXPECT_EQ(codprod->Alignment(), TAlignment::taRightJustify);
    EXPECT_EQ(custo->Alignment(), TAlignment::taRightJustify);
    EXPECT_EQ(descricao->Alignment(), TAlignment::taLeftJustify);
    // Both kinds of number are 10 wide whatever they hold; a text field is as wide as the size it
    // was added with.
    EXPECT_EQ(codprod->DisplayWidth(), 10);
    EXPECT_EQ(custo->DisplayWidth(), 10);
    EXPECT_EQ(descricao->DisplayWidth(), 80);
    EXPECT_EQ(und->DisplayWidth(), 5);
}

TEST_F(FieldTest, FieldByNameIgnoresCaseAndNamesTheTableWhenMissing) {
    EXPECT_EQ(table.FieldByName("CODPROD"), codprod);
    try {
        table.FieldByName("preco");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "memEstoque: Field 'preco' not found");
    }
}

} // namespace
