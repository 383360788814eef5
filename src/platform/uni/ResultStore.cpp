#include "platform/uni/ResultStore.h"

#include "platform/sysutils/Exceptions.h"

#include <array>
#include <bit>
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
    // The whole text must be the number: "12a" stops at the "a" and raises, as do an empty text
    // and a value out of the type's range.
    if (error != std::errc() || end != Text + Length) RaiseNotANumber(Text, Length, What);
    return value;
}

// A whole number as the server writes one: a minus sign perhaps, then digits. Up to 18 digits cannot overflow and are
// added up here; any other text is left to from_chars, which reads these the same way.
int64_t ParseInteger(const char* Text, size_t Length) {
    constexpr size_t SafeDigits = 18;
    const bool negative = Length > 0 && Text[0] == '-';
    const size_t first = negative ? 1 : 0;
    if (Length == first || Length - first > SafeDigits) return Parse<int64_t>(Text, Length, "integer");
    uint64_t value = 0;
    for (size_t at = first; at < Length; ++at) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(Text[at]) - '0');
        if (digit > 9) return Parse<int64_t>(Text, Length, "integer");
        value = value * 10 + digit;
    }
    const auto whole = static_cast<int64_t>(value);
    return negative ? -whole : whole;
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
// other text is left to from_chars. True when Text is such a decimal, its value in Value.
bool PlainDecimal(const char* Text, size_t Length, double& Value) {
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
        return false;
    const double value = static_cast<double>(digits) / ExactPowers[fraction];
    Value = negative ? -value : value;
    return true;
}

double ParseFloat(const char* Text, size_t Length) {
    double value = 0;
    if (PlainDecimal(Text, Length, value)) [[likely]]
        return value;
    return Parse<double>(Text, Length, "floating point");
}

} // namespace

// The bytes of every text of the result, in pages that never move.
class TResultStore::TTextPages {
public:
    const char* Add(const char* Text, size_t Length) {
        // An empty text needs a pointer that is not null, since a null pointer would read back as
        // null.
        if (Length == 0) return "";
        // A long text gets a page of its own, so that the current page is not left mostly empty.
        char* copy = Length > kPageSize / 4 ? NewPage(Length) : Reserve(Length);
        std::memcpy(copy, Text, Length);
        return copy;
    }

private:
    char* NewPage(size_t Size) {
        // Growing the vector moves only the owning pointers, so texts already handed out stay
        // where they are. The current page's free_ and left_ are untouched, and a long text does
        // not end its use.
        pages_.push_back(std::make_unique_for_overwrite<char[]>(Size));
        return pages_.back().get();
    }
    char* Reserve(size_t Length) {
        // Add sends at most 65536 bytes here, so a new page has room for the text, and less than
        // that is left unused in the old one.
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

TResultStore::TResultStore() = default;

TResultStore::TResultStore(TResultStore&& Other) noexcept
    : columns_(std::move(Other.columns_)), rows_(std::exchange(Other.rows_, 0)),
      blocks_(std::exchange(Other.blocks_, 0)) {}

TResultStore& TResultStore::operator=(TResultStore&& Other) noexcept {
    columns_ = std::move(Other.columns_);
    rows_ = std::exchange(Other.rows_, 0);
    blocks_ = std::exchange(Other.blocks_, 0);
    return *this;
}

// Defined here, where TColumn and TTextPages are complete types.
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
    for (size_t i = 0; i < Formats.size(); ++i) {
        columns_[i].format = Formats[i];
        if (Formats[i] == TColumnFormat::Text) columns_[i].pages = std::make_unique<TTextPages>();
    }
}

void TResultStore::Clear() {
    columns_.clear();
    rows_ = 0;
    blocks_ = 0;
}

// A block more for every column that does not have it yet: one that ran out of memory halfway is taken up again
// where it stopped.
void TResultStore::AddBlocks() {
    for (auto& column : columns_) {
        if (column.format == TColumnFormat::Text) {
            if (column.texts.size() > blocks_) continue;
            column.texts.push_back(std::make_unique_for_overwrite<TTextBlock>());
            column.textTail = column.texts.back().get();
            continue;
        }
        if (column.numbers.size() > blocks_) continue;
        column.numbers.push_back(std::make_unique_for_overwrite<TNumberBlock>());
        column.numberTail = column.numbers.back().get();
        std::memset(column.numberTail->nulls, 0, sizeof column.numberTail->nulls);
    }
    ++blocks_;
}

void TResultStore::AppendRow(const char* const* Values, const unsigned long* Lengths) {
    if ((rows_ >> kBlockShift) == blocks_) AddBlocks();
    const uint32_t at = rows_ & kBlockMask;
    try {
        AppendValues(Values, Lengths, at);
    } catch (...) {
        ForgetRow(at);
        throw;
    }
    ++rows_;
}

void TResultStore::AppendValues(const char* const* Values, const unsigned long* Lengths, uint32_t At) {
    const uint64_t nullBit = uint64_t{1} << (At & 63);
    for (size_t i = 0; i < columns_.size(); ++i) {
        auto& column = columns_[i];
        const char* value = Values[i];
        const size_t length = Lengths[i];
        if (column.format == TColumnFormat::Text) {
            column.textTail->texts[At] = value ? column.pages->Add(value, length) : nullptr;
            column.textTail->lengths[At] = static_cast<uint32_t>(length);
            continue;
        }
        TNumberBlock& numbers = *column.numberTail;
        if (!value) {
            numbers.nulls[At >> 6] |= nullBit;
            numbers.values[At] = 0;
            continue;
        }
        switch (column.format) {
        case TColumnFormat::Float:
            numbers.values[At] = std::bit_cast<uint64_t>(ParseFloat(value, length));
            break;
        case TColumnFormat::Unsigned:
            numbers.values[At] = static_cast<uint64_t>(Parse<uint64_t>(value, length, "integer"));
            break;
        case TColumnFormat::Boolean:
            numbers.values[At] = ParseInteger(value, length) != 0 ? 1 : 0;
            break;
        default:
            numbers.values[At] = static_cast<uint64_t>(ParseInteger(value, length));
            break;
        }
    }
}

// A row that raised halfway leaves no null behind for the row that takes its place.
void TResultStore::ForgetRow(uint32_t At) {
    for (auto& column : columns_)
        if (column.numberTail) column.numberTail->nulls[At >> 6] &= ~(uint64_t{1} << (At & 63));
}

void TResultStore::Get(uint32_t First, size_t Column, std::span<TStoredValue> Values) const {
    for (size_t i = 0; i < Values.size(); ++i)
        Values[i].Present = Get(First + static_cast<uint32_t>(i), Column, Values[i].Data);
}
