#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/LocateIndex.h"
#include "platform/db/RowStore.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

// An in-memory table: rows are appended and posted one at a time, kept in the order they were posted,
// read through a cursor and found by Locate. Nothing is ever written to disk.
class TFDMemTable : public TDataSet {
public:
    explicit TFDMemTable(std::string Name);

    void Open();
    void EmptyDataSet();
    void Append();
    void Post();
    // Appends and posts a row whose stored fields' values come together, in the order of the stored fields (their
    // StoredColumn), with a bit per stored field set where it is null: the row Append, an assignment per field and
    // Post would store, without a pending row to fill value by value. A table filled on a reading thread takes a
    // million rows so.
    void AppendStored(std::span<const TFieldData> Values, uint32_t NullBits);
    // Several such rows at once, Values holding every row's value of one stored field after another's, and NullBits
    // a word per row: the rows AppendStored of each in turn would store, with the controls told once.
    void AppendStored(std::span<const TFieldData> Values, std::span<const uint32_t> NullBits);
    // A stored field's place among the values of AppendStored, and how many values there are.
    size_t StoredColumn(const TField& Field) const;
    size_t StoredCount() const { return pending_.size(); }
    // The values of the whole-number stored column Column (its StoredColumn) in the rows from Position on, as many as
    // lie together, where they are not null: for a walk over a large table's rows that reads a column or two of each.
    // The table is open, without a view or deleted rows, and holds the row at Position.
    std::span<const int32_t> IntegerRun(int Position, size_t Column) const;
    // Removes the current row; the next row becomes current, or the previous one after the last.
    void Delete() override;
    // Exact search on one whole-number key field, from the first row in table order. A miss leaves
    // the current row where it was.
    bool Locate(const std::string& KeyFields, const std::string& KeyValue);
    // The same with the key as a number, which a caller that holds its keys as numbers need not write out.
    bool Locate(const std::string& KeyFields, int32_t Key);
    // Announces a Locate to come: on a large table each one waits for memory, and announced ones wait together.
    // Changes nothing else; a key that is no number is left to the Locate to report.
    void PrefetchLocate(const std::string& KeyFields, const std::string& KeyValue) const;
    void PrefetchLocate(const std::string& KeyFields, int32_t Key) const;
    // The row Locate would make current for Key, as its index among the rows shown (1 less than its RecNo), without
    // making it current: -1 when none. A pass that looks up a million keys names its key field once, as a field.
    int LocateIndex(const TField& KeyField, int32_t Key);
    // The stored value of Field in the row at Index among the rows shown, read without making the row current:
    // false for null.
    bool StoredValue(int Index, const TField& Field, TFieldData& Data) const override;
    // Builds Locate's index on the key field now, with room for Rows rows; from here on every row posted joins it as
    // it comes. Started on an empty table that is about to fill, it spares the first Locate building it over every
    // row at once, and the room spares it growing on the way.
    void PrepareLocate(const std::string& KeyFields, int Rows = 0);

    // Shows only the rows at Positions, in that order: positions as the table counts them without a view (1 less
    // than their RecNo then). Every read, move, search and delete goes through the view until ClearView, EmptyDataSet
    // or Open; a row posted meanwhile joins it at its end. The current row stays on the same row when the view shows
    // it, else moves to the first.
    void SetView(const std::vector<uint32_t>& Positions);
    void ClearView();
    bool HasView() const { return viewed_; }
    // The rows without a view.
    int BaseCount() const;

