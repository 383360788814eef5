/*
 * Turns a MySQL result's column descriptions into typed columns and passes its rows on to a column
 * store. Columns has to run before Row, because it tells the store how to convert each value. One
 * index serves the column list, the key columns, the store and the fields MakeFields adds, as all
 * are filled in the server's column order.
 */
#include "platform/uni/QueryResult.h"

#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "platform/sysutils/AnsiText.h"
#include "platform/uni/MySQLFieldTypes.h"

#include <algorithm>
#include <climits>

namespace {

// The server gives a text column's width in bytes of the result's character set.
int CharacterLength(const MYSQL_FIELD& Field) {
    const auto* charset = mariadb_get_charset_by_nr(Field.charsetnr);
    // A VARCHAR(50) in utf8mb4 arrives as length 200 with 4 bytes per character, which gives 50. A
    // character set the library does not know counts as one byte per character.
    const unsigned long bytesPerCharacter = charset && charset->char_maxlen > 0 ? charset->char_maxlen : 1;
    // A LONGTEXT's length of 4294967295 would not fit an int, hence the cap before the cast.
    return static_cast<int>(std::min<unsigned long>(Field.length / bytesPerCharacter, INT_MAX));
}

void AddField(TDataSet& DataSet, const TQueryResult::TColumn& Column) {
    switch (Column.Type) {
    case TFieldType::ftBoolean:
        DataSet.AddField<TBooleanField>(Column.Name);
        return;
    case TFieldType::ftShortint:
        DataSet.AddField<TShortintField>(Column.Name);
        return;
    case TFieldType::ftByte:
        DataSet.AddField<TByteField>(Column.Name);
        return;
    case TFieldType::ftSmallint:
        DataSet.AddField<TSmallintField>(Column.Name);
        return;
    case TFieldType::ftWord:
        DataSet.AddField<TWordField>(Column.Name);
        return;
    case TFieldType::ftInteger:
        DataSet.AddField<TIntegerField>(Column.Name);
        return;
    case TFieldType::ftLongWord:
        DataSet.AddField<TLongWordField>(Column.Name);
        return;
    case TFieldType::ftLargeint:
        DataSet.AddField<TLargeintField>(Column.Name);
        return;
    case TFieldType::ftFloat:
        DataSet.AddField<TFloatField>(Column.Name);
        return;
    case TFieldType::ftString:
        DataSet.AddField<TStringField>(Column.Name, Column.Size);
        return;
    case TFieldType::ftMemo:
        DataSet.AddField<TMemoField>(Column.Name);
        return;
    }
}

} // namespace

void TQueryResult::Columns(const MYSQL_FIELD* Fields, unsigned Count) {
    Clear();
    hasResultSet_ = true;
    std::vector<TColumnFormat> formats;
    for (unsigned i = 0; i < Count; ++i) {
        const auto& field = Fields[i];
        const auto type = FieldTypeOfColumn(field.type, field.flags, field.length);
        const int size = type == TFieldType::ftString ? CharacterLength(field) : 0;
        columns_.push_back({AnsiToUtf8({field.name, field.name_length}), type, size});
        formats.push_back(ColumnFormatOf(type, (field.flags & UNSIGNED_FLAG) != 0));
        // Key columns are kept as indexes, so a key over several columns keeps the result's column
        // order.
        if ((field.flags & PRI_KEY_FLAG) != 0) keyColumns_.push_back(i);
    }
    // Without a primary key column in the result, as with an aggregate, the whole row serves as
    // its key.
    if (keyColumns_.empty())
        for (size_t i = 0; i < Count; ++i)
            keyColumns_.push_back(i);
    // Define also empties the store, and it must precede the first Row.
    rows_.Define(formats);
}

void TQueryResult::Row(const MYSQL_ROW Values, const unsigned long* Lengths) {
    rows_.AppendRow(Values, Lengths);
}

void TQueryResult::Clear() {
    columns_.clear();
    keyColumns_.clear();
    rows_.Clear();
    hasResultSet_ = false;
}

void TQueryResult::MakeFields(TDataSet& DataSet) const {
    for (const auto& column : columns_)
        AddField(DataSet, column);
}
