/*
 * Checks what a grid model hands to its view: row count, texts, colours, alignment, titles and
 * flags, taken from an in-memory stock table. Each test fills or opens the table first and then
 * calls Reload, because the model takes up changes only there. The Brazilian settings fix the
 * separators in the expected texts.
 */
#include "platform/vcl/DBGridModel.h"

#include "ModelTesterScope.h"
#include "StockGridData.h"
#include "common/SettingsScope.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Used as column indexes, so the order must be that of StockColumns().
enum StockColumn { Code, Description, Unit, Cost, Price, Stock, Central, Crato, Juazeiro, SaoPedro, Sale, CostValue };

class DBGridModelTest : public ::testing::Test {
protected:
    void SetUp() override { model.SetColumns(StockColumns()); }

    QString Text(int Row, int Column) const { return model.index(Row, Column).data().toString(); }
    // Reads row 0, so it needs a model that shows at least one row.
    QVariant Background(int Column) const { return model.index(0, Column).data(Qt::BackgroundRole); }
    int Alignment(int Column) const { return model.index(0, Column).data(Qt::TextAlignmentRole).toInt(); }

    TSettingsScope settings{Brazilian};
    TStockData data;
    TDBGridModel model;
    // Takes the address of model and therefore has to be declared after it.
    TModelTesterScope tester{&model};
};

TEST_F(DBGridModelTest, AClosedTableShowsOneEmptyRowInTheColumnColours) {
    model.Reload(&data.memEstoque);
    EXPECT_TRUE(model.ShowsEmptyRow());
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 12);
    for (int column = 0; column < 12; ++column)
        EXPECT_EQ(Text(0, column), "") << column;
    EXPECT_EQ(Background(Stock), QColor(255, 255, 0));
    EXPECT_EQ(Background(Sale), QColor(192, 220, 192));
    EXPECT_EQ(Background(CostValue), QColor(240, 202, 166));
    // An invalid value leaves the choice of colour to the view.
    EXPECT_FALSE(Background(Code).isValid()) << "the grid's own colour";
    EXPECT_FALSE(Background(Description).isValid());
}

TEST_F(DBGridModelTest, NoDataSetShowsTheEmptyRowToo) {
    model.Reload(nullptr);
    EXPECT_TRUE(model.ShowsEmptyRow());
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(Text(0, Code), "");
}

TEST_F(DBGridModelTest, AnOpenEmptyTableShowsNoRows) {
    data.memEstoque.Open();
    model.Reload(&data.memEstoque);
    // Unlike a closed table, an open one without records gives 0 rows, not a blank one.
    EXPECT_FALSE(model.ShowsEmptyRow());
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DBGridModelTest, CellsShowTheDisplayTextOfEachField) {
    data.memEstoque.Open();
    data.Add({123, "CANETA AZUL", "UN", 1234.5, 0.125, 2.5, 3.5, 7, -1});
    data.Add({7, "LAPIS", "CX", 10, 1234567.891, 1, 0, 0, 0});
    model.Reload(&data.memEstoque);
    ASSERT_EQ(model.rowCount(), 2);

    // 2.5 displays as 03 but counts as 2 in the total: display rounds half away from zero, the total to even.
    const QStringList first = {"123", "CANETA AZUL", "UN", "1.234,50", "0,13", "12",
                               "03",  "04",          "07", "-01",      "1,50", "14.814,00"};
    // The stock is 2 + 4 + 7 - 1 = 12. Sale is 0.125 * 12 = 1.5 and CostValue 1234.5 * 12 = 14814,
    // both from unrounded prices: the displayed 0,13 would give 1.56.
    for (int column = 0; column < 12; ++column)
        EXPECT_EQ(Text(0, column), first[column]) << column;
    EXPECT_EQ(Text(1, Code), "7");
    EXPECT_EQ(Text(1, Stock), "1");
    EXPECT_EQ(Text(1, Sale), "1.234.567,89");
}

TEST_F(DBGridModelTest, NumbersAreRightAlignedAndTextsLeftAligned) {
    data.memEstoque.Open();
    data.AddNumbered(1);
    model.Reload(&data.memEstoque);
    for (int column : {Code, Cost, Price, Stock, Central, Crato, Juazeiro, SaoPedro, Sale, CostValue})
        EXPECT_EQ(Alignment(column), int(Qt::AlignRight | Qt::AlignVCenter)) << column;
    for (int column : {Description, Unit})
        EXPECT_EQ(Alignment(column), int(Qt::AlignLeft | Qt::AlignVCenter)) << column;
}

TEST_F(DBGridModelTest, ReadingARowLeavesTheCurrentRowAlone) {
    data.memEstoque.Open();
    data.AddNumbered(3);
    // RecNo counts from 1 and model rows from 0, so the current record is model row 1, and the
    // rows read below lie on either side of it.
    data.memEstoque.SetRecNo(2);
    model.Reload(&data.memEstoque);
    EXPECT_EQ(Text(0, Code), "1");
    EXPECT_EQ(Text(2, Code), "3");
    EXPECT_EQ(data.memEstoque.RecNo(), 2);
    EXPECT_EQ(data.tables.memEstoquecodprod->AsInteger(), 2);
    // A second field is checked too, so that the whole record, not just its number, is seen to be
    // back in place.
    EXPECT_EQ(data.tables.memEstoqueqt->AsInteger(), 4);
}

TEST_F(DBGridModelTest, TitlesAreTheColumnTitles) {
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "CÓDIGO");
    EXPECT_EQ(model.headerData(11, Qt::Horizontal).toString(), "TOT.PREÇO CUSTO");
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid()) << "the indicator column has no text";
}

TEST_F(DBGridModelTest, CellsCannotBeEdited) {
    model.Reload(&data.memEstoque);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(DBGridModelTest, KeepsTheRowCountItAnnouncedUntilReloaded) {
    data.memEstoque.Open();
    data.AddNumbered(2);
    model.Reload(&data.memEstoque);
    // Created after the first Reload, so it counts only later resets.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    data.AddNumbered(3);
    // A view relies on the row count it was told until the model signals a change, so the three
    // new records stay out until Reload, which gives 2 + 3 = 5 with a single reset.
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(resets.count(), 0);
    model.Reload(&data.memEstoque);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(resets.count(), 1);
}

} // namespace
