#include "support/FedStores.h"

#include "platform/sysutils/AnsiText.h"
#include "platform/uni/ConnectionMessages.h"
#include "platform/uni/UniErrors.h"

#include <errmsg.h>
#include <mysql.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

// cadprod's columns as the test stores' servers describe them in a result (latin1 texts, an index on the code and
// on the description).
MYSQL_FIELD Column(const char* Name, enum_field_types Type, unsigned long Length, unsigned Decimals, unsigned Flags,
                   unsigned Charset) {
    MYSQL_FIELD field;
    std::memset(&field, 0, sizeof field);
    field.name = const_cast<char*>(Name);
    field.name_length = static_cast<unsigned>(std::strlen(Name));
    field.type = Type;
    field.length = Length;
    field.decimals = Decimals;
    field.flags = Flags;
    field.charsetnr = Charset;
    return field;
}

// Where no store listens: a query that reached for its server would be refused at once.
constexpr const char* NowhereServer = "127.0.0.6";

constexpr unsigned Latin1 = 8;
constexpr unsigned Binary = 63;

MYSQL_FIELD CodeColumn() {
    return Column("codprod", MYSQL_TYPE_LONG, 11, 0,
                  NOT_NULL_FLAG | MULTIPLE_KEY_FLAG | NO_DEFAULT_VALUE_FLAG | NUM_FLAG | PART_KEY_FLAG, Binary);
}

MYSQL_FIELD NumberColumn(const char* Name, TFedNumberType Type) {
    constexpr unsigned DoubleLength = 22, NotFixedDecimals = 31;
    if (Type.Scale < 0) return Column(Name, MYSQL_TYPE_DOUBLE, DoubleLength, NotFixedDecimals, NUM_FLAG, Binary);
    // The digits, the point and the sign.
    const auto length = static_cast<unsigned long>(Type.Precision + (Type.Scale > 0 ? 2 : 1));
    return Column(Name, MYSQL_TYPE_NEWDECIMAL, length, static_cast<unsigned>(Type.Scale), NUM_FLAG, Binary);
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

// A double column keeps the value itself, and the server sends its shortest text.
std::optional<std::string> NumberText(const std::optional<double>& Value, TFedNumberType Type) {
    if (!Value) return std::nullopt;
    if (Type.Scale >= 0) return DecimalText(*Value, Type.Scale);
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, *Value).ptr);
}

std::optional<std::string> Latin1Text(const std::optional<std::string>& Value) {
    if (!Value) return std::nullopt;
    return Utf8ToAnsi(*Value);
}

// latin1_swedish_ci's order for the letters a shop's descriptions use: case and the Portuguese accents do not
// count; the rest in byte order.
std::string SortKey(const std::optional<std::string>& Description) {
    static constexpr std::string_view accented = "\xC0\xC1\xC2\xC3\xC7\xC8\xC9\xCA\xCC\xCD\xCE\xD2\xD3\xD4\xD5\xD9\xDA";
    static constexpr std::string_view plain = "AAAACEEEIIIOOOOUU";
    std::string key = Latin1Text(Description).value_or("");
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

void AddRow(TQueryResult& Result, const TTestRow& Row) {
    std::vector<const char*> values;
    std::vector<unsigned long> lengths;
    for (const auto& value : Row) {
        values.push_back(value ? value->c_str() : nullptr);
        lengths.push_back(value ? static_cast<unsigned long>(value->size()) : 0);
    }
    Result.Row(const_cast<char**>(values.data()), lengths.data());
}

std::vector<TTestProduct> Active(const std::vector<TTestProduct>& Rows) {
    std::vector<TTestProduct> active;
    std::ranges::copy_if(Rows, std::back_inserter(active), [](const auto& Row) { return Row.excluido == "N"; });
    return active;
}

using TNumberTypes = std::map<std::string, TFedNumberType>;

TQueryResult ProductsResult(const std::vector<TTestProduct>& Rows, const TNumberTypes& Types) {
    const auto price = Types.at("punit"), cost = Types.at("pcusto"), stock = Types.at("qtestoque");
    const MYSQL_FIELD columns[] = {
        CodeColumn(),
        Column("descricao", MYSQL_TYPE_VAR_STRING, 80, 0, MULTIPLE_KEY_FLAG | PART_KEY_FLAG, Latin1),
        Column("und", MYSQL_TYPE_VAR_STRING, 5, 0, 0, Latin1),
        NumberColumn("punit", price),
        NumberColumn("pcusto", cost),
        NumberColumn("qtestoque", stock),
    };
    TQueryResult result;
    result.Columns(columns, std::size(columns));
    auto active = Active(Rows);
    std::ranges::stable_sort(active, {}, [](const TTestProduct& Row) { return SortKey(Row.descricao); });
    for (const auto& row : active)
        AddRow(result, {std::to_string(row.codprod), Latin1Text(row.descricao), Latin1Text(row.und),
                        NumberText(row.punit, price), NumberText(row.pcusto, cost), NumberText(row.qtestoque, stock)});
    return result;
}

TQueryResult BranchResult(const std::vector<TTestProduct>& Rows, const TNumberTypes& Types) {
    const auto stock = Types.at("qtestoque");
    const MYSQL_FIELD columns[] = {CodeColumn(), NumberColumn("qtestoque", stock)};
    TQueryResult result;
    result.Columns(columns, std::size(columns));
    for (const auto& row : Active(Rows))
        AddRow(result, {std::to_string(row.codprod), NumberText(row.qtestoque, stock)});
    return result;
}

} // namespace

TStoreSettings TFedStores::NowhereSettings() {
    TStoreSettings settings;
    settings.Database = "oskavet";
    for (auto* store : {&settings.Central, &settings.Juazeiro, &settings.Crato, &settings.SaoPedro})
        store->Server = NowhereServer;
    return settings;
}

void TFedStores::Load(Store S, std::vector<TTestProduct> Rows) {
    Of(S).rows = std::move(Rows);
}

void TFedStores::Alter(Store S, const std::string& Name, TFedNumberType Type) {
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
    return S == Store::Central ? ProductsResult(store.rows, store.types) : BranchResult(store.rows, store.types);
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
