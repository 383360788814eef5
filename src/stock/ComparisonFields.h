#pragma once

#include "stock/StockComparison.h"
#include "stock/StockTables.h"

#include <cstdint>
#include <optional>
#include <vector>

// The comparison's columns in the consolidated table that the window shows: a calculated field beside ESTOQUE and
// each store's column with the difference from the export compared with, and SITUAÇÃO, with the names of
// ComparisonColumns' fields. Empty while no comparison is set: closed, they cost a look at a pointer per row.
class TComparisonFields {
public:
    // Before the table first opens.
    explicit TComparisonFields(TStockTables& Tables);
    TComparisonFields(const TComparisonFields&) = delete;
    TComparisonFields& operator=(const TComparisonFields&) = delete;

    // It must outlive its use here; none: the fields stay empty.
    void SetComparison(const TStockComparison* Comparison) { comparison_ = Comparison; }

private:
    void CalcFields();

    TStockTables& tables_;
    const TStockComparison* comparison_ = nullptr;
    std::vector<TField*> differences_; // each store's, then the total stock's
    TField* situation_;
    std::vector<std::optional<double>> stocks_;
    std::vector<int32_t> values_;
};
