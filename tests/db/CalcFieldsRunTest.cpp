/*
 * Checks when a table works out its calculated fields and which row the handler reads while it
 * does so. The fixture's handler writes twice a stored value into a calculated field and counts
 * its runs, so a test can see both the result and how often the work was done. A display scope
 * lets the same field objects read another row for as long as the scope lives.
 */
#include "platform/db/FDMemTable.h"
#include "platform/db/NumericFields.h"

#include <gtest/gtest.h>

namespace {

// Counts the runs of the calculated-fields handler and what it saw, on a table with one calculated field
// that doubles a stored one.
class CalcRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.OnCalcFields = [this](TDataSet&) {
            ++runs;
            doubled->SetAsInteger(2 * value->AsInteger());
        };
        table.Open();
    }

    void Add(int v) {
        table.Append();
        value->SetAsInteger(v);
        table.Post();
    }

    TFDMemTable table{"memTest"};
    // Members are initialised in this order: the table exists before its fields are added, and the
    // fields are there before SetUp opens it.
    TIntegerField* value = table.AddField<TIntegerField>("value");
    TIntegerField* other = table.AddField<TIntegerField>("other");
    TIntegerField* doubled = table.AddField<TIntegerField>("doubled", TFieldKind::fkCalculated);
    int runs = 0;
};

TEST_F(CalcRunTest, AnAppendedRowHasNullCalculatedValuesUntilItsFirstAssignment) {
    Add(1);
    // Nothing is assigned yet, so doubled is null and not 2 * 0 = 0.
    table.Append();
    EXPECT_TRUE(doubled->IsNull());
    value->SetAsInteger(21);
    EXPECT_EQ(doubled->AsInteger(), 42);
    value->SetAsInteger(4);
    EXPECT_EQ(doubled->AsInteger(), 8) << "every assignment to a stored field counts";
}

TEST_F(CalcRunTest, TheHandlersOwnWritesDoNotSetItOffAgain) {
    Add(1);
    // Drops the runs Add may have caused, so only the move and the two reads count.
    runs = 0;
    table.First();
    EXPECT_EQ(doubled->AsInteger(), 2);
    EXPECT_EQ(doubled->AsInteger(), 2);
    EXPECT_EQ(runs, 1);
}

TEST_F(CalcRunTest, UnassignedFieldsReadAsNullWhileTheRowIsBuilt) {
    table.OnCalcFields = [this](TDataSet&) { doubled->SetAsInteger(value->IsNull() ? -1 : 1); };
    table.Append();
    other->SetAsInteger(1);
    EXPECT_EQ(doubled->AsInteger(), -1);
}

TEST_F(CalcRunTest, MovingToARowWorksItsValuesOut) {
    Add(1);
    Add(2);
    table.First();
    EXPECT_EQ(doubled->AsInteger(), 2);
    table.Next();
    EXPECT_EQ(doubled->AsInteger(), 4);
    table.Next();
    EXPECT_EQ(doubled->AsInteger(), 4) << "Eof keeps the last row";
}

TEST_F(CalcRunTest, RunsAlsoWhileControlsAreDisabled) {
    table.DisableControls();
    Add(3);
    EXPECT_EQ(doubled->AsInteger(), 6);
    table.EnableControls();
}

TEST_F(CalcRunTest, ADisplayedRowIsWorkedOutWithoutMovingTheCurrentOne) {
    Add(1);
    Add(5);
    table.First();
    {
        // Rows count from 1, so this shows the row holding 5.
        TDataSet::TDisplayScope scope(table, 2);
        EXPECT_EQ(value->AsInteger(), 5);
        EXPECT_EQ(doubled->AsInteger(), 10);
    }
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(doubled->AsInteger(), 2);
}

TEST_F(CalcRunTest, ADisplayedRowDoesNotDisturbARowBeingBuilt) {
    Add(1);
    table.Append();
    value->SetAsInteger(7);
    {
        TDataSet::TDisplayScope scope(table, 1);
        EXPECT_EQ(doubled->AsInteger(), 2);
    }
    EXPECT_EQ(value->AsInteger(), 7);
    EXPECT_EQ(doubled->AsInteger(), 14);
    table.Post();
    EXPECT_EQ(table.RecordCount(), 2);
}

} // namespace
