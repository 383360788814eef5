/*
 * Checks an in-memory dataset: moving through rows, searching by key, editing, change notices,
 * handing rows to another table and storing rows in bulk. The first tests start from one open,
 * empty table, fill it by append, assign and post, and read the current row through field pointers
 * kept beside the table. The later ones feed the same rows to two alike tables, one field by field
 * and one through a bulk path, then compare a text dump and the results of key searches. Many
 * tests prepare or run a search before more rows arrive, because the search has to follow posts,
 * deletions, emptying and hand-overs. The random test uses a fixed seed, so a failing step comes
 * back on the next run.
 */
#include "platform/db/FDMemTable.h"
#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "platform/sysutils/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A branch stock table: code and stock.
class MemTableTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, and the member initialisers have added both
    // fields by the time this runs, so each test starts with an open table without rows.
    void SetUp() override { table.Open(); }

    // The posted row stays current afterwards, so a test can read its fields straight after the
    // call.
    void Add(int code, int stock) {
        table.Append();
        codprod->SetAsInteger(code);
        estoque->SetAsInteger(stock);
        table.Post();
    }

    TFDMemTable table{"memCrato"};
    // The field pointers have to stay below the table: members are initialised in declaration
    // order, and these initialisers call into it. The fixture keeps them without deleting them.
    TIntegerField* codprod = table.AddField<TIntegerField>("codprod");
    TIntegerField* estoque = table.AddField<TIntegerField>("estoque");
};

// Stands in for a control attached to a table. It counts data set changes apart from the total, so
// a test can tell one change notice from a change notice accompanied by other events.
class CountingLink : public TDataLink {
public:
    void DataEvent(TDataEvent Event) override {
        if (Event == TDataEvent::deDataSetChange) ++changes;
        ++events;
    }
    int changes = 0;
    int events = 0;
};

TEST_F(MemTableTest, FieldsOfAnEmptyTableReadAsNull) {
    // With no current row a field is null, yet reading it still converts: empty text, or zero as a
    // number. Callers need no check for an empty table before they read.
    EXPECT_TRUE(codprod->IsNull());
    EXPECT_EQ(codprod->AsString(), "");
    EXPECT_EQ(codprod->AsInteger(), 0);
    EXPECT_EQ(estoque->AsFloat(), 0.0);
    table.First();
    EXPECT_TRUE(table.Eof());
    // Row numbers start at 1, so 0 stands for no current row.
    EXPECT_EQ(table.RecNo(), 0);
}

TEST_F(MemTableTest, RowsKeepTheOrderTheyWerePostedIn) {
    Add(30, 1);
    Add(10, 2);
    Add(20, 3);
    std::vector<int> codes;
    // Eof turns true only when Next is called on the last row, not on reaching it, so the body
    // still runs for the third row. After the loop that row is current, which the two checks below
    // rely on.
    for (table.First(); !table.Eof(); table.Next())
        codes.push_back(codprod->AsInteger());
    EXPECT_EQ(codes, (std::vector<int>{30, 10, 20}));
    EXPECT_EQ(table.RecNo(), 3) << "Next on the last row keeps it current";
    EXPECT_EQ(codprod->AsInteger(), 20);
}

TEST_F(MemTableTest, OpenOnAnOpenTableChangesNothingAndEmptyingKeepsItOpen) {
    Add(1, 5);
    Add(2, 6);
    table.First();
    // The table holds two rows and stands on the first. A second Open must keep both the rows and
    // the position.
    table.Open();
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(codprod->AsInteger(), 1);
    table.EmptyDataSet();
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_TRUE(codprod->IsNull());
}

TEST_F(MemTableTest, LocateFindsTheFirstPostedRowWithTheCode) {
    Add(123, 1);
    Add(7, 2);
    Add(123, 3);
    // Row 3 is current and has the code too, but the search takes row 1: it goes by posting order
    // from the top, not from the current row.
    ASSERT_TRUE(table.Locate("codprod", "123"));
    EXPECT_EQ(estoque->AsInteger(), 1);
    EXPECT_EQ(table.RecNo(), 1);
    ASSERT_TRUE(table.Locate("codprod", "7"));
    EXPECT_EQ(table.RecNo(), 2);
}

TEST_F(MemTableTest, LocateMissLeavesTheCurrentRowWhereItWas) {
    Add(1, 11);
    Add(2, 22);
    ASSERT_TRUE(table.Locate("codprod", "2"));
    EXPECT_FALSE(table.Locate("codprod", "999"));
    EXPECT_EQ(estoque->AsInteger(), 22) << "a miss must not move to another row";
}

TEST_F(MemTableTest, LocateOnAnEmptyTableMissesAndFieldsStayNull) {
    EXPECT_FALSE(table.Locate("codprod", "1"));
    EXPECT_TRUE(estoque->IsNull());
}

TEST_F(MemTableTest, LocateFollowsRowsPostedAfterTheFirstSearch) {
    Add(1, 11);
    // This miss has to come before row 2 is posted: it shows that whatever the table prepares in
    // its first search also takes in rows added later.
    EXPECT_FALSE(table.Locate("codprod", "2"));
    Add(2, 22);
    ASSERT_TRUE(table.Locate("codprod", "2"));
    EXPECT_EQ(estoque->AsInteger(), 22);
}

