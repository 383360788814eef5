#include "platform/db/RowStore.h"

#include "platform/sysutils/Exceptions.h"

#include <limits>

void TRowStore::Define(const std::vector<TFieldType>& Types) {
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
    if (nulls_.Size() + Rows > std::numeric_limits<uint32_t>::max())
        throw EDatabaseError("Too many rows in a memory table");
}

uint32_t TRowStore::Append(const std::vector<TPendingValue>& Values) {
    CheckRoom();
    uint32_t nullBits = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const TPendingValue& value = Values[i];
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
            for (size_t row = 0; row < rows; ++row)
                AppendText(column, null(row), value(row).Text);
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
    if ((Column.textEnds.Size() & TextBlockMask) == 0) {
        // A full block keeps no room it will not use.
        if (!Column.texts.empty()) Column.texts.back().shrink_to_fit();
        Column.texts.emplace_back();
    }
    std::string& text = Column.texts.back();
    if (!Null) {
        if (text.size() + Text.size() > std::numeric_limits<uint32_t>::max())
            throw EDatabaseError("Too much text in a memory table");
        text += Text;
    }
    Column.textEnds.PushBack(static_cast<uint32_t>(text.size()));
}

std::string_view TRowStore::Text(const TColumn& Column, uint32_t Row) {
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
    nulls_[Row] &= ~(1u << Column);
}

void TRowStore::PrefetchNumber(uint32_t Row, size_t Column) const {
    if (Row >= Size()) return;
    const auto& column = columns_[Column];
    if (column.type == TFieldType::ftInteger)
        __builtin_prefetch(&column.integers[Row], 1);
    else if (column.type == TFieldType::ftFloat)
        __builtin_prefetch(&column.floats[Row], 1);
    else
        return;
    __builtin_prefetch(&nulls_[Row], 1);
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
