/*
 * Puts each source value into the same four kinds of target field by two routes, as text through
 * AsString and SetAsString and directly by TFieldTextCopy, and stops at the first outcome that
 * differs. CompareTextCopies spreads the sources over a memory table and a query result, then
 * walks the list while moving the cursor of whichever holds the current source, so rows must stand
 * in the order of the list. CompareSource makes both copies and passes the direct outcome to
 * CompareStored, which repeats the copy without a target. An empty string means agreement at every
 * level.
 */
#include "uni/TextCopyCheck.h"

#include "platform/db/FDMemTable.h"
#include "platform/db/FieldTextCopy.h"
#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "platform/sysutils/Exceptions.h"
#include "platform/uni/QueryResult.h"
#include "platform/uni/UniQuery.h"
#include "uni/MySQLColumn.h"

#include <array>
#include <bit>
#include <charconv>
#include <functional>
#include <typeinfo>
#include <vector>

namespace {

using TKind = TCopySource::TKind;

// What a copy left in its target, or the error it raised.
struct TOutcome {
    // When set, only Error is filled in and the rest keep their defaults, so two failures are
    // equal by class and message alone.
    bool Raised = false;
    std::string Error; // class and message
    bool Null = false;
    int64_t Integer = 0;
    // Held as bits because, compared as doubles, a NaN would differ from itself and -0.0 would
    // equal 0.0.
    uint64_t FloatBits = 0;
    std::string Text;