TEST_F(MemTableTest, LocatePreparedOnTheEmptyTableFindsTheRowsPostedSinceAsBefore) {
    table.PrepareLocate("codprod");
    EXPECT_TRUE(table.Eof()) << "preparing moves nowhere";
    Add(123, 1);
    Add(7, 2);
    Add(123, 3);
    // Emptying drops the three rows and whatever was prepared for them. The second batch is
    // numbered from 1 again, so code 7 is expected at row 1 and code 123 at row 2, with stock 5.
    table.EmptyDataSet();
    table.PrepareLocate("codprod");
    Add(7, 4);
    Add(123, 5);
    Add(123, 6);
    ASSERT_TRUE(table.Locate("codprod", "123"));
    EXPECT_EQ(estoque->AsInteger(), 5) << "the first row posted with the code, after the emptying";
    ASSERT_TRUE(table.Locate("codprod", "7"));
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_FALSE(table.Locate("codprod", "999"));
}

TEST_F(MemTableTest, LocatePreparedForManyRowsFindsEveryOneAndNoOther) {
    // The count passed here equals the number of rows posted next. Their codes run from -300000 to
    // 399993 in steps of 7, so the keys have gaps and both signs.
    table.PrepareLocate("codprod", 100000);
    for (int row = 0; row < 100000; ++row)
        Add(row * 7 - 300000, row);
    // Steps of 997 check 101 rows spread over the table, from row 0 to row 99700, instead of
    // searching for all 100000.
    for (int row = 0; row < 100000; row += 997) {
        ASSERT_TRUE(table.Locate("codprod", std::to_string(row * 7 - 300000)));
        EXPECT_EQ(estoque->AsInteger(), row);
    }
    // Code 1 lies in a gap: row 42857 has code -1 and row 42858 has code 6.
    EXPECT_FALSE(table.Locate("codprod", "1"));
}

// The texts are kept in blocks of rows: rows on both sides of a block's edge, null and empty ones among them,
// read back as they were posted.
TEST(MemTableTextTest, TextsReadBackAcrossTheBlocksTheyAreKeptIn) {
    TFDMemTable table("memEstoque");
    auto* descricao = table.AddField<TStringField>("descricao", 80);
    table.Open();
    // Every fifth row gets an empty text, the others one letter repeated up to 79 times, which
    // fits the field's 80. Row 82, for example, gives 82 % 80 = 2 letters and 'A' + 82 % 26 = 'E',
    // so "EE".
    auto textOf = [](int Row) {
        return Row % 5 == 0 ? std::string() : std::string(Row % 80, static_cast<char>('A' + Row % 26));
    };
    // That makes 12295 rows, so the last seven lie past the third multiple of 4096.
    constexpr int Rows = 3 * 4096 + 7;
    for (int row = 0; row < Rows; ++row) {
        table.Append();
        // Every third row is posted with nothing assigned and must read as null, while row 5 is
        // assigned an empty text and must not. An explicit Post keeps such an unassigned row; a
        // move away from it would drop it.
        if (row % 3 != 0) descricao->SetAsString(textOf(row));
        table.Post();
    }
    int row = 0;
    for (table.First(); !table.Eof(); table.Next(), ++row) {
        ASSERT_EQ(descricao->IsNull(), row % 3 == 0) << "row " << row;
        ASSERT_EQ(descricao->AsString(), row % 3 == 0 ? "" : textOf(row)) << "row " << row;
    }
    // The loop checks only the rows it meets, so this count shows that none was lost, the
    // unassigned ones included.
    EXPECT_EQ(row, Rows);
}

TEST_F(MemTableTest, APrefetchedLocateChangesNothingAndRaisesNothing) {
    // The first prefetch runs on an empty table with no search prepared, and must pass without
    // effect.
    table.PrefetchLocate("codprod", "5");
    Add(5, 1);
    Add(6, 2);
    table.PrefetchLocate("codprod", "6");
    ASSERT_TRUE(table.Locate("codprod", "5"));
    // The keys are a present code, a missing one and two that are no whole number. Locate raises
    // for the last two, but a prefetch must stay silent and leave row 1 current.
    for (const char* key : {"6", "7", "no number", ""})
        table.PrefetchLocate("codprod", key);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(estoque->AsInteger(), 1);
    ASSERT_TRUE(table.Locate("codprod", "6"));
    EXPECT_EQ(estoque->AsInteger(), 2);
}

TEST_F(MemTableTest, LocateAfterDeleteFindsTheNextRowWithTheCode) {
    Add(5, 1);
    Add(6, 2);
    Add(5, 3);
    ASSERT_TRUE(table.Locate("codprod", "5"));
    // The rows are 5, 6, 5. Deleting the first leaves 6, 5, so the other 5 moves up from row 3 to
    // row 2. The second deletion leaves only 6, now at row 1, so the search has to follow the
    // shifted positions.
    table.Delete();
    ASSERT_TRUE(table.Locate("codprod", "5"));
    EXPECT_EQ(estoque->AsInteger(), 3);
    EXPECT_EQ(table.RecNo(), 2);
    table.Delete();
    EXPECT_FALSE(table.Locate("codprod", "5"));
    ASSERT_TRUE(table.Locate("codprod", "6"));
    EXPECT_EQ(table.RecNo(), 1);
}

