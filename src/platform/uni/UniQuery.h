#pragma once

#include "platform/db/DataSet.h"
#include "platform/uni/QueryResult.h"
#include "platform/uni/UniConnection.h"

#include <string>
#include <vector>

// A read-only query on one store connection. Its whole result is held in memory from Open or Refresh on;
// moving through the rows and reading their fields never involves the server.
class TUniQuery : public TDataSet {
public:
    explicit TUniQuery(std::string Name);
    ~TUniQuery() override;

    TUniConnection* Connection = nullptr;
    std::vector<std::string> SQL; // the statement's lines, sent joined with line breaks

    // On an open query nothing at all; else connects when needed, runs the statement, holds all rows, makes
    // the fields and goes to the first row. Raises EUniError and leaves the query closed.
    void Open();
    // The same on a result read elsewhere, by the query's connection or by a test: on an open query nothing at
    // all; else holds Result's rows, makes the fields and goes to the first row. Raises EDatabaseError for a
    // result without a result set.
    void Open(TQueryResult Result);
    // Only on an open query: runs the statement again and replaces all rows, with new fields when the row
    // layout changed, then makes current the first row with the current row's key values. Raises EMyError
    // and leaves the query closed.
    void Refresh();
    void Close();
    int RecordCount() const override;

protected:
    bool GetRecordData(int Index, const TField& Field, TFieldData& Data) const override;

private:
    using TColumn = TQueryResult::TColumn;
    // A key column's value in the row that was current before a refresh.
    struct TNotedValue {
        TColumn Column;
        bool Null = true;
        int64_t Integer = 0;
        double Float = 0;
        std::string Text;
    };

    // Runs the statement on the connection into Into, which must hold no rows; raises when it gives no result set.
    void Fetch(TQueryResult& Into) const;
    std::vector<TNotedValue> NoteKey() const;
    int FindRow(const std::vector<TNotedValue>& Key) const;
    bool RowHolds(uint32_t Row, const std::vector<size_t>& Columns, const std::vector<TNotedValue>& Key) const;

    TQueryResult result_;
};