    bool operator==(const TOutcome&) const = default;
};

std::string Hex(uint64_t Value) {
    char buffer[17];
    // to_chars writes no terminator, so the end pointer gives the length; 64 bits need at most 16
    // digits.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, Value, 16).ptr;
    return "0x" + std::string(buffer, end);
}

std::string Describe(const TOutcome& Outcome) {
    if (Outcome.Raised) return "raised " + Outcome.Error;
    if (Outcome.Null) return "null";
    return "integer " + std::to_string(Outcome.Integer) + ", double bits " + Hex(Outcome.FloatBits) + ", text \"" +
           Outcome.Text + "\"";
}

TOutcome Read(const TField& Target) {
    TOutcome outcome;
    outcome.Null = Target.IsNull();
    // For other kinds of target the number stays 0 on both sides, and the text decides. A null
    // target is read as well, so what it yields as number and text is compared too.
    if (const auto* whole = dynamic_cast<const TIntegerField*>(&Target)) outcome.Integer = whole->AsLargeInt();
    if (dynamic_cast<const TFloatField*>(&Target)) outcome.FloatBits = std::bit_cast<uint64_t>(Target.AsFloat());
    outcome.Text = Target.AsString();
    return outcome;
}

// Only Exception and classes derived from it become an outcome; anything else thrown passes to the
// caller. The target is not read after a failure.
TOutcome Outcome(const std::function<void()>& Copy, const TField& Target) {
    try {
        Copy();
    } catch (const Exception& error) {
        TOutcome raised;
        raised.Raised = true;
        raised.Error = std::string(typeid(error).name()) + ": " + error.Message();
        return raised;
    }
    return Read(Target);
}

// The consolidated table's kinds of field, the same in both tables.
class TTargets {
public:
    explicit TTargets(const char* Name) : table_(Name) {
        // This order is the index by which CompareSource pairs the tables' fields and StoreOne
        // picks its field.
        fields_ = {table_.AddField<TIntegerField>("codprod"), table_.AddField<TFloatField>("custo"),
                   table_.AddField<TStringField>("descricao", 80), table_.AddField<TStringField>("und", 5)};
        table_.Open();
    }
    void Append() { table_.Append(); }
    void Post() { table_.Post(); }
    const std::array<TField*, 4>& Fields() const { return fields_; }
    // Stores a row whole, as a reading thread does, with the value of field Index only (null without Data).
    void StoreOne(size_t Index, const TFieldData* Data) {
        std::vector<TFieldData> values(table_.StoredCount());
        // One bit per stored column, set for null. With four columns the mask starts as binary
        // 1111, and a value in column 1 leaves 1101.
        uint32_t nulls = (1u << table_.StoredCount()) - 1;
        if (Data) {
            const size_t column = table_.StoredColumn(*fields_[Index]);
            values[column] = *Data;
            nulls &= ~(1u << column);
        }
        table_.AppendStored(values, nulls);
    }

private:
    TFDMemTable table_;
    std::array<TField*, 4> fields_{};
};

// Decides which of the two holders a source lives in. OpenQuery, FillTable and the cursor moves in
// CompareTextCopies must all follow it, or a source would be compared with another source's row.
bool InQuery(TKind Kind) {
    return Kind == TKind::Largeint || Kind == TKind::Varchar || Kind == TKind::Text;
}

// The store's sources: a query opened on a result with one row per source, the source's column holding its
// value as the server writes it.
void OpenQuery(TUniQuery& Query, const std::vector<TCopySource>& Sources) {
    static const MYSQL_FIELD Columns[] = {MySQLColumn("grande", MYSQL_TYPE_LONGLONG, 20),
                                          MySQLColumn("nome", MYSQL_TYPE_VAR_STRING, 200),
                                          MySQLColumn("memo", MYSQL_TYPE_BLOB, 65535)};
    TQueryResult result;
    result.Columns(Columns, 3);
    for (const auto& source : Sources) {
        if (!InQuery(source.Kind)) continue;
        // Declared outside the choice below so that the pointer taken from it stays valid until
        // Row is called.
        const std::string integer = std::to_string(source.Integer);
        std::array<const char*, 3> values{};
        std::array<unsigned long, 3> lengths{};
        const size_t column = source.Kind == TKind::Largeint ? 0 : (source.Kind == TKind::Varchar ? 1 : 2);
        const std::string& text = source.Kind == TKind::Largeint ? integer : source.Bytes;
        // A null source still gets its row, with all three pointers null. The length goes along
        // with the pointer, so a NUL inside the bytes does not end the value.
        if (!source.Null) {
            values[column] = text.data();
            lengths[column] = text.size();
        }
        result.Row(const_cast<char**>(values.data()), lengths.data());
    }
    Query.Open(std::move(result));
}

// The memory table's sources, one row each.
void FillTable(TFDMemTable& Table, const std::vector<TCopySource>& Sources) {
    Table.Open();
    for (const auto& source : Sources) {
        // Skipped here because OpenQuery gives these sources their rows.
        if (InQuery(source.Kind)) continue;
        Table.Append();
        // A null source appends a row with neither field set, which keeps the rows in step with
        // the sources.
        if (!source.Null && source.Kind == TKind::Integer)
            Table.FieldByName("inteiro")->SetAsInteger(static_cast<int32_t>(source.Integer));
        if (!source.Null && source.Kind == TKind::Float) Table.FieldByName("real")->SetAsFloat(source.Float);
        Table.Post();
    }
    // Appending moved the cursor; CompareTextCopies starts reading at the first row.
    Table.First();
}

// The same field object serves every source of its kind; which value it reads depends on the
// cursor's row.
const TField& SourceField(TKind Kind, TFDMemTable& Table, TUniQuery& Query) {
    switch (Kind) {
    case TKind::Integer:
        return *Table.FieldByName("inteiro");
    case TKind::Float:
        return *Table.FieldByName("real");
    case TKind::Largeint:
        return *Query.FieldByName("grande");
    case TKind::Varchar:
        return *Query.FieldByName("nome");
    case TKind::Text:
        break;
    }
    return *Query.FieldByName("memo");
}

// The copy's value worked out for a block of the source's values read without the cursor, as a pass over a large
// result works them out: the same as for the current row.
std::string CompareBlock(const TCopySource& Source, const TFieldTextCopy& Copy, TFieldTextCopy::TOutcome Way,
                         const TFieldData& Data) {
    const TField& field = Copy.Source();
    TStoredValue value;
    // RecNo counts rows from 1 and StoredValues from 0, so the current row 3 is asked for as 2.
    field.DataSet().StoredValues(field.DataSet().RecNo() - 1, field, std::span(&value, 1));
    TFieldData data;
    TFieldTextCopy::TOutcome way{};
    Copy.ValuesOf(std::span(&value, 1), std::span(&data, 1), std::span(&way, 1));
    // The data counts only where the way is Value; for the others the way alone must match. The
    // double is again compared by its bits.
    const bool same = way == Way && (way != TFieldTextCopy::TOutcome::Value ||
                                     (data.Integer == Data.Integer &&
                                      std::bit_cast<uint64_t>(data.Float) == std::bit_cast<uint64_t>(Data.Float) &&
                                      data.Text == Data.Text));
    if (same) return {};
    return Describe(Source) + ": a block's copy differs from the row's";
}

// The copy's value worked out without its target and stored in a row stored whole, unless only the target's
// reading of the text tells it: what the copy itself stores.
std::string CompareStored(const TCopySource& Source, const TFieldTextCopy& Copy, size_t Index, const TOutcome& Direct,
                          TTargets& Stored) {
    TFieldData data;
    const TFieldTextCopy::TOutcome way = Copy.ValueOf(data);
    // Done before the Target case returns, so that the block's way is checked for that case too.
    if (auto difference = CompareBlock(Source, Copy, way, data); !difference.empty()) return difference;
    if (way == TFieldTextCopy::TOutcome::Target) return {};
    TField& target = *Stored.Fields()[Index];
    const TOutcome stored =
        Outcome([&] { Stored.StoreOne(Index, way == TFieldTextCopy::TOutcome::Value ? &data : nullptr); }, target);
    // A direct copy that raised could match only if storing the row raised the same error, so a
    // text the target refuses has to come back as Target above.
    if (stored == Direct) return {};
    return Describe(Source) + " into " + target.FieldName() + ": directly " + Describe(Direct) + ", stored whole " +
           Describe(stored);
}

std::string CompareSource(const TCopySource& Source, const TField& Field, TTargets& ThroughText, TTargets& Direct,
                          TTargets& Stored) {
    // One new row per source in each table takes all four fields, and is posted only when every
    // field agreed.
    ThroughText.Append();
    Direct.Append();
    for (size_t i = 0; i < ThroughText.Fields().size(); ++i) {
        TField& textTarget = *ThroughText.Fields()[i];
        TField& directTarget = *Direct.Fields()[i];
        const TFieldTextCopy copy(Field, directTarget);
        // The source is read inside the call, so an error from AsString counts as an outcome like
        // one from SetAsString.
        const TOutcome text = Outcome([&] { textTarget.SetAsString(Field.AsString()); }, textTarget);
        const TOutcome direct = Outcome([&] { copy(); }, directTarget);
        if (text != direct)
            return Describe(Source) + " into " + textTarget.FieldName() + ": through the text " + Describe(text) +
                   ", directly " + Describe(direct);
        if (auto difference = CompareStored(Source, copy, i, direct, Stored); !difference.empty()) return difference;
    }
    ThroughText.Post();
    Direct.Post();
    return {};
}

} // namespace

