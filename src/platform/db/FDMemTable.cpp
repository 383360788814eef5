/*
 * Keeps rows in an append-only store and reaches them through up to two lists of row numbers:
 * order_, the rows still present once something was deleted, and view_, the rows a view shows in
 * its own order. Cursor positions change with both lists, but a row's number in the store does
 * not, so the Locate index and the view hold row numbers. New rows come through pending_ with
 * Append and Post, or in batches with AppendStored; both ways end in Joined, which keeps the lists
 * and the index in step, and LastPosted, which moves the cursor to the new row.
 */
#include "platform/db/FDMemTable.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/SysUtils.h"

#include <algorithm>
#include <numeric>

TFDMemTable::TFDMemTable(std::string Name) : TDataSet(std::move(Name)) {}

void TFDMemTable::Open() {
    if (Active()) return;
    std::vector<TFieldType> types;
    column_.clear();
    for (const auto& field : Fields()) {
        // Maps a field's index to its column in the store, which holds no calculated fields:
        // stored, calculated, stored gives 0, -1, 1.
        column_.push_back(field->Calculated() ? -1 : static_cast<int>(types.size()));
        if (!field->Calculated()) types.push_back(field->DataType());
    }
    store_.Define(types);
    pending_.assign(types.size(), TPendingValue{});
    order_.clear();
    anyDeleted_ = false;
    DropView();
    // index_ itself may keep old entries here: nothing reads it while indexed_ is null, and
    // BuildIndex clears it before filling it.
    indexed_ = nullptr;
    SetState(TDataSetState::dsBrowse);
    SetCurrent(-1, true);
    DataEvent(TDataEvent::deDataSetChange);
}

void TFDMemTable::EmptyDataSet() {
    CheckActive();
    CheckBrowseMode();
    store_.Clear();
    order_ = {};
    anyDeleted_ = false;
    DropView();
    index_.Clear();
    indexed_ = nullptr;
    SetCurrent(-1, true);
    ClearCalcFields();
    DataEvent(TDataEvent::deDataSetChange);
}

void TFDMemTable::Append() {
    CheckActive();
    CheckBrowseMode();
    // Kept so that DropPending can go back to this row if nothing gets assigned.
    beforeAppend_ = CurrentIndex();
    // This also resets the Assigned flags, by which CheckBrowseMode tells an entered row from an
    // untouched one.
    std::fill(pending_.begin(), pending_.end(), TPendingValue{});
    SetState(TDataSetState::dsInsert);
    SetCurrent(CurrentIndex(), false);
    ClearCalcFields();
    DataEvent(TDataEvent::deUpdateState);
}

void TFDMemTable::Post() {
    CheckActive();
    // An explicit Post stores the row even if no field was assigned; it is CheckBrowseMode that
    // drops an untouched one.
    if (State() != TDataSetState::dsInsert) return;
    const uint32_t row = store_.Append(pending_);
    // The key as the store keeps it, from the row just stored.
    const TPendingValue* key = indexed_ ? &pending_[indexedColumn_] : nullptr;
    Posted(row, key && !key->Null ? std::optional<int32_t>(static_cast<int32_t>(key->Integer)) : std::nullopt);
}

void TFDMemTable::AppendStored(std::span<const TFieldData> Values, uint32_t NullBits) {
    AppendStored(Values, std::span<const uint32_t>(&NullBits, 1));
}

// Values lie column after column, not row after row: with 3 rows, the value of column 1 in row 2
// is at 1 * 3 + 2 = 5. NullBits has one word per row, in which bit c set means that column c is
// null.
void TFDMemTable::AppendStored(std::span<const TFieldData> Values, std::span<const uint32_t> NullBits) {
    CheckActive();
    CheckBrowseMode();
    if (Values.size() != pending_.size() * NullBits.size())
        DatabaseError("A stored row needs a value per stored field");
    if (NullBits.empty()) return;
    const uint32_t first = store_.AppendRows(Values, NullBits);
    for (size_t row = 0; row < NullBits.size(); ++row) {
        // A null key stays out of the index, so Locate cannot find its row.
        const bool keyed = indexed_ && ((NullBits[row] >> indexedColumn_) & 1u) == 0;
        const auto key = static_cast<int32_t>(Values[indexedColumn_ * NullBits.size() + row].Integer);
        Joined(first + static_cast<uint32_t>(row), keyed ? std::optional<int32_t>(key) : std::nullopt);
    }
    // Called once for the whole batch: the cursor lands on its last row and bound controls hear a
    // single event.
    LastPosted();
}