TEST_F(MemTableTest, LocateAfterEmptyingFindsNothingOld) {
    Add(5, 1);
    ASSERT_TRUE(table.Locate("codprod", "5"));
    table.EmptyDataSet();
    EXPECT_FALSE(table.Locate("codprod", "5"));
    // The new row has the same code and the same position as the one removed; only its stock of 9
    // tells them apart.
    Add(5, 9);
    ASSERT_TRUE(table.Locate("codprod", "5"));
    EXPECT_EQ(estoque->AsInteger(), 9);
}

TEST_F(MemTableTest, LocateWithAKeyThatIsNoNumberRaises) {
    Add(1, 1);
    // A key that cannot be a whole number is an error, not a miss. Code 1 is present, so cutting
    // "1.5" down to 1 would find a row instead of raising.
    for (const std::string key : {"", "abc", "1.5"}) {
        try {
            table.Locate("codprod", key);
            ADD_FAILURE() << "no error for key '" << key << "'";
        } catch (const EDatabaseError& e) {
            EXPECT_STREQ(e.what(), "Invalid value for field 'codprod'");
        }
    }
}

TEST_F(MemTableTest, DeleteMakesTheNextRowCurrentOrThePreviousAfterTheLast) {
    Add(1, 1);
    Add(2, 2);
    Add(3, 3);
    // From rows 1, 2, 3 the first deletion removes 2 and makes 3 current. Deleting 3, the last,
    // falls back to 1. Deleting that leaves no current row, so a fourth deletion raises.
    table.SetRecNo(2);
    table.Delete();
    EXPECT_EQ(codprod->AsInteger(), 3);
    table.Delete();
    EXPECT_EQ(codprod->AsInteger(), 1);
    table.Delete();
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_TRUE(codprod->IsNull());
    EXPECT_THROW(table.Delete(), EDatabaseError);
}

TEST_F(MemTableTest, APendingRowWithValuesIsPostedByTheNextMove) {
    Add(1, 1);
    table.Append();
    codprod->SetAsInteger(2);
    // Moving away posts the pending row because a value was assigned to it, which gives two rows
    // and returns the table to browsing.
    table.First();
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(MemTableTest, APendingRowWithNothingAssignedIsDropped) {
    Add(1, 1);
    table.Append();
    table.EmptyDataSet();
    EXPECT_EQ(table.RecordCount(), 0);
    Add(1, 1);
    table.Append();
    // The search first settles the pending row. Nothing was assigned to it, so it is dropped
    // rather than posted, and after the miss the row with code 1 is current again.
    EXPECT_FALSE(table.Locate("codprod", "2"));
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(codprod->AsInteger(), 1);
}

TEST(ClosedMemTable, RowOperationsNameTheTable) {
    // This table is never opened, which is why the test does not use the fixture, whose set-up
    // opens its table. The error text starts with the name given here.
    TFDMemTable table("memSaoPedro");
    table.AddField<TIntegerField>("codprod");
    try {
        table.Append();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "memSaoPedro: Cannot perform this operation on a closed dataset");
    }
    EXPECT_THROW(table.First(), EDatabaseError);
    EXPECT_THROW(table.EmptyDataSet(), EDatabaseError);
}

TEST_F(MemTableTest, WritingOutsideInsertStateRaises) {
    Add(1, 1);
    // Post has returned the table to browsing, so a field can be written again only after another
    // Append. The refused write must leave the stored 1 untouched.
    EXPECT_THROW(codprod->SetAsInteger(5), EDatabaseError);
    EXPECT_EQ(codprod->AsInteger(), 1);
}

TEST_F(MemTableTest, DisabledControlsHearNothingAndAreToldOnceWhenEnabled) {
    CountingLink link;
    table.AddDataLink(link);
    // Disabling nests: two calls need two matching enables. The first enable still leaves one
    // pending, so nothing is sent; the second reaches zero and sends a single change notice for
    // the post and the move together.
    table.DisableControls();
    table.DisableControls();
    Add(1, 1);
    table.First();
    table.EnableControls();
    EXPECT_EQ(link.events, 0);
    table.EnableControls();
    EXPECT_EQ(link.changes, 1);
    EXPECT_EQ(link.events, 1);
    table.EnableControls();
    EXPECT_EQ(link.events, 1) << "enabling at zero does nothing";
    // The link is a local of this test while the table belongs to the fixture and lives longer, so
    // it is detached before it goes.
    table.RemoveDataLink(link);
}

