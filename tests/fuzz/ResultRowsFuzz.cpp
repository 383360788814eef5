// Result rows as the client library hands them over: column descriptions of every type of the mapping, then rows
// of server texts, arbitrary bytes and nulls, taken by a query result as a connection hands them over, opened in a
// query and read through its fields with AsString and AsFloat. A number the store cannot take must fail the whole
// result with EConvertError; reading a field may raise only EConvertError or EDatabaseError, each with its message.
#include "CodePageModel.h"
#include "FuzzCheck.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/uni/MySQLFieldTypes.h"
#include "platform/uni/QueryResult.h"
#include "platform/uni/UniQuery.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const TFormatSettings Settings[] = {{",", "."}, {".", ","}};

const enum_field_types ColumnTypes[] = {
    MYSQL_TYPE_TINY,       MYSQL_TYPE_SHORT,       MYSQL_TYPE_INT24,     MYSQL_TYPE_LONG,     MYSQL_TYPE_LONGLONG,
    MYSQL_TYPE_DECIMAL,    MYSQL_TYPE_NEWDECIMAL,  MYSQL_TYPE_FLOAT,     MYSQL_TYPE_DOUBLE,   MYSQL_TYPE_STRING,
    MYSQL_TYPE_VAR_STRING, MYSQL_TYPE_VARCHAR,     MYSQL_TYPE_ENUM,      MYSQL_TYPE_SET,      MYSQL_TYPE_TINY_BLOB,
    MYSQL_TYPE_BLOB,       MYSQL_TYPE_MEDIUM_BLOB, MYSQL_TYPE_LONG_BLOB, MYSQL_TYPE_YEAR,     MYSQL_TYPE_JSON,
    MYSQL_TYPE_GEOMETRY,   MYSQL_TYPE_DATE,        MYSQL_TYPE_TIME,      MYSQL_TYPE_DATETIME, MYSQL_TYPE_TIMESTAMP,
    MYSQL_TYPE_BIT,        MYSQL_TYPE_NULL,        MYSQL_TYPE_NEWDATE,
};

// latin1, utf8, utf8mb4, binary; any other number is looked up like these.
const unsigned Charsets[] = {8, 33, 45, 63};