size_t TFDMemTable::StoredColumn(const TField& Field) const {
    // The owner is checked before the lookup, because another dataset's field has an index that
    // means nothing in column_.
    const int column = &Field.DataSet() == this ? column_[static_cast<size_t>(FieldIndex(Field))] : -1;
    if (column < 0) DatabaseError("Field '" + Field.FieldName() + "' is not a stored field of this dataset");
    return static_cast<size_t>(column);
}

void TFDMemTable::Posted(uint32_t Row, const std::optional<int32_t>& Key) {
    Joined(Row, Key);
    LastPosted();
}

void TFDMemTable::Joined(uint32_t Row, const std::optional<int32_t>& Key) {
    // Until the first deletion order_ stays empty, a row's position being its number; from then on
    // each new row must be listed.
    if (anyDeleted_) order_.push_back(Row);
    if (viewed_) {
        // A new row joins the end of the view whatever the view was made to show, so that
        // LastPosted can make it current as the last record.
        view_.push_back(Row);
        viewPlace_.clear();
    }
    if (Key) index_.Add(Row, *Key);
}

void TFDMemTable::LastPosted() {
    SetState(TDataSetState::dsBrowse);
    SetCurrent(RecordCount() - 1, false);
    InvalidateCalcFields();
    DataEvent(TDataEvent::deDataSetChange);
}

void TFDMemTable::Delete() {
    CheckActive();
    CheckBrowseMode();
    if (CurrentIndex() < 0) DatabaseError("Cannot perform this operation on an empty dataset");
    // The first deletion writes out the order that was implicit so far. Deleting row 2 of 5 leaves
    // 0, 1, 3, 4: position 2 now means row 3, while the store still holds row 2.
    if (!anyDeleted_) {
        order_.resize(store_.Size());
        std::iota(order_.begin(), order_.end(), 0u);
        anyDeleted_ = true;
    }
    const int index = CurrentIndex();
    const uint32_t row = RowAt(index);
    if (indexed_)
        if (const auto key = KeyOf(row)) index_.Remove(row, *key);
    // BaseIndexOf searches order_, so it has to run while the row is still listed there.
    order_.erase(order_.begin() + BaseIndexOf(row));
    if (viewed_) {
        view_.erase(view_.begin() + index);
        viewPlace_.clear();
    }
    const int count = RecordCount();
    // The row after the deleted one takes its place; after deleting the last row the one before
    // becomes current, and an emptied table gets -1 with Eof set.
    const int current = index < count ? index : count - 1;
    SetCurrent(current, current < 0);
    InvalidateCalcFields();
    DataEvent(TDataEvent::deDataSetChange);
}

const TField* TFDMemTable::LocateField(const std::string& KeyFields) const {
    const TField* field = FieldByName(KeyFields);
    CheckLocateField(*field);
    return field;
}

void TFDMemTable::CheckLocateField(const TField& Field) const {
    if (&Field.DataSet() != this) DatabaseError("Field '" + Field.FieldName() + "' belongs to another dataset");
    if (Field.Calculated() || Field.DataType() != TFieldType::ftInteger)
        DatabaseError("Locate needs a whole-number key field, not '" + Field.FieldName() + "'");
}

// Called before a run of appends, this builds the index early; Joined then adds each new key as
// its row arrives.
void TFDMemTable::PrepareLocate(const std::string& KeyFields, int Rows) {
    CheckActive();
    CheckBrowseMode();
    const TField* field = LocateField(KeyFields);
    if (indexed_ != field) BuildIndex(*field);
    index_.Reserve(static_cast<size_t>(std::max(Rows, 0)));
}

bool TFDMemTable::Locate(const std::string& KeyFields, const std::string& KeyValue) {
    CheckActive();
    CheckBrowseMode();
    const TField* field = LocateField(KeyFields);
    const auto key = TryStrToInt(KeyValue);
    // Text that is no whole number raises, whereas a number that is not found returns false.
    if (!key) throw EDatabaseError("Invalid value for field '" + field->FieldName() + "'");
    return Locate(KeyFields, *key);
}

bool TFDMemTable::Locate(const std::string& KeyFields, int32_t Key) {
    CheckActive();
    CheckBrowseMode();
    const int index = LocateIndex(*LocateField(KeyFields), Key);
    // A failed search leaves the cursor's row alone and sends no scroll event.
    if (index < 0) return false;
    SetCurrent(index, false);
    InvalidateCalcFields();
    DataEvent(TDataEvent::deDataSetScroll);
    return true;
}