// A table filled elsewhere (another thread) is handed over whole: its rows, its Locate index and nothing of the
// rows the receiving table held before.
TEST_F(MemTableTest, TakenRowsKeepTheirOrderAndTheirIndexAndLeaveTheGiverEmpty) {
    // This row gives the receiving table something to lose, so that the hand-over is seen to
    // replace rows and not append to them.
    Add(99, 1);
    TFDMemTable made{"made"};
    TIntegerField* madeCode = made.AddField<TIntegerField>("codprod");
    TIntegerField* madeStock = made.AddField<TIntegerField>("estoque");
    made.Open();
    // The index is prepared on the giver only. The searches on the receiving table below have to
    // work after the hand-over without a preparation of its own.
    made.PrepareLocate("codprod", 3);
    for (const auto& [code, stock] : {std::pair{7, 70}, std::pair{5, 50}, std::pair{7, 71}}) {
        made.Append();
        madeCode->SetAsInteger(code);
        madeStock->SetAsInteger(stock);
        made.Post();
    }
    // Attached after the receiving table got its first row, so the only change it can count is the
    // hand-over's.
    CountingLink link;
    table.AddDataLink(link);
    table.TakeRows(made);
    table.RemoveDataLink(link);

    EXPECT_EQ(link.changes, 1);
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(codprod->AsInteger(), 7);
    EXPECT_FALSE(table.Locate("codprod", "99")) << "the rows held before are gone";
    // The key is given as a number here and as text elsewhere; both forms search the same field.
    ASSERT_TRUE(table.Locate("codprod", 7));
    EXPECT_EQ(estoque->AsInteger(), 70) << "the first row of a code is still found first";
    ASSERT_TRUE(table.Locate("codprod", "5"));
    EXPECT_EQ(table.RecNo(), 2);
    Add(5, 51);
    ASSERT_TRUE(table.Locate("codprod", 5));
    EXPECT_EQ(estoque->AsInteger(), 50) << "a row posted after the hand-over joins the index";

    EXPECT_EQ(made.RecordCount(), 0);
    // The giver must have given up its index along with its rows, or it would still find code 7 in
    // a table without rows.
    EXPECT_FALSE(made.Locate("codprod", 7));
    made.Append();
    madeCode->SetAsInteger(1);
    made.Post();
    EXPECT_EQ(made.RecordCount(), 1) << "the giver stays open and usable";
}

TEST_F(MemTableTest, RowsAreTakenOnlyFromAnAlikeTableAtRest) {
    TFDMemTable other{"other"};
    other.AddField<TIntegerField>("codprod");
    // The name matches the receiving table's field but the type does not, so equal names are not
    // enough for a hand-over.
    other.AddField<TStringField>("estoque", 5);
    other.Open();
    EXPECT_THROW(table.TakeRows(other), EDatabaseError) << "another kind of field";
    TFDMemTable alike{"alike"};
    alike.AddField<TIntegerField>("codprod");
    alike.AddField<TIntegerField>("estoque");
    EXPECT_THROW(table.TakeRows(alike), EDatabaseError) << "a closed table";
    // Once open, this table would be accepted, so the row pending in the receiving table is the
    // only reason left for the refusal below.
    alike.Open();
    table.Append();
    EXPECT_THROW(table.TakeRows(alike), EDatabaseError) << "a pending row";
}

TEST_F(MemTableTest, ANumberRewrittenInPlaceReadsAsIfPostedAndKeepsTheOthers) {
    TFDMemTable rows{"memEstoque"};
    TIntegerField* code = rows.AddField<TIntegerField>("codprod");
    TFloatField* quantity = rows.AddField<TFloatField>("qt2");
    TIntegerField* whole = rows.AddField<TIntegerField>("qt4");
    TStringField* text = rows.AddField<TStringField>("descricao", 10);
    rows.Open();
    for (int i = 1; i <= 2; ++i) {
        rows.Append();
        code->SetAsInteger(i);
        text->SetAsString("P" + std::to_string(i));
        rows.Post();
    }
    // One value serves a float field and a whole-number field, and each takes its own member, so
    // both are filled.
    TFieldData value;
    value.Integer = -3;
    value.Float = -3;
    // The index counts rows from 0, while RecNo counts from 1: index 1 is the second row, the one
    // with code 2.
    rows.SetNumber(1, *quantity, value);
    rows.SetNumber(1, *whole, value);
    rows.First();
    EXPECT_TRUE(quantity->IsNull()) << "the other row is left as it was";
    rows.Next();
    EXPECT_EQ(quantity->AsString(), "-3");
    EXPECT_EQ(whole->AsInteger(), -3);
    EXPECT_EQ(text->AsString(), "P2");
    EXPECT_THROW(rows.SetNumber(0, *text, value), EDatabaseError) << "a text keeps its length";
    rows.PrepareLocate("codprod");
    EXPECT_THROW(rows.SetNumber(0, *code, value), EDatabaseError) << "a key the index holds";
}

