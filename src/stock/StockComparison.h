#pragma once

#include "platform/db/Column.h"
#include "stock/StockCells.h"
#include "stock/StockExportFile.h"
#include "stock/StockTables.h"
#include "stock/StockView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The window's entries of a comparison, and what the first tells while the grid holds no refreshed rows.
inline constexpr const char* CompareTitle = "Comparar com exportação…";
inline constexpr const char* CloseCompareTitle = "Fechar comparação";
inline constexpr const char* CompareNeedsRowsText = "Atualize o estoque antes de comparar com uma exportação.";

// How a product stands against the export it is compared with.
enum class TChange : uint8_t {
    Same,    // its stocks, its price and its cost as the file has them
    Changed, // a stock at a store read, its price or its cost differs from the file's
    New,     // the file has no row for it
    Gone,    // only the file has it
};
// What the column SITUAÇÃO of a comparison says of a product: "alterado", "novo", "saiu"; nothing when it is the same.
std::string ChangeText(TChange Change);

// The consolidated table set beside an earlier export of it: each row matched with the file's row of its code, the
// difference of each store's stock and of the total stock (the table's minus the file's: a product new since the
// file counts from zero, one gone to zero), the products only the file has, and how much the two grand totals moved.
// Rows are counted as the table counts them without a view.
class TStockComparison {
public:
    // Tables must be without a view. ReadFields are the store columns the last refresh read (the central store's
    // qt1 always): a branch that could not be read shows no stock, and no difference is made of it.
    TStockComparison(const TStockTables& Tables, std::shared_ptr<const TStockExport> File,
                     const std::vector<std::string>& ReadFields, const std::function<void()>& Breathe = {});

    const TStockExport& File() const { return *file_; }
    std::shared_ptr<const TStockExport> SharedFile() const { return file_; }
    size_t RowCount() const { return change_.size(); }
    // The store columns, then ESTOQUE's: the columns a difference is made of.
    size_t DifferenceCount() const { return columns_; }
    TChange ChangeOf(uint32_t Row) const { return static_cast<TChange>(change_[Row]); }
    bool Changed(uint32_t Row) const { return ChangeOf(Row) != TChange::Same; }
    // How a product of the table stands against the file: its code, its stocks in the order of the table's
    // StockFields (none for an empty cell), its cost, its price and its total stock. Differences is given a value per
    // column of DifferenceCount (a store's, then the total stock's), the table's less the file's: NoDifference where
    // neither has a stock, or for a store the refresh could not read. Hint, when given, is the file's row to look at
    // first, and is left at the row after the product's: rows in the file's order find each other at once.
    TChange Compare(int32_t Code, std::span<const std::optional<double>> Stocks, double Cost, double Price,
                    int32_t TotalStock, std::span<int32_t> Differences, size_t* Hint = nullptr) const;
    static constexpr int32_t NoDifference = INT32_MIN;
    static std::optional<int64_t> DifferenceOf(int32_t Value) {
        if (Value == NoDifference) return std::nullopt;
        return Value;
    }
    // The file's rows whose product the table no longer has, in the file's order.
    const std::vector<uint32_t>& Gone() const { return gone_; }
    int ChangedCount() const { return changed_; }
    int NewCount() const { return new_; }
    // The table's grand totals at cost and at sale price, less the file's, made as the grand totals are.
    long double CostDifference() const { return costDifference_; }
    long double SaleDifference() const { return saleDifference_; }
    // "12 alterados, 3 novos, 2 saíram desde "estoque.csv"", as the window's panel and the documents tell it.
    std::string CountsText() const;

    // The difference of a gone product's stock at Column: the file's, negated.
    std::optional<int64_t> GoneDifference(size_t FileRow, size_t Column) const;

private:
    // The file's total stock and its values over the stores the refresh read.
    TStockValues FileValues(size_t FileRow) const;

    std::shared_ptr<const TStockExport> file_;
    size_t columns_;
    std::vector<uint8_t> change_;
    std::vector<uint32_t> gone_;
    std::vector<bool> readStores_;
    bool allRead_ = true;
    int changed_ = 0;
    int new_ = 0;
    long double costDifference_ = 0;
    long double saleDifference_ = 0;
};

// A grand total's caption as its difference from the file shows: "DIF. TOTAL VALOR DE CUSTO".
std::string ComparisonTotalCaption(const std::string& TotalCaption);
// A difference of money in the user's number format, with its sign: "+1.234,50", "-0,10", "0,00".
std::string DifferenceText(long double Value, const TFormatSettings& Settings);

// The field of the difference of FieldName's column (qt, qt1, qt2...): "dif_qt1".
std::string DifferenceFieldName(const std::string& FieldName);
// The field of a comparison's SITUAÇÃO.
inline constexpr const char* ChangeFieldName = "situacao";
// The columns of the consolidated table with a comparison open: beside ESTOQUE and each store's column its
// difference ("DIF. ESTOQUE", "DIF. CENTRAL", ...), and SITUAÇÃO at the end. The same as StockColumns otherwise.
std::vector<TColumn> ComparisonColumns(const TStockBranches& Branches = {});
std::vector<TTableColumn> ComparisonTableColumns(const TStockBranches& Branches = {});
// The field of the comparison's column titled Title, as StockColumnField finds it.
std::optional<std::string> ComparisonColumnField(const std::string& Title, const TStockBranches& Branches = {});

// Whether a product only the file has passes Filter, by the file's values: its stocks, its total and its code and
// description.
bool GonePasses(const TStockFilter& Filter, const TStockExport& File, size_t Row);

// The rows a comparison's documents take: those of the view, in its order, each with its differences and its
// SITUAÇÃO, then the products gone that pass the view's filter, with the file's values and their stock counted as
// lost. Its fields have the names of ComparisonColumns'.
class TComparisonTable {
public:
    // Breathe is called every few thousand rows, so that a window handles its events meanwhile.
    TComparisonTable(TStockTables& Tables, const TStockView& View, const TStockComparison& Comparison,
                     const std::function<void()>& Breathe = {});
    TComparisonTable(const TComparisonTable&) = delete;
    TComparisonTable& operator=(const TComparisonTable&) = delete;

    TFDMemTable& Table() { return table_; }

private:
    // The field of this table that shows what Source shows in the consolidated table.
    TField* Field(const TField& Source) const;
    void SetDifference(size_t Column, std::optional<int64_t> Difference);
    void CopyShown(const std::function<void()>& Breathe);
    void CopyGone(const TStockFilter& Filter);

    TStockTables& tables_;
    const TStockComparison& comparison_;
    TFDMemTable table_{"memComparacao"};
    std::vector<TField*> stocks_;      // each store's stock
    std::vector<TField*> differences_; // each store's difference, then the total stock's
    TField* situation_ = nullptr;
};
