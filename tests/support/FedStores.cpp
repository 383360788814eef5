#include "support/FedStores.h"

#include "platform/sysutils/AnsiText.h"
#include "platform/uni/ConnectionMessages.h"
#include "platform/uni/UniErrors.h"
#include "uni/MySQLColumn.h"

#include <errmsg.h>
#include <mysql.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace {

// Where no store listens: a query that reached for its server would be refused at once.
constexpr const char* NowhereServer = "127.0.0.6";

// The register's columns in the order of its rows' values.
constexpr const char* RegisterColumns[] = {"codprod", "descricao", "und", "punit", "pcusto", "qtestoque", "excluido"};
constexpr size_t Description = 1, Active = 6;

// The test stores' tables have an index on the code and one on the description.
bool Indexed(const std::string& Name) {
    return Name == "codprod" || Name == "descricao";
}

// The column as the server describes it in a result.
MYSQL_FIELD Described(const char* Name, const TFedColumnType& Type) {
    using TKind = TFedColumnType::TKind;
    unsigned flags = Indexed(Name) ? MULTIPLE_KEY_FLAG | PART_KEY_FLAG : 0;
    if (Type.NotNull) flags |= NOT_NULL_FLAG | NO_DEFAULT_VALUE_FLAG;
    if (Type.Kind != TKind::Text) flags |= NUM_FLAG;
    switch (Type.Kind) {
    case TKind::Integer:
        return MySQLColumn(Name, MYSQL_TYPE_LONG, static_cast<unsigned long>(Type.Length), flags, 0, MySQLBinary);
    case TKind::Text:
        return MySQLColumn(Name, MYSQL_TYPE_VAR_STRING, static_cast<unsigned long>(Type.Length), flags);
    case TKind::Decimal: {
        // The digits, the point and the sign.
        const auto length = static_cast<unsigned long>(Type.Length + (Type.Scale > 0 ? 2 : 1));
        return MySQLColumn(Name, MYSQL_TYPE_NEWDECIMAL, length, flags, static_cast<unsigned>(Type.Scale), MySQLBinary);
    }
    case TKind::Double:
        constexpr unsigned long DoubleLength = 22;
        constexpr unsigned NotFixedDecimals = 31;
        return MySQLColumn(Name, MYSQL_TYPE_DOUBLE, DoubleLength, flags, NotFixedDecimals, MySQLBinary);
    }
    return {};
}

// A double as a DECIMAL column of Scale keeps it when a statement inserts its shortest text: rounded half away from
// zero at the scale, with no negative zero.
std::string DecimalText(double Value, int Scale) {
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed).ptr;
    std::string text(buffer, end);
    const bool negative = text.front() == '-';
    if (negative) text.erase(0, 1);
    size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        text += '.';
    }
    text.append(static_cast<size_t>(Scale) + 1, '0');
    bool up = text[point + static_cast<size_t>(Scale) + 1] >= '5';
    text.resize(point + static_cast<size_t>(Scale) + 1);
    if (Scale == 0) text.pop_back();
    for (size_t i = text.size(); up && i-- > 0;) {
        if (text[i] == '.') continue;
        up = text[i] == '9';
        text[i] = up ? '0' : static_cast<char>(text[i] + 1);
    }
    if (up) text.insert(0, 1, '1');
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    return negative && !zero ? "-" + text : text;
}

// What a column of Type keeps of a number; a double column keeps the value itself, and sends its shortest text.
std::optional<std::string> Kept(const std::optional<double>& Value, const TFedColumnType& Type) {
    if (!Value) return std::nullopt;
    if (Type.Kind == TFedColumnType::TKind::Decimal) return DecimalText(*Value, Type.Scale);
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, *Value).ptr);
}

// latin1_swedish_ci's order for the letters a shop's descriptions use: case and the Portuguese accents do not
// count; the rest in byte order.
std::string SortKey(const std::optional<std::string>& Description) {
    static constexpr std::string_view accented = "\xC0\xC1\xC2\xC3\xC7\xC8\xC9\xCA\xCC\xCD\xCE\xD2\xD3\xD4\xD5\xD9\xDA";
    static constexpr std::string_view plain = "AAAACEEEIIIOOOOUU";
    std::string key = Description ? Utf8ToAnsi(*Description) : std::string();
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const auto upper = static_cast<unsigned char>(c) >= 0xE0 ? static_cast<char>(c - 0x20) : c;
        const size_t at = accented.find(upper);
        if (at != std::string_view::npos) c = plain[at];
    }
    // Trailing spaces do not count in a PAD SPACE collation.
    key.erase(key.find_last_not_of(' ') + 1);
    return key;
}

