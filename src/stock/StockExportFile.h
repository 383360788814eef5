#pragma once

#include "platform/sysutils/Exceptions.h"
#include "stock/StockBranches.h"
#include "stock/StockTables.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A file that cannot be read back as an earlier export. The text names the file and, where one is at fault, its line.
class EExportFileError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const override { return "EExportFileError"; }
};

// The largest export that is read back: a million products with sixteen branches write some 150 MB.
inline constexpr std::uintmax_t ExportFileLimit = std::uintmax_t(1) << 30;

// The products of a CSV file that "Exportar CSV…" or --export-csv wrote, as read back: each row's code, description,
// unit, cost, price and stock per store (the central store's first, then the branches' in the order of their
// columns), with the line of the file it came from. Held column by column, so that a million products take about the
// file's size.
class TStockExport {
public:
    const std::string& FileName() const { return fileName_; }
    size_t RowCount() const { return codes_.size(); }
    size_t StoreCount() const { return stores_; }
    int32_t Code(size_t Row) const { return codes_[Row]; }
    std::string_view Description(size_t Row) const { return Text(2 * Row); }
    std::string_view Unit(size_t Row) const { return Text(2 * Row + 1); }
    std::optional<double> Cost(size_t Row) const { return Number(costs_[Row]); }
    std::optional<double> Price(size_t Row) const { return Number(prices_[Row]); }
    // None for an empty cell: a branch without a row for the product.
    std::optional<int32_t> Stock(size_t Row, size_t Store) const {
        if ((empty_[Row] >> Store) & 1u) return std::nullopt;
        return stocks_[Row * stores_ + Store];
    }
    // The total stock and its values, as the calculated fields of the consolidated table work them out.
    TStockValues Values(size_t Row) const;
    int Line(size_t Row) const { return lines_[Row]; }
    // The row of the product with Code; none when the file has no such product.
    std::optional<size_t> RowOf(int32_t Code) const;
    // The same, looked for first at row Hint: a table in the file's order finds each product at the row after the
    // last one's.
    std::optional<size_t> RowOf(int32_t Code, size_t Hint) const {
        if (Hint < codes_.size() && codes_[Hint] == Code) return Hint;
        return RowOf(Code);
    }
    size_t MemoryUsed() const;

private:
    friend class TStockExportParser;

    std::string_view Text(size_t Index) const {
        return std::string_view(text_).substr(starts_[Index], starts_[Index + 1] - starts_[Index]);
    }
    static std::optional<double> Number(double Value) {
        return Value == Value ? std::optional<double>(Value) : std::nullopt; // NaN: an empty cell
    }

    std::string fileName_;
    size_t stores_ = 0;
    std::vector<int32_t> codes_;
    std::string text_;             // the descriptions and units, one after the other
    std::vector<uint32_t> starts_; // where each text starts in text_, and the end of the last
    std::vector<double> costs_, prices_;
    std::vector<int32_t> stocks_; // StoreCount per row
    std::vector<uint32_t> empty_; // a bit per store whose cell is empty
    std::vector<int> lines_;
    std::vector<std::pair<int32_t, uint32_t>> byCode_; // the codes in order, each with its row
};

// Reads an export of the columns of Branches piece by piece, as its bytes come: the reader of a file and the fuzz
// target of the reader share it. Raises EExportFileError, with the text a user reads, at the first fault.
class TStockExportParser {
public:
    TStockExportParser(std::string FileName, const TStockBranches& Branches, size_t ExpectedRows = 0);
    ~TStockExportParser();
    TStockExportParser(const TStockExportParser&) = delete;
    TStockExportParser& operator=(const TStockExportParser&) = delete;

    // Called every few thousand rows, so that a window handles its events while a large file is read.
    void SetBreathe(std::function<void()> Breathe) { breathe_ = std::move(Breathe); }
    void Feed(std::string_view Bytes);
    // The file's end: the rows read, once every check has passed.
    TStockExport Finish();

private:
    struct TState;
    void Field(std::string_view Text);
    void RecordEnd();
    void IndexCodes();
    void Header();
    void Row();
    [[noreturn]] void RaiseParseFault() const;
    [[noreturn]] void Raise(const std::string& What) const;

    std::unique_ptr<TState> state_;
    std::function<void()> breathe_;
};

// Reads the export at Path, written for the columns of Branches; raises EExportFileError naming the file and the line
// at fault when it is not one, is too large or cannot be read.
TStockExport ReadStockExport(const std::filesystem::path& Path, const TStockBranches& Branches,
                             const std::function<void()>& Breathe = {});
// The same for an export's bytes, named FileName in the messages.
TStockExport ReadStockExportText(std::string_view Bytes, const std::string& FileName, const TStockBranches& Branches);
