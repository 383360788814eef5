/*
 * Lets a test run the stock refresh and compare all it did with what was expected. A test loads
 * products into the stores, calls Run, then checks the table through Grid and the calls to the
 * window through the host's records. The recorder's lists grow over several runs, while its single
 * values keep the latest call.
 */
#pragma once

#include "common/SettingsScope.h"
#include "stock/StockRefresh.h"
#include "stores/Stores.h"
#include "support/FedStores.h"
#include "support/TestStores.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <type_traits>

using Store = TTestStore;

// The window and the application object as the refresh sees them, recording what it was asked to do.
class RecordingHost : public TStockRefreshHost {
public:
    struct Box {
        std::string text, caption;
        int flags;
        bool operator==(const Box&) const = default;
    };

    void SetGaugeVisible(bool Visible) override { gaugeVisible = Visible; }
    void SetGaugeMaxValue(int MaxValue) override { gaugeMax = MaxValue; }
    void SetGaugeProgress(int Progress) override { progress.push_back(Progress); }
    void SetCostTotal(const std::string& Text) override { cost = Text; }
    void SetSaleTotal(const std::string& Text) override { sale = Text; }
    int MessageBox(const std::string& Text, const std::string& Caption, int Flags) override {
        boxes.push_back({Text, Caption, Flags});
        return 1;
    }
    void ProcessMessages() override { ++processed; }
    void BranchUnread(const TUnreadBranch& Branch) override { unread.push_back(Branch); }
    void RefreshEnded(const TRefreshSummary& Summary) override { summary = Summary; }

    std::vector<TUnreadBranch> unread;
    // Empty until a run reports its end, so a test can tell when no end was reported.
    std::optional<TRefreshSummary> summary;
    bool gaugeVisible = false;
    int gaugeMax = 100;
    std::vector<int> progress;
    std::string cost = "0,00";
    std::string sale = "0,00";
    std::vector<Box> boxes;
    int processed = 0;
};

// A consolidated row as the grid shows it.
struct Shown {
    std::string codprod, descricao, qt1, qt2, qt3, qt4, qt;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by the argument's type and prints the row with it when a comparison fails,
// instead of the raw bytes of the struct.
inline void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{" << s.codprod << " " << s.descricao << " qt1=" << s.qt1 << " qt2=" << s.qt2 << " qt3=" << s.qt3
        << " qt4=" << s.qt4 << " qt=" << s.qt << "}";
}

inline TTestProduct Product(int code, const char* description, std::optional<double> stock, double price = 1,
                            double cost = 1) {
    return {code, description, "UN", price, cost, stock, "N"};
}

// Everything but the code and the stock is fixed, for tests where only quantities count.
inline TTestProduct Stock(int code, std::optional<double> stock) {
    return {code, "X", "UN", 1, 1, stock, "N"};
}

// The refresh over four stores, each emptied first: the test servers (TestStores), or stores fed in-process
// (TFedStores) for the tests of what the refresh does with the rows.
template <class TShopStores> class TRefreshFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto store : AllTestStores)
            stores.Load(store, {});
        // Feeding comes after the stores are emptied and before the first run. In a template the
        // branch not taken is not instantiated, so other store types need no Feed.
        if constexpr (std::is_same_v<TShopStores, TFedStores>) stores.Feed(shop);
    }

    void Run() { RefreshStock(tables, shop.Queries(), host); }

    // Walks the table's own cursor and leaves it at the end, so a test that reads fields
    // afterwards has to move to a row first.
    std::vector<Shown> Grid() {
        std::vector<Shown> rows;
        for (tables.memEstoque.First(); !tables.memEstoque.Eof(); tables.memEstoque.Next())
            rows.push_back({tables.memEstoquecodprod->DisplayText(), tables.memEstoquedescricao->DisplayText(),
                            tables.memEstoqueqt1->DisplayText(), tables.memEstoqueqt2->DisplayText(),
                            tables.memEstoqueqt3->DisplayText(), tables.memEstoqueqt4->DisplayText(),
                            tables.memEstoqueqt->DisplayText()});
        return rows;
    }

    TSettingsScope settings{Brazilian};
    TShopStores stores;
    // Built from the settings of stores, which therefore has to be declared first.
    TStores shop{stores.Settings()};
    TStockTables tables;
    RecordingHost host;
};
