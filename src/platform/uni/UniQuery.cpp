#include "platform/uni/UniQuery.h"

#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "platform/sysutils/AnsiText.h"
#include "platform/uni/MySQLFieldTypes.h"
#include "platform/uni/UniErrors.h"

#include <algorithm>
#include <climits>

namespace {

// The server gives a text column's width in bytes of the result's character set.
int CharacterLength(const MYSQL_FIELD& Field) {
    const auto* charset = mariadb_get_charset_by_nr(Field.charsetnr);
    const unsigned long bytesPerCharacter = charset && charset->char_maxlen > 0 ? charset->char_maxlen : 1;
    return static_cast<int>(std::min<unsigned long>(Field.length / bytesPerCharacter, INT_MAX));
}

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
    return Active() ? static_cast<int>(rows_.RowCount()) : 0;
}

bool TUniQuery::GetRecordData(int Index, const TField& Field, TFieldData& Data) const {
    return rows_.Get(static_cast<uint32_t>(Index), static_cast<size_t>(FieldIndex(Field)), Data);
}

void TUniQuery::Open() {
    if (Active()) return;
    try {
        Execute();
    } catch (const EMyError& error) {
        DropResult();
        throw EUniError(error.Message(), error.ErrorCode());
    } catch (...) {
        DropResult();
        throw;
    }
    ClearFields();
    MakeFields();
    SetState(TDataSetState::dsBrowse);
    const bool empty = rows_.RowCount() == 0;
    SetCurrent(empty ? -1 : 0, empty);
    DataEvent(TDataEvent::deDataSetChange);
}

void TUniQuery::Refresh() {
    CheckActive();
    const auto key = NoteKey();
    const auto layout = columns_;
    try {
        Execute();
    } catch (...) {
        Close();
        throw;
    }
    if (columns_ != layout) {
        // The table was altered in between: the old fields go and the new result's come.
        SetState(TDataSetState::dsInactive);
        ClearFields();
        MakeFields();
        SetState(TDataSetState::dsBrowse);
    }
    const int row = FindRow(key);
    SetCurrent(row, row < 0);
    DataEvent(TDataEvent::deDataSetChange);
}

void TUniQuery::Close() {
    if (!Active()) return;
    SetState(TDataSetState::dsInactive);
    SetCurrent(-1, true);
    ClearFields();
    DropResult();
    DataEvent(TDataEvent::deDataSetChange);
}

void TUniQuery::Execute() {
    if (!Connection) DatabaseError("Connection is not defined");
    // The rows held go before the new ones come: a result is never held twice.
    DropResult();
    Connection->ExecuteQuery(JoinLines(SQL), *this);
    if (!hasResult_) DatabaseError("Statement does not return a result set");
}

void TUniQuery::DropResult() {
    columns_.clear();
    keyColumns_.clear();
    rows_.Clear();
    hasResult_ = false;
}

void TUniQuery::Columns(const MYSQL_FIELD* Fields, unsigned Count) {
    hasResult_ = true;
    std::vector<TColumnFormat> formats;
    for (unsigned i = 0; i < Count; ++i) {
        const auto& field = Fields[i];
        const auto type = FieldTypeOfColumn(field.type, field.flags, field.length);
        const int size = type == TFieldType::ftString ? CharacterLength(field) : 0;
        columns_.push_back({AnsiToUtf8({field.name, field.name_length}), type, size});
        formats.push_back(ColumnFormatOf(type, (field.flags & UNSIGNED_FLAG) != 0));
        if ((field.flags & PRI_KEY_FLAG) != 0) keyColumns_.push_back(i);
    }
    if (keyColumns_.empty())
        for (size_t i = 0; i < Count; ++i)
            keyColumns_.push_back(i);
    rows_.Define(formats);
}

void TUniQuery::Row(const MYSQL_ROW Values, const unsigned long* Lengths) {
    rows_.AppendRow(Values, Lengths);
}

void TUniQuery::MakeFields() {
    for (const auto& column : columns_) {
        switch (column.Type) {
        case TFieldType::ftBoolean:
            AddField<TBooleanField>(column.Name);
            break;
        case TFieldType::ftShortint:
            AddField<TShortintField>(column.Name);
            break;
        case TFieldType::ftByte:
            AddField<TByteField>(column.Name);
            break;
        case TFieldType::ftSmallint:
            AddField<TSmallintField>(column.Name);
            break;
        case TFieldType::ftWord:
            AddField<TWordField>(column.Name);
            break;
        case TFieldType::ftInteger:
            AddField<TIntegerField>(column.Name);
            break;
        case TFieldType::ftLongWord:
            AddField<TLongWordField>(column.Name);
            break;
        case TFieldType::ftLargeint:
            AddField<TLargeintField>(column.Name);
            break;
        case TFieldType::ftFloat:
            AddField<TFloatField>(column.Name);
            break;
        case TFieldType::ftString:
            AddField<TStringField>(column.Name, column.Size);
            break;
        case TFieldType::ftMemo:
            AddField<TMemoField>(column.Name);
            break;
        }
    }
}

std::vector<TUniQuery::TNotedValue> TUniQuery::NoteKey() const {
    std::vector<TNotedValue> key;
    if (CurrentIndex() < 0) return key;
    const auto row = static_cast<uint32_t>(CurrentIndex());
    for (const size_t column : keyColumns_) {
        TFieldData data;
        const bool present = rows_.Get(row, column, data);
        key.push_back({columns_[column], !present, data.Integer, data.Float, std::string(data.Text)});
    }
    return key;
}

int TUniQuery::FindRow(const std::vector<TNotedValue>& Key) const {
    if (rows_.RowCount() == 0) return -1;
    std::vector<size_t> columns;
    for (const auto& value : Key) {
        const auto found = std::ranges::find(columns_, value.Column);
        if (found == columns_.end()) return 0;
        columns.push_back(static_cast<size_t>(found - columns_.begin()));
    }
    for (uint32_t row = 0; row < rows_.RowCount(); ++row)
        if (RowHolds(row, columns, Key)) return static_cast<int>(row);
    return 0;
}

bool TUniQuery::RowHolds(uint32_t Row, const std::vector<size_t>& Columns, const std::vector<TNotedValue>& Key) const {
    for (size_t i = 0; i < Columns.size(); ++i) {
        TFieldData data;
        const bool present = rows_.Get(Row, Columns[i], data);
        const auto& noted = Key[i];
        if (present == noted.Null) return false;
        // Only the member of the column's kind is ever set; the others stay at their defaults on both sides.
        if (present && (data.Integer != noted.Integer || data.Float != noted.Float || data.Text != noted.Text))
            return false;
    }
    return true;
}