// Numbers written row after row through a writer, over more than a block of rows, read as the same numbers rewritten
// in place one by one; a text, the index's key, a table with a view or a row past the last is refused.
TEST_F(MemTableTest, NumbersWrittenRowAfterRowReadAsRewrittenOneByOne) {
    constexpr int Rows = 9000;
    TFDMemTable written{"memWritten"};
    TFDMemTable rewritten{"memRewritten"};
    for (TFDMemTable* table : {&written, &rewritten}) {
        table->AddField<TIntegerField>("codprod");
        table->AddField<TFloatField>("qt2");
        table->AddField<TIntegerField>("qt4");
        table->AddField<TStringField>("descricao", 10);
        table->Open();
        for (int row = 0; row < Rows; ++row) {
            table->Append();
            table->FieldByName("codprod")->SetAsInteger(row);
            table->Post();
        }
    }
    std::vector<TField*> fields = {written.FieldByName("qt2"), written.FieldByName("qt4")};
    // The writer knows its fields by their place in this list: 0 is qt2 and 1 is qt4.
    TFDMemTable::TRowWriter writer(written, fields);
    // Only every third row is written, with alternating sign, and one written row in three goes to
    // qt4. Row 3 puts -3 into qt2, row 6 puts 6 into qt2 and row 9 puts -9 into qt4. The rows
    // between keep their nulls.
    for (int row = 0; row < Rows; row += 3) {
        const int32_t stock = row % 2 == 0 ? row : -row;
        const size_t field = static_cast<size_t>(row / 3 % 3 == 0 ? 1 : 0);
        writer.SetWhole(row, field, stock);
        rewritten.SetNumber(row, *rewritten.FieldByName(field == 0 ? "qt2" : "qt4"),
                            TFieldData{stock, static_cast<double>(stock), {}});
    }
    // A stored number as its field reads it, nothing for null.
    const auto number = [](const TFDMemTable& Table, const char* Name, int Row) -> std::optional<double> {
        const TField& field = *Table.FieldByName(Name);
        TFieldData data;
        // StoredValue returns false for a null, which becomes an empty optional, so a null never
        // compares equal to a stored 0.
        if (!Table.StoredValue(Row, field, data)) return std::nullopt;
        return field.DataType() == TFieldType::ftFloat ? data.Float : static_cast<double>(data.Integer);
    };
    // All rows are compared, not only the written ones, so a write that landed in a neighbouring
    // row or field would show.
    for (int row = 0; row < Rows; ++row)
        for (const char* name : {"qt2", "qt4"})
            ASSERT_EQ(number(written, name, row), number(rewritten, name, row)) << row << name;
    std::vector<TField*> text = {written.FieldByName("descricao")};
    EXPECT_THROW(TFDMemTable::TRowWriter(written, text), EDatabaseError) << "a text keeps its length";
    written.PrepareLocate("codprod");
    std::vector<TField*> key = {written.FieldByName("codprod")};
    EXPECT_THROW(TFDMemTable::TRowWriter(written, key), EDatabaseError) << "a key the index holds";
    // Row indexes run from 0 to 8999, so 9000 is the first one outside.
    EXPECT_THROW(writer.SetWhole(Rows, 0, 1), EDatabaseError) << "past the last row";
    // The view is set after the writer was made, so the refusal has to come from the write itself
    // and not only from the constructor.
    written.SetView({0, 1});
    EXPECT_THROW(writer.SetWhole(0, 0, 1), EDatabaseError) << "a table with a view";
}

} // namespace

namespace {

// Locate through the index must give exactly what a scan from the first row gives, whatever mix of posts,
// deletes and duplicate codes came before.
TEST_F(MemTableTest, LocateAgreesWithAScanAfterManyPostsAndDeletes) {
    // The fixed seed makes each run repeat the same posts and deletions, so the step number in a
    // failure message is enough to find it again.
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> model; // the rows present: code, stock
    for (int step = 0; step < 20000; ++step) {
        // Codes run from -50 to 249. The cast comes before the subtraction because the generator's
        // numbers are unsigned and could not go below zero. With 20000 steps over 300 codes,
        // duplicates are common.
        const int code = static_cast<int>(random() % 300) - 50;
        // About two steps in three post a row, so the table grows while rows keep being deleted
        // from its middle. An empty model forces a post, since there is nothing to delete.
        if (random() % 3 != 0 || model.empty()) {
            Add(code, step);
            model.emplace_back(code, step);
            continue;
        }
        // The model counts from 0 and the table from 1, hence the + 1 here and in the RecNo check
        // below.
        const int position = static_cast<int>(random() % model.size());
        table.SetRecNo(position + 1);
        table.Delete();
        model.erase(model.begin() + position);
        // The code searched for is the one drawn in this step, not the deleted row's, so both hits
        // and misses occur. The scan from the front gives the first row with it, which Locate has
        // to match.
        const auto expected = std::find_if(model.begin(), model.end(), [&](auto& row) { return row.first == code; });
        ASSERT_EQ(table.Locate("codprod", std::to_string(code)), expected != model.end()) << "step " << step;
        if (expected == model.end()) continue;
        ASSERT_EQ(estoque->AsInteger(), expected->second) << "step " << step;
        ASSERT_EQ(table.RecNo(), expected - model.begin() + 1) << "step " << step;
    }
}

} // namespace

