#pragma once

#include "platform/sysutils/Exceptions.h"
#include "stock/StockView.h"

#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A file an unattended run writes, in one of the window's export formats.
enum class TExportFormat { Csv, Xlsx, Pdf, Summary };

struct TExportTarget {
    TExportFormat Format;
    std::filesystem::path File;
};

// What the program was asked to do on its command line.
struct TCommandLine {
    enum class TAction { Window, Help, Version, Export };
    TAction Action = TAction::Window;
    // Another stores.ini than the one found in the usual places.
    std::optional<std::filesystem::path> Config;
    // The files of an unattended export, each format at most once, in the order CSV, workbook, PDF, summary.
    std::vector<TExportTarget> Exports;
    // Drops the warnings of an unattended export, never its errors.
    bool Quiet = false;
    // The window's view of the rows that the exports take: its filters and its order (none: the store's).
    TStockFilter Filter;
    std::optional<TStockSort> Sort;
    // Ends the run with its own code when the exported rows hold any product.
    bool Alert = false;
    // An earlier export that the exports are compared with: they carry each product's differences from it, and the
    // products it has that the stores no longer have.
    std::optional<std::filesystem::path> Compare;
};

// A command line the program does not take: an unknown option, an option without its value, an argument that is
// no option, or an option that needs another.
class EUsageError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const override { return "EUsageError"; }
};

// The branches whose columns --sort may name, for the line read so far (its --config).
using TBranchesOf = std::function<TStockBranches(const TCommandLine&)>;

// Reads Arguments, the program's name first; raises EUsageError naming what is wrong. --sort names a column of the
// branches Branches gives, or of the design's three without it (with --compare, a difference's column too).
TCommandLine ParseCommandLine(const QStringList& Arguments, const TBranchesOf& Branches = {});
// The settings file the command line names, or the first found in the usual places.
std::filesystem::path StoreSettingsFile(const TCommandLine& Line);

// What -h/--help and -v/--version print on standard output.
std::string HelpText();
std::string VersionText();
