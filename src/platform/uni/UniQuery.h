#pragma once

#include "platform/db/DataSet.h"
#include "platform/uni/ResultStore.h"
#include "platform/uni/UniConnection.h"

#include <string>
#include <vector>

// A read-only query on one store connection. Its whole result is held in memory from Open or Refresh on;
// moving through the rows and reading their fields never involves the server.
class TUniQuery : public TDataSet, private TMySQLResultReader {
public:
    explicit TUniQuery(std::string Name);
    ~TUniQuery() override;

    TUniConnection* Connection = nullptr;
    std::vector<std::string> SQL; // the statement's lines, sent joined with line breaks

    // On an open query nothing at all; else connects when needed, runs the statement, holds all rows, makes
    // the fields and goes to the first row. Raises EUniError and leaves the query closed.
    void Open();
    // Only on an open query: runs the statement again and replaces all rows, with new fields when the row
    // layout changed, then makes current the first row with the current row's key values. Raises EMyError
    // and leaves the query closed.
    void Refresh();
    void Close();
    int RecordCount() const override;

protected:
    bool GetRecordData(int Index, const TField& Field, TFieldData& Data) const override;

private:
    struct TColumn {
        std::string Name;
        TFieldType Type;
        int Size;
        bool operator==(const TColumn&) const = default;
    };
    // A key column's value in the row that was current before a refresh.
    struct TNotedValue {
        TColumn Column;
        bool Null = true;
        int64_t Integer = 0;
        double Float = 0;
        std::string Text;
    };

    void Columns(const MYSQL_FIELD* Fields, unsigned Count) override;
    void Row(const MYSQL_ROW Values, const unsigned long* Lengths) override;

    void Execute();
    void DropResult();
    void MakeFields();
    std::vector<TNotedValue> NoteKey() const;
    int FindRow(const std::vector<TNotedValue>& Key) const;
    bool RowHolds(uint32_t Row, const std::vector<size_t>& Columns, const std::vector<TNotedValue>& Key) const;

    std::vector<TColumn> columns_;
    std::vector<size_t> keyColumns_; // the columns the server marks as the table's key, else all
    TResultStore rows_;
    bool hasResult_ = false;
};
