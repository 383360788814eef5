/*
 * Exercises a query against a real MySQL table: opening, moving through the rows, refreshing,
 * reading in advance with a preparation step, and failing. The fixture creates and fills a product
 * table and binds the query without opening it, so each test decides when the first statement
 * runs. Tests change the table through the store helper, behind the query's back, and then check
 * what the query still holds or newly reads. Most expectations rest on the order by description,
 * in which the three visible products come as codes 1, 3, 2.
 */
#include "UniStoreTest.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/uni/UniErrors.h"
#include "stores/StoreStatements.h"

#include <memory>
#include <stop_token>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Has no primary key on purpose of the refresh tests: the current row can then be found again only
// by comparing column values. The test that needs a key creates a table of its own.
const char* const ProductTable = "(codprod INT NOT NULL, descricao VARCHAR(80), und VARCHAR(5), punit DECIMAL(12,2), "
                                 "pcusto DECIMAL(12,2), qtestoque DECIMAL(12,3), excluido CHAR(1))";

// The product query of the central store, on a product table of the test's own.
class UniQueryTest : public UniStoreTest {
protected:
    void SetUp() override {
        Configure(Central, Store::Central);
        products_ = CreateTable(Store::Central, "prod", ProductTable);
        // The fourth row is marked 'S' in excluido and must not appear in the product query, hence
        // the count of 3 in the tests below.
        Exec("INSERT INTO " + products_ +
             " VALUES (1, 'Arroz', 'KG', 5.50, 4.10, 10, 'N'), (2, 'Feijão', 'KG', 8.90, 7.00, 2, 'N'),"
             " (3, 'Café', 'PC', 12.50, 9.90, 3.5, 'N'), (4, 'Excluído', 'UN', 1, 1, 1, 'S')");
        Bind(qryProdutos, Central, ProductStatementOn(products_));
    }

    // The program's product statement, on a table of the test's own.
    static std::vector<std::string> ProductStatementOn(const std::string& Table) {
        // Works on a copy, so the shared statement stays as it is. The table name must occur in
        // the first line: otherwise find returns npos and replace throws std::out_of_range.
        auto lines = ProductStatement;
        lines.front().replace(lines.front().find("cadprod"), std::string_view("cadprod").size(), Table);
        return lines;
    }
    // Goes through the test stores and not through Central, so changing a table leaves Central
    // unconnected; the tests that check Connected depend on this.
    void Exec(const std::string& Sql) const { stores_.Exec(Store::Central, Sql); }
    std::string Codprod() const { return qryProdutos.FieldByName("codprod")->AsString(); }

    TUniConnection Central{"Central"};
    TUniQuery qryProdutos{"qryProdutos"};
    std::string products_;
};

TEST_F(UniQueryTest, OpenHoldsEveryRowInResultOrderOnTheFirstRow) {
    qryProdutos.Open();
    EXPECT_TRUE(qryProdutos.Active());
    EXPECT_TRUE(Central.Connected());
    EXPECT_EQ(qryProdutos.RecordCount(), 3);
    EXPECT_EQ(qryProdutos.RecNo(), 1);
    EXPECT_FALSE(qryProdutos.Eof());
    EXPECT_EQ(ReadAll(qryProdutos, {"codprod", "descricao"}), (Rows{{"1", "Arroz"}, {"3", "Café"}, {"2", "Feijão"}}));
}

// What a reading thread makes of the rows: the descriptions as the query's fields read them.
class TDescriptions : public TReadProduct {
public:
    std::vector<std::string> Texts;
};

// Gets the rows as a plain TDataSet before the query has taken them, and hands the texts back in
// an object that shares nothing with the rows.
std::unique_ptr<TReadProduct> ReadDescriptions(TDataSet& Rows, const std::stop_token&) {
    auto made = std::make_unique<TDescriptions>();
    for (Rows.First(); !Rows.Eof(); Rows.Next())
        made->Texts.push_back(Rows.FieldByName("descricao")->AsString());
    return made;
}

