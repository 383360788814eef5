/*
 * Sets the consolidated stock table beside an earlier export and works out what changed. The
 * TStockComparison constructor walks the table once, has Compare match each row by its code, and
 * takes the file rows nobody matched as gone. TComparisonTable then writes a memory table for
 * documents: the view's rows first, compared anew, then the gone products that pass its filter. A
 * store's index means the same store throughout: Tables.StockFields, the export's stocks,
 * readStores_ and the differences share one order, with the total stock's difference after the
 * last store.
 */
#include "stock/StockComparison.h"

#include "stock/MoneyTotal.h"
#include "stock/StockColumns.h"
#include "stock/StockFind.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>

namespace {

// Shared by the difference columns' titles and the grand totals' captions. It ends in a space
// because the title is appended straight after it.
constexpr const char* DifferencePrefix = "DIF. ";
constexpr const char* ChangeTitle = "SITUAÇÃO";

// A price or a cost as an export writes it, to the cent: the file holds no more of it.
int64_t Cents(std::optional<double> Value) {
    // Rounded to whole cents so that digits the file does not hold make no change: 12.3 and
    // 12.3004 both give 1230. An empty value counts as 0, so empty against 0 is no change either.
    return std::llround(Value.value_or(0) * 100);
}

// Narrows a difference to the 32 bits kept per column. The lower bound is one above INT32_MIN
// because that value is NoDifference: -3000000000 is kept as -2147483647 and still reads as a
// difference.
int32_t Stored(int64_t Difference) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(Difference, std::numeric_limits<int32_t>::min() + 1, std::numeric_limits<int32_t>::max()));
}

} // namespace

std::string ChangeText(TChange Change) {
    switch (Change) {
    case TChange::Changed:
        return "alterado";
    case TChange::New:
        return "novo";
    case TChange::Gone:
        return "saiu";
    // Listed by name instead of under a default, so that a compiler can warn when a new TChange
    // has no text here.
    case TChange::Same:
        break;
    }
    return {};
}

std::string ComparisonTotalCaption(const std::string& TotalCaption) {
    return DifferencePrefix + TotalCaption;
}

std::string DifferenceText(long double Value, const TFormatSettings& Settings) {
    const std::string text = FormatFloat(MoneyFormat, Value, Settings);
    // The plus is held back when the amount rounds to the text of zero: 0.004 reads "0,00", not
    // "+0,00". A minus comes from FormatFloat itself.
    return Value > 0 && text != FormatFloat(MoneyFormat, 0, Settings) ? "+" + text : text;
}

std::string DifferenceFieldName(const std::string& FieldName) {
    // ComparisonColumns names the fields with this and TComparisonTable looks them up with it, so
    // both have to go through here.
    return "dif_" + FieldName;
}

// Puts a difference right after each stock column: the total qt, the central store's qt1 and each
// branch's field. With the design's three branches the twelve columns of StockColumns become 12 +
// 5 + 1 = 18, the last being SITUAÇÃO.
std::vector<TColumn> ComparisonColumns(const TStockBranches& Branches) {
    std::vector<TColumn> columns;
    for (const auto& column : StockColumns(Branches)) {
        columns.push_back(column);
        const bool stock = column.FieldName == "qt" || column.FieldName == "qt1" || Branches.ByField(column.FieldName);
        if (stock) columns.push_back({DifferenceFieldName(column.FieldName), DifferencePrefix + column.Title, {}, {}});
    }
    columns.push_back({ChangeFieldName, ChangeTitle, {}, {}});
    return columns;
}

std::vector<TTableColumn> ComparisonTableColumns(const TStockBranches& Branches) {
    std::vector<TTableColumn> columns;
    for (const auto& column : ComparisonColumns(Branches))
        columns.push_back({column.FieldName, column.Title});
    return columns;
}

