#include "app/UnattendedExport.h"

#include "app/ExitCodes.h"
#include "platform/sysutils/MessageBoxFlags.h"
#include "platform/vcl/ErrorReport.h"
#include "platform/vcl/ExecutableName.h"
#include "stock/CsvExport.h"
#include "stock/RefreshLog.h"
#include "stock/StockTables.h"
#include "stores/Stores.h"
#include "window/StockGridColumns.h"

#include <iostream>
#include <memory>

namespace {

// What the window's error report would show, as one line on standard error: the application's title as caption.
void ReportError(const std::exception_ptr& Error) {
    std::cerr << ApplicationTitle(ExecutablePath()) << ": " << ErrorReportText(Error) << std::endl;
}

// The refresh's host when no one is at the desk: nothing to show, every box a line on standard error, and the
// reading threads waited on by the calling thread.
class TUnattendedRun : public TStockTables, public TStores, public TStockRefreshHost {
public:
    TUnattendedRun(const TStoreSettings& Settings, bool Quiet) : TStores(Settings), quiet_(Quiet) {}

    bool BranchesRead() const { return branchesRead_; }

    void SetGaugeVisible(bool) override {}
    void SetGaugeMaxValue(int) override {}
    void SetGaugeProgress(int) override {}
    void SetCostTotal(const std::string&) override {}
    void SetSaleTotal(const std::string&) override {}
    void ProcessMessages() override {}
    void BranchUnread(const TUnreadBranch&) override { branchesRead_ = false; }

    int MessageBox(const std::string& Text, const std::string& Caption, int Flags) override {
        const bool warning = (Flags & 0xF0) == MB_ICONEXCLAMATION;
        if (!(warning && quiet_)) std::cerr << Caption << ": " << Text << std::endl;
        return IDOK;
    }

private:
    bool quiet_;
    bool branchesRead_ = true;
};

} // namespace

int RunUnattendedExport(const TCommandLine& Line) {
    std::unique_ptr<TUnattendedRun> run;
    try {
        run = std::make_unique<TUnattendedRun>(LoadStoreSettings(StoreSettingsFile(Line)), Line.Quiet);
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
    try {
        ExportCsv(Line.ExportFile, TTableCells(run->memEstoque, StockTableColumns()), FormatSettings(),
                  [](int) { return true; });
    } catch (const std::exception&) {
        ReportError(std::current_exception());
        return ExitStatus(TExitCode::NotWritten);
    }
    return ExitStatus(run->BranchesRead() ? TExitCode::Done : TExitCode::BranchUnread);
}