namespace {

// Two alike tables with a whole-number, a float and a text field, the kinds a memory table stores, and a calculated
// one; texts in the code page, as the tables hold them.
class StoredRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both indexes are prepared while the tables are empty, so each way of adding rows has to
        // enter its keys itself. A bulk path that left them out would fail in the searches.
        posted.Open();
        stored.Open();
        posted.PrepareLocate("codprod");
        stored.PrepareLocate("codprod");
    }
    // An empty member stands for a null field, which differs from a zero or an empty text.
    struct TRow {
        std::optional<int32_t> code;
        std::optional<double> price;
        std::optional<std::string> name;
    };
    static void Post(TFDMemTable& Table, const TRow& Row) {
        Table.Append();
        if (Row.code) Table.FieldByName("codprod")->SetAsInteger(*Row.code);
        if (Row.price) Table.FieldByName("preco")->SetAsFloat(*Row.price);
        if (Row.name) Table.FieldByName("descricao")->SetAsString(*Row.name);
        Table.Post();
    }
    // Builds the row as one value per stored field plus a bit mask of the nulls. The mask starts
    // with all bits set, 7 for three stored fields, and each field that is given clears the bit of
    // its column. The shift needs fewer than 32 stored fields.
    static void Store(TFDMemTable& Table, const TRow& Row) {
        std::vector<TFieldData> values(Table.StoredCount());
        uint32_t nulls = (1u << Table.StoredCount()) - 1;
        const auto set = [&](const char* Name, auto&& Fill) {
            // The column is asked of the table rather than assumed from the order in which the
            // fields were added.
            const size_t column = Table.StoredColumn(*Table.FieldByName(Name));
            Fill(values[column]);
            nulls &= ~(1u << column);
        };
        if (Row.code) set("codprod", [&](TFieldData& Data) { Data.Integer = *Row.code; });
        if (Row.price) set("preco", [&](TFieldData& Data) { Data.Float = *Row.price; });
        if (Row.name) set("descricao", [&](TFieldData& Data) { Data.Text = *Row.name; });
        Table.AppendStored(values, nulls);
    }
    // Writes the row count, the current row and each field's text into one string, so two tables
    // compare in a single check. A null appears as the word null and an empty text as a bare
    // space, which keeps them apart.
    static std::string Dump(TFDMemTable& Table) {
        std::string text = std::to_string(Table.RecordCount()) + " rows, current " + std::to_string(Table.RecNo());
        for (int recNo = 1; recNo <= Table.RecordCount(); ++recNo) {
            // Within the scope the fields read as row recNo, and the table's own current row is
            // back once it ends, so dumping does not disturb a test.
            const TDataSet::TDisplayScope scope(Table, recNo);
            for (const char* name : {"codprod", "preco", "descricao"}) {
                const TField* field = Table.FieldByName(name);
                text += field->IsNull() ? " null" : " " + field->AsString();
            }
        }
        return text;
    }
    static void AddFields(TFDMemTable& Table) {
        Table.AddField<TIntegerField>("codprod");
        Table.AddField<TFloatField>("preco");
        Table.AddField<TStringField>("descricao", 20);
        // A calculated field has no stored column, so the bulk calls leave it out and asking for
        // its column raises.
        Table.AddField<TIntegerField>("dobro", TFieldKind::fkCalculated);
    }

    StoredRowTest() {
        AddFields(posted);
        AddFields(stored);
    }

    TFDMemTable posted{"memPosted"};
    TFDMemTable stored{"memStored"};
};

