// The reader of an earlier export, which a comparison takes from any file a user picks: any bytes are either read or
// refused with EExportFileError naming the file (and, for a faulty line, a line the input has); never a crash or
// another exception. The bytes fed in two pieces, cut anywhere, read as they read whole.
#include "FuzzCheck.h"

#include "stock/StockExportFile.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr const char* FileName = "ontem.csv";

struct TOutcome {
    std::string Fault; // empty: read
    std::vector<int32_t> Codes;
    std::vector<std::string> Texts;
    std::vector<std::optional<int32_t>> Stocks;
    std::vector<int> Lines;
    bool operator==(const TOutcome&) const = default;
};

TOutcome Outcome(const TStockExport& Rows) {
    TOutcome outcome;
    for (size_t row = 0; row < Rows.RowCount(); ++row) {
        outcome.Codes.push_back(Rows.Code(row));
        outcome.Texts.emplace_back(Rows.Description(row));
        outcome.Texts.emplace_back(Rows.Unit(row));
        for (size_t store = 0; store < Rows.StoreCount(); ++store)
            outcome.Stocks.push_back(Rows.Stock(row, store));
        outcome.Lines.push_back(Rows.Line(row));
        Require(Rows.RowOf(Rows.Code(row)) == row, [&] { return "code " + std::to_string(Rows.Code(row)); });
    }
    Require(std::is_sorted(outcome.Lines.begin(), outcome.Lines.end()),
            [] { return std::string("lines out of order"); });
    return outcome;
}

template <class Read> TOutcome Run(Read&& Rows) {
    try {
        return Outcome(Rows());
    } catch (const EExportFileError& error) {
        TOutcome outcome;
        outcome.Fault = error.Message();
        return outcome;
    }
}

// Whether a fault names a line the input has, or none: some "(linha N" with N from 1 to Lines. A text the message
// quotes from the input may hold the words too.
bool NamesALineOf(const std::string& Fault, long Lines) {
    bool named = false;
    for (size_t at = Fault.find("(linha "); at != std::string::npos; at = Fault.find("(linha ", at + 1)) {
        const char* digits = Fault.c_str() + at + 7;
        if (*digits < '0' || *digits > '9') continue;
        const long line = std::strtol(digits, nullptr, 10);
        if (line >= 1 && line <= Lines) return true;
        named = true;
    }
    return !named;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
    static const TStockBranches branches;
    const TOutcome whole = Run([&] { return ReadStockExportText(bytes, FileName, branches); });
    if (!whole.Fault.empty()) {
        Require(whole.Fault.starts_with(std::string("O arquivo \"") + FileName + "\" "),
                [&] { return "fault " + Quote(whole.Fault); });
        // A lone CR ends a line too, as the CSV reader takes it.
        const long lines = static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n') +
                                             std::count(bytes.begin(), bytes.end(), '\r')) +
                           1;
        Require(NamesALineOf(whole.Fault, lines), [&] { return "line of " + Quote(whole.Fault); });
    }
    const size_t cut = Size == 0 ? 0 : Data[0] % (Size + 1);
    const TOutcome pieces = Run([&] {
        TStockExportParser parser(FileName, branches);
        parser.Feed(bytes.substr(0, cut));
        parser.Feed(bytes.substr(cut));
        return parser.Finish();
    });
    Require(pieces == whole,
            [&] { return "cut at " + std::to_string(cut) + ": " + Quote(pieces.Fault) + " / " + Quote(whole.Fault); });
    return 0;
}
