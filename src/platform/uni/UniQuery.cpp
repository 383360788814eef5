/*
 * Runs a query's statement, or its Source, and serves records from the result held in memory. A
 * read goes one of two ways: Open and Refresh fetch on the calling thread, while StartRead hands
 * the same work to a job whose outcome TakeRead installs later. Both ways share the static Fetch
 * and FindRow, which work on copies and not on the query, and finish in Open(TQueryResult) or
 * EndRefresh. refreshing_ carries the noted key and columns from StartRead to TakeRead and tells
 * it which ending applies, so a started read has to end in TakeRead or AbandonRead.
 */
#include "platform/uni/UniQuery.h"

#include "platform/uni/QueryResultView.h"
#include "platform/uni/UniErrors.h"

#include <algorithm>

namespace {

// Breaks go between lines only: "SELECT *" and "FROM t" give "SELECT *\nFROM t", and no lines give
// an empty text.
std::string JoinLines(const std::vector<std::string>& Lines) {
    std::string text;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += Lines[i];
    }
    return text;
}

} // namespace

TUniQuery::TUniQuery(std::string Name) : TDataSet(std::move(Name)) {}

TUniQuery::~TUniQuery() = default;

int TUniQuery::RecordCount() const {
    return Active() ? static_cast<int>(result_.RowCount()) : 0;
}

bool TUniQuery::GetRecordData(int Index, const TField& Field, TFieldData& Data) const {
    return result_.Get(static_cast<uint32_t>(Index), static_cast<size_t>(FieldIndex(Field)), Data);
}

void TUniQuery::StoredValues(int First, const TField& Field, std::span<TStoredValue> Values) const {
    // Checked before the casts: a First of -1 would turn into 4294967295 as uint32_t.
    CheckStoredRange(First, Values.size(), Field);
    result_.Get(static_cast<uint32_t>(First), static_cast<size_t>(FieldIndex(Field)), Values);
}

void TUniQuery::Open() {
    if (Active()) return;
    TQueryResult result;
    try {
        Fetch(FetchOrder(), result, {});
    } catch (const EMyError& error) {
        // EMyError and EUniError are siblings, so a handler for one misses the other; the server's
        // code is carried over.
        throw EUniError(error.Message(), error.ErrorCode());
    }
    Open(std::move(result));
}

void TUniQuery::Open(TQueryResult Result) {
    if (Active()) return;
    // Tested before a member changes, so a refused result leaves the closed query as it was.
    if (!Result.HasResultSet()) DatabaseError("Statement does not return a result set");
    result_ = std::move(Result);
    ClearFields();
    result_.MakeFields(*this);
    SetState(TDataSetState::dsBrowse);
    const bool empty = result_.RowCount() == 0;
    SetCurrent(empty ? -1 : 0, empty);
    DataEvent(TDataEvent::deDataSetChange);
}

void TUniQuery::Refresh() {
    CheckActive();
    // Key and columns are both read from result_, so they must be noted before it is cleared.
    const auto start = NoteRefreshStart();
    // The rows held go before the new ones come: a result is never held twice.
    result_.Clear();
    try {
        Fetch(FetchOrder(), result_, {});
    } catch (...) {
        // The query is still active here, so Close does its full work; the exception then goes on
        // unchanged, not turned into EUniError as in Open.
        Close();
        throw;
    }
    EndRefresh(start, FindRow(result_, start.Key));
}

std::unique_ptr<TUniQueryRead> TUniQuery::StartRead(std::function<void()> Arrived, TPreparation Prepare) {
    // The rows held go before the new ones come, as in Refresh, but the worker drops them: freeing a million
    // rows would hold the window's thread for a tenth of a second.
    auto held = std::make_shared<TQueryResult>();
    if (Active()) {
        refreshing_ = NoteRefreshStart();
        *held = std::move(result_);
        // A moved-from result has no contents to rely on, and the query stays active without rows
        // until the read is taken.
        result_.Clear();
        SetCurrent(-1, true);
    }
    // The job gets copies: the query is not touched from the worker's thread.
    auto job = [what = FetchOrder(), key = refreshing_ ? refreshing_->Key : std::vector<TNotedValue>(), held,
                Prepare = std::move(Prepare)](std::stop_token Stop, TReadActivity& Activity) {
        held->Clear();
        TQueryReadOutcome outcome;
        Fetch(what, outcome.Result, Stop, &Activity);
        // For a query that was closed the key is empty; TakeRead then ignores this row and Open
        // picks the first.
        outcome.Row = FindRow(outcome.Result, key);
        if (Prepare) outcome.Product = Prepared(Prepare, what.QueryName, outcome.Result, std::move(Stop));
        return outcome;
    };
    return std::make_unique<TUniQueryRead>(std::move(job), std::move(Arrived));
}

std::unique_ptr<TReadProduct> TUniQuery::Prepared(const TPreparation& Prepare, const std::string& QueryName,
                                                  const TQueryResult& Result, std::stop_token Stop) {
    try {
        // The view ends with this call, so a product must not keep references to it.
        TQueryResultView rows(QueryName, Result);
        return Prepare(rows, std::move(Stop));
    } catch (const std::exception&) {
        // Not lost: the taker meets the same failure when it reads the same rows through the query.
        return nullptr;
    }
}