std::optional<std::string> ComparisonColumnField(const std::string& Title, const TStockBranches& Branches) {
    // Both titles are folded before they are compared, so "dif. sao pedro" finds DIF. SÃO PEDRO.
    // Should two titles fold alike, the leftmost column wins.
    const std::string wanted = FoldForFind(Title);
    for (const auto& column : ComparisonColumns(Branches))
        if (FoldForFind(column.Title) == wanted) return column.FieldName;
    return std::nullopt;
}

// File must not be null: it is dereferenced at once. readStores_ and allRead_ are filled before
// the walk because Compare and FileValues consult them for each row.
TStockComparison::TStockComparison(const TStockTables& Tables, std::shared_ptr<const TStockExport> File,
                                   const std::vector<std::string>& ReadFields, const std::function<void()>& Breathe)
    : file_(std::move(File)), columns_(Tables.StockFields.size() + 1) {
    const TStockExport& file = *file_;
    for (const TField* field : Tables.StockFields)
        readStores_.push_back(field == Tables.memEstoqueqt1 ||
                              std::find(ReadFields.begin(), ReadFields.end(), field->FieldName()) != ReadFields.end());
    allRead_ = std::ranges::all_of(readStores_, [](bool Read) { return Read; });
    const auto rows = static_cast<size_t>(Tables.memEstoque.BaseCount());
    // ReadStocks hands over a row's index and stocks but not its code, so the codes are gathered
    // beforehand and looked up by that index. An empty code counts as 0.
    std::vector<int32_t> codes;
    codes.reserve(rows);
    const TField* codeField[] = {Tables.memEstoquecodprod};
    Tables.memEstoque.ReadNumbers(codeField, [&codes](int, std::span<const std::optional<double>> Values) {
        codes.push_back(static_cast<int32_t>(Values[0].value_or(0)));
    });
    change_.assign(rows, static_cast<uint8_t>(TChange::Same));
    std::vector<bool> matched(file.RowCount(), false);
    // One buffer serves all rows: Compare needs somewhere to write, and the constructor keeps only
    // the verdict, not the differences.
    std::vector<int32_t> differences(columns_);
    size_t hint = 0;
    TMoneyTotal tableCost, tableSale, fileCost, fileSale;
    Tables.ReadStocks([&](int Index, std::span<const std::optional<double>> Stocks, double Cost, double Price,
                          const TStockValues& Values) {
        const auto row = static_cast<size_t>(Index);
        if (row % 4096 == 0 && Breathe) Breathe();
        tableCost.AddPositive(Values.Cost);
        tableSale.AddPositive(Values.Sale);
        const TChange change = Compare(codes[row], Stocks, Cost, Price, Values.Stock, differences, &hint);
        change_[row] = static_cast<uint8_t>(change);
        if (change == TChange::Changed) ++changed_;
        if (change == TChange::New) ++new_;
        // On a match Compare leaves hint one past the file's row, so hint - 1 is that row: matched
        // at row 41, hint is 42. For a new product hint still belongs to an earlier match, or is
        // 0, hence the test.
        if (change != TChange::New) matched[hint - 1] = true;
    });
    for (size_t row = 0; row < file.RowCount(); ++row) {
        const TStockValues values = FileValues(row);
        fileCost.AddPositive(values.Cost);
        fileSale.AddPositive(values.Sale);
        if (!matched[row]) gone_.push_back(static_cast<uint32_t>(row));
    }
    costDifference_ = tableCost.Value() - fileCost.Value();
    saleDifference_ = tableSale.Value() - fileSale.Value();
}