int TFDMemTable::LocateIndex(const TField& KeyField, int32_t Key) {
    CheckActive();
    CheckBrowseMode();
    // There is one index, for one field at a time: searching by two fields in turn rebuilds it at
    // each switch, with a pass over all rows.
    if (indexed_ != &KeyField) {
        CheckLocateField(KeyField);
        BuildIndex(KeyField);
    }
    const uint32_t row = index_.Find(Key);
    // Find gives a row of the store; a row that the view hides yields -1 just as a missing key
    // does.
    return row == TLocateIndex::None ? -1 : IndexOf(row);
}

bool TFDMemTable::StoredValue(int Index, const TField& Field, TFieldData& Data) const {
    CheckActive();
    if (Index < 0 || Index >= RecordCount()) DatabaseError("Record index out of range");
    return store_.Get(RowAt(Index), StoredColumn(Field), Data);
}

void TFDMemTable::PrefetchLocate(const std::string& KeyFields, const std::string& KeyValue) const {
    if (const auto key = TryStrToInt(KeyValue)) PrefetchLocate(KeyFields, *key);
}

void TFDMemTable::PrefetchLocate(const std::string& KeyFields, int32_t Key) const {
    // Merely a hint: without an index on this field it does nothing, and it neither builds one nor
    // raises for an unknown name.
    if (indexed_ && indexed_ == FindField(KeyFields)) index_.Prefetch(Key);
}

void TFDMemTable::TakeRows(TFDMemTable& Source) {
    for (const auto* table : {this, &Source}) {
        table->CheckActive();
        // order_ and view_ are not handed over, so both tables must be in the plain state in which
        // a position equals a row number.
        if (table->State() != TDataSetState::dsBrowse || table->viewed_ || table->anyDeleted_)
            DatabaseError("Rows are handed over only between tables at rest, without a view or deleted rows");
    }
    if (Source.store_.Types() != store_.Types()) DatabaseError("Rows are handed over only between alike tables");
    store_ = std::move(Source.store_);
    index_ = std::move(Source.index_);
    // indexed_ points to a field object of Source, so it is exchanged for this table's field at
    // the same index. The fields must therefore stand in the same order in both tables, calculated
    // ones included.
    indexed_ = Source.indexed_ ? Fields()[static_cast<size_t>(Source.FieldIndex(*Source.indexed_))].get() : nullptr;
    indexedColumn_ = Source.indexedColumn_;
    // Source stays open and empty with the same columns, ready to be filled again.
    Source.store_.Define(store_.Types());
    Source.index_.Clear();
    Source.indexed_ = nullptr;
    Source.SetCurrent(-1, true);
    Source.ClearCalcFields();
    const int count = RecordCount();
    SetCurrent(count > 0 ? 0 : -1, count == 0);
    InvalidateCalcFields();
    DataEvent(TDataEvent::deDataSetChange);
}

// Checks the fields once, here, so that the rows can then be written without checking each value.
// The index's key field is refused because index_ would go on listing the row under its old key.
TFDMemTable::TRowWriter::TRowWriter(TFDMemTable& Table, std::span<TField* const> Fields) : table_(Table) {
    for (TField* field : Fields) {
        // Has to come before the lookup in column_, which is filled by Open; on a closed table
        // RefuseRewrite raises in its CheckActive.
        if (!table_.Active()) table_.RefuseRewrite(*field);
        const int column = table_.column_[static_cast<size_t>(table_.FieldIndex(*field))];
        if (column < 0 || table_.indexed_ == field) table_.RefuseRewrite(*field);
        if (field->DataType() != TFieldType::ftInteger && field->DataType() != TFieldType::ftFloat)
            table_.DatabaseError("Field '" + field->FieldName() + "' is not a number");
        columns_.push_back({static_cast<size_t>(column), field->DataType() == TFieldType::ftFloat, {}, {}});
    }
}

void TFDMemTable::TRowWriter::MoveTo(int Position) {
    // The position is used directly as a row number below, which holds only without a view and
    // without deleted rows.
    if (table_.viewed_ || table_.anyDeleted_ || Position < 0 || Position >= table_.BaseCount()) table_.RefuseRun();
    const auto row = static_cast<uint32_t>(Position);
    first_ = row;
    nulls_ = table_.store_.NullRun(row);
    for (TColumn& column : columns_) {
        if (column.Float)
            column.floats = table_.store_.FloatRun(row, column.Column);
        else
            column.integers = table_.store_.IntegerRun(row, column.Column);
    }
}