std::unique_ptr<TReadProduct> TUniQuery::TakeRead(TUniQueryRead& Read) {
    if (!refreshing_) {
        TQueryReadOutcome outcome;
        try {
            outcome = Read.Take();
            Open(std::move(outcome.Result));
        } catch (const EMyError& error) {
            throw EUniError(error.Message(), error.ErrorCode());
        }
        // A member of a local is not moved implicitly, and a unique_ptr cannot be copied.
        return std::move(outcome.Product);
    }
    const auto start = std::move(*refreshing_);
    // Reset before Take can raise, so that a failed refresh is not mistaken for a pending one by
    // the next read.
    refreshing_.reset();
    TQueryReadOutcome outcome;
    try {
        outcome = Read.Take();
    } catch (...) {
        Close();
        throw;
    }
    result_ = std::move(outcome.Result);
    EndRefresh(start, outcome.Row);
    return std::move(outcome.Product);
}

void TUniQuery::AbandonRead() {
    refreshing_.reset();
    Close();
}

TUniQuery::TRefreshStart TUniQuery::NoteRefreshStart() const {
    return {NoteKey(), result_.ColumnList()};
}

void TUniQuery::EndRefresh(const TRefreshStart& Start, int Row) {
    // With equal columns the field objects stay, and only the rows behind them change.
    if (result_.ColumnList() != Start.Layout) {
        // The table was altered in between: the old fields go and the new result's come.
        SetState(TDataSetState::dsInactive);
        ClearFields();
        result_.MakeFields(*this);
        SetState(TDataSetState::dsBrowse);
    }
    SetCurrent(Row, Row < 0);
    DataEvent(TDataEvent::deDataSetChange);
}

void TUniQuery::Close() {
    // A second Close sends no event.
    if (!Active()) return;
    SetState(TDataSetState::dsInactive);
    SetCurrent(-1, true);
    ClearFields();
    result_.Clear();
    DataEvent(TDataEvent::deDataSetChange);
}

void TUniQuery::Fetch(const TFetch& What, TQueryResult& Into, std::stop_token Stop, TReadActivity* Activity) {
    // The query's own DatabaseError, for a fetch that may run on another thread than the query's.
    const auto raise = [&What](const std::string& Message) { throw EDatabaseError(What.QueryName + ": " + Message); };
    // Source wins over Connection, which may then be null.
    if (What.Source)
        Into = What.Source(std::move(Stop));
    else if (!What.Connection)
        raise("Connection is not defined");
    else
        What.Connection->ExecuteQuery(What.Sql, Into, std::move(Stop), Activity);
    if (!Into.HasResultSet()) raise("Statement does not return a result set");
}

TUniQuery::TFetch TUniQuery::FetchOrder() const {
    // Only the pointer to the connection is copied; the connection itself must live until the
    // fetch is over.
    return {Name(), Connection, JoinLines(SQL), Source};
}

std::vector<TUniQuery::TNotedValue> TUniQuery::NoteKey() const {
    std::vector<TNotedValue> key;
    if (CurrentIndex() < 0) return key;
    const auto row = static_cast<uint32_t>(CurrentIndex());
    for (const size_t column : result_.KeyColumns()) {
        TFieldData data;
        const bool present = result_.Get(row, column, data);
        // The text gets a string of its own because the rows are dropped before the key is
        // compared.
        key.push_back({result_.ColumnList()[column], !present, data.Integer, data.Float, std::string(data.Text)});
    }
    return key;
}

// Gives -1 only for an empty result. With id 7 noted, rows 3, 5, 7 give 2; if 7 is gone, the first
// row, 0, is taken.
int TUniQuery::FindRow(const TQueryResult& Result, const std::vector<TNotedValue>& Key) {
    if (Result.RowCount() == 0) return -1;
    const auto& present = Result.ColumnList();
    std::vector<size_t> columns;
    for (const auto& value : Key) {
        const auto found = std::ranges::find(present, value.Column);
        if (found == present.end()) return 0;
        // Position i here belongs to Key[i], so a key column that moved from place 0 to 2 is still
        // compared correctly.
        columns.push_back(static_cast<size_t>(found - present.begin()));
    }
    for (uint32_t row = 0; row < Result.RowCount(); ++row)
        if (RowHolds(Result, row, columns, Key)) return static_cast<int>(row);
    return 0;
}

bool TUniQuery::RowHolds(const TQueryResult& Result, uint32_t Row, const std::vector<size_t>& Columns,
                         const std::vector<TNotedValue>& Key) {
    for (size_t i = 0; i < Columns.size(); ++i) {
        TFieldData data;
        const bool present = Result.Get(Row, Columns[i], data);
        const auto& noted = Key[i];
        // Equal flags mean a mismatch: a value present where null was noted, or the reverse. Two
        // nulls match.
        if (present == noted.Null) return false;
        // Only the member of the column's kind is ever set; the others stay at their defaults on both sides.
        if (present && (data.Integer != noted.Integer || data.Float != noted.Float || data.Text != noted.Text))
            return false;
    }
    // An empty key reaches this at once, so the first row matches.
    return true;
}
