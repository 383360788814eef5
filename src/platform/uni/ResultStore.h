#pragma once

#include "platform/db/BlockVector.h"
#include "platform/db/Field.h"

#include <cstdint>
#include <memory>
#include <span>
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
    // in a form that is no number.
    void AppendRow(const char* const* Values, const unsigned long* Lengths);
    uint32_t RowCount() const { return rows_; }
    // False for null.
    bool Get(uint32_t Row, size_t Column, TFieldData& Data) const;
    // The values of Column in the rows from First on, one per element of Values.
    void Get(uint32_t First, size_t Column, std::span<TStoredValue> Values) const;

private:
    struct TColumn;
    class TTextPages;

    std::vector<TColumn> columns_;
    std::unique_ptr<TTextPages> pages_;
    uint32_t rows_ = 0;
};
