#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A branch store as the grid, the refresh and every document name it.
struct TStockBranch {
    std::string Section;   // "SaoPedro": its section of the settings, and its connection's name
    std::string Name;      // "São Pedro": in its boxes, marks, the waiting line, the summary and the log
    std::string Warning;   // "Não posso conectar em Juazeiro - São Pedro": its box when it cannot be read
    std::string FieldName; // "qt4": its column of memEstoque
    std::string Title;     // "SÃO PEDRO": its column's title, its name in capitals
};

// A branch as the settings give it: its section and its Name= (empty: none given).
struct TBranchNaming {
    std::string Section;
    std::string Name;
};

// The branches, in the order of their columns, and the order the refresh opens them in (the order of its boxes and
// of the log). Without a list they are the design's three: columns Crato, Juazeiro, São Pedro; boxes Juazeiro,
// Crato, São Pedro.
class TStockBranches {
public:
    TStockBranches();
    // Listed: the settings list the branches, and the columns, the reads and the boxes follow that list. Not
    // listed: Columns holds the design's three in the design's order, perhaps with names of their own, and the reads
    // keep the design's order.
    TStockBranches(const std::vector<TBranchNaming>& Columns, bool Listed);

    const std::vector<TStockBranch>& Columns() const& { return columns_; }
    // Of a list about to go (BranchesOf(...).Columns() in a loop's head): its own copy, never a reference into it.
    std::vector<TStockBranch> Columns() && { return std::move(columns_); }
    size_t Count() const { return columns_.size(); }
    // Indices of Columns, in the order the refresh opens the branches and warns of those it cannot read.
    const std::vector<size_t>& OpenOrder() const { return openOrder_; }
    // Indices of Columns, in the order the refresh copies the branches' rows into their lookup lists.
    const std::vector<size_t>& CopyOrder() const { return copyOrder_; }
    // The branch whose column shows FieldName; null for a field no branch fills.
    const TStockBranch* ByField(std::string_view FieldName) const;

private:
    std::vector<TStockBranch> columns_;
    std::vector<size_t> openOrder_;
    std::vector<size_t> copyOrder_;
};

// The sections of the design's three branches, in the order of their columns.
inline constexpr std::string_view DesignBranchSections[] = {"Crato", "Juazeiro", "SaoPedro"};
// The name a branch shows when its Name= is absent: the design's for its three ("São Pedro"), else its section's.
std::string DefaultBranchName(std::string_view Section);
// A name in capitals, accented letters too ("São Pedro" is "SÃO PEDRO"), as a column's title shows it.
std::string BranchTitle(std::string_view Name);
// memEstoque's column of the Index-th branch column, from 0: qt2, qt3 and on.
std::string BranchFieldName(size_t Index);
