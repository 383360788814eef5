#pragma once

#include "platform/db/DataSource.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Gauge.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"
#include "stock/StockRefresh.h"
#include "stock/StockTables.h"
#include "stores/Stores.h"

#include <QElapsedTimer>
#include <QWidget>

// The program's one window: the consolidated stock in a grid, the refresh button and the two grand totals
// in a panel across the top, and the refresh's progress across the bottom. The window owns every
// component: the stock tables, the store connections and queries, and the controls.
class TForm1 : public QWidget, public TStockTables, public TStores, private TStockRefreshHost {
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

    bool Refreshing() const { return refreshing_; }

protected:
    void showEvent(QShowEvent* Event) override;
    // A close that comes while a refresh runs waits for the refresh to finish.
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateControls();
    void CreateLabels();
    void BindHandlers();

    void SetGaugeVisible(bool Visible) override;
    void SetGaugeMaxValue(int MaxValue) override;
    void SetGaugeProgress(int Progress) override;
    void SetCostTotal(const std::string& Text) override;
    void SetSaleTotal(const std::string& Text) override;
    int MessageBox(const std::string& Text, const std::string& Caption, int Flags) override;
    void ProcessMessages() override;

    QElapsedTimer sinceMessages_;
    bool refreshing_ = false;
    bool closeRequested_ = false;
    bool shown_ = false;
};

// The window, as the rest of the program reaches it.
extern TForm1* Form1;
