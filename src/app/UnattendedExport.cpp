#include "app/UnattendedExport.h"

#include "app/ExitCodes.h"
#include "platform/sysutils/MessageBoxFlags.h"
#include "platform/vcl/ErrorReport.h"
#include "platform/vcl/ExecutableName.h"
#include "stock/CsvExport.h"
#include "stock/RefreshLog.h"
#include "stock/StockColumns.h"
#include "stock/StockComparison.h"
#include "stock/StockExportFile.h"
#include "stock/StockTables.h"
#include "stock/StockView.h"
#include "stores/Stores.h"
#include "window/PdfExport.h"
#include "window/StockDocuments.h"

#include <QApplication>
#include <QTime>

#include <algorithm>
#include <array>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <set>

namespace {

// A box's text on one line, its lines joined by " / ": a mail or a journal shows one line per event.
std::string OneLine(const std::string& Text) {
    std::string line;
    size_t start = 0;
    while (start <= Text.size()) {
        const size_t end = std::min(Text.find_first_of("\r\n", start), Text.size());
        if (end > start) line += (line.empty() ? "" : " / ") + Text.substr(start, end - start);
        start = end + 1;
    }
    return line;
}

// What the window's error report would show, as one line on standard error: the application's title as caption.
void ReportError(const std::exception_ptr& Error) {
    std::cerr << ApplicationTitle(ExecutablePath()) << ": " << OneLine(ErrorReportText(Error)) << std::endl;
}

// The refresh's host when no one is at the desk: nothing to show, every box a line on standard error, and the
// reading threads waited on by the calling thread. It keeps what the documents tell beside the rows.
class TUnattendedRun : public TStockTables, public TStores, public TStockRefreshHost {
public:
    TUnattendedRun(const TStoreSettings& Settings, bool Quiet)
        : TStockTables(BranchesOf(Settings)), TStores(Settings), quiet_(Quiet) {}

    const std::vector<std::pair<TUnreadBranch, QTime>>& Unread() const { return unread_; }
    const TRefreshSummary& Summary() const { return summary_; }
    std::time_t Ended() const { return ended_; }
    const std::string& CostText() const { return costText_; }
    const std::string& SaleText() const { return saleText_; }

    // The branch columns whose branch was read: only those can miss a product.
    std::vector<std::string> ReadBranchFields() const {
        std::vector<std::string> unread;
        for (const auto& [branch, time] : unread_)
            unread.push_back(branch.FieldName);
        return BranchFieldsRead(Branches(), unread);
    }

    // The marks the window would put on the titles of the branches not read, by their columns.
    std::map<std::string, std::string> UnreadMarks() const {
        std::map<std::string, std::string> marks;
        for (const auto& [branch, time] : unread_)
            marks[branch.FieldName] = UnreadBranchMark(branch, time);
        return marks;
    }

    void SetGaugeVisible(bool) override {}
    void SetGaugeMaxValue(int) override {}
    void SetGaugeProgress(int) override {}
    void SetCostTotal(const std::string& Text) override { costText_ = Text; }
    void SetSaleTotal(const std::string& Text) override { saleText_ = Text; }
    void ProcessMessages() override {}
    void BranchUnread(const TUnreadBranch& Branch) override { unread_.emplace_back(Branch, QTime::currentTime()); }
    void RefreshEnded(const TRefreshSummary& Summary) override {
        summary_ = Summary;
        ended_ = std::time(nullptr);
    }

    int MessageBox(const std::string& Text, const std::string& Caption, int Flags) override {
        const bool warning = (Flags & 0xF0) == MB_ICONEXCLAMATION;
        if (!(warning && quiet_)) std::cerr << Caption << ": " << OneLine(Text) << std::endl;
        return IDOK;
    }

private:
    bool quiet_;
    std::vector<std::pair<TUnreadBranch, QTime>> unread_;
    TRefreshSummary summary_;
    std::time_t ended_ = 0;
    std::string costText_, saleText_;
};

// The toolkit's own remarks (no runtime folder under cron, say) would reach every nightly mail without telling
// anything about the export; its critical faults still go to standard error, on one line.
void ToolkitMessage(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
    if (Type == QtCriticalMsg || Type == QtFatalMsg)
        std::cerr << ApplicationTitle(ExecutablePath()) << ": " << OneLine(Message.toStdString()) << std::endl;
}

bool NeedsLayout(const TCommandLine& Line) {
    return std::any_of(Line.Exports.begin(), Line.Exports.end(), [](const TExportTarget& Target) {
        return Target.Format == TExportFormat::Xlsx || Target.Format == TExportFormat::Pdf;
    });
}

const auto Unstoppable = [](int) { return true; };

void Write(const TExportTarget& Target, const TTableCells& Cells, const TStockDocumentFacts& Facts) {
    switch (Target.Format) {
    case TExportFormat::Csv:
        ExportCsv(Target.File, Cells, FormatSettings(), Unstoppable);
        return;
    case TExportFormat::Xlsx:
        ExportXlsx(Target.File, Cells, StockXlsxSheet(Facts), Unstoppable);
        return;
    case TExportFormat::Pdf:
        ExportPdf(
            Target.File, [&](const QPagedPaintDevice& Device) { return StockPagesOn(Cells, Facts, Device); },
            Unstoppable);
        return;
    case TExportFormat::Summary:
        ExportStoreSummaryCsv(Target.File, *Facts.Summary, Facts.Summary->Titles(), FormatSettings());
        return;
    }
}

TExitCode FirstThatApplies(const std::set<TExitCode>& Applies) {
    for (const TExitCode code : ExitCodeOrder)
        if (Applies.contains(code)) return code;
    return TExitCode::Done;
}

} // namespace