TEST_F(UniQueryTest, AReadsPreparationSeesTheRowsAsTheQueryWillAndItsProductComesWithThem) {
    // Open is not called here: StartRead begins the read and TakeRead both fills the query and
    // returns what the preparation made.
    auto read = qryProdutos.StartRead([] {}, ReadDescriptions);
    const auto product = qryProdutos.TakeRead(*read);
    // The cast gives null for a missing product as well as for one of another class, so the
    // assertion below covers both.
    const auto* made = dynamic_cast<const TDescriptions*>(product.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Texts, (std::vector<std::string>{"Arroz", "Café", "Feijão"}));
    EXPECT_EQ(ReadAll(qryProdutos, {"descricao"}), (Rows{{"Arroz"}, {"Café"}, {"Feijão"}}));
}

TEST_F(UniQueryTest, APreparationThatFailsGivesNothingAndTheQueryOpensAsEver) {
    auto read = qryProdutos.StartRead([] {},
                                      [](TDataSet& Rows, const std::stop_token&) -> std::unique_ptr<TReadProduct> {
                                          // Raises for the unknown column, so the return after it
                                          // is not reached. TakeRead must swallow this failure,
                                          // give null and still deliver the three rows.
                                          Rows.FieldByName("nenhum");
                                          return std::make_unique<TDescriptions>();
                                      });
    EXPECT_EQ(qryProdutos.TakeRead(*read), nullptr);
    EXPECT_EQ(qryProdutos.RecordCount(), 3);
    EXPECT_THROW(qryProdutos.FieldByName("nenhum"), EDatabaseError) << "the same failure, met by the taker";
}

TEST_F(UniQueryTest, AFailedReadRunsNoPreparation) {
    // Makes the statement itself fail. TearDown copes with the missing table because it drops with
    // IF EXISTS.
    Exec("DROP TABLE " + products_);
    bool prepared = false;
    auto read = qryProdutos.StartRead([] {},
                                      [&prepared](TDataSet&, const std::stop_token&) {
                                          prepared = true;
                                          return std::unique_ptr<TReadProduct>();
                                      });
    EXPECT_THROW(qryProdutos.TakeRead(*read), EUniError);
    // Checked only after TakeRead has raised, when the read is known to be over.
    EXPECT_FALSE(prepared);
    EXPECT_FALSE(qryProdutos.Active());
}

TEST_F(UniQueryTest, RecNoFollowsAPassAndTheLastRowStaysCurrentAtEof) {
    qryProdutos.Open();
    std::vector<int> seen{qryProdutos.RecNo()};
    for (int i = 0; i < 3; ++i) {
        qryProdutos.Next();
        seen.push_back(qryProdutos.RecNo());
    }
    // Three calls of Next on three rows give 1, 2, 3, 3: the last call finds no further row, so it
    // sets Eof and leaves RecNo where it was.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_TRUE(qryProdutos.Eof());
    EXPECT_EQ(Codprod(), "2");
    qryProdutos.Next();
    EXPECT_EQ(qryProdutos.RecNo(), 3) << "Next at Eof does nothing";
}

TEST_F(UniQueryTest, OpenOnAnOpenQueryRunsNothingAndKeepsEof) {
    qryProdutos.Open();
    while (!qryProdutos.Eof())
        qryProdutos.Next();
    Exec("INSERT INTO " + products_ + " VALUES (5, 'Banana', 'KG', 3, 2, 1, 'N')");
    // Neither reads again nor returns to the first row, so the pass below counts 0 rows. Code that
    // wants to read from the start has to call First itself.
    qryProdutos.Open();
    EXPECT_TRUE(qryProdutos.Eof());
    EXPECT_EQ(qryProdutos.RecNo(), 3);
    EXPECT_EQ(qryProdutos.RecordCount(), 3) << "no statement ran";
    int read = 0;
    for (; !qryProdutos.Eof(); qryProdutos.Next())
        ++read;
    EXPECT_EQ(read, 0);
}

