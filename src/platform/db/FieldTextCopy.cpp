#include "platform/db/FieldTextCopy.h"

#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "platform/sysutils/DecimalConversion.h"
#include "platform/sysutils/SysUtils.h"

#include <cmath>
#include <limits>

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
    switch (way_) {
    case TWay::Whole:
        return Whole();
    case TWay::WholeToFloat:
        return WholeToFloat();
    case TWay::FloatToFloat:
        return FloatToFloat();
    case TWay::AnsiText:
        return AnsiText();
    case TWay::ThroughText:
        return ThroughText();
    }
}

void TFieldTextCopy::ThroughText() const {
    target_.SetAsString(source_.AsString());
}

// Plain decimal digits parse back to the same number when it fits 32 bits; else the text's error.
void TFieldTextCopy::Whole() const {
    TFieldData data;
    if (!source_.GetData(data)) return target_.Clear();
    if (data.Integer < std::numeric_limits<int32_t>::min() || data.Integer > std::numeric_limits<int32_t>::max())
        return ThroughText();
    target_.SetAsInteger(static_cast<int32_t>(data.Integer));
}

// Any 64-bit whole number is exact in extended precision, so the parse rounds it once into the double, as the
// conversion does.
void TFieldTextCopy::WholeToFloat() const {
    TFieldData data;
    if (!source_.GetData(data)) return target_.Clear();
    target_.SetAsFloat(static_cast<double>(data.Integer));
}

// The general text's digits are the value rounded to GeneralPrecision significant digits; the parse makes the
// nearest extended value of them and rounds that into the double. Both steps are taken on the digits alone.
void TFieldTextCopy::FloatToFloat() const {
    TFieldData data;
    if (!source_.GetData(data)) return target_.Clear();
    const long double value = data.Float;
    if (Classify(value) != FloatClass::Finite || !SeparatorSurvivesText(FormatSettings().DecimalSeparator))
        return ThroughText();
    const BinaryParts parts = Decompose(value);
    // Zero is written "0" whatever its sign.
    if (parts.Mantissa == 0) return target_.SetAsFloat(0.0);
    const DecimalDigits rounded = RoundToSignificantDigits(parts, GeneralPrecision);
    char digits[GeneralPrecision];
    uint64_t mantissa = rounded.Mantissa;
    for (int i = GeneralPrecision - 1; i >= 0; --i, mantissa /= 10)
        digits[i] = static_cast<char>('0' + mantissa % 10);
    const long double parsed =
        DecimalToExtended({digits, GeneralPrecision}, {}, rounded.Exponent - (GeneralPrecision - 1));
    // Beyond the largest double the parse refuses the text: its error.
    if (std::isinf(static_cast<double>(parsed))) return ThroughText();
    target_.SetAsFloat(static_cast<double>(parts.Negative ? -parsed : parsed));
}

// Every byte of the code page comes back from UTF-8 as itself, so only the cuts at the first NUL and at the
// field's size remain. A null source reads as the empty text.
void TFieldTextCopy::AnsiText() const {
    TFieldData data;
    std::string_view text;
    if (source_.GetData(data)) text = data.Text;
    text = text.substr(0, text.find('\0'));
    text = text.substr(0, static_cast<size_t>(target_.Size()));
    TFieldData stored;
    stored.Text = text;
    target_.SetData(stored);
}