// Rewrites the number in place and sends no data event, so bound controls do not hear of the
// change from here.
void TFDMemTable::SetNumber(int Position, const TField& Field, const TFieldData& Data) {
    if (!Active()) RefuseRewrite(Field);
    const int column = column_[static_cast<size_t>(FieldIndex(Field))];
    if (column < 0 || indexed_ == &Field) RefuseRewrite(Field);
    store_.SetNumber(BaseRowAt(Position), static_cast<size_t>(column), Data);
    if (Position == CurrentIndex()) InvalidateCalcFields();
}

// Called once a check has already failed, to find the message that fits: closed table first, then
// view or deletions, and what remains is a position out of range.
void TFDMemTable::RefuseRun() const {
    CheckActive();
    if (viewed_ || anyDeleted_) DatabaseError("A run of stored values needs a table without a view or deleted rows");
    DatabaseError("Record index out of range");
}

void TFDMemTable::RefuseRewrite(const TField& Field) const {
    CheckActive();
    if (column_[static_cast<size_t>(FieldIndex(Field))] < 0)
        DatabaseError("A calculated field has no stored value: '" + Field.FieldName() + "'");
    DatabaseError("A key of Locate's index cannot be rewritten: '" + Field.FieldName() + "'");
}

// Positions count the rows present without any view, and their order becomes the order shown. In a
// table of 5 with no deletions, 4, 0, 2 gives three records; if row 2 was current it stays so as
// RecNo 3, while a current row 1 is hidden and the cursor goes to the first record.
void TFDMemTable::SetView(const std::vector<uint32_t>& Positions) {
    CheckActive();
    CheckBrowseMode();
    const int current = CurrentIndex();
    // Noted as a row number before the view changes, since the same index would mean another row
    // afterwards.
    const std::optional<uint32_t> currentRow =
        current >= 0 ? std::optional<uint32_t>(RowAt(current)) : std::optional<uint32_t>();
    std::vector<uint32_t> rows;
    rows.reserve(Positions.size());
    const auto count = static_cast<uint32_t>(BaseCount());
    for (const uint32_t position : Positions) {
        // Raised while the new list is still local, so the view in force stays as it was.
        if (position >= count) DatabaseError("View position out of range");
        rows.push_back(BaseRowAt(static_cast<int>(position)));
    }
    view_ = std::move(rows);
    viewed_ = true;
    viewPlace_.clear();
    MoveTo(currentRow);
}

void TFDMemTable::ClearView() {
    if (!viewed_) return;
    // Comes before the current row is read, because settling a pending row may post it and make it
    // current.
    CheckBrowseMode();
    const int current = CurrentIndex();
    const std::optional<uint32_t> currentRow =
        current >= 0 ? std::optional<uint32_t>(RowAt(current)) : std::optional<uint32_t>();
    DropView();
    MoveTo(currentRow);
}

// Leaves the cursor alone and tells no one; the callers set a valid position and send the event.
void TFDMemTable::DropView() {
    viewed_ = false;
    view_ = {};
    viewPlace_ = {};
}

void TFDMemTable::MoveTo(const std::optional<uint32_t>& Row) {
    int index = Row ? IndexOf(*Row) : -1;
    // A row that is hidden now gives way to the first record, or to no row when there is none.
    if (index < 0) index = RecordCount() > 0 ? 0 : -1;
    SetCurrent(index, index < 0);
    InvalidateCalcFields();
    DataEvent(TDataEvent::deDataSetChange);
}

int TFDMemTable::RecordCount() const {
    if (!Active()) return 0;
    return viewed_ ? static_cast<int>(view_.size()) : BaseCount();
}

size_t TFDMemTable::MemoryUsed() const {
    return store_.MemoryUsed() + (order_.capacity() + view_.capacity()) * sizeof(uint32_t) +
           viewPlace_.capacity() * sizeof(int);
}

std::vector<TFDMemTable::TNumberColumn> TFDMemTable::NumberColumns(std::span<const TField* const> Fields) const {
    for (const TField* field : Fields)
        if (field->DataType() != TFieldType::ftInteger && field->DataType() != TFieldType::ftFloat)
            DatabaseError("Field '" + field->FieldName() + "' is not a number");
    const std::vector<size_t> stored = StoredColumns(Fields);
    std::vector<TNumberColumn> columns;
    for (size_t field = 0; field < Fields.size(); ++field)
        columns.push_back({stored[field], Fields[field]->DataType() == TFieldType::ftFloat});
    return columns;
}