// The verdict rests on cost and price to the cent and on the stocks of the stores read. The total
// stock's difference is written as well but does not decide it.
TChange TStockComparison::Compare(int32_t Code, std::span<const std::optional<double>> Stocks, double Cost,
                                  double Price, int32_t TotalStock, std::span<int32_t> Differences,
                                  size_t* Hint) const {
    const TStockExport& file = *file_;
    const size_t stores = columns_ - 1;
    // Stores skipped below keep this value, and whatever the caller's buffer held from the
    // previous row is wiped.
    std::fill(Differences.begin(), Differences.end(), NoDifference);
    const auto fileRow = Hint ? file.RowOf(Code, *Hint) : file.RowOf(Code);
    // Not moved for a new product, so the next row looks again at the place where the file's order
    // was left.
    if (fileRow && Hint) *Hint = *fileRow + 1;
    if (!fileRow) {
        for (size_t store = 0; store < stores; ++store)
            if (Stocks[store] && readStores_[store]) Differences[store] = TFloatField::IntegerOf(*Stocks[store]);
        Differences[stores] = TotalStock;
        return TChange::New;
    }
    bool changed = Cents(Cost) != Cents(file.Cost(*fileRow)) || Cents(Price) != Cents(file.Price(*fileRow));
    for (size_t store = 0; store < stores; ++store) {
        const auto before = file.Stock(*fileRow, store);
        // Empty on both sides is no difference at all, which is not the same as a difference of 0:
        // the cell stays blank.
        if (!readStores_[store] || (!Stocks[store] && !before)) continue;
        const int64_t now = Stocks[store] ? TFloatField::IntegerOf(*Stocks[store]) : 0;
        Differences[store] = Stored(now - before.value_or(0));
        // A cell empty on one side and 0 on the other gives a difference of 0 and still counts as
        // a change, which is why both sides are tested beside the number.
        changed = changed || !Stocks[store] || !before || Differences[store] != 0;
    }
    // Widened before the subtraction, since 2000000000 less -2000000000 does not fit in 32 bits;
    // Stored then clamps it to 2147483647.
    Differences[stores] = Stored(int64_t(TotalStock) - FileValues(*fileRow).Stock);
    return changed ? TChange::Changed : TChange::Same;
}

std::optional<int64_t> TStockComparison::GoneDifference(size_t FileRow, size_t Column) const {
    // The last column is the total stock's: with four stores columns_ is 5, so Column 4 is the
    // total and 0 to 3 are stores. Both returns widen before turning the sign, because the
    // negative of INT32_MIN does not fit in 32 bits.
    if (Column + 1 == columns_) return -int64_t(FileValues(FileRow).Stock);
    const auto before = file_->Stock(FileRow, Column);
    if (!before || !readStores_[Column]) return std::nullopt;
    return -int64_t(*before);
}

// A branch the refresh could not read has no stock in the table: the file's is left out too, so that its stock does
// not show as lost at every product it holds, nor in the grand totals' differences.
TStockValues TStockComparison::FileValues(size_t FileRow) const {
    const TStockExport& file = *file_;
    // With every store read the file's row serves as it is. Otherwise the unread stores stay 0 in
    // a copy, and the total and both values are worked out again from that.
    if (allRead_) return file.Values(FileRow);
    std::vector<int32_t> stocks(file.StoreCount());
    for (size_t store = 0; store < stocks.size(); ++store)
        if (readStores_[store]) stocks[store] = file.Stock(FileRow, store).value_or(0);
    return StockValuesOf(stocks, file.Price(FileRow).value_or(0), file.Cost(FileRow).value_or(0));
}

std::string TStockComparison::CountsText() const {
    const auto count = [](int Count, const char* One, const char* Many) {
        return std::to_string(Count) + " " + (Count == 1 ? One : Many);
    };
    return count(changed_, "alterado", "alterados") + ", " + count(new_, "novo", "novos") + ", " +
           count(static_cast<int>(gone_.size()), "saiu", "saíram") + " desde \"" + file_->FileName() + "\"";
}

