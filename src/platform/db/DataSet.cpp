/*
 * Moves a table's cursor, decides which row a field is read from, and works out calculated fields
 * on demand. The concrete dataset supplies the records through GetRecordData and settles a
 * half-entered row in CheckBrowseMode, which runs before the cursor moves. A move sets the new
 * row, marks the calculated values stale and then sends the event, in that order, so that a link
 * reading fields while being told already sees the new row. The handler runs at the first read of
 * a calculated field after that, not at the move itself.
 */
#include "platform/db/DataSet.h"

#include "platform/sysutils/Exceptions.h"

#include <algorithm>
#include <cctype>

namespace {

// Names are mostly written as they were declared: equal bytes skip the case folding, a library call per letter.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are needed because std::tolower is undefined for negative values other
               // than EOF, and a plain char may be negative for bytes above 127.
               return x == y ||
                      std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

TDataSet::TDataSet(std::string Name) : name_(std::move(Name)) {}

TDataSet::~TDataSet() = default;

// calcSlot_ runs parallel to fields_: a stored field followed by two calculated ones gives -1, 0,
// 1. calc_ grows along with it, so a slot number is a valid index into calc_.
void TDataSet::AdoptField(std::unique_ptr<TField> Field) {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset");
    Field->index_ = static_cast<int>(fields_.size());
    calcSlot_.push_back(Field->Calculated() ? calcCount_++ : -1);
    calc_.resize(calcCount_);
    fields_.push_back(std::move(Field));
}

void TDataSet::ClearFields() {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset");
    fields_.clear();
    calcSlot_.clear();
    calcCount_ = 0;
    calc_.clear();
}

TField* TDataSet::FindField(std::string_view FieldName) const {
    for (const auto& field : fields_)
        if (SameText(field->FieldName(), FieldName)) return field.get();
    return nullptr;
}

TField* TDataSet::FieldByName(std::string_view FieldName) const {
    if (auto* field = FindField(FieldName)) return field;
    DatabaseError("Field '" + std::string(FieldName) + "' not found");
}

void TDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    const bool empty = RecordCount() == 0;
    SetCurrent(empty ? -1 : 0, empty);
    InvalidateCalcFields();
    DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::Next() {
    CheckActive();
    CheckBrowseMode();
    if (eof_) return;
    // On the last row only eof_ is set: with 3 rows, Next at RecNo 3 leaves the cursor on row 3
    // and sends no event.
    if (current_ + 1 >= RecordCount()) {
        eof_ = true;
        return;
    }
    SetCurrent(current_ + 1, false);
    InvalidateCalcFields();
    DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::SetRecNo(int RecNo) {
    CheckActive();
    CheckBrowseMode();
    const int count = RecordCount();
    if (count == 0) return;
    const int index = std::clamp(RecNo, 1, count) - 1;
    // After Next has run off the end the index is unchanged but eof_ is set; the move must still
    // go through to clear it.
    if (index == current_ && !eof_) return;
    SetCurrent(index, false);
    InvalidateCalcFields();
    DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::Delete() {
    DatabaseError("Cannot modify a read-only dataset");
}

bool TDataSet::StoredValue(int Index, const TField& Field, TFieldData& Data) const {
    CheckStoredRange(Index, 1, Field);
    return GetRecordData(Index, Field, Data);
}

void TDataSet::StoredValues(int First, const TField& Field, std::span<TStoredValue> Values) const {
    CheckStoredRange(First, Values.size(), Field);
    for (size_t row = 0; row < Values.size(); ++row)
        Values[row].Present = GetRecordData(First + static_cast<int>(row), Field, Values[row].Data);
}

void TDataSet::CheckStoredRange(int First, size_t Count, const TField& Field) const {
    CheckActive();
    // The sign is tested before the cast, which would turn a negative First into a huge number. An
    // empty block starting right at RecordCount passes.
    if (First < 0 || static_cast<size_t>(First) + Count > static_cast<size_t>(RecordCount()))
        DatabaseError("Record index out of range");
    if (&Field.DataSet() != this || Field.Calculated())
        DatabaseError("Field '" + Field.FieldName() + "' is not a stored field of this dataset");
}

void TDataSet::SetCurrent(int Index, bool Eof) {
    current_ = Index;
    eof_ = Eof;
}

void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    // Calls nest: the outermost one sends a single deDataSetChange in place of whatever events
    // were held back.
    if (--disableCount_ == 0) DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::AddDataLink(TDataLink& Link) {
    links_.push_back(&Link);
}

void TDataSet::RemoveDataLink(TDataLink& Link) {
    std::erase(links_, &Link);
}

void TDataSet::DataEvent(TDataEvent Event) {
    // A table filled on a reading thread has no controls; each of its million rows would copy the empty list.
    if (disableCount_ > 0 || links_.empty()) return;
    // A control may remove itself while being told; walk a copy.
    const auto links = links_;
    for (auto* link : links)
        link->DataEvent(Event);
}

void TDataSet::CheckActive() const {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::DatabaseError(const std::string& Message) const {
    throw EDatabaseError(name_ + ": " + Message);
}

bool TDataSet::GetPendingData(const TField&, TFieldData&) const {
    return false;
}

void TDataSet::SetPendingData(const TField&, const TFieldData*) {
    DatabaseError("Dataset not in edit or insert mode");
}

void TDataSet::ClearCalcFields() {
    for (auto& slot : calc_)
        slot = TCalcSlot{};
    calcStale_ = false;
}

void TDataSet::CalculateFields() {
    if (calcCount_ == 0) return;
    // Cleared first for two reasons: a field the handler leaves alone reads as null, and
    // calcStale_ is already false, so a handler that reads a calculated field does not start
    // itself again.
    ClearCalcFields();
    const bool hasRecord = display_ >= 0 || state_ == TDataSetState::dsInsert || current_ >= 0;
    if (!AutoCalcFields || !OnCalcFields || !hasRecord) return;
    const auto saved = state_;
    // ReadField sees dsCalcFields while the handler runs; calcFrom_ tells it whether stored fields
    // come from the row being entered or from the current one.
    calcFrom_ = saved;
    state_ = TDataSetState::dsCalcFields;
    struct TRestore {
        TDataSet& ds;
        TDataSetState state;
        ~TRestore() { ds.state_ = state; }
    } restore{*this, saved};
    OnCalcFields(*this);
}

bool TDataSet::ReadField(const TField& Field, TFieldData& Data) const {
    const int slot = calcSlot_[static_cast<size_t>(FieldIndex(Field))];
    if (slot >= 0) {
        if (calcStale_) const_cast<TDataSet*>(this)->CalculateFields();
        const auto& calc = calc_[static_cast<size_t>(slot)];
        if (calc.Null) return false;
        Data.Integer = calc.Integer;
        Data.Float = calc.Float;
        Data.Text = calc.Text;
        return true;
    }
    if (!Active()) return false;
    // A displayed record comes before the pending row, so a control can paint other rows while one
    // is being entered. A number past the end reads as null.
    if (display_ >= 0) return display_ < RecordCount() && GetRecordData(display_, Field, Data);
    const bool pending = state_ == TDataSetState::dsInsert ||
                         (state_ == TDataSetState::dsCalcFields && calcFrom_ == TDataSetState::dsInsert);
    if (pending) return GetPendingData(Field, Data);
    if (current_ < 0) return false;
    return GetRecordData(current_, Field, Data);
}

void TDataSet::WriteField(const TField& Field, const TFieldData* Data) {
    const int slot = calcSlot_[static_cast<size_t>(FieldIndex(Field))];
    if (slot >= 0) {
        if (state_ != TDataSetState::dsCalcFields && state_ != TDataSetState::dsInsert)
            DatabaseError("Dataset not in edit or insert mode");
        auto& calc = calc_[static_cast<size_t>(slot)];
        calc = Data ? TCalcSlot{false, Data->Integer, Data->Float, std::string(Data->Text)} : TCalcSlot{};
        return;
    }
    CheckActive();
    if (state_ != TDataSetState::dsInsert) DatabaseError("Dataset not in edit or insert mode");
    SetPendingData(Field, Data);
    InvalidateCalcFields();
    DataEvent(TDataEvent::deRecordChange);
}

TDataSet::TDisplayScope::TDisplayScope(TDataSet& DataSet, int RecNo)
    : dataSet_(DataSet), savedDisplay_(DataSet.display_), savedCalc_(DataSet.calc_), savedStale_(DataSet.calcStale_) {
    // RecNo is 1-based and display_ 0-based: record 1 gives 0, while 0 gives -1, which stands for
    // no displayed record.
    dataSet_.display_ = RecNo - 1;
    dataSet_.InvalidateCalcFields();
}

TDataSet::TDisplayScope::~TDisplayScope() {
    // Putting back the saved slots spares the current row a new calculation and lets scopes nest,
    // each returning to the one around it.
    dataSet_.display_ = savedDisplay_;
    dataSet_.calc_ = std::move(savedCalc_);
    dataSet_.calcStale_ = savedStale_;
}
