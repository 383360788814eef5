/*
 * Checks which field class the column types of a MySQL table become and how their values read
 * through AsString and AsFloat. A probe table with a single row is created on a test store, opened
 * by a query and compared, column by column, with a list of expectations. A second fixture reads
 * the same decimal values under two separator settings. The settings object lives as long as the
 * fixture, because the texts depend on it, and the tables are dropped by the base class.
 */
#include "UniStoreTest.h"

#include "common/SettingsScope.h"
#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"

#include <optional>
#include <typeindex>

namespace {

// One column of every type the stores may hold, with one value each.
const char* const ProbeDefinition =
    "(b TINYINT(1), bu TINYINT(1) UNSIGNED, ti TINYINT, tu TINYINT UNSIGNED, si SMALLINT, su SMALLINT UNSIGNED,"
    " mi MEDIUMINT, mu MEDIUMINT UNSIGNED, i INT, iu INT UNSIGNED, bi BIGINT, bu8 BIGINT UNSIGNED,"
    " de DECIMAL(12,2), nu NUMERIC(10,3), fl FLOAT, db DOUBLE, ch CHAR(5), vc VARCHAR(40), en ENUM('KG','UN'),"
    " st SET('a','b'), tt TINYTEXT, tx TEXT, mt MEDIUMTEXT, lt LONGTEXT)";
// The values follow the order of the columns in ProbeDefinition, because the INSERT names no
// columns. Several sit at the end of their range: 65535 fills SMALLINT UNSIGNED and -8388608 is
// the lowest MEDIUMINT.
const char* const ProbeValues =
    "(1, 0, -12, 200, -1234, 65535, -8388608, 16777215, -2147483648, 4294967295, -9007199254740993,"
    " 18446744073709551615, 12.50, -0.125, 1.5, 1234567.891, 'ab', '12,5', 'UN', 'a,b', 'tiny', 'Pão', 'mé', 'long')";

struct TypeCase {
    const char* column;
    std::type_index fieldClass;
    // Compared only when fieldClass is TStringField; the 0 of the other classes is not checked.
    int size;
    const char* asString;
    std::optional<double> asFloat; // none: AsFloat raises
    const char* error;             // its message
};

// GoogleTest finds this overload by argument-dependent lookup and prints the column name for a
// failing case instead of the raw bytes.
void PrintTo(const TypeCase& Case, std::ostream* Out) {
    *Out << Case.column;
}

// -9007199254740993 is -(2^53 + 1), which a double cannot hold: AsString must give every digit,
// while AsFloat is compared with the literal rounded to -9007199254740992. The ENUM size 2 is the
// length of its longest member, the SET size 3 that of both members joined, 'a,b'.
const TypeCase TypeCases[] = {
    {"b", typeid(TBooleanField), 0, "True", {}, "Cannot access field 'b' as type Float"},
    {"bu", typeid(TBooleanField), 0, "False", {}, "Cannot access field 'bu' as type Float"},
    {"ti", typeid(TShortintField), 0, "-12", -12, nullptr},
    {"tu", typeid(TByteField), 0, "200", 200, nullptr},
    {"si", typeid(TSmallintField), 0, "-1234", -1234, nullptr},
    {"su", typeid(TWordField), 0, "65535", 65535, nullptr},
    {"mi", typeid(TIntegerField), 0, "-8388608", -8388608, nullptr},
    {"mu", typeid(TIntegerField), 0, "16777215", 16777215, nullptr},
    {"i", typeid(TIntegerField), 0, "-2147483648", -2147483648.0, nullptr},
    {"iu", typeid(TLongWordField), 0, "4294967295", 4294967295.0, nullptr},
    {"bi", typeid(TLargeintField), 0, "-9007199254740993", -9007199254740993.0, nullptr},
    // Kept in 64 bits as they come; beyond the signed range they read as negative.
    {"bu8", typeid(TLargeintField), 0, "-1", -1, nullptr},
    {"de", typeid(TFloatField), 0, "12,5", 12.5, nullptr},
    {"nu", typeid(TFloatField), 0, "-0,125", -0.125, nullptr},
    {"fl", typeid(TFloatField), 0, "1,5", 1.5, nullptr},
    {"db", typeid(TFloatField), 0, "1234567,891", 1234567.891, nullptr},
    {"ch", typeid(TStringField), 5, "ab", {}, "'ab' is not a valid floating point value"},
    {"vc", typeid(TStringField), 40, "12,5", 12.5, nullptr},
    {"en", typeid(TStringField), 2, "UN", {}, "'UN' is not a valid floating point value"},
    {"st", typeid(TStringField), 3, "a,b", {}, "'a,b' is not a valid floating point value"},
    {"tt", typeid(TMemoField), 0, "tiny", {}, "Cannot access field 'tt' as type Float"},
    {"tx", typeid(TMemoField), 0, "Pão", {}, "Cannot access field 'tx' as type Float"},
    {"mt", typeid(TMemoField), 0, "mé", {}, "Cannot access field 'mt' as type Float"},
    {"lt", typeid(TMemoField), 0, "long", {}, "Cannot access field 'lt' as type Float"},
};

class UniProbeTest : public UniStoreTest {
protected:
    void SetUp() override {
        Configure(Crato, Store::Crato);
        probe_ = CreateTable(Store::Crato, "types_probe", ProbeDefinition);
        stores_.Exec(Store::Crato, "INSERT INTO " + probe_ + " VALUES " + ProbeValues);
        Bind(qryProbe, Crato, {"select * from " + probe_});
        // The row has to be in the table before this, as the query holds the rows it read on
        // opening. With one row in the table, no WHERE or ORDER BY is needed to make it current.
        qryProbe.Open();
    }