// Each condition the filter sets has to hold. They are judged by the file's whole row, through
// File.Values and not through a comparison's FileValues.
bool GonePasses(const TStockFilter& Filter, const TStockExport& File, size_t Row) {
    const TStockValues values = File.Values(Row);
    bool negative = false;
    bool missing = false;
    for (size_t store = 0; store < File.StoreCount(); ++store) {
        const auto stock = File.Stock(Row, store);
        negative = negative || (stock && *stock < 0);
        // Store 0 is the central store, whose empty cell does not count as missing; a branch's
        // does.
        missing = missing || (!stock && store > 0);
    }
    if (Filter.Negative && !negative) return false;
    if (Filter.Missing && !missing) return false;
    if (Filter.NoStock && values.Stock > 0) return false;
    if (Filter.Text.empty()) return true;
    // A text that holds a code matches that product first. When the code is another's, the text is
    // still searched in the description, so digits that are part of a description find it too.
    const auto code = CodeInText(Filter.Text);
    if (code && *code == File.Code(Row)) return true;
    return FoldForFind(File.Description(Row)).find(FoldForFind(Filter.Text)) != std::string::npos;
}

namespace {

// The comparison table's fields, each as the consolidated table's of the same name shows its numbers.
void AddComparisonFields(TFDMemTable& Table, const TStockTables& Tables) {
    // A difference has no field of its name in the consolidated table, so source is null for it
    // and it takes qt1's format.
    const std::string quantity = Tables.memEstoqueqt1->DisplayFormat();
    for (const auto& column : ComparisonColumns(Tables.Branches())) {
        const TField* source = Tables.memEstoque.FindField(column.FieldName);
        // SITUAÇÃO has no source either: it must be caught by name before the last branch, which
        // would make it a number.
        if (column.FieldName == Tables.memEstoquecodprod->FieldName())
            Table.AddField<TIntegerField>(column.FieldName);
        else if (column.FieldName == Tables.memEstoquedescricao->FieldName())
            Table.AddField<TStringField>(column.FieldName, 80);
        else if (column.FieldName == Tables.memEstoqueund->FieldName())
            Table.AddField<TStringField>(column.FieldName, 5);
        else if (column.FieldName == ChangeFieldName)
            Table.AddField<TStringField>(column.FieldName, 10);
        else if (source == Tables.memEstoqueqt)
            Table.AddField<TIntegerField>(column.FieldName)->SetDisplayFormat(source->DisplayFormat());
        else
            Table.AddField<TFloatField>(column.FieldName)
                ->SetDisplayFormat(source ? source->DisplayFormat() : quantity);
    }
}

} // namespace

TComparisonTable::TComparisonTable(TStockTables& Tables, const TStockView& View, const TStockComparison& Comparison,
                                   const std::function<void()>& Breathe)
    : tables_(Tables), comparison_(Comparison) {
    // The fields have to exist before Open, and the pointers below have to be found before
    // CopyShown and CopyGone, which write through them.
    AddComparisonFields(table_, Tables);
    table_.Open();
    for (const TField* stock : Tables.StockFields) {
        stocks_.push_back(Field(*stock));
        differences_.push_back(table_.FieldByName(DifferenceFieldName(stock->FieldName())));
    }
    // Pushed last, so that an index here is the same column as in Compare's Differences and in
    // GoneDifference.
    differences_.push_back(table_.FieldByName(DifferenceFieldName(Tables.memEstoqueqt->FieldName())));
    situation_ = table_.FieldByName(ChangeFieldName);
    CopyShown(Breathe);
    CopyGone(View.Filter());
}

TField* TComparisonTable::Field(const TField& Source) const {
    return table_.FieldByName(Source.FieldName());
}

void TComparisonTable::SetDifference(size_t Column, std::optional<int64_t> Difference) {
    // None leaves the cell of the appended row empty instead of writing 0. Call it between Append
    // and Post.
    if (Difference) differences_[Column]->SetAsFloat(static_cast<double>(*Difference));
}