// Rows' values as the server sends them: the texts in the stores' 8-bit character set.
void AddRow(TQueryResult& Result, const TTestRow& Register, const std::vector<size_t>& Columns,
            const std::vector<bool>& Texts) {
    std::vector<std::optional<std::string>> row;
    for (size_t i = 0; i < Columns.size(); ++i) {
        const auto& value = Register[Columns[i]];
        row.push_back(value && Texts[i] ? std::optional(Utf8ToAnsi(*value)) : value);
    }
    std::vector<const char*> values;
    std::vector<unsigned long> lengths;
    for (const auto& value : row) {
        values.push_back(value ? value->c_str() : nullptr);
        lengths.push_back(value ? static_cast<unsigned long>(value->size()) : 0);
    }
    Result.Row(const_cast<char**>(values.data()), lengths.data());
}

} // namespace

TStoreSettings TFedStores::NowhereSettings() {
    TStoreSettings settings;
    settings.Database = "oskavet";
    for (auto* store : {&settings.Central, &settings.Juazeiro, &settings.Crato, &settings.SaoPedro})
        store->Server = NowhereServer;
    return settings;
}

void TFedStores::Load(Store S, const std::vector<TTestProduct>& Rows) {
    const auto& types = Of(S).types;
    std::vector<TTestRow> rows;
    for (const auto& row : Rows)
        rows.push_back({std::to_string(row.codprod), row.descricao, row.und, Kept(row.punit, types.at("punit")),
                        Kept(row.pcusto, types.at("pcusto")), Kept(row.qtestoque, types.at("qtestoque")),
                        row.excluido});
    LoadTexts(S, std::move(rows));
}

void TFedStores::LoadTexts(Store S, std::vector<TTestRow> Rows) {
    Of(S).rows = std::move(Rows);
}

void TFedStores::Alter(Store S, const std::string& Name, TFedColumnType Type) {
    Of(S).types.at(Name) = Type;
}

void TFedStores::Down(Store S) {
    Of(S).down = true;
}

void TFedStores::Up(Store S) {
    Of(S).down = false;
}

TQueryResult TFedStores::Result(Store S) const {
    if (Of(S).down) throw EUniError(CannotConnectMessage(NowhereServer, ECONNREFUSED), CR_CONNECTION_ERROR);
    const auto& store = Of(S);
    // The products statement's columns, or a branch's code and stock.
    const std::vector<size_t> columns =
        S == Store::Central ? std::vector<size_t>{0, 1, 2, 3, 4, 5} : std::vector<size_t>{0, 5};
    std::vector<MYSQL_FIELD> fields;
    std::vector<bool> texts;
    for (const size_t column : columns) {
        const auto& type = store.types.at(RegisterColumns[column]);
        fields.push_back(Described(RegisterColumns[column], type));
        texts.push_back(type.Kind == TFedColumnType::TKind::Text);
    }
    std::vector<const TTestRow*> active;
    for (const auto& row : store.rows)
        if (row[Active] == "N") active.push_back(&row);
    if (S == Store::Central)
        std::ranges::stable_sort(active, {}, [](const TTestRow* Row) { return SortKey((*Row)[Description]); });
    TQueryResult result;
    result.Columns(fields.data(), static_cast<unsigned>(fields.size()));
    for (const auto* row : active)
        AddRow(result, *row, columns, texts);
    return result;
}
void TFedStores::Feed(TStores& Shop) const {
    const auto feed = [this](TUniQuery& Query, Store S) {
        Query.Source = [this, S](std::stop_token) { return Result(S); };
    };
    feed(Shop.qryProdutos, Store::Central);
    feed(Shop.qryJuazeiro, Store::Juazeiro);
    feed(Shop.qryCrato, Store::Crato);
    feed(Shop.qrySaoPedro, Store::SaoPedro);
}