int RunUnattendedExport(const TCommandLine& Line, char* ProgramName) {
    // No display is needed, nor used when there is one: nothing is shown. The toolkit hears only the program's name,
    // so that no export's value is ever taken for one of its own options.
    int toolkitArgc = 1;
    std::array<char*, 2> toolkitArgv{ProgramName, nullptr};
    std::unique_ptr<QApplication> toolkit;
    if (NeedsLayout(Line)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(ToolkitMessage);
        toolkit = std::make_unique<QApplication>(toolkitArgc, toolkitArgv.data());
    }
    std::unique_ptr<TUnattendedRun> run;
    std::shared_ptr<const TStockExport> earlier;
    try {
        run = std::make_unique<TUnattendedRun>(LoadStoreSettings(StoreSettingsFile(Line)), Line.Quiet);
        // Read before the stores: a file that cannot serve ends the run before any is read or any file written.
        if (Line.Compare)
            earlier = std::make_shared<const TStockExport>(ReadStockExport(*Line.Compare, run->Branches()));
    } catch (const std::exception&) {
        ReportError(std::current_exception());
        return ExitStatus(TExitCode::Settings);
    }
    try {
        TRefreshLog log;
        RefreshStockLogged(*run, run->Queries(), *run, log);
    } catch (const std::exception&) {
        ReportError(std::current_exception());
        return ExitStatus(TExitCode::CentralFailed);
    }
    std::optional<TStockComparison> comparison;
    if (earlier) comparison.emplace(*run, earlier, run->ReadBranchFields());
    TStockView view(*run);
    view.SetReadBranches(run->ReadBranchFields());
    view.SetComparison(comparison ? &*comparison : nullptr);
    view.Apply(Line.Sort, Line.Filter);
    // A comparison's documents take a table of their own: the rows shown with their differences, and the gone ones.
    std::optional<TComparisonTable> compared;
    if (comparison) compared.emplace(*run, view, *comparison);
    // Only the workbook and the pages take the grid's look, which only the toolkit can work out.
    TStockLook look;
    if (toolkit) {
        std::vector<TTotalLook> totals = StockTotals(*run, run->Summary(), run->CostText(), run->SaleText());
        if (comparison) {
            for (auto& total : ComparisonTotals(*run, *comparison))
                totals.push_back(std::move(total));
            look = HiddenGridLook(compared->Table(), ComparisonColumns(run->Branches()), run->UnreadMarks(),
                                  std::move(totals));
        } else {
            look = HiddenGridLook(*run, run->UnreadMarks(), std::move(totals));
        }
    }
    TStockDocumentFacts facts = StockDocumentFacts(std::move(look), view, run->Ended());
    if (comparison) facts.Filter = ComparisonFactsText(*comparison, facts.Filter);
    facts.Summary = TStoreSummary::Of(*run, run->UnreadMarks());
    const TTableCells cells = compared ? TTableCells(compared->Table(), ComparisonTableColumns(run->Branches()))
                                       : TTableCells(run->memEstoque, StockTableColumns(run->Branches()));

    std::set<TExitCode> applies;
    for (const TExportTarget& target : Line.Exports) {
        try {
            Write(target, cells, facts);
        } catch (const std::exception&) {
            ReportError(std::current_exception());
            applies.insert(TExitCode::NotWritten);
        }
    }
    if (!run->Unread().empty()) applies.insert(TExitCode::BranchUnread);
    if (Line.Alert && cells.RowCount() > 0) applies.insert(TExitCode::Alert);
    return ExitStatus(FirstThatApplies(applies));
}
