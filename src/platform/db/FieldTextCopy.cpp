#include "platform/db/FieldTextCopy.h"

#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "platform/sysutils/DecimalConversion.h"
#include "platform/sysutils/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

template <class FieldClass> bool Is(const TField& Field) {
    return dynamic_cast<const FieldClass*>(&Field) != nullptr;
}

// The general text goes back to the same number only when the parse cannot miss the decimal separator, nor take
// it for digits of the whole part, nor take the exponent's mark of a one-digit number ("1E-5") for it.
bool SeparatorSurvivesText(const std::string& Separator) {
    if (Separator.empty()) return false;
    const char first = Separator[0];
    return (first < '0' || first > '9') && first != 'E' && first != 'e';
}

// A double nearest to a decimal of at most 15 significant digits and 4 decimals, as a DECIMAL column's price, cost or
// stock is: its 15 digits of general text are that decimal's own, so the parse makes the decimal's nearest extended
// value, which one division of its digits by 10^4 makes too. The checks prove it for the value at hand (the
// division gives back the value from a whole number of fewer than 15 digits); nothing for any other double.
std::optional<double> ShortDecimalThroughText(double Value) {
    constexpr double Scale = 1e4;
    constexpr double Limit = 1e15;
    // Rounded to a whole number by the addition, in the processor's mode (nearest, ties to even) as nearbyint
    // rounds, without a call: below 2^51 the sum keeps no fraction. The rest are left as they are, beyond Limit.
    constexpr double Rounding = 0x1.8p52;
    const double scaled = Value * Scale;
    const double digits = std::fabs(scaled) < 0x1p51 ? (scaled + Rounding) - Rounding : scaled;
    if (!(std::fabs(digits) < Limit) || digits == 0 || digits / Scale != Value) return std::nullopt;
    return static_cast<double>(static_cast<long double>(digits) / static_cast<long double>(Scale));
}

} // namespace

TFieldTextCopy::TFieldTextCopy(const TField& Source, TField& Target)
    : source_(Source), target_(Target), way_(WayOf(Source, Target)) {}

TFieldTextCopy::TWay TFieldTextCopy::WayOf(const TField& Source, const TField& Target) {
    const bool wholeSource = Is<TIntegerField>(Source);
    if (Is<TIntegerField>(Target)) return wholeSource ? TWay::Whole : TWay::ThroughText;
    if (Is<TFloatField>(Target)) {
        if (wholeSource) return TWay::WholeToFloat;
        if (Is<TFloatField>(Source)) return TWay::FloatToFloat;
    }
    if (Is<TStringField>(Target) && (Is<TStringField>(Source) || Is<TMemoField>(Source))) return TWay::AnsiText;
    return TWay::ThroughText;
}

void TFieldTextCopy::operator()() const {
    TFieldData data;
    switch (ValueOf(data)) {
    case TOutcome::Null:
        return target_.Clear();
    case TOutcome::Target:
        return ThroughText();
    case TOutcome::Value:
        break;
    }
    switch (way_) {
    case TWay::Whole:
        return target_.SetAsInteger(static_cast<int32_t>(data.Integer));
    case TWay::WholeToFloat:
    case TWay::FloatToFloat:
        return target_.SetAsFloat(data.Float);
    default:
        return target_.SetData(data);
    }
}

TFieldTextCopy::TOutcome TFieldTextCopy::ValueOf(TFieldData& Data) const {
    if (way_ == TWay::ThroughText) return TOutcome::Target;
    TFieldData source;
    return ValueOf(source_.GetData(source) ? &source : nullptr, Data);
}

TFieldTextCopy::TOutcome TFieldTextCopy::ValueOf(const TFieldData* Source, TFieldData& Data) const {
    switch (way_) {
    case TWay::Whole:
        return Whole(Source, Data);
    case TWay::WholeToFloat:
        return WholeToFloat(Source, Data);
    case TWay::FloatToFloat:
        return FloatToFloat(Source, Data);
    case TWay::AnsiText:
        return AnsiText(Source, Data);
    case TWay::ThroughText:
        break;
    }
    return TOutcome::Target;
}

