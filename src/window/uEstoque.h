#pragma once

#include "platform/db/DataSource.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Gauge.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"
#include "stock/ComparisonFields.h"
#include "stock/RefreshLog.h"
#include "stock/StockCells.h"
#include "stock/StockComparison.h"
#include "stock/StockFind.h"
#include "stock/StockRefresh.h"
#include "stock/StockTables.h"
#include "stock/StockView.h"
#include "stock/XlsxExport.h"
#include "stores/Stores.h"
#include "window/FilterBar.h"
#include "window/FindBar.h"
#include "window/GonePanel.h"
#include "window/MessageInterval.h"
#include "window/StockDocumentActions.h"
#include "window/StockDocuments.h"
#include "window/StoreSummaryPanel.h"
#include "window/WakeSignal.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>

// The program's one window: the consolidated stock in a grid, the refresh button and the two grand totals
// in a panel across the top, and the refresh's progress across the bottom. The window owns every
// component: the stock tables, the store connections and queries, and the controls.
class TForm1 : public QWidget,
               public TStockTables,
               public TStores,
               private TStockRefreshHost,
               private TStockDocumentActions::THost {
    Q_OBJECT

public:
    // Reads the deployment settings of the stores; raises when they are missing or unsafe.
    TForm1();
    explicit TForm1(const TStoreSettings& Settings);
    ~TForm1() override;

    void Button1Click(QObject* Sender);

    TGauge* Gauge1;
    TDBGrid* DBGrid1;
    TPanel* Panel1;
    TButton* Button1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TDataSource DataSource1;
    // Beyond the design, each shown only when the user asks: the find bar between the grid and the gauge, and
    // the grid's context menu with its actions.
    TFindBar* FindBar1;
    QAction* CopyRowAction;
    QAction* CopyAllAction;
    QAction* FindAction;
    // The filter row between the panel and the grid, and the ways to order and narrow the rows.
    TFilterBar* FilterBar1;
    QAction* FilterAction;
    QAction* StoreOrderAction;
    // While a refresh waits on the stores, which ones it still reads and how long a silent one has sent nothing.
    TLabel* Label5;
    // The rows as the grid shows them in a CSV file, a workbook, a PDF file or on paper, with their actions.
    TStockDocumentActions* Documents1;
    // "Resumo por loja": the stores' counts and values over the rows shown, between the grid and the find bar.
    TStoreSummaryPanel* SummaryPanel1;
    QAction* SummaryAction;
    // A comparison with an earlier export: the differences beside ESTOQUE and each store's column, the grand totals'
    // differences in the panel (Label6, Label7) with the counts (Label8), and the products gone below the grid.
    QAction* CompareAction;
    QAction* CloseCompareAction;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TGonePanel* GonePanel1;

    bool Refreshing() const override { return refreshing_; }

    // Opens the find bar with the focus in its text box.
    void ShowFindBar();
    // The current row, or every row, under the column titles, on the clipboard as text and as an HTML table.
    void CopyCurrentRow();
    void CopyAllRows();
    // How long a store sends nothing before the waiting line names it.
    std::chrono::milliseconds SilenceShown = StoreSilenceShown;

    // A click on a column's title: sorted ascending by it, then descending, then back to the store's order.
    void TitleClick(int Column);
    // Sorts the rows by Column (-1: the store's order).
    void SortBy(int Column, Qt::SortOrder Order);
    // Opens the filter row with the focus in its text box; closing it takes every filter away.
    void ShowFilterBar();
    void CloseFilterBar();
    const TStockView& View() const { return view_; }
    // Opens or closes the summary; while open it follows every refresh and every change of the filters.
    void ShowSummary(bool Visible);
    // Sets the grid beside the export File: raises EExportFileError, the grid as it was, when File cannot serve.
    // While open, every refresh is compared with it again.
    void OpenComparison(const std::filesystem::path& File);
    void CloseComparison();
    const TStockComparison* Comparison() const { return comparison_ ? &*comparison_ : nullptr; }

protected:
    void showEvent(QShowEvent* Event) override;
    // A close that comes while a refresh runs ends the run at its next look (a store's wait included), and the
    // window closes once the run has ended.
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateControls();
    void CreateLabels();
    void BindHandlers();
    void CreateFindBar();
    void CreateGridActions();
    void ShowGridMenu(const QPoint& Position);
    void FindFromBar(TFindDirection Direction, bool IncludeCurrent);
    void CloseFindBar();
    void CopyRows(int FirstRecNo, int LastRecNo);
    TStoreSummary SummaryOfView();
    void CreateSummaryPanel();
    void UpdateSummary();
    void CreateFilterBar();
    QMenu* SortMenu(QWidget* Parent);
    void ShowTitleMenu(const QPoint& Position);
    void ApplyView(const std::optional<TStockSort>& Sort, const TStockFilter& Filter);
    void ShowViewCounts();
    void CreateComparison();
    void ChooseComparison();
    void EnableComparisonActions();
    void CompareAgain();
    void ShowColumns(std::vector<TColumn> Columns);
    void ShowComparisonTotals();
    std::string CurrentCode() const;
    std::vector<TTableColumn> GridColumns() const;

    void SetGaugeVisible(bool Visible) override;
    void SetGaugeMaxValue(int MaxValue) override;
    void SetGaugeProgress(int Progress) override;
    void SetCostTotal(const std::string& Text) override;
    void SetSaleTotal(const std::string& Text) override;
    int MessageBox(const std::string& Text, const std::string& Caption, int Flags) override;
    void ProcessMessages() override;
    void BranchUnread(const TUnreadBranch& Branch) override;
    void RefreshEnded(const TRefreshSummary& Summary) override;
    bool WaitUntil(const std::function<bool()>& Ready) override;
    void WakeUp() override;
    bool Closing() const override;
    void StoresBeingRead(const TStoreWaits& Waits) override;
    void ShowStoreWaits();

    bool HoldsRefreshedRows() const override;
    TTableCells GridCells() override;
    TStockDocumentFacts DocumentFacts() override;
    void StartLongWork() override;
    void HandleEvents(bool UserInput) override;

    // Before the table first opens, which the refresh does.
    TComparisonFields comparisonFields_{*this};
    std::shared_ptr<const TStockExport> compareFile_;
    std::optional<TStockComparison> comparison_;
    // The rows the documents take while a comparison is open: the grid's, then the gone ones.
    std::optional<TComparisonTable> comparedRows_;
    TStockFind find_{*this};
    TStockView view_{*this};
    std::vector<std::string> unreadFields_; // the branch columns the last refresh could not read
    TRefreshLog log_;
    TWakeSignal wake_;
    TMessageInterval messages_{4};
    QElapsedTimer sinceRefreshStart_;
    TStoreWaits storeWaits_;
    QTimer* storeWaitTimer_;
    // What the last refresh ended with, for the workbook to tell beside the rows.
    TRefreshSummary lastRefresh_;
    std::time_t lastRefreshEnd_ = 0;
    bool refreshing_ = false;
    bool closeRequested_ = false;
    bool shown_ = false;
};

// The window, as the rest of the program reaches it.
extern TForm1* Form1;
