#pragma once

#include "stock/StockTables.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class TUniQuery;

// A branch whose stock a run could not read: its name, the column of memEstoque it fills and the reason, the
// first line of the failure (with the next one when the first ends in a colon).
struct TUnreadBranch {
    std::string Branch;
    std::string FieldName;
    std::string Reason;
};

// For a branch: how many of its active codes have no active product at the central store, so that their stock
// never reaches the grid. A branch the run could not read has none.
struct TBranchCodes {
    std::string Branch;
    bool Read = false;
    int WithoutProduct = 0;
};

// What a run that reached its end read, and the two grand totals it showed, as numbers.
struct TRefreshSummary {
    int Products = 0;
    std::vector<TBranchCodes> Branches;
    double CostTotal = 0;
    double SaleTotal = 0;
};

// How a store's read went, as the run took it: read or not, how long its read took, its rows or the reason.
struct TStoreRead {
    std::string Store;
    bool Read = false;
    std::chrono::milliseconds Time{};
    int Rows = 0;
    std::string Error; // the first line of the failure
};

// What a run did, filled as it goes, so that a run that fails still tells the stores it took.
struct TRefreshRecord {
    std::vector<TStoreRead> Stores;
    int Products = 0;
    std::string Failure; // set by whoever saw the run fail
};

// The first line of a failure (with the next one when the first ends in a colon).
std::string FailureReason(const std::exception& Failure);

// A store whose result the run is still waiting for, and how long it has sent nothing (zero while it sends).
struct TStoreWait {
    std::string Store;
    std::chrono::milliseconds Silence{};
};
using TStoreWaits = std::function<std::vector<TStoreWait>()>;

// How long a store may send nothing before the waiting line names it: shorter silences are the ordinary pauses of a
// slow link.
inline constexpr std::chrono::milliseconds StoreSilenceShown = std::chrono::seconds(5);

// The line that tells the user which stores the run still waits for: "Lendo Juazeiro, Crato" for the stores that
// send, and "Aguardando São Pedro: sem dados há 12 s" for each one silent for SilenceShown or longer; empty when the
// run waits for none.
std::string StoreWaitText(const std::vector<TStoreWait>& Waits,
                          std::chrono::milliseconds SilenceShown = StoreSilenceShown);

// What the refresh needs of the window and the application object, and nothing more.
class TStockRefreshHost {
public:
    virtual ~TStockRefreshHost() = default;
    virtual void SetGaugeVisible(bool Visible) = 0;
    virtual void SetGaugeMaxValue(int MaxValue) = 0;
    virtual void SetGaugeProgress(int Progress) = 0;
    virtual void SetCostTotal(const std::string& Text) = 0;
    virtual void SetSaleTotal(const std::string& Text) = 0;
    virtual int MessageBox(const std::string& Text, const std::string& Caption, int Flags) = 0;
    virtual void ProcessMessages() = 0;
    // Told when the branch's query fails, before its warning box; a host that marks nothing lets it pass.
    virtual void BranchUnread(const TUnreadBranch&) {}
    // Told once the run has shown the totals and the table; a host that keeps no summary lets it pass.
    virtual void RefreshEnded(const TRefreshSummary&) {}

    // The stores are read on threads of their own while the run goes on. The run waits here for a result: true
    // once Ready holds, false when the run must end first (the window is closing). A window keeps handling its
    // events meanwhile; without one the calling thread just sleeps until WakeUp.
    virtual bool WaitUntil(const std::function<bool()>& Ready);
    // Called on a reading thread when its result is there: makes the waiting run look at Ready again.
    virtual void WakeUp();
    // True once the run must end at its next look (the window is closing): it ends with EAbort.
    virtual bool Closing() const { return false; }
    // Told when the reads start, with what tells the stores still being read at any moment on the run's thread,
    // and again with an empty function when the run ends: a host that shows nothing lets it pass.
    virtual void StoresBeingRead(const TStoreWaits&) {}

private:
    std::mutex wakeMutex_;
    std::condition_variable wake_;
};

// The store queries the refresh reads: the central store's products, and each branch's stock in the order of the
// branches' columns of the tables it fills.
struct TStockQueries {
    TUniQuery& qryProdutos;
    std::vector<TUniQuery*> Branches;
};

// Rebuilds the stock tables from the stores and shows the two grand totals.
void RefreshStock(TStockTables& Tables, const TStockQueries& Queries, TStockRefreshHost& Host);
// The same, telling Record what it read.
void RefreshStock(TStockTables& Tables, const TStockQueries& Queries, TStockRefreshHost& Host, TRefreshRecord& Record);