void TFieldTextCopy::ValuesOf(std::span<const TStoredValue> Sources, std::span<TFieldData> Data,
                              std::span<TOutcome> Outcomes) const {
    const auto each = [&](auto&& Convert) {
        for (size_t i = 0; i < Sources.size(); ++i)
            Outcomes[i] = Convert(Sources[i].Present ? &Sources[i].Data : nullptr, Data[i]);
    };
    switch (way_) {
    case TWay::Whole:
        return each(Whole);
    case TWay::WholeToFloat:
        return each(WholeToFloat);
    case TWay::FloatToFloat:
        // The separator is the same for every value.
        if (!SeparatorSurvivesText(FormatSettings().DecimalSeparator)) return each(FloatToFloat);
        return each(FloatThroughText);
    case TWay::AnsiText:
        return each([this](const TFieldData* Source, TFieldData& Value) { return AnsiText(Source, Value); });
    case TWay::ThroughText:
        break;
    }
    std::fill(Outcomes.begin(), Outcomes.end(), TOutcome::Target);
}

void TFieldTextCopy::ThroughText() const {
    target_.SetAsString(source_.AsString());
}

// Plain decimal digits parse back to the same number when it fits 32 bits; else the text's error.
TFieldTextCopy::TOutcome TFieldTextCopy::Whole(const TFieldData* Source, TFieldData& Data) {
    if (!Source) return TOutcome::Null;
    if (Source->Integer < std::numeric_limits<int32_t>::min() || Source->Integer > std::numeric_limits<int32_t>::max())
        return TOutcome::Target;
    Data = {};
    Data.Integer = static_cast<int32_t>(Source->Integer);
    return TOutcome::Value;
}

// Any 64-bit whole number is exact in extended precision, so the parse rounds it once into the double, as the
// conversion does.
TFieldTextCopy::TOutcome TFieldTextCopy::WholeToFloat(const TFieldData* Source, TFieldData& Data) {
    if (!Source) return TOutcome::Null;
    Data = {};
    Data.Float = static_cast<double>(Source->Integer);
    return TOutcome::Value;
}

// The general text's digits are the value rounded to GeneralPrecision significant digits; the parse makes the
// nearest extended value of them and rounds that into the double. Both steps are taken on the digits alone.
TFieldTextCopy::TOutcome TFieldTextCopy::FloatToFloat(const TFieldData* Source, TFieldData& Data) {
    if (!Source) return TOutcome::Null;
    if (!SeparatorSurvivesText(FormatSettings().DecimalSeparator)) return TOutcome::Target;
    return FloatThroughText(Source, Data);
}

// The same once the separator is known to survive the text.
TFieldTextCopy::TOutcome TFieldTextCopy::FloatThroughText(const TFieldData* Source, TFieldData& Data) {
    if (!Source) return TOutcome::Null;
    if (const auto copied = ShortDecimalThroughText(Source->Float)) {
        Data = {};
        Data.Float = *copied;
        return TOutcome::Value;
    }
    const long double value = Source->Float;
    if (Classify(value) != FloatClass::Finite) return TOutcome::Target;
    Data = {};
    const BinaryParts parts = Decompose(value);
    // Zero is written "0" whatever its sign.
    if (parts.Mantissa == 0) return TOutcome::Value;
    const DecimalDigits rounded = RoundToSignificantDigits(parts, GeneralPrecision);
    const long double parsed = DecimalToExtended(rounded.Mantissa, rounded.Exponent - (GeneralPrecision - 1));
    // Beyond the largest double the parse refuses the text: its error.
    if (std::isinf(static_cast<double>(parsed))) return TOutcome::Target;
    Data.Float = static_cast<double>(parts.Negative ? -parsed : parsed);
    return TOutcome::Value;
}

// Every byte of the code page comes back from UTF-8 as itself, so only the cuts at the first NUL and at the
// field's size remain. A null source reads as the empty text.
TFieldTextCopy::TOutcome TFieldTextCopy::AnsiText(const TFieldData* Source, TFieldData& Data) const {
    std::string_view text;
    if (Source) text = Source->Text;
    // Cut at the size first: only what is kept is looked through for a NUL.
    text = text.substr(0, static_cast<size_t>(target_.Size()));
    Data = {};
    Data.Text = text.substr(0, text.find('\0'));
    return TOutcome::Value;
}