std::string Describe(const TCopySource& Source) {
    // Indexed by the enumerator's value, so the names must keep the order of TKind.
    static const char* const Kinds[] = {"Integer", "Float", "Largeint", "Varchar", "Text"};
    std::string text = Kinds[static_cast<int>(Source.Kind)];
    if (Source.Null) return text + " null";
    switch (Source.Kind) {
    case TKind::Integer:
    case TKind::Largeint:
        return text + " " + std::to_string(Source.Integer);
    case TKind::Float:
        return text + " bits " + Hex(std::bit_cast<uint64_t>(Source.Float));
    case TKind::Varchar:
    case TKind::Text:
        break;
    }
    text += " bytes";
    // Unsigned, since a negative char would widen to 64 bits and print as sixteen digits. Single
    // digits are not padded: the bytes 41 00 E7 give "41 0 e7".
    for (unsigned char byte : Source.Bytes)
        text += " " + Hex(byte).substr(2);
    return text;
}

std::string CompareTextCopies(const std::vector<TCopySource>& Sources) {
    TFDMemTable table("memFontes");
    table.AddField<TIntegerField>("inteiro");
    table.AddField<TFloatField>("real");
    FillTable(table, Sources);
    TUniQuery query("qryFontes");
    OpenQuery(query, Sources);
    query.First();
    TTargets throughText("memTexto");
    TTargets direct("memDireto");
    TTargets stored("memGuardado");
    // With sources Integer, Varchar, Float, the memory table's two rows belong to the first and
    // third and the query's one row to the second, so each step moves only the cursor just used.
    for (const auto& source : Sources) {
        const bool inQuery = InQuery(source.Kind);
        std::string difference =
            CompareSource(source, SourceField(source.Kind, table, query), throughText, direct, stored);
        if (!difference.empty()) return difference;
        if (inQuery)
            query.Next();
        else
            table.Next();
    }
    return {};
}
