#pragma once

#include "platform/db/DataSet.h"
#include "platform/uni/QueryRead.h"
#include "platform/uni/QueryResult.h"
#include "platform/uni/UniConnection.h"

#include <functional>
#include <memory>
#include <optional>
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

    // Where the rows come from when not from the connection: a result built in-process (a test's), made on the
    // thread that reads, as the connection's would be. It raises what the connection would, a refused login for
    // example. Empty: the connection runs SQL.
    using TResultSource = std::function<TQueryResult(std::stop_token Stop)>;
    TResultSource Source;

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
    void StoredValues(int First, const TField& Field, std::span<TStoredValue> Values) const override;

    // Work on a whole result, done on the reading thread before its arrival is told: Rows shows the result with
    // the fields the query will make of it. It ends early, with nothing, once Stop is requested. One that raises
    // gives nothing either: its taker then works on the query's rows itself, and meets the same failure there.
    using TPreparation = std::function<std::unique_ptr<TReadProduct>(TDataSet& Rows, std::stop_token Stop)>;

    // Starts what Open or Refresh does on a thread of its own (a TUniQueryRead, which uses the query's connection
    // until it is taken or destroyed), followed by Prepare when given; Arrived runs on that thread once its outcome
    // is there. An open query drops its rows at once, so that a result is never held twice, and has no current row
    // until the read is taken.
    std::unique_ptr<TUniQueryRead> StartRead(std::function<void()> Arrived, TPreparation Prepare = {});
    // Takes the outcome of a read StartRead gave, as Open does on a closed query and as Refresh on an open one,
    // raising as they do and leaving the query closed on a failure. Returns what the preparation made, if anything.
    std::unique_ptr<TReadProduct> TakeRead(TUniQueryRead& Read);
    // A read given up before it was taken leaves the query closed.
    void AbandonRead();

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

    // What a refresh notes of the rows it drops.
    struct TRefreshStart {
        std::vector<TNotedValue> Key;
        std::vector<TColumn> Layout;
    };

    // What a fetch needs of the query, copied so that it can run on another thread.
    struct TFetch {
        std::string QueryName;
        TUniConnection* Connection;
        std::string Sql;
        TResultSource Source;
    };

    TFetch FetchOrder() const;
    static std::unique_ptr<TReadProduct> Prepared(const TPreparation& Prepare, const std::string& QueryName,
                                                  const TQueryResult& Result, std::stop_token Stop);
    // Runs the statement on the connection into Into, which must hold no rows; raises when it gives no result set.
    static void Fetch(const TFetch& What, TQueryResult& Into, std::stop_token Stop, TReadActivity* Activity = nullptr);
    // The current row's key and the columns, before the rows held go.
    TRefreshStart NoteRefreshStart() const;
    void EndRefresh(const TRefreshStart& Start, int Row);
    std::vector<TNotedValue> NoteKey() const;
    static int FindRow(const TQueryResult& Result, const std::vector<TNotedValue>& Key);
    static bool RowHolds(const TQueryResult& Result, uint32_t Row, const std::vector<size_t>& Columns,
                         const std::vector<TNotedValue>& Key);

    TQueryResult result_;
    std::optional<TRefreshStart> refreshing_; // set from StartRead on an open query until the read is taken
};