// The rows the view shows, in its order, as the table holds them now.
void TComparisonTable::CopyShown(const std::function<void()>& Breathe) {
    const TStockTables& tables = tables_;
    const size_t stores = tables.StockFields.size();
    std::vector<std::optional<double>> stocks(stores);
    std::vector<int32_t> differences(comparison_.DifferenceCount());
    size_t hint = 0;
    const int rows = tables_.memEstoque.RecordCount();
    for (int recNo = 1; recNo <= rows; ++recNo) {
        if (recNo % 4096 == 0 && Breathe) Breathe();
        // While scope lives, the table's fields read row recNo, so it has to cover the copies down
        // to the end of the loop's body.
        const TDataSet::TDisplayScope scope(tables_.memEstoque, recNo);
        // An empty cell has to reach Compare as none: as 0 it would count as a stock and could
        // turn a product that is the same into a changed one.
        for (size_t store = 0; store < stores; ++store)
            stocks[store] = tables.StockFields[store]->IsNull() ? std::nullopt
                                                                : std::optional(tables.StockFields[store]->AsFloat());
        // ChangeOf counts rows without a view while recNo counts the view's, so the product is
        // compared anew instead of looked up. It also yields the differences, which the comparison
        // does not keep.
        const TChange change = comparison_.Compare(tables.memEstoquecodprod->AsInteger(), stocks,
                                                   tables.memEstoquecusto->AsFloat(), tables.memEstoquepreco->AsFloat(),
                                                   tables.memEstoqueqt->AsInteger(), differences, &hint);
        table_.Append();
        // Here and below, a null cell is passed over so that it stays empty in the copy instead of
        // becoming 0 or an empty text.
        for (const TField* whole : std::initializer_list<const TField*>{tables.memEstoquecodprod, tables.memEstoqueqt})
            if (!whole->IsNull()) Field(*whole)->SetAsInteger(whole->AsInteger());
        for (const TField* text :
             std::initializer_list<const TField*>{tables.memEstoquedescricao, tables.memEstoqueund})
            if (!text->IsNull()) Field(*text)->SetAsString(text->AsString());
        for (const TField* number :
             std::initializer_list<const TField*>{tables.memEstoquecusto, tables.memEstoquepreco,
                                                  tables.memEstoquevlEstPrecoVenda, tables.memEstoquevlEstPrecoCusuto})
            if (!number->IsNull()) Field(*number)->SetAsFloat(number->AsFloat());
        for (size_t store = 0; store < stores; ++store)
            if (stocks[store]) stocks_[store]->SetAsFloat(*stocks[store]);
        for (size_t column = 0; column < differences.size(); ++column)
            SetDifference(column, TStockComparison::DifferenceOf(differences[column]));
        situation_->SetAsString(ChangeText(change));
        table_.Post();
    }
}

// The products only the file has that pass Filter, with the file's values and their stock counted as lost.
void TComparisonTable::CopyGone(const TStockFilter& Filter) {
    const TStockTables& tables = tables_;
    const TStockExport& file = comparison_.File();
    for (const uint32_t row : comparison_.Gone()) {
        if (!GonePasses(Filter, file, row)) continue;
        // The file's own total and values, as exported over its stores. The differences further
        // down come from GoneDifference, which leaves out the stores the refresh did not read.
        const TStockValues values = file.Values(row);
        table_.Append();
        Field(*tables.memEstoquecodprod)->SetAsInteger(file.Code(row));
        Field(*tables.memEstoquedescricao)->SetAsString(std::string(file.Description(row)));
        Field(*tables.memEstoqueund)->SetAsString(std::string(file.Unit(row)));
        if (const auto cost = file.Cost(row)) Field(*tables.memEstoquecusto)->SetAsFloat(*cost);
        if (const auto price = file.Price(row)) Field(*tables.memEstoquepreco)->SetAsFloat(*price);
        Field(*tables.memEstoqueqt)->SetAsInteger(values.Stock);
        Field(*tables.memEstoquevlEstPrecoVenda)->SetAsFloat(values.Sale);
        Field(*tables.memEstoquevlEstPrecoCusuto)->SetAsFloat(values.Cost);
        for (size_t store = 0; store < stocks_.size(); ++store)
            if (const auto stock = file.Stock(row, store)) stocks_[store]->SetAsFloat(*stock);
        for (size_t column = 0; column < differences_.size(); ++column)
            SetDifference(column, comparison_.GoneDifference(row, column));
        situation_->SetAsString(ChangeText(TChange::Gone));
        table_.Post();
    }
}
