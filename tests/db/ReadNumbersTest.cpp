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
        const TField* fields[] = {price, code};
        table.ReadNumbers(fields, [&](int Index, std::span<const std::optional<double>> Values) {
            if (Indexes) Indexes->push_back(Index);
            rows.emplace_back(Values.begin(), Values.end());
        });
        return rows;
    }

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
    const int before = calculations;
    ReadAll();
    EXPECT_EQ(calculations, before);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(twice->AsInteger(), 2);
}

TEST_F(ReadNumbersTest, AnEmptyTableGivesNoRow) {
    EXPECT_TRUE(ReadAll().empty());
}

TEST_F(ReadNumbersTest, OnlyStoredNumbersAreRead) {
    Add(1, 1);
    for (const TField* field : {static_cast<const TField*>(name), static_cast<const TField*>(twice)}) {
        const TField* fields[] = {code, field};
        try {
            table.ReadNumbers(fields, [](int, std::span<const std::optional<double>>) { FAIL(); });
            ADD_FAILURE() << field->FieldName() << " was read";
        } catch (const EDatabaseError& Error) {
            EXPECT_EQ(std::string(Error.what()),
                      "memEstoque: Field '" + field->FieldName() + "' is not a stored number");
        }
    }
}

TEST(ClosedReadNumbers, AClosedTableRaises) {
    TFDMemTable table{"memEstoque"};
    const TField* fields[] = {table.AddField<TIntegerField>("codprod")};
    EXPECT_THROW(table.ReadNumbers(fields, [](int, std::span<const std::optional<double>>) {}), EDatabaseError);
}

} // namespace