// The columns come back in the order of Fields. The fields must belong to this table, as
// FieldIndex gives a place within the field's own dataset.
std::vector<size_t> TFDMemTable::StoredColumns(std::span<const TField* const> Fields) const {
    CheckActive();
    if (Fields.size() > 32) DatabaseError("Too many fields to read at once");
    std::vector<size_t> columns;
    for (const TField* field : Fields) {
        const int column = column_[static_cast<size_t>(FieldIndex(*field))];
        if (column < 0) DatabaseError("Field '" + field->FieldName() + "' is calculated, not stored");
        columns.push_back(static_cast<size_t>(column));
    }
    return columns;
}

bool TFDMemTable::GetRecordData(int Index, const TField& Field, TFieldData& Data) const {
    return store_.Get(RowAt(Index), static_cast<size_t>(column_[static_cast<size_t>(FieldIndex(Field))]), Data);
}

bool TFDMemTable::GetPendingData(const TField& Field, TFieldData& Data) const {
    const auto& value = pending_[static_cast<size_t>(column_[static_cast<size_t>(FieldIndex(Field))])];
    if (value.Null) return false;
    Data.Integer = value.Integer;
    Data.Float = value.Float;
    Data.Text = value.Text;
    return true;
}

void TFDMemTable::SetPendingData(const TField& Field, const TFieldData* Data) {
    auto& value = pending_[static_cast<size_t>(column_[static_cast<size_t>(FieldIndex(Field))])];
    // Set for null as well: a row in which just a null was assigned counts as entered and is
    // posted.
    value.Assigned = true;
    value.Null = Data == nullptr;
    if (!Data) return;
    value.Integer = Data->Integer;
    value.Float = Data->Float;
    value.Text.assign(Data->Text);
}

// Leaving a row by moving the cursor, appending another or searching settles it: one assigned
// field is enough to post it, otherwise it vanishes.
void TFDMemTable::CheckBrowseMode() {
    if (State() != TDataSetState::dsInsert) return;
    const bool assigned = std::any_of(pending_.begin(), pending_.end(), [](const auto& v) { return v.Assigned; });
    if (assigned) return Post();
    DropPending();
}

void TFDMemTable::DropPending() {
    SetState(TDataSetState::dsBrowse);
    SetCurrent(beforeAppend_, beforeAppend_ < 0);
    InvalidateCalcFields();
    // No row was added, so controls are told of the state alone, not to show the whole table
    // again.
    DataEvent(TDataEvent::deUpdateState);
}

// -1 for a row the view hides.
int TFDMemTable::IndexOf(uint32_t Row) const {
    if (!viewed_) return BaseIndexOf(Row);
    // The reverse of view_ is built at the first need and kept until the view changes; empty means
    // out of date. It has a place for each row of the store, deleted ones included: view 4, 0, 2
    // over 5 rows gives 1, -1, 2, -1, 0.
    if (viewPlace_.empty()) {
        viewPlace_.assign(store_.Size(), -1);
        for (size_t i = 0; i < view_.size(); ++i)
            viewPlace_[view_[i]] = static_cast<int>(i);
    }
    return viewPlace_[Row];
}

// The row must still be present: with order_ 0, 1, 3, 4 row 3 gives 2, but the deleted row 2 would
// give 2 as well.
int TFDMemTable::BaseIndexOf(uint32_t Row) const {
    if (!anyDeleted_) return static_cast<int>(Row);
    // Rows are only ever appended, so the positions of those present stay sorted by row.
    return static_cast<int>(std::lower_bound(order_.begin(), order_.end(), Row) - order_.begin());
}

std::optional<int32_t> TFDMemTable::KeyOf(uint32_t Row) const {
    if ((store_.NullBits(Row) >> indexedColumn_) & 1u) return std::nullopt;
    return store_.Integer(Row, indexedColumn_);
}

void TFDMemTable::BuildIndex(const TField& KeyField) {
    index_.Clear();
    indexed_ = &KeyField;
    // Set before the loop, because KeyOf reads the key from this column.
    indexedColumn_ = static_cast<size_t>(column_[static_cast<size_t>(FieldIndex(KeyField))]);
    // Goes over the rows present and not over the view, so the index stays valid when a view is
    // set, changed or cleared.
    const int count = BaseCount();
    index_.Reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (const auto key = KeyOf(BaseRowAt(i))) index_.Add(BaseRowAt(i), *key);
}
