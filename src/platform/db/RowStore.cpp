/*
 * Keeps rows as parallel columns, where a row number is the position of its values in every column
 * and of its word in nulls_. The columns must be defined first; appends then go through a room
 * check, put one entry in each column, placeholders for nulls included, and finish with the null
 * word. The length of nulls_ is therefore the row count. Texts lie end to end in blocks of 4096
 * rows, and textEnds holds the offsets that cut them apart again.
 */
#include "platform/db/RowStore.h"

#include "platform/sysutils/Exceptions.h"

#include <algorithm>
#include <limits>

void TRowStore::Define(const std::vector<TFieldType>& Types) {
    // A row's null flags share one 32-bit word, column i at bit i, so a 33rd column would have no
    // bit.
    if (Types.size() > 32) throw EDatabaseError("A memory table holds at most 32 stored fields");
    columns_.clear();
    for (auto type : Types) {
        if (type != TFieldType::ftInteger && type != TFieldType::ftFloat && type != TFieldType::ftString)
            throw EDatabaseError("A memory table holds only integer, float and string fields");
        columns_.push_back(TColumn{type, {}, {}, {}, {}});
    }
    nulls_.Clear();
}

void TRowStore::Clear() {
    for (auto& column : columns_)
        column = TColumn{column.type, {}, {}, {}, {}};
    nulls_.Clear();
}

std::vector<TFieldType> TRowStore::Types() const {
    std::vector<TFieldType> types;
    for (const auto& column : columns_)
        types.push_back(column.type);
    return types;
}

void TRowStore::CheckRoom(size_t Rows) const {
    // Row numbers are 32-bit, so the count is checked before a column is touched.
    if (nulls_.Size() + Rows > std::numeric_limits<uint32_t>::max())
        throw EDatabaseError("Too many rows in a memory table");
}

uint32_t TRowStore::Append(const std::vector<TPendingValue>& Values) {
    CheckRoom();
    uint32_t nullBits = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const TPendingValue& value = Values[i];
        // Nulls in columns 0 and 2 give the word 5.
        if (value.Null) nullBits |= 1u << i;
        AppendValue(columns_[i], value.Null, value.Integer, value.Float, value.Text);
    }
    nulls_.PushBack(nullBits);
    return static_cast<uint32_t>(nulls_.Size() - 1);
}

uint32_t TRowStore::AppendRows(std::span<const TFieldData> Values, std::span<const uint32_t> NullBits) {
    const size_t rows = NullBits.size();
    if (Values.size() != rows * columns_.size()) throw EDatabaseError("A stored row needs a value per stored field");
    CheckRoom(rows);
    const auto first = static_cast<uint32_t>(nulls_.Size());
    for (size_t i = 0; i < columns_.size(); ++i) {
        TColumn& column = columns_[i];
        const auto null = [&](size_t Row) { return ((NullBits[Row] >> i) & 1u) != 0; };
        // With 3 rows, column 2 of row 1 is read from Values[2 * 3 + 1], which is Values[7].
        const auto value = [&](size_t Row) -> const TFieldData& { return Values[i * rows + Row]; };
        switch (column.type) {
        case TFieldType::ftInteger:
            for (size_t row = 0; row < rows; ++row)
                column.integers.PushBack(null(row) ? 0 : static_cast<int32_t>(value(row).Integer));
            break;
        case TFieldType::ftFloat:
            for (size_t row = 0; row < rows; ++row)
                column.floats.PushBack(null(row) ? 0.0 : value(row).Float);
            break;
        default:
            // Each call fills at most the current block and returns the next row to store: 5000
            // rows put into an empty store go in as 4096 and then 904.
            for (size_t row = 0; row < rows;)
                row = AppendTexts(column, NullBits, i, Values.subspan(i * rows, rows), row);
            break;
        }
    }
    for (const uint32_t bits : NullBits)
        nulls_.PushBack(bits);
    return first;
}

void TRowStore::AppendValue(TColumn& Column, bool Null, int64_t Integer, double Float, std::string_view Text) {
    switch (Column.type) {
    case TFieldType::ftInteger:
        Column.integers.PushBack(Null ? 0 : static_cast<int32_t>(Integer));
        return;
    case TFieldType::ftFloat:
        Column.floats.PushBack(Null ? 0.0 : Float);
        return;
    default:
        AppendText(Column, Null, Text);
        return;
    }
}