    // Moves every row of Source and its Locate index here, in place of this table's rows, without copying them:
    // a table filled on another thread is handed over whole. Both tables must be open, without a pending row or a
    // view, with the same stored fields in the same order; Source is left empty.
    void TakeRows(TFDMemTable& Source);
    // Rewrites a whole-number or float field of the row at Position (1 less than its RecNo, in a table without
    // a view or deleted rows) in place, as the field's SetAsInteger or SetAsFloat would store Data.
    void SetNumber(int Position, const TField& Field, const TFieldData& Data);
    // Rewrites whole-number and float stored fields of the rows in the order of the rows, as SetNumber writes a whole
    // number into each, a block's run of rows at a time: a pass that writes a few columns of every row of a large table
    // comes here. The table is open, without a view or deleted rows, and nothing else changes it meanwhile.
    class TRowWriter {
    public:
        // Fields are whole-number or float stored fields of Table, none the key of Locate's index.
        TRowWriter(TFDMemTable& Table, std::span<TField* const> Fields);
        // The field at Field among Fields of the row at Position: the rows are written in order.
        void SetWhole(int Position, size_t Field, int32_t Value) {
            if (static_cast<size_t>(Position) - first_ >= nulls_.size()) MoveTo(Position);
            const size_t at = static_cast<size_t>(Position) - first_;
            const TColumn& column = columns_[Field];
            if (column.Float)
                column.floats[at] = Value;
            else
                column.integers[at] = Value;
            nulls_[at] &= ~(1u << column.Column);
            if (Position == table_.CurrentIndex()) table_.InvalidateCalcFields();
        }

    private:
        struct TColumn {
            size_t Column;
            bool Float;
            std::span<int32_t> integers;
            std::span<double> floats;
        };
        void MoveTo(int Position);

        TFDMemTable& table_;
        std::vector<TColumn> columns_;
        size_t first_ = 0; // the first row of the run at hand
        std::span<uint32_t> nulls_;
    };

    // The stored whole-number or float Fields of every posted row shown, in the order shown, read without making a
    // row current or working out the calculated fields: a pass over a million rows that needs a few columns takes
    // them so. Row is given each row's index and its values in the order of Fields, a null as nothing. A template, so
    // that the work of each row is compiled into the loop.
    template <class Read> void ReadNumbers(std::span<const TField* const> Fields, Read&& Row) const {
        const std::vector<TNumberColumn> columns = NumberColumns(Fields);
        std::vector<std::optional<double>> values(columns.size());
        const std::span<const std::optional<double>> read(values);
        const int count = RecordCount();
        if (!viewed_ && !anyDeleted_) return ReadNumberRuns(columns, values, count, Row);
        for (int index = 0; index < count; ++index) {
            const uint32_t row = RowAt(index);
            const uint32_t nulls = store_.NullBits(row);
            for (size_t field = 0; field < columns.size(); ++field) {
                const size_t column = columns[field].Column;
                if ((nulls >> column) & 1u)
                    values[field].reset();
                else if (columns[field].Float)
                    values[field] = store_.Float(row, column);
                else
                    values[field] = store_.Integer(row, column);
            }
            Row(index, read);
        }
    }

    // The same for stored fields of any kind, as the store holds them (a text in the table's own code page): Row is
    // given each row's index, its values in the order of Fields and a bit per field, set where the value is null.
    template <class Read> void ReadStored(std::span<const TField* const> Fields, Read&& Row) const {
        const std::vector<size_t> columns = StoredColumns(Fields);
        std::vector<TFieldData> values(columns.size());
        const std::span<const TFieldData> read(values);
        const int count = RecordCount();
        for (int index = 0; index < count; ++index) {
            const uint32_t row = RowAt(index);
            uint32_t nulls = 0;
            for (size_t field = 0; field < columns.size(); ++field)
                if (!store_.Get(row, columns[field], values[field])) nulls |= 1u << field;
            Row(index, read, nulls);
        }
    }

