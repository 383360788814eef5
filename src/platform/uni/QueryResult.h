#pragma once

#include "platform/db/DataSet.h"
#include "platform/uni/ResultStore.h"
#include "platform/uni/UniConnection.h"

#include <cstdint>
#include <string>
#include <vector>

// A statement's result as a query holds it: a column per result column, typed by the column's MySQL
// description, the columns that make a row's key, and every row converted as it arrives. A connection fills it
// through TMySQLResultReader; a query then takes it whole. Anything that has column descriptions and the
// server's texts of the rows, a test's own included, can fill one.
class TQueryResult final : public TMySQLResultReader {
public:
    struct TColumn {
        std::string Name;
        TFieldType Type;
        int Size; // characters of a string column, 0 for the others
        bool operator==(const TColumn&) const = default;
    };

    TQueryResult() = default;
    TQueryResult(TQueryResult&&) noexcept = default;
    TQueryResult& operator=(TQueryResult&&) noexcept = default;
    ~TQueryResult() = default;

    // Sets the columns of a result set: from here on it has one, with no rows yet.
    void Columns(const MYSQL_FIELD* Fields, unsigned Count) override;
    // One value per column, a null pointer for null. Raises EConvertError for a number the server sent in a form
    // that is no number.
    void Row(const MYSQL_ROW Values, const unsigned long* Lengths) override;
    // Drops the columns and every row: no result set any more.
    void Clear();

    // False until the columns of a result set came: a statement such as SET gives none.
    bool HasResultSet() const { return hasResultSet_; }
    const std::vector<TColumn>& ColumnList() const { return columns_; }
    // The columns the server marks as the table's primary key, else every column.
    const std::vector<size_t>& KeyColumns() const { return keyColumns_; }
    uint32_t RowCount() const { return rows_.RowCount(); }
    // False for null.
    bool Get(uint32_t Row, size_t Column, TFieldData& Data) const { return rows_.Get(Row, Column, Data); }
    // The values of Column in the rows from First on, one per element of Values.
    void Get(uint32_t First, size_t Column, std::span<TStoredValue> Values) const { rows_.Get(First, Column, Values); }

    // Gives DataSet a field of its column's class for every column, in order.
    void MakeFields(TDataSet& DataSet) const;

private:
    std::vector<TColumn> columns_;
    std::vector<size_t> keyColumns_;
    TResultStore rows_;
    bool hasResultSet_ = false;
};
