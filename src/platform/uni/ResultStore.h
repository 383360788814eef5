#pragma once

#include "platform/db/Field.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// How the server's text of one column is held.
enum class TColumnFormat {
    Integer,  // signed whole numbers
    Unsigned, // unsigned whole numbers, BIGINT UNSIGNED included (kept in 64 bits as they are)
    Boolean,  // TINYINT(1): 0 or 1
    Float,    // DECIMAL, NUMERIC, FLOAT, DOUBLE as doubles
    Text,     // the bytes unchanged
};

// How a result keeps the values of a field class; Unsigned says whether the column is unsigned.
TColumnFormat ColumnFormatOf(TFieldType Type, bool Unsigned);

// The rows of a query result, column by column, converted as they arrive: whole numbers and doubles parsed
// once, texts copied into pages. Reading a value is an index into its column.
class TResultStore {
public:
    TResultStore();
    TResultStore(const TResultStore&) = delete;
    TResultStore& operator=(const TResultStore&) = delete;
    // A store moved from holds nothing until it is defined again.
    TResultStore(TResultStore&&) noexcept;
    TResultStore& operator=(TResultStore&&) noexcept;
    ~TResultStore();

    // Drops every row and sets the columns of the next result.
    void Define(const std::vector<TColumnFormat>& Formats);
    void Clear();
    // One value per column, a null pointer for null. Raises EConvertError for a number the server sent
    // in a form that is no number; the row is then not held.
    void AppendRow(const char* const* Values, const unsigned long* Lengths);
    uint32_t RowCount() const { return rows_; }
    // False for null. Inline: a refresh reads every value of every row through here.
    bool Get(uint32_t Row, size_t Column, TFieldData& Data) const;
    // The values of Column in the rows from First on, one per element of Values.
    void Get(uint32_t First, size_t Column, std::span<TStoredValue> Values) const;

private:
    // The rows are held in blocks of the same rows for every column, so that a row checks for a block's end once
    // for all its columns.
    static constexpr unsigned kBlockShift = 12;
    static constexpr uint32_t kBlockRows = uint32_t{1} << kBlockShift;
    static constexpr uint32_t kBlockMask = kBlockRows - 1;

    // A number column's values of a block's rows: whole numbers as they are, doubles by their bits.
    struct TNumberBlock {
        uint64_t nulls[kBlockRows / 64]; // a bit per row, set for null
        uint64_t values[kBlockRows];
    };
    struct TTextBlock {
        const char* texts[kBlockRows]; // a null pointer for null
        uint32_t lengths[kBlockRows];
    };
    class TTextPages;
    struct TColumn {
        TColumnFormat format;
        std::vector<std::unique_ptr<TNumberBlock>> numbers; // a number column's blocks
        std::vector<std::unique_ptr<TTextBlock>> texts;     // a text column's
        TNumberBlock* numberTail = nullptr;                 // the block the next row goes into
        TTextBlock* textTail = nullptr;
        // A text column's bytes, its rows' one after another: a reader copies the texts of many rows at once.
        std::unique_ptr<TTextPages> pages;
    };

    void AddBlocks();
    void AppendValues(const char* const* Values, const unsigned long* Lengths, uint32_t At);
    void ForgetRow(uint32_t At);

    std::vector<TColumn> columns_;
    uint32_t rows_ = 0;
    uint32_t blocks_ = 0; // blocks every column holds
};

inline bool TResultStore::Get(uint32_t Row, size_t Column, TFieldData& Data) const {
    const TColumn& column = columns_[Column];
    const uint32_t block = Row >> kBlockShift;
    const uint32_t at = Row & kBlockMask;
    if (column.format == TColumnFormat::Text) {
        const TTextBlock& texts = *column.texts[block];
        const char* text = texts.texts[at];
        if (!text) return false;
        Data.Text = std::string_view(text, texts.lengths[at]);
        return true;
    }
    const TNumberBlock& numbers = *column.numbers[block];
    if (((numbers.nulls[at >> 6] >> (at & 63)) & 1) != 0) return false;
    if (column.format == TColumnFormat::Float)
        Data.Float = std::bit_cast<double>(numbers.values[at]);
    else
        Data.Integer = static_cast<int64_t>(numbers.values[at]);
    return true;
}
