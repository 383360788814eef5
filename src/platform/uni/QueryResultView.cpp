/*
 * Serves a held result as a dataset without copying its rows: the constructor makes the fields,
 * later reads go to the result, which must outlive the view.
 */
#include "platform/uni/QueryResultView.h"

TQueryResultView::TQueryResultView(std::string Name, const TQueryResult& Result)
    : TDataSet(std::move(Name)), result_(Result) {
    if (!result_.HasResultSet()) DatabaseError("Statement does not return a result set");
    result_.MakeFields(*this);
    SetState(TDataSetState::dsBrowse);
    const bool empty = result_.RowCount() == 0;
    SetCurrent(empty ? -1 : 0, empty);
}

int TQueryResultView::RecordCount() const {
    return static_cast<int>(result_.RowCount());
}

bool TQueryResultView::GetRecordData(int Index, const TField& Field, TFieldData& Data) const {
    // MakeFields adds a field per column in order, so a field's index is its column's.
    return result_.Get(static_cast<uint32_t>(Index), static_cast<size_t>(FieldIndex(Field)), Data);
}

void TQueryResultView::StoredValues(int First, const TField& Field, std::span<TStoredValue> Values) const {
    // Checked first because the result's store indexes its blocks without a bounds check.
    CheckStoredRange(First, Values.size(), Field);
    result_.Get(static_cast<uint32_t>(First), static_cast<size_t>(FieldIndex(Field)), Values);
}