TEST_F(UniQueryTest, RefreshReplacesTheRowsAndKeepsTheFieldsOfAnUnchangedLayout) {
    qryProdutos.Open();
    // Kept to compare addresses after Refresh: code holding a field pointer may go on using it as
    // long as the columns stay the same.
    TField* codprod = qryProdutos.FieldByName("codprod");
    while (!qryProdutos.Eof())
        qryProdutos.Next();
    Exec("INSERT INTO " + products_ + " VALUES (5, 'Banana', 'KG', 3, 2, 1, 'N')");
    Exec("DELETE FROM " + products_ + " WHERE codprod = 1");
    qryProdutos.Refresh();
    EXPECT_TRUE(qryProdutos.Active());
    EXPECT_FALSE(qryProdutos.Eof());
    EXPECT_EQ(qryProdutos.FieldByName("codprod"), codprod);
    EXPECT_EQ(ReadAll(qryProdutos, {"codprod"}), (Rows{{"5"}, {"3"}, {"2"}}));
}

TEST_F(UniQueryTest, RefreshMakesCurrentTheRowHoldingTheNotedValuesOfAllColumnsWithoutAKey) {
    qryProdutos.Open();
    qryProdutos.Next();
    ASSERT_EQ(Codprod(), "3");
    Exec("INSERT INTO " + products_ + " VALUES (5, 'Banana', 'KG', 3, 2, 1, 'N')");
    // Banana sorts between Arroz and Café, so the noted row, code 3, moves from position 2 to 3
    // and must be followed there.
    qryProdutos.Refresh();
    EXPECT_EQ(Codprod(), "3");
    EXPECT_EQ(qryProdutos.RecNo(), 3);

    // Changes one noted value from 12.50 to 13; a match needs all columns equal, so code 3 no
    // longer counts as the same row.
    Exec("UPDATE " + products_ + " SET punit = 13 WHERE codprod = 3");
    qryProdutos.Refresh();
    EXPECT_EQ(qryProdutos.RecNo(), 1) << "no row holds the noted values any more: the first row";
}

TEST_F(UniQueryTest, RefreshMakesCurrentTheRowWithTheNotedPrimaryKey) {
    const auto keyed = CreateTable(Store::Central, "keyed", "(codprod INT PRIMARY KEY, descricao VARCHAR(80))");
    Exec("INSERT INTO " + keyed + " VALUES (1, 'Arroz'), (2, 'Feijão'), (3, 'Café')");
    Bind(qryProdutos, Central, {"select codprod, descricao from " + keyed + " order by descricao"});
    qryProdutos.Open();
    qryProdutos.Next();
    ASSERT_EQ(Codprod(), "3");
    // Changes a column other than the key and moves the row from position 2 to 1. Comparing all
    // columns would lose it; the key alone finds it.
    Exec("UPDATE " + keyed + " SET descricao = 'Açúcar' WHERE codprod = 3");
    qryProdutos.Refresh();
    EXPECT_EQ(Codprod(), "3");
    EXPECT_EQ(qryProdutos.RecNo(), 1);
    qryProdutos.Next();
    qryProdutos.Next();
    // Two calls of Next have made Feijão, code 2, current. Once it is deleted, Refresh falls back
    // to the first row, which is now Açúcar with code 3.
    Exec("DELETE FROM " + keyed + " WHERE codprod = 2");
    qryProdutos.Refresh();
    EXPECT_EQ(Codprod(), "3") << "the key's row is gone: the first row";
}

TEST_F(UniQueryTest, AnEmptyResultIsAtEofWithNoRows) {
    Bind(qryProdutos, Central, {"select codprod,descricao,qtestoque from " + products_, "where excluido='X'"});
    qryProdutos.Open();
    EXPECT_TRUE(qryProdutos.Active());
    EXPECT_TRUE(qryProdutos.Eof());
    EXPECT_EQ(qryProdutos.RecordCount(), 0);
    EXPECT_EQ(qryProdutos.RecNo(), 0);
    // First must not clear Eof when there is no row, or a loop that starts with First would run
    // once on nothing.
    qryProdutos.First();
    EXPECT_TRUE(qryProdutos.Eof());
    EXPECT_EQ(qryProdutos.RecNo(), 0);
    EXPECT_EQ(qryProdutos.FieldByName("descricao")->AsString(), "");
    // Here Refresh has no current row whose values it could note.
    qryProdutos.Refresh();
    EXPECT_TRUE(qryProdutos.Eof());
}

