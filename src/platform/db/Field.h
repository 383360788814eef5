#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TFormatSettings;

class TDataSet;

enum class TFieldKind { fkData, fkCalculated };

enum class TFieldType {
    ftBoolean,
    ftShortint,
    ftByte,
    ftSmallint,
    ftWord,
    ftInteger,
    ftLongWord,
    ftLargeint,
    ftFloat,
    ftString,
    ftMemo,
};

enum class TAlignment { taLeftJustify, taRightJustify };

// One field's raw content in a record: a whole number, a double, or 8-bit text in the ANSI code page,
// according to the field's type. Text points into the dataset's storage and lives until the record changes.
struct TFieldData {
    int64_t Integer = 0;
    double Float = 0;
    std::string_view Text;
};

// A column of a dataset as the program reads and writes it. Values are read from, and written to, the
// dataset's active record; a null value reads as 0 or the empty text where the field class allows it.
// A stored field's value in one row, read together with other rows' values: Present is false for null.
struct TStoredValue {
    TFieldData Data;
    bool Present = false;
};

class TField {
public:
    TField(TDataSet& DataSet, std::string FieldName, TFieldType DataType, TFieldKind FieldKind, int Size);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;
    virtual ~TField() = default;

    TDataSet& DataSet() const { return dataSet_; }
    const std::string& FieldName() const { return fieldName_; }
    TFieldType DataType() const { return dataType_; }
    TFieldKind FieldKind() const { return fieldKind_; }
    bool Calculated() const { return fieldKind_ == TFieldKind::fkCalculated; }
    int Size() const { return size_; }
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(std::string Format) { displayFormat_ = std::move(Format); }

    bool IsNull() const;
    virtual int32_t AsInteger() const;
    virtual double AsFloat() const;
    virtual std::string AsString() const;
    virtual void SetAsInteger(int32_t Value);
    virtual void SetAsFloat(double Value);
    virtual void SetAsString(const std::string& Value);
    void Clear();

    // The text a grid cell shows: empty for null, else the value written by the display format with the
    // process-wide number format settings.
    std::string DisplayText() const;
    // The same text with other number format settings, as an export that must not group thousands writes it.
    virtual std::string DisplayText(const TFormatSettings& Settings) const;
    virtual TAlignment Alignment() const { return TAlignment::taLeftJustify; }
    // In characters; a grid derives the default width of a column from it.
    virtual int DisplayWidth() const { return size_; }

protected:
    bool GetData(TFieldData& Data) const;
    void SetData(const TFieldData& Data);
    [[noreturn]] void RaiseAccessError(const char* TypeName) const;

private:
    friend class TDataSet;
    friend class TFieldTextCopy;
    TDataSet& dataSet_;
    int index_ = -1;
    std::string fieldName_;
    TFieldType dataType_;
    TFieldKind fieldKind_;
    int size_;
    std::string displayFormat_;
};
