#pragma once

#include "platform/db/BlockVector.h"
#include "platform/db/Field.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The value of one stored field of a row being inserted.
struct TPendingValue {
    bool Assigned = false;
    bool Null = true;
    int64_t Integer = 0;
    double Float = 0;
    std::string Text;
};

// The rows of a memory table, column by column: a million rows of the consolidated table must fit in
// about a hundred bytes each. Rows are numbered by the order in which they were stored and never move;
// the columns grow in blocks, so growing never copies what they hold.
class TRowStore {
public:
    // One column per stored field: integer, float or string fields.
    void Define(const std::vector<TFieldType>& Types);
    void Clear();
    std::vector<TFieldType> Types() const;
    uint32_t Append(const std::vector<TPendingValue>& Values);
    // Several rows with the values as fields read them, Values holding every row's value of one column after
    // another's and NullBits a word per row, a bit per column set where it is null: a column is filled for every row
    // before the next column, which on a million rows costs a good part less than filling row after row. Returns the
    // first row's number.
    uint32_t AppendRows(std::span<const TFieldData> Values, std::span<const uint32_t> NullBits);
    // Inline: every read of a field of a million rows comes here.
    bool Get(uint32_t Row, size_t Column, TFieldData& Data) const;
    // For a reader of whole columns: a bit per column, set where the row's value is null, and the value of an
    // integer or a float column.
    uint32_t NullBits(uint32_t Row) const { return nulls_[Row]; }
    int32_t Integer(uint32_t Row, size_t Column) const { return columns_[Column].integers[Row]; }
    double Float(uint32_t Row, size_t Column) const { return columns_[Column].floats[Row]; }
    // An integer or a float column's values, and the rows' null bits, from Row on to the end of their block, Row
    // within the store.
    std::span<const int32_t> IntegerRun(uint32_t Row, size_t Column) const {
        return columns_[Column].integers.Run(Row);
    }
    std::span<const double> FloatRun(uint32_t Row, size_t Column) const { return columns_[Column].floats.Run(Row); }
    std::span<const uint32_t> NullRun(uint32_t Row) const { return nulls_.Run(Row); }
    // The same to write in place, as SetNumber writes a row's value and its null bit.
    std::span<int32_t> IntegerRun(uint32_t Row, size_t Column) { return columns_[Column].integers.Run(Row); }
    std::span<double> FloatRun(uint32_t Row, size_t Column) { return columns_[Column].floats.Run(Row); }
    std::span<uint32_t> NullRun(uint32_t Row) { return nulls_.Run(Row); }
    // Rewrites the value of a stored row's integer or float column; a text cannot change its length in place.
    void SetNumber(uint32_t Row, size_t Column, const TFieldData& Data);
    uint32_t Size() const { return static_cast<uint32_t>(nulls_.Size()); }
    size_t MemoryUsed() const;

private:
    struct TColumn {
        TFieldType type;
        TBlockVector<int32_t> integers;
        TBlockVector<double> floats;
        // Per block of 2^TextBlockShift rows, their texts one after the other: growing copies at most one block's
        // text, where one string for the column would copy tens of megabytes at a time.
        std::vector<std::string> texts;
        TBlockVector<uint32_t> textEnds; // where each row's text ends in its block's text
    };
    static constexpr int TextBlockShift = 12;
    static constexpr uint32_t TextBlockRows = 1u << TextBlockShift;
    static constexpr uint32_t TextBlockMask = TextBlockRows - 1;
    void AppendValue(TColumn& Column, bool Null, int64_t Integer, double Float, std::string_view Text);
    static void AppendText(TColumn& Column, bool Null, std::string_view Text);
    static size_t AppendTexts(TColumn& Column, std::span<const uint32_t> NullBits, size_t Bit,
                              std::span<const TFieldData> Values, size_t First);
    static void StartTextBlock(TColumn& Column);
    static void CheckTextRoom(const std::string& Text, size_t Bytes);
    void CheckRoom(size_t Rows = 1) const;
    // Out of line, so that reading a number stays small enough to be compiled into its caller.
    static std::string_view Text(const TColumn& Column, uint32_t Row);

    std::vector<TColumn> columns_;
    TBlockVector<uint32_t> nulls_; // a bit per column, set where the value is null
};

inline bool TRowStore::Get(uint32_t Row, size_t Column, TFieldData& Data) const {
    if ((nulls_[Row] >> Column) & 1u) return false;
    const auto& column = columns_[Column];
    switch (column.type) {
    case TFieldType::ftInteger:
        Data.Integer = column.integers[Row];
        return true;
    case TFieldType::ftFloat:
        Data.Float = column.floats[Row];
        return true;
    default:
        Data.Text = Text(column, Row);
        return true;
    }
}