    int RecordCount() const override;
    size_t MemoryUsed() const;

protected:
    bool GetRecordData(int Index, const TField& Field, TFieldData& Data) const override;
    bool GetPendingData(const TField& Field, TFieldData& Data) const override;
    void SetPendingData(const TField& Field, const TFieldData* Data) override;
    // A row left pending by a failure is posted when anything was assigned to it, else dropped.
    void CheckBrowseMode() override;

private:
    // Raises the error of a SetNumber that cannot rewrite Field.
    [[noreturn]] void RefuseRewrite(const TField& Field) const;
    // Raises the error of an IntegerRun that the table cannot give.
    [[noreturn]] void RefuseRun() const;
    struct TNumberColumn {
        size_t Column;
        bool Float;
    };
    // The stored columns of Fields, each a whole-number or float field of this table.
    std::vector<TNumberColumn> NumberColumns(std::span<const TField* const> Fields) const;
    // ReadNumbers in a table without a view or deleted rows, where each row is at its index: the rows are read a
    // block's run at a time, each value without a look for its block.
    template <class Read>
    void ReadNumberRuns(const std::vector<TNumberColumn>& Columns, std::vector<std::optional<double>>& Values,
                        int Count, Read& Row) const {
        struct TRun {
            std::span<const int32_t> integers;
            std::span<const double> floats;
        };
        std::vector<TRun> runs(Columns.size());
        for (int first = 0; first < Count;) {
            const auto row = static_cast<uint32_t>(first);
            const std::span<const uint32_t> nulls = store_.NullRun(row);
            for (size_t field = 0; field < Columns.size(); ++field)
                runs[field] = Columns[field].Float ? TRun{{}, store_.FloatRun(row, Columns[field].Column)}
                                                   : TRun{store_.IntegerRun(row, Columns[field].Column), {}};
            const size_t rows = std::min(nulls.size(), static_cast<size_t>(Count - first));
            for (size_t at = 0; at < rows; ++at) {
                for (size_t field = 0; field < Columns.size(); ++field) {
                    if ((nulls[at] >> Columns[field].Column) & 1u)
                        Values[field].reset();
                    else if (Columns[field].Float)
                        Values[field] = runs[field].floats[at];
                    else
                        Values[field] = runs[field].integers[at];
                }
                Row(first + static_cast<int>(at), std::span<const std::optional<double>>(Values));
            }
            first += static_cast<int>(rows);
        }
    }
    // The stored columns of Fields, each a field of this table that is not calculated.
    std::vector<size_t> StoredColumns(std::span<const TField* const> Fields) const;
    uint32_t RowAt(int Index) const { return viewed_ ? view_[static_cast<size_t>(Index)] : BaseRowAt(Index); }
    uint32_t BaseRowAt(int Position) const {
        return anyDeleted_ ? order_[static_cast<size_t>(Position)] : static_cast<uint32_t>(Position);
    }
    int IndexOf(uint32_t Row) const;
    int BaseIndexOf(uint32_t Row) const;
    std::optional<int32_t> KeyOf(uint32_t Row) const;
    const TField* LocateField(const std::string& KeyFields) const;
    void CheckLocateField(const TField& Field) const;
    void BuildIndex(const TField& KeyField);
    void DropView();
    // Makes Row current when present, else the first row; tells the controls that the rows changed.
    void MoveTo(const std::optional<uint32_t>& Row);
    void DropPending();
    // Makes the row just stored the last one shown and the current one, with its key in the index.
    void Posted(uint32_t Row, const std::optional<int32_t>& Key);
    // The same without making it current.
    void Joined(uint32_t Row, const std::optional<int32_t>& Key);
    // Makes the last row shown the current one.
    void LastPosted();

    TRowStore store_;
    std::vector<int> column_; // per field: its stored column, or -1 for a calculated field
    std::vector<TPendingValue> pending_;
    int beforeAppend_ = -1;
    // Positions of the rows still present, once a row has been deleted; until then position = row.
    std::vector<uint32_t> order_;
    bool anyDeleted_ = false;
    // The rows a view shows, in its order, and each row's place in it (-1: hidden), made when first asked for.
    bool viewed_ = false;
    std::vector<uint32_t> view_;
    mutable std::vector<int> viewPlace_;
    const TField* indexed_ = nullptr;
    size_t indexedColumn_ = 0; // the stored column of indexed_
    TLocateIndex index_;
};

// Inline: a walk over a branch's list reads its runs through here.
inline int TFDMemTable::BaseCount() const {
    if (!Active()) return 0;
    return static_cast<int>(anyDeleted_ ? order_.size() : store_.Size());
}

inline std::span<const int32_t> TFDMemTable::IntegerRun(int Position, size_t Column) const {
    if (viewed_ || anyDeleted_ || Position < 0 || Position >= BaseCount()) RefuseRun();
    return store_.IntegerRun(static_cast<uint32_t>(Position), Column);
}