void TRowStore::AppendText(TColumn& Column, bool Null, std::string_view Text) {
    // The number of ends is the number of rows stored so far, so a multiple of 4096, zero
    // included, means that the last block is full or none exists yet.
    if ((Column.textEnds.Size() & TextBlockMask) == 0) StartTextBlock(Column);
    std::string& text = Column.texts.back();
    if (!Null) {
        CheckTextRoom(text, Text.size());
        text += Text;
    }
    // A null repeats the previous end and so takes no bytes; only its null bit tells it from an
    // empty text.
    Column.textEnds.PushBack(static_cast<uint32_t>(text.size()));
}

// The rows from First on that go into the column's current block of texts, or into a new one; returns the row
// after them. Their room is taken at once, and as much again as the rest of the block would take at their mean
// length: a block grown a row at a time reallocates and copies itself some ten times, into memory the kernel must
// give afresh each time.
size_t TRowStore::AppendTexts(TColumn& Column, std::span<const uint32_t> NullBits, size_t Bit,
                              std::span<const TFieldData> Values, size_t First) {
    if ((Column.textEnds.Size() & TextBlockMask) == 0) StartTextBlock(Column);
    // With 4090 rows stored, 6 still fit in the block.
    const size_t free = TextBlockRows - (Column.textEnds.Size() & TextBlockMask);
    const size_t end = std::min(Values.size(), First + free);
    const auto null = [&](size_t Row) { return ((NullBits[Row] >> Bit) & 1u) != 0; };
    size_t bytes = 0;
    for (size_t row = First; row < end; ++row)
        if (!null(row)) bytes += Values[row].Text.size();
    std::string& text = Column.texts.back();
    CheckTextRoom(text, bytes);
    if (text.capacity() < text.size() + bytes) {
        const size_t rows = end - First;
        // For 1000 rows of 8000 bytes in a new block, the other 3096 rows get 24768 bytes. The
        // caller passes First below the number of values and free is at least 1, so rows is never
        // zero here.
        const size_t rest = (free - rows) * bytes / rows;
        text.reserve(text.size() + bytes + rest);
    }
    // Texts that lie one after another where they come from, as a result keeps a column's, are copied together.
    std::string_view together;
    for (size_t row = First; row < end; ++row) {
        const std::string_view value = null(row) ? std::string_view() : Values[row].Text;
        if (!value.empty() && value.data() == together.data() + together.size()) {
            together = std::string_view(together.data(), together.size() + value.size());
        } else if (!value.empty()) {
            text += together;
            together = value;
        }
        // The pending run is not in the block yet, so its length is added to get the offset the
        // text will end at.
        Column.textEnds.PushBack(static_cast<uint32_t>(text.size() + together.size()));
    }
    // The last run has no successor to flush it.
    text += together;
    return end;
}

void TRowStore::StartTextBlock(TColumn& Column) {
    // A full block keeps no room worth giving back.
    if (!Column.texts.empty()) {
        std::string& full = Column.texts.back();
        if (full.capacity() - full.size() > full.size() / 16) full.shrink_to_fit();
    }
    Column.texts.emplace_back();
}

void TRowStore::CheckTextRoom(const std::string& Text, size_t Bytes) {
    // Ends are stored as 32-bit offsets within a block, so the limit holds per block, not per
    // column.
    if (Text.size() + Bytes > std::numeric_limits<uint32_t>::max())
        throw EDatabaseError("Too much text in a memory table");
}

std::string_view TRowStore::Text(const TColumn& Column, uint32_t Row) {
    // Row 4096 opens block 1 and begins at 0, since the end before it belongs to block 0; row 4097
    // begins at textEnds[4096]. The view returned points into the block's string, so an append
    // that reallocates that string invalidates it.
    const uint32_t begin = (Row & TextBlockMask) == 0 ? 0 : Column.textEnds[Row - 1];
    return std::string_view(Column.texts[Row >> TextBlockShift]).substr(begin, Column.textEnds[Row] - begin);
}

void TRowStore::SetNumber(uint32_t Row, size_t Column, const TFieldData& Data) {
    auto& column = columns_[Column];
    if (column.type == TFieldType::ftInteger)
        column.integers[Row] = static_cast<int32_t>(Data.Integer);
    else if (column.type == TFieldType::ftFloat)
        column.floats[Row] = Data.Float;
    else
        throw EDatabaseError("Only a number can be rewritten in place in a memory table");
    // Writing a number always makes the value non-null; a null cannot be stored this way.
    nulls_[Row] &= ~(1u << Column);
}

size_t TRowStore::MemoryUsed() const {
    size_t bytes = nulls_.MemoryUsed();
    for (const auto& column : columns_) {
        bytes += column.integers.MemoryUsed() + column.floats.MemoryUsed() + column.textEnds.MemoryUsed() +
                 column.texts.capacity() * sizeof(std::string);
        for (const auto& text : column.texts)
            bytes += text.capacity();
    }
    return bytes;
}
