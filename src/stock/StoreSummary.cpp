/*
 * Sums the rows the table shows into one line per store and one for the total, in a single pass,
 * and turns a finished line into the texts of its cells. StoreFields sets the order of the stores,
 * and the titles, the lines and the stocks that ReadStocks hands over are matched by position
 * alone. A store's values come from its own stock times the row's cost or price, while the total
 * takes the values ready-made for the row.
 */
#include "stock/StoreSummary.h"

#include "stock/StockColumns.h"

namespace {

constexpr int BreatheRows = 4096;

// As the calculated fields make a product's values: in extended precision, rounded once to a double.
double ValueOf(double Stock, double Price) {
    return static_cast<double>(static_cast<long double>(Stock) * Price);
}

// An empty stock counts only as missing, a stock of zero as neither positive, negative nor
// missing. With a cost of 2.5, a stock of -2 adds 1 to Negative and -2 to Units, and passes -5 to
// AddPositive.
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

std::vector<std::string> TStoreSummary::StoreFields(const TStockBranches& Branches) {
    std::vector<std::string> fields{"qt1"};
    for (const auto& branch : Branches.Columns())
        fields.push_back(branch.FieldName);
    return fields;
}

std::vector<std::string> TStoreSummary::StoreTitles(const TStockBranches& Branches) {
    std::vector<std::string> titles;
    for (const auto& field : StoreFields(Branches))
        titles.push_back(StockColumnTitle(field, Branches));
    return titles;
}

TStoreSummary TStoreSummary::Of(TStockTables& Tables, const std::map<std::string, std::string>& UnreadMarks,
                                const std::function<void()>& Breathe) {
    TStoreSummary summary;
    summary.titles_ = StoreTitles(Tables.Branches());
    const std::vector<std::string> fields = StoreFields(Tables.Branches());
    for (const auto& field : fields) {
        TStoreSummaryRow& row = summary.stores_.emplace_back();
        row.FieldName = field;
        // Missing starts at zero only for a branch that was read. The central store, first in
        // fields, and an unread branch keep it empty, so their empty stocks make no product
        // missing.
        if (const auto mark = UnreadMarks.find(field); mark != UnreadMarks.end())
            row.Unread = mark->second;
        else if (field != fields.front())
            row.Missing = 0;
    }
    TStoreSummaryRow& total = summary.total_;
    total.FieldName = Tables.memEstoqueqt->FieldName();
    total.Missing = 0;
    if (!Tables.memEstoque.Active()) return summary;
    Tables.ReadStocks([&](int Index, std::span<const std::optional<double>> Stocks, double Cost, double Price,
                          const TStockValues& Values) {
        // Index + 1 makes the first call come at Index 4095, not at 0.
        if ((Index + 1) % BreatheRows == 0 && Breathe) Breathe();
        bool missing = false;
        for (size_t store = 0; store < Stocks.size(); ++store) {
            TStoreSummaryRow& row = summary.stores_[store];
            Count(row, Stocks[store], Cost, Price);
            // A product lacking in two branches adds 1 to each of them but only 1 to the total.
            missing = missing || (row.Missing && !Stocks[store]);
        }
        if (Values.Stock > 0) ++total.Positive;
        if (Values.Stock < 0) ++total.Negative;
        total.Units += Values.Stock;
        if (missing) ++*total.Missing;
        // As the refresh and the view make the grand totals.
        total.Cost.AddPositive(Values.Cost);
        total.Sale.AddPositive(Values.Sale);
    });
    return summary;
}

std::vector<std::string> StoreSummaryCells(const TStoreSummaryRow& Row, const TFormatSettings& Settings) {
    const auto count = [&Settings](int64_t Number) {
        return FormatFloat("#,##0", static_cast<long double>(Number), Settings);
    };
    const auto money = [&Settings](const TMoneyTotal& Total) {
        return FormatFloat(MoneyFormat, Total.Value(), Settings);
    };
    // Stays empty for the central store, which has neither a mark nor a count.
    std::string missing;
    if (Row.Unread)
        missing = UnreadStoreText;
    else if (Row.Missing)
        missing = count(*Row.Missing);
    return {count(Row.Positive), count(Row.Units), count(Row.Negative), missing, money(Row.Cost), money(Row.Sale)};
}
