#include "stock/StoreSummary.h"

namespace {

constexpr int BreatheRows = 4096;

// As the calculated fields make a product's values: in extended precision, rounded once to a double.
double ValueOf(double Stock, double Price) {
    return static_cast<double>(static_cast<long double>(Stock) * Price);
}

void Count(TStoreSummaryRow& Row, const TField& Stock, double Cost, double Price) {
    if (Stock.IsNull()) {
        if (Row.Missing) ++*Row.Missing;
        return;
    }
    const double stock = Stock.AsFloat();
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

TStoreSummary TStoreSummary::Of(TStockTables& Tables, const std::map<std::string, std::string>& UnreadMarks,
                                const std::function<void()>& Breathe) {
    TStoreSummary summary;
    TFDMemTable& table = Tables.memEstoque;
    std::vector<const TField*> stocks;
    for (const char* field : StoreFields()) {
        TStoreSummaryRow& row = summary.stores_.emplace_back();
        row.FieldName = field;
        stocks.push_back(table.FieldByName(field));
        if (const auto mark = UnreadMarks.find(field); mark != UnreadMarks.end())
            row.Unread = mark->second;
        else if (field != StoreFields()[0])
            row.Missing = 0;
    }
    TStoreSummaryRow& total = summary.total_;
    total.FieldName = Tables.memEstoqueqt->FieldName();
    total.Missing = 0;
    const int rows = table.Active() ? table.RecordCount() : 0;
    for (int recNo = 1; recNo <= rows; ++recNo) {
        if (recNo % BreatheRows == 0 && Breathe) Breathe();
        const TDataSet::TDisplayScope scope(table, recNo);
        const double cost = Tables.memEstoquecusto->AsFloat();
        const double price = Tables.memEstoquepreco->AsFloat();
        bool missing = false;
        for (size_t store = 0; store < stocks.size(); ++store) {
            TStoreSummaryRow& row = summary.stores_[store];
            Count(row, *stocks[store], cost, price);
            missing = missing || (row.Missing && stocks[store]->IsNull());
        }
        const int32_t stock = Tables.memEstoqueqt->AsInteger();
        if (stock > 0) ++total.Positive;
        if (stock < 0) ++total.Negative;
        total.Units += stock;
        if (missing) ++*total.Missing;
        // As the refresh and the view make the grand totals.
        total.Cost.AddPositive(Tables.memEstoquevlEstPrecoCusuto->AsFloat());
        total.Sale.AddPositive(Tables.memEstoquevlEstPrecoVenda->AsFloat());
    }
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
