#include "platform/uni/ResultStore.h"

#include "platform/sysutils/Exceptions.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr size_t kPageSize = size_t{256} * 1024;

[[noreturn]] void RaiseNotANumber(const char* Text, size_t Length, const char* What) {
    throw EConvertError("'" + std::string(Text, Length) + "' is not a valid " + What + " value");
}

template <class Number> Number Parse(const char* Text, size_t Length, const char* What) {
    Number value{};
    const auto [end, error] = std::from_chars(Text, Text + Length, value);
    if (error != std::errc() || end != Text + Length) RaiseNotANumber(Text, Length, What);
    return value;
}

// 10^0 to 10^22: the powers of ten a double holds exactly.
constexpr auto ExactPowers = [] {
    std::array<double, 23> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

// A decimal as the server writes a DECIMAL column ("-123.45": a minus sign perhaps, digits, and a point with
// digits after it perhaps), with at most 2^53 as its digits and at most 22 after the point: its digits and its power
// of ten are both exact doubles, so their quotient is the nearest double to the text, as from_chars makes it. Any
// other text is left to from_chars.
std::optional<double> PlainDecimal(const char* Text, size_t Length) {
    constexpr uint64_t ExactDigits = uint64_t{1} << 53;
    const bool negative = Length > 0 && Text[0] == '-';
    size_t at = negative ? 1 : 0;
    uint64_t digits = 0;
    size_t whole = 0;
    for (; at < Length && Text[at] >= '0' && Text[at] <= '9' && digits <= ExactDigits; ++at, ++whole)
        digits = digits * 10 + static_cast<uint64_t>(Text[at] - '0');
    size_t fraction = 0;
    if (at < Length && Text[at] == '.')
        for (++at; at < Length && Text[at] >= '0' && Text[at] <= '9' && digits <= ExactDigits; ++at, ++fraction)
            digits = digits * 10 + static_cast<uint64_t>(Text[at] - '0');
    const bool point = whole + fraction + (negative ? 1 : 0) < Length;
    if (at != Length || whole == 0 || (point && fraction == 0) || digits > ExactDigits ||
        fraction >= ExactPowers.size())
        return std::nullopt;
    const double value = static_cast<double>(digits) / ExactPowers[fraction];
    return negative ? -value : value;
}

double ParseFloat(const char* Text, size_t Length) {
    if (const auto value = PlainDecimal(Text, Length)) return *value;
    return Parse<double>(Text, Length, "floating point");
}

} // namespace

struct TResultStore::TColumn {
    TColumnFormat format;
    TBlockVector<int64_t> integers;
    TBlockVector<double> floats;
    TBlockVector<const char*> texts; // a null pointer for null
    TBlockVector<uint32_t> lengths;
    std::vector<uint64_t> nulls; // numbers: a bit per row, set for null

    bool IsNull(uint32_t Row) const { return (nulls[Row >> 6] >> (Row & 63)) & 1; }
};

// The bytes of every text of the result, in pages that never move.
class TResultStore::TTextPages {
public:
    const char* Add(const char* Text, size_t Length) {
        if (Length == 0) return "";
        // A long text gets a page of its own, so that the current page is not left mostly empty.
        char* copy = Length > kPageSize / 4 ? NewPage(Length) : Reserve(Length);
        std::memcpy(copy, Text, Length);
        return copy;
    }

private:
    char* NewPage(size_t Size) {
        pages_.push_back(std::make_unique_for_overwrite<char[]>(Size));
        return pages_.back().get();
    }
    char* Reserve(size_t Length) {
        if (Length > left_) {
            free_ = NewPage(kPageSize);
            left_ = kPageSize;
        }
        char* at = free_;
        free_ += Length;
        left_ -= Length;
        return at;
    }

    std::vector<std::unique_ptr<char[]>> pages_;
    char* free_ = nullptr;
    size_t left_ = 0;
};

TResultStore::TResultStore() : pages_(std::make_unique<TTextPages>()) {}