TEST_F(UniQueryTest, ANeverOpenedQueryCountsNoRowsAndConnectsNothing) {
    EXPECT_EQ(qryProdutos.RecordCount(), 0);
    EXPECT_FALSE(qryProdutos.Active());
    EXPECT_TRUE(qryProdutos.Eof());
    EXPECT_EQ(qryProdutos.RecNo(), 0);
    // Shows that binding a query and asking for its state do not connect; Open does.
    EXPECT_FALSE(Central.Connected());
}

TEST_F(UniQueryTest, NullsReadAsZeroAndAsTheEmptyText) {
    Exec("INSERT INTO " + products_ + " VALUES (6, 'Abacate', NULL, NULL, NULL, NULL, 'N')");
    qryProdutos.Open();
    // Abacate sorts before Arroz, so the row of nulls is current without moving. Only IsNull tells
    // such a value from a real zero or an empty text.
    ASSERT_EQ(Codprod(), "6");
    EXPECT_EQ(qryProdutos.FieldByName("qtestoque")->AsFloat(), 0.0);
    EXPECT_EQ(qryProdutos.FieldByName("punit")->AsString(), "");
    EXPECT_EQ(qryProdutos.FieldByName("und")->AsString(), "");
    EXPECT_TRUE(qryProdutos.FieldByName("pcusto")->IsNull());
}

TEST_F(UniQueryTest, FieldByNameIgnoresLetterCaseAndNamesTheQueryForAMissingColumn) {
    qryProdutos.Open();
    EXPECT_EQ(qryProdutos.FieldByName("CODPROD"), qryProdutos.FieldByName("codprod"));
    // The field keeps the column's own spelling, not that of the caller who looked it up.
    EXPECT_EQ(qryProdutos.FieldByName("CODPROD")->FieldName(), "codprod");
    try {
        qryProdutos.FieldByName("preco");
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "qryProdutos: Field 'preco' not found");
    }
}

TEST_F(UniQueryTest, PortugueseTextArrivesUnchanged) {
    // The tables are latin1, so the texts are converted on the way in and out. The euro sign is
    // the hard case: MySQL's latin1 has it, ISO 8859-1 does not.
    Exec("INSERT INTO " + products_ +
         " VALUES (7, 'Açúcar União', 'KG', 1, 1, 1, 'N'), (8, 'Pão de Queijo', 'PÇ', 1, 1, 1, 'N'),"
         " (9, '€', 'UN', 1, 1, 1, 'N')");
    Bind(qryProdutos, Central, {"select descricao, und from " + products_ + " where codprod >= 7 order by codprod"});
    qryProdutos.Open();
    EXPECT_EQ(ReadAll(qryProdutos, {"descricao", "und"}),
              (Rows{{"Açúcar União", "KG"}, {"Pão de Queijo", "PÇ"}, {"€", "UN"}}));
}

TEST_F(UniQueryTest, TheLinesAreSentJoinedByLineBreaks) {
    // Joined without a line break, the comment would swallow the condition.
    Bind(qryProdutos, Central, {"select codprod from " + products_ + " -- every product", "where codprod = 2"});
    qryProdutos.Open();
    EXPECT_EQ(ReadAll(qryProdutos, {"codprod"}), (Rows{{"2"}}));
}

