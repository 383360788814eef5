#include "stock/StoreSummary.h"

namespace {

constexpr int BreatheRows = 4096;

// As the calculated fields make a product's values: in extended precision, rounded once to a double.
double ValueOf(double Stock, double Price) {
    return static_cast<double>(static_cast<long double>(Stock) * Price);
}

void Count(TStoreSummaryRow& Row, const std::optional<double>& Stock, double Cost, double Price) {
    if (!Stock) {
        if (Row.Missing) ++*Row.Missing;
        return;
    }
    const double stock = *Stock;
    if (stock > 0) ++Row.Positive;
    if (stock < 0) ++Row.Negative;
    Row.Units += static_cast<int64_t>(stock);
    Row.Cost.AddPositive(ValueOf(stock, Cost));
    Row.Sale.AddPositive(ValueOf(stock, Price));
}

} // namespace

const std::array<const char*, 4>& TStoreSummary::StoreFields() {
    static const std::array<const char*, 4> fields{"qt1", "qt2", "qt3", "qt4"};
    return fields;
}

// The stored columns are read straight, and the total's values worked out as the calculated fields work them out:
// making each of a million rows current to read its calculated fields would take ten times as long.
TStoreSummary TStoreSummary::Of(TStockTables& Tables, const std::map<std::string, std::string>& UnreadMarks,
                                const std::function<void()>& Breathe) {
    TStoreSummary summary;
    TFDMemTable& table = Tables.memEstoque;
    std::vector<const TField*> fields;
    for (const char* field : StoreFields()) {
        TStoreSummaryRow& row = summary.stores_.emplace_back();
        row.FieldName = field;
        fields.push_back(table.FieldByName(field));
        if (const auto mark = UnreadMarks.find(field); mark != UnreadMarks.end())
            row.Unread = mark->second;
        else if (field != StoreFields()[0])
            row.Missing = 0;
    }
    const size_t stores = fields.size();
    fields.push_back(Tables.memEstoquecusto);
    fields.push_back(Tables.memEstoquepreco);
    TStoreSummaryRow& total = summary.total_;
    total.FieldName = Tables.memEstoqueqt->FieldName();
    total.Missing = 0;
    if (!table.Active()) return summary;
    table.ReadNumbers(fields, [&](int Index, std::span<const std::optional<double>> Values) {
        if ((Index + 1) % BreatheRows == 0 && Breathe) Breathe();
        const double cost = Values[stores].value_or(0);
        const double price = Values[stores + 1].value_or(0);
        std::array<int32_t, 4> stocks{};
        bool missing = false;
        for (size_t store = 0; store < stores; ++store) {
            TStoreSummaryRow& row = summary.stores_[store];
            Count(row, Values[store], cost, price);
            missing = missing || (row.Missing && !Values[store]);
            stocks[store] = TFloatField::IntegerOf(Values[store].value_or(0));
        }
        const TStockValues values = StockValuesOf(stocks, price, cost);
        if (values.Stock > 0) ++total.Positive;
        if (values.Stock < 0) ++total.Negative;
        total.Units += values.Stock;
        if (missing) ++*total.Missing;
        // As the refresh and the view make the grand totals.
        total.Cost.AddPositive(values.Cost);
        total.Sale.AddPositive(values.Sale);
    });
    return summary;
}

std::vector<std::string> StoreSummaryCells(const TStoreSummaryRow& Row, const TFormatSettings& Settings) {
    const auto count = [&Settings](int64_t Number) {
        return FormatFloat("#,##0", static_cast<long double>(Number), Settings);
    };
    const auto money = [&Settings](const TMoneyTotal& Total) {
        return FormatFloat("##,##0.00", Total.Value(), Settings);
    };
    std::string missing;
    if (Row.Unread)
        missing = UnreadStoreText;
    else if (Row.Missing)
        missing = count(*Row.Missing);
    return {count(Row.Positive), count(Row.Units), count(Row.Negative), missing, money(Row.Cost), money(Row.Sale)};
}