bool IsUnsigned(const MYSQL_FIELD& Column) {
    return (Column.flags & UNSIGNED_FLAG) != 0;
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// A whole number the way the server writes one: an optional minus sign (signed columns only) and digits, within
// 64 bits.
std::optional<int64_t> ServerInteger(const std::string& Text, bool Unsigned) {
    bool negative = !Unsigned && !Text.empty() && Text[0] == '-';
    std::string digits = Text.substr(negative ? 1 : 0);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    const std::string limit = Unsigned   ? "18446744073709551615"
                              : negative ? "9223372036854775808"
                                         : "9223372036854775807";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) return std::nullopt;
    uint64_t magnitude = std::stoull(digits);
    return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

// A number the way the server writes a DECIMAL or a float column: -?digits[.digits][e[-+]digits].
bool IsServerDecimal(const std::string& Text) {
    size_t at = Text.starts_with('-') ? 1 : 0;
    auto digits = [&] {
        size_t start = at;
        while (at < Text.size() && IsDigit(Text[at]))
            ++at;
        return at > start;
    };
    if (!digits()) return false;
    if (at < Text.size() && Text[at] == '.') {
        ++at;
        if (!digits()) return false;
    }
    if (at < Text.size() && (Text[at] == 'e' || Text[at] == 'E')) {
        ++at;
        if (at < Text.size() && (Text[at] == '-' || Text[at] == '+')) ++at;
        if (!digits()) return false;
    }
    return at == Text.size();
}

struct Column {
    MYSQL_FIELD Description;
    std::string Name;
    TFieldType Type;
    TColumnFormat Format;
};

std::vector<Column> ColumnsFrom(FuzzedDataProvider& Data) {
    std::vector<Column> columns(Data.ConsumeIntegralInRange(1, 6));
    for (size_t i = 0; i < columns.size(); ++i) {
        Column& column = columns[i];
        column.Name = "c" + std::to_string(i);
        MYSQL_FIELD& description = column.Description;
        std::memset(&description, 0, sizeof description);
        description.type = Data.PickValueInArray(ColumnTypes);
        description.flags = Data.ConsumeBool() ? UNSIGNED_FLAG : 0;
        description.length = Data.ConsumeBool() ? 1 : Data.ConsumeIntegralInRange<unsigned long>(0, 400);
        description.charsetnr = Data.ConsumeBool() ? Data.PickValueInArray(Charsets) : Data.ConsumeIntegral<uint16_t>();
        column.Type = FieldTypeOfColumn(description.type, description.flags, description.length);
        column.Format = ColumnFormatOf(column.Type, IsUnsigned(description));
    }
    for (Column& column : columns) {
        column.Description.name = column.Name.data();
        column.Description.name_length = static_cast<unsigned>(column.Name.size());
    }
    return columns;
}

// Whether the store must take a cell: a server's own text must be taken and a text that is no number of the
// column's kind refused; other texts (such as "inf" or ".5" in a float column) may go either way, but once taken
// they must hold the C library's value of the whole text.
enum class Acceptance { Must, Either, MustNot };

struct StoredValue {
    bool Null = true;
    int64_t Integer = 0;
    double Float = 0;
    std::string Text;
};

struct Cell {
    std::optional<std::string> Text;
    Acceptance Accept = Acceptance::Must;
    StoredValue Value;
};

Acceptance FloatAcceptance(const std::string& Text, double Value, bool WholeText) {
    if (!IsServerDecimal(Text)) return WholeText ? Acceptance::Either : Acceptance::MustNot;
    if (std::isinf(Value)) return Acceptance::MustNot;
    bool underflows = std::fabs(Value) < DBL_MIN && Text.find_first_of("123456789") < Text.find_first_of("eE");
    return underflows ? Acceptance::Either : Acceptance::Must;
}

Cell Expect(std::optional<std::string> Text, TColumnFormat Format) {
    Cell cell{std::move(Text), Acceptance::Must, {}};
    if (!cell.Text) return cell;
    const std::string& text = *cell.Text;
    cell.Value = {false, 0, 0, text};
    switch (Format) {
    case TColumnFormat::Text:
        break;
    case TColumnFormat::Float: {
        char* end = nullptr;
        cell.Value.Float = std::strtod(text.c_str(), &end);
        cell.Accept = FloatAcceptance(text, cell.Value.Float, end == text.c_str() + text.size());
        break;
    }
    default:
        std::optional<int64_t> number = ServerInteger(text, Format == TColumnFormat::Unsigned);
        cell.Accept = number ? Acceptance::Must : Acceptance::MustNot;
        cell.Value.Integer = Format == TColumnFormat::Boolean ? number.value_or(0) != 0 : number.value_or(0);
    }
    return cell;
}

// The messages with which the store may refuse a row: those of its cells, in column order, that may be refused,
// up to the first that must be.
struct RowOutcome {
    std::vector<std::string> Failures;
    bool MustFail = false;
};

RowOutcome ExpectedOutcome(const std::vector<Cell>& Row, const std::vector<Column>& Columns) {
    RowOutcome outcome;
    for (size_t i = 0; i < Row.size() && !outcome.MustFail; ++i) {
        if (Row[i].Accept == Acceptance::Must) continue;
        const char* kind = Columns[i].Format == TColumnFormat::Float ? "floating point" : "integer";
        outcome.Failures.push_back("'" + *Row[i].Text + "' is not a valid " + kind + " value");
        outcome.MustFail = Row[i].Accept == Acceptance::MustNot;
    }
    return outcome;
}

// A server's text for a column of the format, or any bytes at all.
std::optional<std::string> CellFrom(FuzzedDataProvider& Data, TColumnFormat Format) {
    switch (Data.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return std::nullopt;
    case 1:
        return Data.ConsumeRandomLengthString(300);
    default:
        break;
    }
    switch (Format) {
    case TColumnFormat::Integer:
        return std::to_string(Data.ConsumeIntegral<int64_t>());
    case TColumnFormat::Unsigned:
        return std::to_string(Data.ConsumeIntegral<uint64_t>());
    case TColumnFormat::Boolean:
        return std::to_string(Data.ConsumeIntegralInRange(-1, 2));
    case TColumnFormat::Float: {
        std::string whole = std::to_string(Data.ConsumeIntegral<int64_t>());
        std::string fraction = std::to_string(Data.ConsumeIntegral<uint32_t>());
        return Data.ConsumeBool() ? whole + "." + fraction
                                  : whole + "e" + std::to_string(Data.ConsumeIntegral<int8_t>());
    }
    default:
        return Data.ConsumeRandomLengthString(300);
    }
}

bool SameNumber(double A, double B) {
    return A == B || (std::isnan(A) && std::isnan(B));
}

std::string ExpectedText(const StoredValue& Value, TColumnFormat Format) {
    if (Value.Null) return "";
    switch (Format) {
    case TColumnFormat::Text:
        return CodePageModel::Utf8Of(Value.Text);
    case TColumnFormat::Float:
        return FloatToStr(Value.Float, FormatSettings());
    case TColumnFormat::Boolean:
        return Value.Integer != 0 ? "True" : "False";
    default:
        // Whole numbers beyond the field class's own range are kept as they come.
        return std::to_string(Value.Integer);
    }
}

void CheckAsString(const TField& Field, const StoredValue& Value, const Column& Of) {
    std::string text = Field.AsString();
    std::string expected = ExpectedText(Value, Of.Format);
    Require(text == expected, [&] {
        return Of.Name + " (type " + std::to_string(Of.Description.type) + ") holding " + Quote(Value.Text) +
               " reads " + Quote(text) + ", expected " + Quote(expected);
    });
}

// Reading as a number raises only for a text that is no number (EConvertError) and for the classes that have no
// numeric reading (EDatabaseError).
void CheckAsFloat(const TField& Field, const StoredValue& Value, const Column& Of) {
    auto describe = [&](const std::string& Outcome) {
        return [&, Outcome] {
            return "AsFloat of " + Of.Name + " (type " + std::to_string(Of.Description.type) + ") holding " +
                   Quote(Value.Text) + ": " + Quote(Outcome);
        };
    };
    try {
        double number = Field.AsFloat();
        double expected = 0;
        switch (Of.Type) {
        case TFieldType::ftBoolean:
        case TFieldType::ftMemo:
            Require(false, describe("no error"));
            break;
        case TFieldType::ftString: {
            std::optional<long double> parsed = TryStrToFloat(Field.AsString(), FormatSettings());
            Require(parsed.has_value(), describe(std::to_string(number)));
            expected = static_cast<double>(*parsed);
            break;
        }
        case TFieldType::ftFloat:
            expected = Value.Float;
            break;
        default:
            expected = static_cast<double>(Value.Integer);
        }
        Require(SameNumber(number, expected), describe(std::to_string(number)));
    } catch (const EConvertError& error) {
        std::string expected = "'" + Field.AsString() + "' is not a valid floating point value";
        Require(Of.Type == TFieldType::ftString && error.Message() == expected, describe(error.Message()));
    } catch (const EDatabaseError& error) {
        std::string expected = "Cannot access field '" + Of.Name + "' as type Float";
        bool textOnly = Of.Type == TFieldType::ftBoolean || Of.Type == TFieldType::ftMemo;
        Require(textOnly && error.Message() == expected, describe(error.Message()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
    FuzzedDataProvider data(Bytes, Size);
    SetFormatSettings(Settings[data.ConsumeBool() ? 1 : 0]);
    std::vector<Column> columns = ColumnsFrom(data);
    std::vector<MYSQL_FIELD> descriptions;
    for (const Column& column : columns)
        descriptions.push_back(column.Description);
    TQueryResult result;
    result.Columns(descriptions.data(), static_cast<unsigned>(descriptions.size()));

    std::vector<std::vector<Cell>> rows;
    for (int count = data.ConsumeIntegralInRange(0, 16); count > 0; --count) {
        std::vector<Cell> row;
        std::vector<const char*> values;
        std::vector<unsigned long> lengths;
        for (const Column& column : columns)
            row.push_back(Expect(CellFrom(data, column.Format), column.Format));
        for (const Cell& cell : row) {
            values.push_back(cell.Text ? cell.Text->data() : nullptr);
            lengths.push_back(cell.Text ? cell.Text->size() : 0);
        }
        RowOutcome outcome = ExpectedOutcome(row, columns);
        try {
            result.Row(const_cast<char**>(values.data()), lengths.data());
            Require(!outcome.MustFail, [&] { return "the store took a row with " + outcome.Failures.back(); });
        } catch (const EConvertError& error) {
            Require(std::find(outcome.Failures.begin(), outcome.Failures.end(), error.Message()) !=
                        outcome.Failures.end(),
                    [&] { return "the store refused a row: " + error.Message(); });
            // A query drops the whole result when a row fails, so nothing more is read.
            return 0;
        }
        rows.push_back(row);
    }

    TUniQuery query("qryFuzz");
    query.Open(std::move(result));
    size_t index = 0;
    for (query.First(); !query.Eof(); query.Next(), ++index) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const TField& field = *query.Fields()[i];
            Require(field.DataType() == columns[i].Type, [&] { return columns[i].Name + " has another field class"; });
            CheckAsString(field, rows[index][i].Value, columns[i]);
            CheckAsFloat(field, rows[index][i].Value, columns[i]);
        }
    }
    Require(index == rows.size(), [] { return std::string("rows lost"); });
    return 0;
}