TEST_F(UniQueryTest, AStatementRejectedByOpenLeavesTheQueryClosedAndTheConnectionConnected) {
    Bind(qryProdutos, Central, {"select codprod from uni_no_such_table"});
    try {
        qryProdutos.Open();
        FAIL() << "no error";
    } catch (const EUniError& error) {
        // The message contains the database name, so the Database setting of the test stores has
        // to agree with it. 1146 is MySQL's error number for an unknown table.
        EXPECT_EQ(error.Message(), "Table 'oskavet.uni_no_such_table' doesn't exist");
        EXPECT_EQ(error.ErrorCode(), 1146);
    }
    EXPECT_FALSE(qryProdutos.Active());
    EXPECT_EQ(qryProdutos.RecordCount(), 0);
    EXPECT_TRUE(Central.Connected());
    // The same query object must be usable again after the failure, with only its statement
    // replaced.
    Bind(qryProdutos, Central, ProductStatementOn(products_));
    qryProdutos.Open();
    EXPECT_EQ(qryProdutos.RecordCount(), 3);
}

TEST_F(UniQueryTest, AFailedRefreshClosesTheQueryAndTheNextOpenRunsAfresh) {
    qryProdutos.Open();
    // Lets the statement fail without losing the rows: renaming the table back later is enough for
    // Open to find all three again.
    Exec("RENAME TABLE " + products_ + " TO " + products_ + "_away");
    try {
        qryProdutos.Refresh();
        FAIL() << "no error";
    } catch (const EMyError& error) {
        EXPECT_EQ(error.Message(), "Table 'oskavet." + products_ + "' doesn't exist");
    }
    EXPECT_FALSE(qryProdutos.Active());
    EXPECT_EQ(qryProdutos.RecordCount(), 0);
    // The fields go with the rows, so field pointers taken before a failed Refresh must not be
    // used after it.
    EXPECT_THROW(qryProdutos.FieldByName("codprod"), EDatabaseError);
    Exec("RENAME TABLE " + products_ + "_away TO " + products_);
    qryProdutos.Open();
    EXPECT_EQ(qryProdutos.RecordCount(), 3);
}

TEST_F(UniQueryTest, RefreshOfAClosedQueryRaises) {
    try {
        qryProdutos.Refresh();
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "qryProdutos: Cannot perform this operation on a closed dataset");
    }
    // The closed state is found out before any connection is made.
    EXPECT_FALSE(Central.Connected());
}

TEST_F(UniQueryTest, ATableAlteredBetweenRefreshesGivesNewFields) {
    // Needs select *, since a fixed column list would not show the added column. The DEFAULT fills
    // marca in the existing rows.
    Bind(qryProdutos, Central, {"select * from " + products_ + " where excluido = 'N' order by codprod"});
    qryProdutos.Open();
    ASSERT_EQ(qryProdutos.Fields().size(), 7u);
    EXPECT_EQ(qryProdutos.FieldByName("descricao")->Size(), 80);
    Exec("ALTER TABLE " + products_ + " MODIFY descricao VARCHAR(120), ADD COLUMN marca VARCHAR(20) DEFAULT 'Própria'");
    qryProdutos.Refresh();
    ASSERT_EQ(qryProdutos.Fields().size(), 8u);
    EXPECT_EQ(qryProdutos.FieldByName("descricao")->Size(), 120);
    EXPECT_EQ(qryProdutos.FieldByName("marca")->AsString(), "Própria");
    EXPECT_EQ(ReadAll(qryProdutos, {"codprod", "marca"}), (Rows{{"1", "Própria"}, {"2", "Própria"}, {"3", "Própria"}}));
}

TEST_F(UniQueryTest, AStatementWithoutAResultSetFailsToOpen) {
    // MySQL runs DO without error but returns no rows or columns, so the failure has to come from
    // the query and not from the server.
    Bind(qryProdutos, Central, {"DO 1"});
    try {
        qryProdutos.Open();
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "qryProdutos: Statement does not return a result set");
    }
    EXPECT_FALSE(qryProdutos.Active());
}

TEST_F(UniQueryTest, AQueryWithoutAConnectionFailsToOpen) {
    // Undoes the connection that SetUp bound.
    qryProdutos.Connection = nullptr;
    EXPECT_THROW(qryProdutos.Open(), EDatabaseError);
    EXPECT_FALSE(qryProdutos.Active());
}

} // namespace
