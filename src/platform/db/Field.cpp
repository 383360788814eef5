/*
 * Fields hold no value of their own: each read and write here goes to the owning dataset, with the
 * field itself as the key. The typed accessors of this base class all raise, so a field class
 * supports just the conversions it overrides.
 */
#include "platform/db/Field.h"

#include "platform/db/DataSet.h"
#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/SysUtils.h"

TField::TField(TDataSet& DataSet, std::string FieldName, TFieldType DataType, TFieldKind FieldKind, int Size)
    : dataSet_(DataSet), fieldName_(std::move(FieldName)), dataType_(DataType), fieldKind_(FieldKind), size_(Size) {}

bool TField::IsNull() const {
    TFieldData data;
    return !GetData(data);
}

bool TField::GetData(TFieldData& Data) const {
    return dataSet_.ReadField(*this, Data);
}

void TField::SetData(const TFieldData& Data) {
    dataSet_.WriteField(*this, &Data);
}

void TField::Clear() {
    // The null pointer stands for null; SetData always passes a real TFieldData, so it cannot
    // store one.
    dataSet_.WriteField(*this, nullptr);
}

void TField::RaiseAccessError(const char* TypeName) const {
    throw EDatabaseError("Cannot access field '" + fieldName_ + "' as type " + TypeName);
}

int32_t TField::AsInteger() const {
    RaiseAccessError("Integer");
}

double TField::AsFloat() const {
    RaiseAccessError("Float");
}

std::string TField::AsString() const {
    RaiseAccessError("String");
}

void TField::SetAsInteger(int32_t) {
    RaiseAccessError("Integer");
}

void TField::SetAsFloat(double) {
    RaiseAccessError("Float");
}

void TField::SetAsString(const std::string&) {
    RaiseAccessError("String");
}

std::string TField::DisplayText() const {
    return DisplayText(FormatSettings());
}

std::string TField::DisplayText(const TFormatSettings&) const {
    // Settings play no part here. A class whose text depends on them overrides this overload, and
    // the one above reaches it by virtual call.
    return AsString();
}
