#pragma once

#include "platform/db/Field.h"

// 8-bit text in the ANSI code page, at most Size bytes. The program sees it as UTF-8.
class TStringField : public TField {
public:
    TStringField(TDataSet& DataSet, std::string FieldName, int Size, TFieldKind FieldKind = TFieldKind::fkData);

    // The text read as a number with the process's number format settings.
    double AsFloat() const override;
    std::string AsString() const override;
    // The text as stored, in the ANSI code page, without a conversion: for a pass over a million rows. Valid until
    // the record changes; empty when null.
    std::string_view AnsiText() const;
    // Converted to the code page, cut at the first NUL and to Size bytes, without notice.
    void SetAsString(const std::string& Value) override;
    using TField::DisplayText;
    std::string DisplayText(const TFormatSettings&) const override { return AsString(); }
};

// Long text (TEXT columns): readable only as text.
class TMemoField : public TField {
public:
    TMemoField(TDataSet& DataSet, std::string FieldName);

    std::string AsString() const override;
    using TField::DisplayText;
    std::string DisplayText(const TFormatSettings&) const override { return AsString(); }
};

// TINYINT(1) columns.
class TBooleanField : public TField {
public:
    TBooleanField(TDataSet& DataSet, std::string FieldName);

    bool AsBoolean() const;
    std::string AsString() const override;
    using TField::DisplayText;
    std::string DisplayText(const TFormatSettings&) const override { return AsString(); }
};