// Rows stored whole read back, and are found, as the same rows appended and posted field by field: nulls, a code
// twice (the first row wins), the ends of the codes, an empty text and no row at all.
TEST_F(StoredRowTest, ARowStoredWholeIsTheRowPostedFieldByField) {
    const std::vector<TRow> rows = {{7, 1.25, "ARROZ"},
                                    {std::nullopt, std::nullopt, std::nullopt},
                                    {7, -0.5, ""},
                                    {std::numeric_limits<int32_t>::min(), 1e300, "FEIJAO"},
                                    {std::numeric_limits<int32_t>::max(), std::nullopt, "CAFE"}};
    EXPECT_EQ(Dump(stored), Dump(posted));
    for (const auto& row : rows) {
        Post(posted, row);
        Store(stored, row);
        // Comparing after each row, not once at the end, points to the row that made the tables
        // differ.
        EXPECT_EQ(Dump(stored), Dump(posted));
    }
    // Code 8 is absent, and 0 is what a null code reads as, so it shows whether both tables treat
    // the row without a code alike. The row number is compared after misses too.
    for (const int32_t code : {7, 8, 0, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        EXPECT_EQ(stored.Locate("codprod", code), posted.Locate("codprod", code)) << code;
        EXPECT_EQ(stored.RecNo(), posted.RecNo()) << code;
    }
}

// Rows stored a block at a time, each stored field's values of every row one after another's, read back and are found
// as the same rows posted one by one, in a table with a view and a row deleted too; an empty block changes nothing.
TEST_F(StoredRowTest, RowsStoredInABlockAreTheRowsPostedFieldByField) {
    const std::vector<TRow> first = {{3, 0.5, "SAL"}, {9, std::nullopt, "FUBA"}};
    const std::vector<TRow> block = {{7, 1.25, "ARROZ"},
                                     {std::nullopt, std::nullopt, std::nullopt},
                                     {7, -0.5, ""},
                                     {std::numeric_limits<int32_t>::min(), 1e300, "FEIJAO"},
                                     {std::numeric_limits<int32_t>::max(), std::nullopt, "CAFE"}};
    for (auto* table : {&posted, &stored}) {
        // Both tables are brought to the same state through the ordinary path: codes 3 and 9 are
        // posted, 3 is deleted, and the view shows the one row left, at index 0. Only the block
        // after that takes different ways.
        for (const auto& row : first)
            Post(*table, row);
        table->First();
        table->Delete();
        table->SetView({0});
    }
    const size_t width = stored.StoredCount();
    std::vector<TFieldData> values(width * block.size());
    std::vector<uint32_t> nulls(block.size(), (1u << width) - 1);
    for (size_t at = 0; at < block.size(); ++at) {
        const auto set = [&](const char* Name, auto&& Fill) {
            const size_t column = stored.StoredColumn(*stored.FieldByName(Name));
            // Values lie field after field, not row after row. With five rows, the value of column
            // 1 for the row at 2 is at 1 * 5 + 2 = 7. The null masks stay one per row.
            Fill(values[column * block.size() + at]);
            nulls[at] &= ~(1u << column);
        };
        if (block[at].code) set("codprod", [&](TFieldData& Data) { Data.Integer = *block[at].code; });
        if (block[at].price) set("preco", [&](TFieldData& Data) { Data.Float = *block[at].price; });
        if (block[at].name) set("descricao", [&](TFieldData& Data) { Data.Text = *block[at].name; });
        Post(posted, block[at]);
    }
    stored.AppendStored(std::span<const TFieldData>(), std::span<const uint32_t>());
    stored.AppendStored(values, nulls);
    EXPECT_EQ(Dump(stored), Dump(posted));
    for (const int32_t code : {7, 8, 3, 9, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        EXPECT_EQ(stored.Locate("codprod", code), posted.Locate("codprod", code)) << code;
        EXPECT_EQ(stored.RecNo(), posted.RecNo()) << code;
    }
    // Two null masks announce two rows, which need two values for each stored field, but only one
    // row's worth is passed.
    EXPECT_THROW(stored.AppendStored(std::span(values).first(width), std::span(nulls).first(2)), EDatabaseError);
}

// Texts that lie one after another in one buffer, as a result keeps a column's, with nulls, empty texts and a text
// from elsewhere among them, stored in blocks over more than one block of texts, read back each as it was.
TEST_F(StoredRowTest, TextsLyingTogetherAreStoredEachAsItWas) {
    constexpr size_t Rows = 5000;
    // Blocks of 700 do not divide 5000 evenly: seven full ones store 4900 rows and an eighth the
    // last 100. One of them therefore crosses row 4096.
    constexpr size_t BlockRows = 700;
    std::vector<std::optional<std::string>> texts;
    for (size_t row = 0; row < Rows; ++row)
        texts.push_back(row % 7 == 3 ? std::nullopt
                                     : std::optional<std::string>(row % 11 == 5 ? "" : "P" + std::to_string(row)));
    std::string together;
    std::vector<size_t> offsets;
    for (const auto& text : texts) {
        // Offsets are kept rather than views because the buffer may move as it grows; views are
        // taken only once it is complete. Nulls and empty texts add nothing, so the text after
        // them has the same offset.
        offsets.push_back(together.size());
        together += text.value_or("");
    }
    const std::string elsewhere = "OUTRO";
    std::vector<std::optional<std::string>> expected = texts;
    const size_t width = stored.StoredCount();
    const size_t column = stored.StoredColumn(*stored.FieldByName("descricao"));
    for (size_t first = 0; first < Rows; first += BlockRows) {
        const size_t count = std::min(BlockRows, Rows - first);
        std::vector<TFieldData> values(width * count);
        // Only the text's bit is cleared further down, so the code and the price stay null in each
        // row and their values are not filled in.
        std::vector<uint32_t> nulls(count, (1u << width) - 1);
        for (size_t row = 0; row < count; ++row) {
            const size_t at = first + row;
            if (!texts[at]) continue;
            // Now and then a text comes from elsewhere, and breaks the run.
            const bool apart = at % 100 == 50 && !texts[at]->empty();
            // Row 50 would be "P50" but takes "OUTRO" from the other buffer, so its neighbours no
            // longer lie directly beside it. The offsets still count "P50", and row 51 goes on at
            // its own place.
            values[column * count + row].Text =
                apart ? std::string_view(elsewhere) : std::string_view(together).substr(offsets[at], texts[at]->size());
            if (apart) expected[at] = elsewhere;
            nulls[row] &= ~(1u << column);
        }
        stored.AppendStored(values, nulls);
    }
    ASSERT_EQ(stored.RecordCount(), static_cast<int>(Rows));
    const TField* descricao = stored.FieldByName("descricao");
    for (size_t row = 0; row < Rows; ++row) {
        const TDataSet::TDisplayScope scope(stored, static_cast<int>(row) + 1);
        // A null also reads as empty text, so this check alone cannot tell the two apart; the null
        // check below does that for the rows left out.
        EXPECT_EQ(descricao->AsString(), expected[row].value_or("")) << row;
        if (!expected[row]) {
            EXPECT_TRUE(descricao->IsNull()) << row;
        }
    }
}

// A stored field's values read a block at a time without moving are the values the cursor reads; a block past the
// last row or a calculated field is refused.
TEST_F(StoredRowTest, StoredValuesReadWithoutTheCursorAreTheFieldsValues) {
    for (const auto& row :
         std::vector<TRow>{{7, 1.25, "ARROZ"}, {std::nullopt, std::nullopt, std::nullopt}, {3, 2, ""}})
        Post(posted, row);
    // The cursor is put on the middle row so that a read which moved it would show in the RecNo
    // check at the end.
    posted.SetRecNo(2);
    // The number of rows read is the size of this buffer, not a separate argument.
    std::vector<TStoredValue> values(3);
    for (const char* name : {"codprod", "preco", "descricao"}) {
        const TField& field = *posted.FieldByName(name);
        posted.StoredValues(0, field, values);
        for (int index = 0; index < 3; ++index) {
            const TDataSet::TDisplayScope scope(posted, index + 1);
            const TStoredValue& value = values[static_cast<size_t>(index)];
            EXPECT_EQ(value.Present, !field.IsNull()) << name << index;
            // For a null only the flag is compared; its data is left unchecked.
            if (field.IsNull()) continue;
            switch (field.DataType()) {
            case TFieldType::ftString:
                EXPECT_EQ(value.Data.Text, field.AsString()) << name << index;
                break;
            case TFieldType::ftFloat:
                EXPECT_EQ(value.Data.Float, field.AsFloat()) << name << index;
                break;
            default:
                EXPECT_EQ(value.Data.Integer, field.AsInteger()) << name << index;
            }
        }
    }
    EXPECT_EQ(posted.RecNo(), 2);
    // Starting at index 1, three values would reach index 3, but the last row is at index 2.
    EXPECT_THROW(posted.StoredValues(1, *posted.FieldByName("codprod"), values), EDatabaseError);
    EXPECT_THROW(posted.StoredValues(-1, *posted.FieldByName("codprod"), std::span(values).first(1)), EDatabaseError);
    EXPECT_THROW(posted.StoredValues(0, *posted.FieldByName("dobro"), values), EDatabaseError);
    // The field has the right name but belongs to the other table, so names do not decide what is
    // accepted.
    EXPECT_THROW(posted.StoredValues(0, *stored.FieldByName("codprod"), values), EDatabaseError);
}

TEST_F(StoredRowTest, AStoredRowNeedsAValuePerStoredField) {
    // Two values are one short of the three stored fields; the calculated field does not count.
    const std::vector<TFieldData> values(2);
    EXPECT_THROW(stored.AppendStored(values, 0), EDatabaseError);
    EXPECT_THROW(stored.StoredColumn(*stored.FieldByName("dobro")), EDatabaseError);
    EXPECT_THROW(stored.StoredColumn(*posted.FieldByName("codprod")), EDatabaseError);
}

// A lookup by field finds the row Locate makes current, as its index among the rows shown, without moving; the
// value read there is the field's at that row.
TEST_F(MemTableTest, ALookupByFieldFindsWhatLocateFindsWithoutMoving) {
    for (const auto& [code, stock] : std::vector<std::pair<int, int>>{{5, 50}, {3, 30}, {5, 51}, {9, 90}, {3, 31}})
        Add(code, stock);
    table.First();
    table.Delete(); // the first 5 goes: the second one is found now
    // After the deletion the rows are 3, 5, 9, 3, and the view shows the last of them first: 3, 3,
    // 5, 9. Code 5 is thus stored at index 1 but expected at index 2 among the rows shown, and
    // code 9 at index 3.
    table.SetView({3, 0, 1, 2});
    table.SetRecNo(2);
    for (const int32_t code : {5, 3, 9, 4}) {
        // Called before Locate, which moves the cursor, so that the check of RecNo tests this
        // lookup alone. It returns an index from 0, or -1 for a miss such as code 4.
        const int found = table.LocateIndex(*codprod, code);
        EXPECT_EQ(table.RecNo(), 2) << "a lookup by field leaves the current row";
        if (!table.Locate("codprod", code)) {
            EXPECT_EQ(found, -1) << code;
            continue;
        }
        EXPECT_EQ(found, table.RecNo() - 1) << code;
        TFieldData stock;
        ASSERT_TRUE(table.StoredValue(found, *estoque, stock)) << code;
        EXPECT_EQ(stock.Integer, estoque->AsInteger()) << code;
        // Locate has moved the cursor, so it goes back to row 2 for the next code. After a miss it
        // has not moved, and the loop can skip this.
        table.SetRecNo(2);
    }
    TFieldData data;
    // The record count is one more than the last valid index.
    EXPECT_THROW(table.StoredValue(table.RecordCount(), *estoque, data), EDatabaseError);
    TFDMemTable other{"memOther"};
    TIntegerField* foreign = other.AddField<TIntegerField>("codprod");
    EXPECT_THROW(table.LocateIndex(*foreign, 5), EDatabaseError);
}

} // namespace
