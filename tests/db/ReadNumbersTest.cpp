/*
 * Checks that a table's stored columns can be read in bulk, through ReadNumbers for numbers and
 * ReadStored for raw values with null bits. The fixture opens a four-field table whose calculation
 * handler counts its runs, Add posts rows to it, and ReadAll collects what the callback receives.
 * The tests then compare row order, nulls, the view, the current row and the refusal messages. The
 * last test builds its own table because it must stay closed.
 */
#include "platform/db/FDMemTable.h"
#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "platform/sysutils/Exceptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using TRead = std::vector<std::optional<double>>;

// A table with a whole-number, a float, a text and a calculated field, the calculated one counting its
// calculations: reading the stored columns must not make rows current.
class ReadNumbersTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.OnCalcFields = [this](TDataSet&) {
            ++calculations;
            twice->SetAsInteger(2 * code->AsInteger());
        };
        table.Open();
    }

    // A nullopt leaves that field unset in the new row, which the tests expect to read back as
    // null rather than zero.
    void Add(std::optional<int> Code, std::optional<double> Price) {
        table.Append();
        if (Code) code->SetAsInteger(*Code);
        if (Price) price->SetAsFloat(*Price);
        name->SetAsString("x");
        table.Post();
    }

    // Every row's values, and the indexes the rows came with.
    std::vector<TRead> ReadAll(std::vector<int>* Indexes = nullptr) {
        std::vector<TRead> rows;
        // The fields are asked for in the opposite order to the one they were added in, so a row
        // of 1.25 and 7 shows that values follow the request.
        const TField* fields[] = {price, code};
        table.ReadNumbers(fields, [&](int Index, std::span<const std::optional<double>> Values) {
            if (Indexes) Indexes->push_back(Index);
            // The span is only a view, so the values are copied into a vector that outlives the
            // callback.
            rows.emplace_back(Values.begin(), Values.end());
        });
        return rows;
    }

    // Must stay above the field pointers: members are initialised in declaration order, and their
    // initialisers call AddField on this table.
    TFDMemTable table{"memEstoque"};
    TIntegerField* code = table.AddField<TIntegerField>("codprod");
    TFloatField* price = table.AddField<TFloatField>("preco");
    TStringField* name = table.AddField<TStringField>("descricao", 20);
    TIntegerField* twice = table.AddField<TIntegerField>("dobro", TFieldKind::fkCalculated);
    int calculations = 0;
};

TEST_F(ReadNumbersTest, EveryRowInOrderWithItsValuesAndItsNulls) {
    Add(7, 1.25);
    Add(std::nullopt, -0.5);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied.
    Add(-2147483647 - 1, std::nullopt);
    std::vector<int> indexes;
    const auto rows = ReadAll(&indexes);
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (TRead{1.25, 7.0}));
    EXPECT_EQ(rows[1], (TRead{-0.5, std::nullopt}));
    EXPECT_EQ(rows[2], (TRead{std::nullopt, -2147483648.0}));
}

TEST_F(ReadNumbersTest, TheRowsShownThroughTheViewAndAfterADelete) {
    for (int row = 1; row <= 5; ++row)
        Add(row, row / 4.0);
    table.First();
    table.Delete(); // the first row
    // The delete leaves codes 2, 3, 4, 5 at positions 0 to 3, so this view shows codes 5, 2, 4
    // with prices 1.25, 0.5 and 1.
    table.SetView({3, 0, 2});
    const auto rows = ReadAll();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (TRead{1.25, 5.0}));
    EXPECT_EQ(rows[1], (TRead{0.5, 2.0}));
    EXPECT_EQ(rows[2], (TRead{1.0, 4.0}));
}

TEST_F(ReadNumbersTest, NoRowIsMadeCurrentNorCalculated) {
    Add(1, 1);
    Add(2, 2);
    table.First();
    EXPECT_EQ(twice->AsInteger(), 2);
    // Taken after the calculated field has been read, so that calculations made for the current
    // row are not blamed on ReadAll.
    const int before = calculations;
    ReadAll();
    EXPECT_EQ(calculations, before);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(twice->AsInteger(), 2);
}

TEST_F(ReadNumbersTest, AnEmptyTableGivesNoRow) {
    EXPECT_TRUE(ReadAll().empty());
}

TEST_F(ReadNumbersTest, OnlyStoredFieldsAreReadAndOnlyNumbersAsNumbers) {
    Add(1, 1);
    struct TRefused {
        const TField* field;
        bool numbers;
        const char* reason;
    };
    const TRefused refused[] = {{name, true, "is not a number"},
                                {twice, true, "is calculated, not stored"},
                                {twice, false, "is calculated, not stored"}};
    for (const auto& [field, numbers, reason] : refused) {
        // The stored number goes first, so the refusal has to come from checking the second field
        // too.
        const TField* fields[] = {code, field};
        try {
            if (numbers)
                table.ReadNumbers(fields, [](int, std::span<const std::optional<double>>) { FAIL(); });
            else
                table.ReadStored(fields, [](int, std::span<const TFieldData>, uint32_t) { FAIL(); });
            // Reached only when the call did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << field->FieldName() << " was read";
        } catch (const EDatabaseError& Error) {
            EXPECT_EQ(std::string(Error.what()), "memEstoque: Field '" + field->FieldName() + "' " + reason);
        }
    }
}

// Texts as the store keeps them, in the table's code page, with numbers and nulls told by their bits.
TEST_F(ReadNumbersTest, StoredFieldsOfAnyKindWithTheirNullBits) {
    Add(7, std::nullopt);
    table.Append();
    price->SetAsFloat(2.5);
    name->SetAsString("AÇÚCAR");
    table.Post();
    const TField* fields[] = {code, price, name};
    std::vector<std::string> read;
    table.ReadStored(fields, [&](int Index, std::span<const TFieldData> Values, uint32_t Nulls) {
        // Bit i of Nulls belongs to fields[i]: 1 for code, 2 for price, 4 for name. The first row
        // lacks only its price, hence "0:2".
        std::string line = std::to_string(Index) + ":" + std::to_string(Nulls);
        if (!(Nulls & 1u)) line += " " + std::to_string(Values[0].Integer);
        if (!(Nulls & 2u)) line += " " + std::to_string(Values[1].Float);
        if (!(Nulls & 4u)) line += " " + std::string(Values[2].Text);
        read.push_back(line);
    });
    // The literal is split before "CAR" because C and A are hex digits and would be taken into the
    // \xDA escape.
    EXPECT_EQ(read, (std::vector<std::string>{"0:2 7 x", "1:1 2.500000 A\xC7\xDA"
                                                         "CAR"}));
}

TEST(ClosedReadNumbers, AClosedTableRaises) {
    TFDMemTable table{"memEstoque"};
    const TField* fields[] = {table.AddField<TIntegerField>("codprod")};
    EXPECT_THROW(table.ReadNumbers(fields, [](int, std::span<const std::optional<double>>) {}), EDatabaseError);
}

} // namespace
