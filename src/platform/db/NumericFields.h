#pragma once

#include "platform/db/Field.h"
#include "platform/sysutils/SysUtils.h"

// Whole-number fields. The memory tables hold signed 32-bit values; query results may carry any
// of the integer column types, all read the same way.
class TIntegerField : public TField {
public:
    TIntegerField(TDataSet& DataSet, std::string FieldName, TFieldKind FieldKind = TFieldKind::fkData,
                  TFieldType DataType = TFieldType::ftInteger);

    int32_t AsInteger() const override;
    double AsFloat() const override;
    std::string AsString() const override;
    void SetAsInteger(int32_t Value) override;
    void SetAsString(const std::string& Value) override;
    using TField::DisplayText;
    std::string DisplayText(const TFormatSettings& Settings) const override;
    TAlignment Alignment() const override { return TAlignment::taRightJustify; }
    int DisplayWidth() const override { return 10; }

    int64_t AsLargeInt() const;
};

// The arguments are names of a class and of a field type, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define OSKAVET_INTEGER_FIELD_CLASS(Name, Type)                                                                        \
    class Name : public TIntegerField {                                                                                \
    public:                                                                                                            \
        Name(TDataSet& DataSet, std::string FieldName)                                                                 \
            : TIntegerField(DataSet, std::move(FieldName), TFieldKind::fkData, TFieldType::Type) {}                    \
    };
// NOLINTEND(bugprone-macro-parentheses)

OSKAVET_INTEGER_FIELD_CLASS(TShortintField, ftShortint)
OSKAVET_INTEGER_FIELD_CLASS(TByteField, ftByte)
OSKAVET_INTEGER_FIELD_CLASS(TSmallintField, ftSmallint)
OSKAVET_INTEGER_FIELD_CLASS(TWordField, ftWord)
OSKAVET_INTEGER_FIELD_CLASS(TLongWordField, ftLongWord)
OSKAVET_INTEGER_FIELD_CLASS(TLargeintField, ftLargeint)

#undef OSKAVET_INTEGER_FIELD_CLASS

// Double-precision fields.
class TFloatField : public TField {
public:
    TFloatField(TDataSet& DataSet, std::string FieldName, TFieldKind FieldKind = TFieldKind::fkData);

    // Rounded to the nearest whole number, ties to even; the low 32 bits of the 64-bit result.
    int32_t AsInteger() const override;
    // What AsInteger reads of a stored Value, for a caller that reads the stored values without the field.
    static int32_t IntegerOf(double Value) {
        // A whole number of 32 bits, as a stock nearly always is, is its own rounding, without the extended unit.
        if (Value >= -0x1p31 && Value < 0x1p31) {
            const auto whole = static_cast<int32_t>(Value);
            if (static_cast<double>(whole) == Value) return whole;
        }
        // Out-of-range values have no defined result; the low 32 bits keep the conversion free of UB.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Round(Value))));
    }
    double AsFloat() const override;
    std::string AsString() const override;
    void SetAsInteger(int32_t Value) override;
    void SetAsFloat(double Value) override;
    void SetAsString(const std::string& Value) override;
    using TField::DisplayText;
    std::string DisplayText(const TFormatSettings& Settings) const override;
    TAlignment Alignment() const override { return TAlignment::taRightJustify; }
    int DisplayWidth() const override { return 10; }
};