TResultStore::TResultStore(TResultStore&& Other) noexcept
    : columns_(std::move(Other.columns_)), pages_(std::move(Other.pages_)), rows_(std::exchange(Other.rows_, 0)) {}

TResultStore& TResultStore::operator=(TResultStore&& Other) noexcept {
    columns_ = std::move(Other.columns_);
    pages_ = std::move(Other.pages_);
    rows_ = std::exchange(Other.rows_, 0);
    return *this;
}

TResultStore::~TResultStore() = default;

TColumnFormat ColumnFormatOf(TFieldType Type, bool Unsigned) {
    switch (Type) {
    case TFieldType::ftBoolean:
        return TColumnFormat::Boolean;
    case TFieldType::ftFloat:
        return TColumnFormat::Float;
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        return TColumnFormat::Text;
    default:
        return Unsigned ? TColumnFormat::Unsigned : TColumnFormat::Integer;
    }
}

void TResultStore::Define(const std::vector<TColumnFormat>& Formats) {
    Clear();
    columns_.resize(Formats.size());
    for (size_t i = 0; i < Formats.size(); ++i)
        columns_[i].format = Formats[i];
}

void TResultStore::Clear() {
    columns_.clear();
    pages_ = std::make_unique<TTextPages>();
    rows_ = 0;
}

void TResultStore::AppendRow(const char* const* Values, const unsigned long* Lengths) {
    const uint32_t row = rows_;
    for (size_t i = 0; i < columns_.size(); ++i) {
        auto& column = columns_[i];
        const char* value = Values[i];
        const size_t length = Lengths[i];
        if (column.format == TColumnFormat::Text) {
            column.texts.PushBack(value ? pages_->Add(value, length) : nullptr);
            column.lengths.PushBack(static_cast<uint32_t>(length));
            continue;
        }
        if ((row & 63) == 0) column.nulls.push_back(0);
        if (!value) column.nulls.back() |= uint64_t{1} << (row & 63);
        switch (column.format) {
        case TColumnFormat::Float:
            column.floats.PushBack(value ? ParseFloat(value, length) : 0.0);
            break;
        case TColumnFormat::Unsigned:
            column.integers.PushBack(value ? static_cast<int64_t>(Parse<uint64_t>(value, length, "integer")) : 0);
            break;
        case TColumnFormat::Boolean:
            column.integers.PushBack(value ? Parse<int64_t>(value, length, "integer") != 0 : 0);
            break;
        default:
            column.integers.PushBack(value ? Parse<int64_t>(value, length, "integer") : 0);
            break;
        }
    }
    ++rows_;
}

bool TResultStore::Get(uint32_t Row, size_t Column, TFieldData& Data) const {
    const auto& column = columns_[Column];
    if (column.format == TColumnFormat::Text) {
        const char* text = column.texts[Row];
        if (!text) return false;
        Data.Text = std::string_view(text, column.lengths[Row]);
        return true;
    }
    if (column.IsNull(Row)) return false;
    if (column.format == TColumnFormat::Float)
        Data.Float = column.floats[Row];
    else
        Data.Integer = column.integers[Row];
    return true;
}

void TResultStore::Get(uint32_t First, size_t Column, std::span<TStoredValue> Values) const {
    const auto& column = columns_[Column];
    const auto each = [&](auto&& Read) {
        for (size_t i = 0; i < Values.size(); ++i)
            Read(First + static_cast<uint32_t>(i), Values[i]);
    };
    if (column.format == TColumnFormat::Text)
        return each([&column](uint32_t Row, TStoredValue& Value) {
            const char* text = column.texts[Row];
            Value.Present = text != nullptr;
            if (text) Value.Data.Text = std::string_view(text, column.lengths[Row]);
        });
    if (column.format == TColumnFormat::Float)
        return each([&column](uint32_t Row, TStoredValue& Value) {
            Value.Present = !column.IsNull(Row);
            Value.Data.Float = column.floats[Row];
        });
    each([&column](uint32_t Row, TStoredValue& Value) {
        Value.Present = !column.IsNull(Row);
        Value.Data.Integer = column.integers[Row];
    });
}
