/*
 * Opens a TUniQuery on results filled by hand, so that the path from server texts to typed fields
 * runs without a connection. A test describes the columns first, then feeds the rows, and at last
 * moves the result into Open; from there on the values are read through the query's fields. Errors
 * are expected at two points: a malformed number while its row is fed, a missing result set at
 * Open.
 */
#include "platform/uni/QueryResult.h"
#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "platform/sysutils/Exceptions.h"
#include "platform/uni/UniQuery.h"
#include "uni/MySQLColumn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fills a result as a connection does: the columns, then each row of server texts (null pointer for null).
class QueryResultTest : public testing::Test {
protected:
    void Row(std::vector<const char*> Values) {
        std::vector<unsigned long> lengths;
        // A null has no length to measure, and strlen on a null pointer is undefined, so it is
        // given 0; the pointer itself still tells null from empty.
        for (const char* value : Values)
            lengths.push_back(value ? std::strlen(value) : 0);
        result.Row(const_cast<char**>(Values.data()), lengths.data());
    }

    TQueryResult result;
    TUniQuery qryProdutos{"qryProdutos"};
};

TEST_F(QueryResultTest, AQueryOpensOnRowsFedInProcess) {
    const MYSQL_FIELD columns[] = {MySQLColumn("codprod", MYSQL_TYPE_LONG, 11, PRI_KEY_FLAG),
                                   MySQLColumn("descricao", MYSQL_TYPE_VAR_STRING, 80),
                                   MySQLColumn("qtestoque", MYSQL_TYPE_NEWDECIMAL, 14)};
    result.Columns(columns, 3);
    Row({"7", "P\xe3o", "2.500"});
    Row({"8", nullptr, nullptr});
    // The key is known by position, taken from PRI_KEY_FLAG on the first column.
    EXPECT_EQ(result.KeyColumns(), std::vector<size_t>{0});

    qryProdutos.Open(std::move(result));
    ASSERT_TRUE(qryProdutos.Active());
    EXPECT_EQ(qryProdutos.RecordCount(), 2);
    EXPECT_EQ(qryProdutos.RecNo(), 1);
    EXPECT_NE(dynamic_cast<TIntegerField*>(qryProdutos.FieldByName("codprod")), nullptr);
    EXPECT_EQ(qryProdutos.FieldByName("descricao")->Size(), 80);
    // The latin1 byte E3 fed above must come out as the source file's own "ã".
    EXPECT_EQ(qryProdutos.FieldByName("descricao")->AsString(), "Pão");
    EXPECT_EQ(qryProdutos.FieldByName("qtestoque")->AsFloat(), 2.5);
    qryProdutos.Next();
    EXPECT_EQ(qryProdutos.FieldByName("codprod")->AsString(), "8");
    // Nulls read through the typed getters as the empty text and as 0, not as errors.
    EXPECT_EQ(qryProdutos.FieldByName("descricao")->AsString(), "");
    EXPECT_EQ(qryProdutos.FieldByName("qtestoque")->AsFloat(), 0);
}

TEST_F(QueryResultTest, AnEmptyResultOpensAtEof) {
    const MYSQL_FIELD columns[] = {MySQLColumn("codprod", MYSQL_TYPE_LONG, 11)};
    result.Columns(columns, 1);
    qryProdutos.Open(std::move(result));
    EXPECT_TRUE(qryProdutos.Active());
    EXPECT_TRUE(qryProdutos.Eof());
    EXPECT_EQ(qryProdutos.RecNo(), 0);
}

// Columns is never called here, which is what sets this case apart from a result with columns but
// no rows.
TEST_F(QueryResultTest, AResultWithoutAResultSetDoesNotOpen) {
    try {
        qryProdutos.Open(std::move(result));
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "qryProdutos: Statement does not return a result set");
    }
    EXPECT_FALSE(qryProdutos.Active());
}

TEST_F(QueryResultTest, OpeningAnOpenQueryChangesNothing) {
    const MYSQL_FIELD columns[] = {MySQLColumn("codprod", MYSQL_TYPE_LONG, 11)};
    result.Columns(columns, 1);
    Row({"1"});
    qryProdutos.Open(std::move(result));
    qryProdutos.Next();
    TQueryResult other;
    other.Columns(columns, 1);
    qryProdutos.Open(std::move(other));
    // Still at the end, so the second Open did not rewind; still one record, so the empty result
    // did not replace the first.
    EXPECT_TRUE(qryProdutos.Eof());
    EXPECT_EQ(qryProdutos.RecordCount(), 1);
}

TEST_F(QueryResultTest, ANumberThatIsNoNumberFailsTheRow) {
    const MYSQL_FIELD columns[] = {MySQLColumn("codprod", MYSQL_TYPE_LONG, 11)};
    result.Columns(columns, 1);
    EXPECT_THROW(Row({"L1"}), EConvertError);
}

} // namespace
