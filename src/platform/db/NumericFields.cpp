/*
 * Converts whole-number and float field values to and from numbers and text. Reads go through
 * GetData, whose false result means null and becomes 0 or the empty text. Text setters parse first
 * and then call the numeric setter, while empty text clears the field, so a null survives AsString
 * followed by SetAsString.
 */
#include "platform/db/NumericFields.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/SysUtils.h"

#include <charconv>

TIntegerField::TIntegerField(TDataSet& DataSet, std::string FieldName, TFieldKind FieldKind, TFieldType DataType)
    : TField(DataSet, std::move(FieldName), DataType, FieldKind, 0) {}

int64_t TIntegerField::AsLargeInt() const {
    TFieldData data;
    return GetData(data) ? data.Integer : 0;
}

int32_t TIntegerField::AsInteger() const {
    // Keeps the low 32 bits: a stored 4294967297 reads as 1, without an error.
    return static_cast<int32_t>(AsLargeInt());
}

double TIntegerField::AsFloat() const {
    return static_cast<double>(AsLargeInt());
}

std::string TIntegerField::AsString() const {
    TFieldData data;
    if (!GetData(data)) return {};
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, data.Integer).ptr;
    return {buffer, end};
}

void TIntegerField::SetAsInteger(int32_t Value) {
    TFieldData data;
    data.Integer = Value;
    SetData(data);
}

void TIntegerField::SetAsString(const std::string& Value) {
    if (Value.empty()) return Clear();
    const auto parsed = TryStrToInt(Value);
    // Thrown before anything is stored, so the field keeps its old value.
    if (!parsed) throw EDatabaseError("'" + Value + "' is not a valid integer value for field '" + FieldName() + "'");
    SetAsInteger(*parsed);
}

std::string TIntegerField::DisplayText(const TFormatSettings& Settings) const {
    // AsLargeInt reads null as 0, so without the IsNull test a null would be formatted as a zero.
    if (DisplayFormat().empty() || IsNull()) return AsString();
    return FormatFloat(DisplayFormat(), static_cast<long double>(AsLargeInt()), Settings);
}

TFloatField::TFloatField(TDataSet& DataSet, std::string FieldName, TFieldKind FieldKind)
    : TField(DataSet, std::move(FieldName), TFieldType::ftFloat, FieldKind, 0) {}

double TFloatField::AsFloat() const {
    TFieldData data;
    return GetData(data) ? data.Float : 0.0;
}

int32_t TFloatField::AsInteger() const {
    return IntegerOf(AsFloat());
}

std::string TFloatField::AsString() const {
    TFieldData data;
    if (!GetData(data)) return {};
    return FloatToStr(data.Float, FormatSettings());
}

void TFloatField::SetAsInteger(int32_t Value) {
    SetAsFloat(Value);
}

void TFloatField::SetAsFloat(double Value) {
    TFieldData data;
    data.Float = Value;
    SetData(data);
}

void TFloatField::SetAsString(const std::string& Value) {
    if (Value.empty()) return Clear();
    const auto parsed = TryStrToFloat(Value, FormatSettings());
    if (!parsed)
        throw EDatabaseError("'" + Value + "' is not a valid floating point value for field '" + FieldName() + "'");
    // TFieldTextCopy::FloatToFloat works out this parse and rounding without the text; a change
    // here must be matched there.
    SetAsFloat(static_cast<double>(*parsed));
}

std::string TFloatField::DisplayText(const TFormatSettings& Settings) const {
    TFieldData data;
    if (!GetData(data)) return {};
    if (DisplayFormat().empty()) return FloatToStr(data.Float, Settings);
    return FormatFloat(DisplayFormat(), data.Float, Settings);
}
