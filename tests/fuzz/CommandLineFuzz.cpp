// The program's command line as anyone may type it: any arguments, split at each NUL of the input. Each list is
// either taken or refused with a usage error that says what is wrong; never a crash or another exception. What is
// taken holds together (an export's options only with an export, each file named, a sort by a column the grid has)
// and, written back as arguments, is taken again the same.
#include "FuzzCheck.h"

#include "app/CommandLine.h"
#include "stock/StockColumns.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int MostArguments = 64;

QStringList ArgumentsOf(const uint8_t* Data, size_t Size) {
    QStringList arguments{QStringLiteral("Oskavet")};
    const auto* text = reinterpret_cast<const char*>(Data);
    size_t start = 0;
    while (start <= Size && arguments.size() <= MostArguments) {
        const auto* end = static_cast<const char*>(std::memchr(text + start, '\0', Size - start));
        const size_t length = end ? static_cast<size_t>(end - (text + start)) : Size - start;
        arguments << QString::fromUtf8(text + start, static_cast<qsizetype>(length));
        start += length + 1;
    }
    return arguments;
}

const char* OptionOf(TExportFormat Format) {
    switch (Format) {
    case TExportFormat::Csv:
        return "--export-csv=";
    case TExportFormat::Xlsx:
        return "--export-xlsx=";
    case TExportFormat::Pdf:
        return "--export-pdf=";
    case TExportFormat::Summary:
        return "--export-summary=";
    }
    return "";
}

std::string TitleOf(const std::string& FieldName) {
    for (const auto& column : StockColumns())
        if (column.FieldName == FieldName) return column.Title;
    return {};
}

// The arguments that say what Line says, each value after "=" so that none is taken for an option.
QStringList Written(const TCommandLine& Line) {
    QStringList arguments{QStringLiteral("Oskavet")};
    const auto add = [&arguments](const std::string& Text) { arguments << QString::fromStdString(Text); };
    if (Line.Config) add("--config=" + Line.Config->string());
    if (Line.Action == TCommandLine::TAction::Help) add("--help");
    if (Line.Action == TCommandLine::TAction::Version) add("--version");
    for (const auto& target : Line.Exports)
        add(OptionOf(target.Format) + target.File.string());
    if (Line.Filter.Negative) add("--filter=negative");
    if (Line.Filter.Missing) add("--filter=missing");
    if (Line.Filter.NoStock) add("--filter=no-stock");
    if (!Line.Filter.Text.empty()) add("--text=" + Line.Filter.Text);
    if (Line.Sort)
        add("--sort=" + TitleOf(Line.Sort->FieldName) +
            (Line.Sort->Direction == TSortDirection::Descending ? ":desc" : ""));
    if (Line.Alert) add("--alert");
    if (Line.Quiet) add("--quiet");
    return arguments;
}

bool Same(const TCommandLine& A, const TCommandLine& B) {
    const auto sameSort = [](const std::optional<TStockSort>& X, const std::optional<TStockSort>& Y) {
        return X.has_value() == Y.has_value() && (!X || (X->FieldName == Y->FieldName && X->Direction == Y->Direction));
    };
    const auto sameExports = [](const std::vector<TExportTarget>& X, const std::vector<TExportTarget>& Y) {
        return std::equal(X.begin(), X.end(), Y.begin(), Y.end(),
                          [](const auto& P, const auto& Q) { return P.Format == Q.Format && P.File == Q.File; });
    };
    return A.Action == B.Action && A.Config == B.Config && sameExports(A.Exports, B.Exports) && A.Quiet == B.Quiet &&
           A.Alert == B.Alert && A.Filter.Text == B.Filter.Text && A.Filter.Negative == B.Filter.Negative &&
           A.Filter.Missing == B.Filter.Missing && A.Filter.NoStock == B.Filter.NoStock && sameSort(A.Sort, B.Sort);
}

void CheckTaken(const TCommandLine& Line, const QStringList& Arguments) {
    const auto described = [&Arguments] { return "arguments " + Quote(Arguments.join(QChar(0x2423)).toStdString()); };
    const bool exporting = Line.Action == TCommandLine::TAction::Export;
    Require(exporting == !Line.Exports.empty(), described);
    Require(exporting || (!Line.Quiet && !Line.Alert && !Line.Filter.Any() && !Line.Sort) ||
                Line.Action == TCommandLine::TAction::Help || Line.Action == TCommandLine::TAction::Version,
            described);
    for (size_t i = 0; i < Line.Exports.size(); ++i) {
        Require(!Line.Exports[i].File.empty(), described);
        Require(i == 0 || Line.Exports[i - 1].Format < Line.Exports[i].Format, described);
    }
    Require(!Line.Config || !Line.Config->empty(), described);
    Require(!Line.Sort || !TitleOf(Line.Sort->FieldName).empty(), described);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QStringList arguments = ArgumentsOf(Data, Size);
    TCommandLine line;
    try {
        line = ParseCommandLine(arguments);
    } catch (const EUsageError& error) {
        Require(!error.Message().empty(), [] { return std::string("a usage error that says nothing"); });
        return 0;
    }
    CheckTaken(line, arguments);
    // Help and version end the program before anything else is looked at.
    if (line.Action == TCommandLine::TAction::Help || line.Action == TCommandLine::TAction::Version) return 0;
    const QStringList written = Written(line);
    TCommandLine again;
    try {
        again = ParseCommandLine(written);
    } catch (const EUsageError& error) {
        Require(false, [&] { return "written back and refused: " + error.Message(); });
    }
    Require(Same(line, again), [&] { return "written back as " + Quote(written.join(QChar(' ')).toStdString()); });
    return 0;
}
