#pragma once

#include "platform/sysutils/SysUtils.h"
#include "stock/StockTables.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TStockComparison;

enum class TSortDirection { Ascending, Descending };

// The column the rows are sorted by; none: the store's order.
struct TStockSort {
    std::string FieldName;
    TSortDirection Direction = TSortDirection::Ascending;
};

// What narrows the rows shown; all that are set must hold.
struct TStockFilter {
    std::string Text;      // the product's code, or a part of its description, folded as find folds it
    bool Negative = false; // "Estoque negativo": a store below zero
    bool Missing = false;  // "Faltando em filial": a branch that was read has no row for the product
    bool NoStock = false;  // "Sem estoque": a total stock of zero or less
    bool Changed = false;  // "Alterados": new, gone or changed since the export compared with
    bool Any() const { return !Text.empty() || Negative || Missing || NoStock || Changed; }
};

// The three filters as the filter row offers them, each with the letter of its shortcut (Alt and the letter) after
// the "&".
inline constexpr const char* NegativeFilterCaption = "Estoque &negativo";
inline constexpr const char* MissingFilterCaption = "Faltando em fi&lial";
inline constexpr const char* NoStockFilterCaption = "Sem es&toque";
// The filter a comparison with an earlier export adds.
inline constexpr const char* ChangedFilterCaption = "Alte&rados";
// A filter's caption as a document or the command line's help names it, without the mark of its shortcut.
std::string PlainCaption(const char* Caption);

// "1.234 de 97.500 produtos", with the thousands separator of Settings.
std::string ProductCountText(int Shown, int Total, const TFormatSettings& Settings);

// The columns of Branches but those of the branches that a refresh could not read.
std::vector<std::string> BranchFieldsRead(const TStockBranches& Branches, const std::vector<std::string>& UnreadFields);

// The totals of the rows shown, as the grand totals are made.
struct TShownTotals {
    std::string Cost;
    std::string Sale;
};

// The rows of the consolidated table the grid shows, in the order it shows them: sorted by one column (numbers as
// numbers, texts folded as find folds them, ties in the store's order, empty cells after every value in both
// directions) and narrowed by the filters. What it reads of each row is kept until the table changes, so that
// another column or filter is applied without reading a million rows again.
class TStockView : private TDataLink {
public:
    explicit TStockView(TStockTables& Tables);
    ~TStockView() override;
    TStockView(const TStockView&) = delete;
    TStockView& operator=(const TStockView&) = delete;

    const std::optional<TStockSort>& Sort() const { return sort_; }
    const TStockFilter& Filter() const { return filter_; }
    // The branch columns whose branch the last refresh read: only those can miss a product.
    void SetReadBranches(std::vector<std::string> FieldNames);
    // Called often while a column or the filters' facts are read and while rows are sorted, so that the window can
    // handle its events through work that takes a second on a million rows.
    void SetBreathe(std::function<void()> Breathe) { breathe_ = std::move(Breathe); }
    // The comparison the filter "Alterados" and a sort by a difference read (none: no comparison open, and the filter
    // keeps no row). It must outlive its use here, and be made again when the table changes.
    void SetComparison(const TStockComparison* Comparison);
    const TStockComparison* Comparison() const { return comparison_; }
    // Shows the table sorted and narrowed so; the current product stays current when it is shown.
    void Apply(const std::optional<TStockSort>& Sort, const TStockFilter& Filter);
    // Applies the same sort and filter again, to rows that changed.
    void Reapply() { Apply(sort_, filter_); }
    // Shows every row in the store's order, keeping the sort and filter for a later Reapply.
    void Suspend();
    // How many rows show, of how many the table holds.
    int Shown() const;
    int Total() const;
    // How many rows show of how many the table holds, as ProductCountText writes it.
    std::string CountText(const TFormatSettings& Settings) const;
    TShownTotals ShownTotals() const;

private:
    // A column's values, read once, and its rows in order, worked out once per direction.
    struct TSortKeys {
        std::vector<double> numbers;     // for a number column
        std::vector<std::string> texts;  // for a text column other than the description, folded
        bool description = false;        // the folded descriptions of the snapshot serve
        std::vector<uint32_t> ascending; // the rows with a value, ties in the store's order
        std::vector<uint32_t> descending;
        std::vector<uint32_t> empty; // the rows without a value, in the store's order
    };

    void DataEvent(TDataEvent Event) override;
    void Breathe(size_t Row) const {
        if (Row % 4096 == 0 && breathe_) breathe_();
    }
    void ReadDescriptions();
    void ReadFacts();
    TSortKeys& KeysOf(const std::string& FieldName);
    // A column's values in the store's order, and which cells are empty; a number column's empty cells read as 0.
    void ReadTextKeys(const TStringField& Field, std::vector<std::string>& Texts, std::vector<bool>& Empty);
    void ReadNumberKeys(const TField& Field, std::vector<double>& Numbers, std::vector<bool>& Empty);
    std::optional<size_t> DifferenceColumn(const std::string& FieldName) const;
    void ReadDifferenceKeys(size_t Column, std::vector<double>& Numbers, std::vector<bool>& Empty);
    template <class Read> void ReadComparison(Read&& Row) const;
    void ReadChanged();
    void ReadChangeKeys(std::vector<std::string>& Texts, std::vector<bool>& Empty);
    std::vector<uint32_t> Filtered() const;
    std::string_view Description(uint32_t Row) const;
    // Negative, zero or positive as the value of row A comes before, with or after that of row B.
    int Compare(const TSortKeys& Keys, uint32_t A, uint32_t B) const;
    std::string_view Text(const TSortKeys& Keys, uint32_t Row) const;
    void SortAscending(TSortKeys& Keys) const;
    const std::vector<uint32_t>& Ordered(TSortKeys& Keys, TSortDirection Direction) const;
    // A bit per branch, in the order of their columns.
    using TBranchBits = uint32_t;
    // The branch columns that were read.
    TBranchBits ReadMask() const;
    bool Passes(uint32_t Row, const std::optional<int64_t>& Code, const std::string& Folded,
                TBranchBits ReadBranches) const;
    std::vector<uint32_t> Sorted(const TStockSort& Sort);

    TStockTables& tables_;
    std::optional<TStockSort> sort_;
    TStockFilter filter_;
    std::vector<std::string> readBranches_;
    std::function<void()> breathe_;
    const TStockComparison* comparison_ = nullptr;
    bool applying_ = false;
    bool descriptionsRead_ = false;
    bool factsRead_ = false;
    bool changedRead_ = false;
    // Per row of the table without a view:
    std::vector<int64_t> codes_;
    std::string text_; // the folded descriptions, each ended by a NUL
    std::vector<size_t> starts_;
    std::vector<bool> negative_, noStock_;
    std::vector<bool> changed_;          // against the comparison
    std::vector<TBranchBits> missingIn_; // a bit per branch column without a value
    std::vector<double> cost_, sale_;
    std::map<std::string, TSortKeys> keys_;
    std::vector<uint32_t> shown_; // the rows the view shows, while it is as applied
};
