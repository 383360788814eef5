/*
 * Converts between the record's stored form and what callers read: text goes through the ANSI
 * conversion, and booleans are tested as integers. Readers fetch the value with GetData and give
 * an empty or false result when it reports none, while SetAsString prepares the bytes before
 * SetData.
 */
#include "platform/db/TextFields.h"

#include "platform/sysutils/AnsiText.h"
#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/SysUtils.h"

TStringField::TStringField(TDataSet& DataSet, std::string FieldName, int Size, TFieldKind FieldKind)
    : TField(DataSet, std::move(FieldName), TFieldType::ftString, FieldKind, Size) {}

std::string TStringField::AsString() const {
    TFieldData data;
    return GetData(data) ? AnsiToUtf8(data.Text) : std::string();
}

std::string_view TStringField::AnsiText() const {
    TFieldData data;
    return GetData(data) ? data.Text : std::string_view();
}

double TStringField::AsFloat() const {
    const auto text = AsString();
    const auto value = TryStrToFloat(text, FormatSettings());
    // Text that does not parse raises an error instead of reading as zero.
    if (!value) throw EConvertError("'" + text + "' is not a valid floating point value");
    return static_cast<double>(*value);
}

void TStringField::SetAsString(const std::string& Value) {
    auto ansi = Utf8ToAnsi(Value);
    if (const auto nul = ansi.find('\0'); nul != std::string::npos) ansi.resize(nul);
    // Size counts code page bytes, hence the cut after the conversion: with Size 3, "äöüß" is 8
    // bytes in UTF-8 but 4 here, and "äöü" stays.
    if (ansi.size() > static_cast<size_t>(Size())) ansi.resize(static_cast<size_t>(Size()));
    TFieldData data;
    data.Text = ansi;
    SetData(data);
}

TMemoField::TMemoField(TDataSet& DataSet, std::string FieldName)
    : TField(DataSet, std::move(FieldName), TFieldType::ftMemo, TFieldKind::fkData, 0) {}

std::string TMemoField::AsString() const {
    TFieldData data;
    return GetData(data) ? AnsiToUtf8(data.Text) : std::string();
}

TBooleanField::TBooleanField(TDataSet& DataSet, std::string FieldName)
    : TField(DataSet, std::move(FieldName), TFieldType::ftBoolean, TFieldKind::fkData, 0) {}

bool TBooleanField::AsBoolean() const {
    TFieldData data;
    return GetData(data) && data.Integer != 0;
}

std::string TBooleanField::AsString() const {
    TFieldData data;
    // Null gives empty text here, though AsBoolean reads it as false.
    if (!GetData(data)) return {};
    return data.Integer != 0 ? "True" : "False";
}