    // Makes the comma the decimal separator, so the text '12,5' in vc converts to 12.5 and the
    // DECIMAL 12.50 reads as 12,5.
    TSettingsScope settings_{Brazilian};
    TUniConnection Crato{"Crato"};
    TUniQuery qryProbe{"qryProbe"};
    std::string probe_;
};

class UniFieldTypeTest : public UniProbeTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(UniFieldTypeTest, TheColumnTypeGivesTheFieldClassAndItsReadings) {
    const auto& expected = GetParam();
    const TField* field = qryProbe.FieldByName(expected.column);
    // typeid of the dereferenced pointer gives the object's own class, so a class merely derived
    // from the expected one fails too.
    EXPECT_EQ(std::type_index(typeid(*field)), expected.fieldClass);
    if (expected.fieldClass == typeid(TStringField)) {
        EXPECT_EQ(field->Size(), expected.size);
    }
    EXPECT_EQ(field->AsString(), expected.asString);
    if (expected.asFloat) {
        EXPECT_EQ(field->AsFloat(), *expected.asFloat);
        return;
    }
    // A plain try block, since the message is compared as well. FAIL records the failure and
    // returns, so it does not land in the catch.
    try {
        field->AsFloat();
        FAIL() << "AsFloat did not raise";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), expected.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, UniFieldTypeTest, testing::ValuesIn(TypeCases),
                         [](const auto& Info) { return std::string(Info.param.column); });

TEST_F(UniProbeTest, NullsReadAsTheEmptyTextAndNumbersAsZero) {
    // An INSERT with empty lists gives each column its default, here NULL, as no column is NOT
    // NULL. The DELETE comes first so that this row is the only one after Refresh.
    stores_.Exec(Store::Crato, "DELETE FROM " + probe_ + "; INSERT INTO " + probe_ + " () VALUES ()");
    qryProbe.Refresh();
    for (const auto& field : qryProbe.Fields())
        EXPECT_EQ(field->AsString(), "") << field->FieldName();
    for (const char* number : {"ti", "iu", "bi", "de", "db"})
        EXPECT_EQ(qryProbe.FieldByName(number)->AsFloat(), 0);
}

struct DecimalCase {
    const char* name;
    const char* column;
    const char* comma;
    const char* point;
};

void PrintTo(const DecimalCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

// Trailing zeros are expected to go: 12.50 reads as 12,5, and 15.00 as 15 with no separator under
// either setting.
const DecimalCase DecimalCases[] = {
    {"TwoDecimals", "punit", "12,5", "12.5"},
    {"NoThousandsSeparator", "pcusto", "1234567,891", "1234567.891"},
    {"WholeValue", "qtestoque", "15", "15"},
    {"IntegerCode", "codprod", "1234", "1234"},
};

class UniDecimalTextTest : public UniStoreTest, public testing::WithParamInterface<std::tuple<DecimalCase, bool>> {
protected:
    void SetUp() override {
        Configure(Juazeiro, Store::Juazeiro);
        const auto table =
            CreateTable(Store::Juazeiro, "dec",
                        "(codprod INT, punit DECIMAL(12,2), pcusto DECIMAL(12,3), qtestoque DECIMAL(12,2))");
        stores_.Exec(Store::Juazeiro, "INSERT INTO " + table + " VALUES (1234, 12.50, 1234567.891, 15.00)");
        Bind(qryJuazeiro, Juazeiro, {"select codprod, punit, pcusto, qtestoque from " + table});
    }

    // GetParam can be used in a member initialiser because GoogleTest sets the parameter before it
    // constructs the fixture.
    TSettingsScope settings_{std::get<1>(GetParam()) ? Brazilian : American};
    TUniConnection Juazeiro{"Juazeiro"};
    TUniQuery qryJuazeiro{"qryJuazeiro"};
};

TEST_P(UniDecimalTextTest, ReadsAsTheSameNumberWithTheDecimalSeparatorOfTheSettings) {
    const auto& [expected, comma] = GetParam();
    qryJuazeiro.Open();
    EXPECT_EQ(qryJuazeiro.FieldByName(expected.column)->AsString(), comma ? expected.comma : expected.point);
}

INSTANTIATE_TEST_SUITE_P(Values, UniDecimalTextTest, testing::Combine(testing::ValuesIn(DecimalCases), testing::Bool()),
                         [](const auto& Info) {
                             return std::string(std::get<0>(Info.param).name) +
                                    (std::get<1>(Info.param) ? "_Comma" : "_Point");
                         });

} // namespace
