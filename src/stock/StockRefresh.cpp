#include "stock/StockRefresh.h"

#include "platform/db/FieldTextCopy.h"
#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/MessageBoxFlags.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/uni/QueryRead.h"
#include "platform/uni/UniQuery.h"
#include "stock/MoneyTotal.h"
#include "stock/RefreshRows.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr const char* WarningCaption = "Atenção";
constexpr int WarningFlags = MB_OK | MB_ICONEXCLAMATION;

// A branch store: where its stock is read from and where it is kept during the run.
struct TBranch {
    TUniQuery& query;
    const TBranchTable& table;
    const TStockBranch& branch;
    TField& column; // its column of memEstoque
};

// Per branch, the rows of its table that a central product found: the others hold the branch codes whose stock
// never reaches the grid. Marking a row costs nothing beside the lookup that found it. In the order of the branches'
// columns.
using TRunMatches = std::vector<std::vector<bool>>;

// The first line of a failure names it; one that ends in a colon leaves the reason to the next line, which joins it.
std::string FirstLines(const std::string& Failure) {
    const size_t end = Failure.find('\n');
    std::string reason = Failure.substr(0, end);
    if (end == std::string::npos || !reason.ends_with(':')) return reason;
    return reason + " " + Failure.substr(end + 1, Failure.find('\n', end + 1) - end - 1);
}

[[noreturn]] void RaiseClosing() {
    throw EAbort("Operation aborted");
}

// Lets the window handle its events, and ends the run when it is closing.
void KeepLive(TStockRefreshHost& Host) {
    Host.ProcessMessages();
    if (Host.Closing()) RaiseClosing();
}

// A query's read, started when the run starts and taken at the step that opens or refreshes the query. One not
// taken (the run ended first) is stopped, its thread joined and its query left closed.
class TRunRead {
public:
    TRunRead(TUniQuery& Query, std::string Store, const TUniQuery::TPreparation& Prepare, TStockRefreshHost& Host,
             TRefreshRecord& Record)
        : query_(Query), store_(std::move(Store)), record_(Record),
          read_(Query.StartRead(
              [this, &Host] {
                  NoteArrival();
                  Host.WakeUp();
              },
              [this, Prepare](TDataSet& Rows, std::stop_token Stop) {
                  NoteArrival();
                  return Prepare(Rows, std::move(Stop));
              })) {}
    TRunRead(const TRunRead&) = delete;
    TRunRead& operator=(const TRunRead&) = delete;
    ~TRunRead() {
        if (!read_) return;
        read_.reset();
        query_.AbandonRead();
    }

    // Opens or refreshes the query on the read's outcome, raising as Open or Refresh would; the window stays live
    // while the read is not there yet. Raises EAbort when the window closes meanwhile.
    // Returns what the reading thread made of the rows, if anything.
    std::unique_ptr<TReadProduct> OpenOrRefresh(TStockRefreshHost& Host) {
        if (!Host.WaitUntil([this] { return read_->Ready(); })) RaiseClosing();
        const auto read = std::move(read_);
        std::unique_ptr<TReadProduct> product;
        try {
            product = query_.TakeRead(*read);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& failure) {
            record_.Stores.push_back({store_, false, Took(), 0, FailureReason(failure)});
            throw;
        }
        record_.Stores.push_back({store_, true, Took(), query_.RecordCount(), {}});
        return product;
    }
    void RequestStop() {
        if (read_) read_->RequestStop();
    }
    // Adds the store to Waits while its result is not there yet.
    void NoteWait(std::vector<TStoreWait>& Waits) const {
        if (read_ && !read_->Ready()) Waits.push_back({store_, read_->Silence()});
    }

private:
    // The rows are whole when their preparation starts, or, without one, when the read tells its end.
    void NoteArrival() {
        std::chrono::steady_clock::rep none = 0;
        arrived_.compare_exchange_strong(none, std::chrono::steady_clock::now().time_since_epoch().count());
    }
    // From the start of the read to its result's arrival on the reading thread, not to the step that took it.
    std::chrono::milliseconds Took() const {
        const std::chrono::steady_clock::time_point arrived{std::chrono::steady_clock::duration(arrived_.load())};
        const auto end = arrived_.load() == 0 ? std::chrono::steady_clock::now() : arrived;
        return std::chrono::duration_cast<std::chrono::milliseconds>(end - started_);
    }

    TUniQuery& query_;
    std::string store_;
    TRefreshRecord& record_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::atomic<std::chrono::steady_clock::rep> arrived_{0};
    std::unique_ptr<TUniQueryRead> read_; // last: its thread ends before what its callback touches goes
};

// The run's reads, all started at once. A run that ends before taking them asks them all to stop at once, and only
// then waits for each: the waits that cannot be cut short do not add up.
class TRunReads {
public:
    TRunReads(const std::vector<TBranch>& Branches, const TStockBranches& Order, TUniQuery& Produtos,
              TStockRefreshHost& Host, TRefreshRecord& Record)
        : host_(Host) {
        branches_.resize(Branches.size());
        for (const size_t branch : Order.OpenOrder())
            branches_[branch] = std::make_unique<TRunRead>(Branches[branch].query, Branches[branch].branch.Name,
                                                           PrepareBranch, Host, Record);
        produtos = std::make_unique<TRunRead>(
            Produtos, "Central",
            [&Order](TDataSet& Rows, const std::stop_token& Stop) { return PrepareProducts(Rows, Stop, Order); }, Host,
            Record);
        for (const size_t branch : Order.OpenOrder())
            waitOrder_.push_back(branches_[branch].get());
        host_.StoresBeingRead([this] { return Waits(); });
    }
    TRunReads(const TRunReads&) = delete;
    TRunReads& operator=(const TRunReads&) = delete;
    ~TRunReads() {
        host_.StoresBeingRead({});
        for (auto* read : waitOrder_)
            read->RequestStop();
        produtos->RequestStop();
    }

    // Branch's read, by the index of its column.
    TRunRead& Branch(size_t Index) { return *branches_[Index]; }

    std::unique_ptr<TRunRead> produtos;

private:
    std::vector<TStoreWait> Waits() const {
        std::vector<TStoreWait> waits;
        produtos->NoteWait(waits);
        for (const auto* read : waitOrder_)
            read->NoteWait(waits);
        return waits;
    }

    std::vector<std::unique_ptr<TRunRead>> branches_; // by the index of the branch's column
    std::vector<TRunRead*> waitOrder_;
    TStockRefreshHost& host_;
};

// A branch that cannot be reached is reported and left out; the refresh goes on without it. Returns what its reading
// thread made of its rows, if anything.
std::unique_ptr<TReadProduct> OpenBranch(const TBranch& Branch, TRunRead& Read, TStockRefreshHost& Host) {
    try {
        return Read.OpenOrRefresh(Host);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& failure) {
        Host.BranchUnread({Branch.branch.Name, Branch.branch.FieldName, FailureReason(failure)});
        Host.MessageBox(Branch.branch.Warning, WarningCaption, WarningFlags);
        return nullptr;
    }
}

// Takes the lookup list the branch's reading thread filled, else fills it here from the branch's rows. Returns its
// hits.
TBranchHits CopyBranch(const TBranch& Branch, TReadProduct* Prepared, TStockRefreshHost& Host) {
    const TBranchTable& table = Branch.table;
    if (auto* prepared = dynamic_cast<TPreparedBranch*>(Prepared)) {
        table.Table->TakeRows(prepared->Rows());
        return std::move(prepared->Hits);
    }
    return CopyBranchRows(Branch.query, *table.Table, *table.codprod, *table.estoque, [&Host] { KeepLive(Host); });
}

// Keeps the grid from following the consolidated table while it fills, on every way out of the run.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TDataSet& DataSet) : dataSet_(DataSet) { dataSet_.DisableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;
    ~TControlsDisabled() { dataSet_.EnableControls(); }

private:
    TDataSet& dataSet_;
};

void Found(std::vector<bool>& Matches, const TFDMemTable& Table) {
    Matches[static_cast<size_t>(Table.RecNo() - 1)] = true;
}

void AppendProduct(TStockTables& Tables, const TProductCopies& Product, TRunMatches& Matches) {
    Tables.memEstoque.Append();
    const std::string code = Product.codprod->AsString();
    // The lookups below each wait for memory on a large table; announced now, they wait together, while the
    // product's values are copied.
    for (const auto& branch : Tables.BranchTables)
        branch.Table->PrefetchLocate("codprod", code);
    Product.CentralValues(Tables);
    for (size_t branch = 0; branch < Tables.BranchTables.size(); ++branch) {
        TFDMemTable& table = *Tables.BranchTables[branch].Table;
        if (!table.Locate("codprod", code)) continue;
        Product.branchStocks[branch]();
        Found(Matches[branch], table);
    }
    Tables.memEstoque.Post();
}

// The grand totals of a run, at cost and at sale price, added row after row in the order of the rows.
struct TRunTotals {
    TMoneyTotal Cost;
    TMoneyTotal Sale;
    // Raises as TMoneyTotal does, the cost first.
    void Add(const TStockValues& Values) {
        Cost.AddPositive(Values.Cost);
        Sale.AddPositive(Values.Sale);
    }
};

// The branches' stocks that the lookups found for each row, held together until they are written: found in the order
// of the codes, a product's row lies anywhere in the table, and writing its stocks there at once waited for memory
// and for the address of each of its columns in turn. Held together, a row waits once, and the columns are then
// written in the order of the rows.
class TPlacedStocks {
public:
    TPlacedStocks(size_t Rows, size_t Branches) : width_(Branches + 1), cells_(Rows * width_) {}

    void Place(uint32_t Row, size_t Branch, int32_t Stock) {
        uint32_t* cell = Cell(Row);
        cell[0] |= 1u << Branch;
        cell[1 + Branch] = static_cast<uint32_t>(Stock);
    }
    void Prefetch(uint32_t Row) const { __builtin_prefetch(&cells_[static_cast<size_t>(Row) * width_], 1); }
    // Writes the stocks placed in Row through Writer, whose fields are the branches' columns, and gives each branch's
    // stock in Stocks, 0 where none was placed, as the calculated fields read an empty cell.
    void WriteRow(uint32_t Row, TFDMemTable::TRowWriter& Writer, std::span<int32_t> Stocks) const {
        const uint32_t* cell = &cells_[static_cast<size_t>(Row) * width_];
        std::fill(Stocks.begin(), Stocks.end(), 0);
        for (uint32_t placed = cell[0]; placed != 0; placed &= placed - 1) {
            const auto branch = static_cast<size_t>(std::countr_zero(placed));
            Stocks[branch] = static_cast<int32_t>(cell[1 + branch]);
            Writer.SetWhole(static_cast<int>(Row), branch, Stocks[branch]);
        }
    }

private:
    uint32_t* Cell(uint32_t Row) { return &cells_[static_cast<size_t>(Row) * width_]; }

    size_t width_;                // a word of the branches placed, then a stock per branch
    std::vector<uint32_t> cells_; // per row
};

// A branch's hits, walked in the order of the codes.
class THitWalk {
public:
    THitWalk(const TBranchHits& Hits, const TBranchTable& List)
        : hits_(Hits), count_(Hits.Count()), rows_(*List.Table, *List.codprod, *List.estoque) {}
    // Whether a lookup of Code finds something, and what in Hit: codes are asked for in their order. (A hit handed
    // back whole in an optional is written field by field and read back at once, which the processor makes wait.)
    bool Find(int32_t Code, TBranchHit& Hit) { return hits_.ListRows() ? FindInList(Code, Hit) : FindHeld(Code, Hit); }

private:
    bool FindHeld(int32_t Code, TBranchHit& Hit) {
        const auto& held = hits_.Held();
        while (at_ < count_ && held[at_].Code < Code)
            ++at_;
        // The hits were written on a reading thread, and the prefetchers do not bring them over from its cache soon
        // enough by themselves.
        if (at_ + PrefetchedHits < count_) __builtin_prefetch(&held[at_ + PrefetchedHits]);
        if (at_ == count_ || held[at_].Code != Code) return false;
        Hit = held[at_];
        return true;
    }
    // The list's rows are read a run of them at a time.
    bool FindInList(int32_t Code, TBranchHit& Hit) {
        for (; at_ < count_; ++at_) {
            if (at_ - start_ >= codes_.size()) {
                start_ = at_;
                codes_ = rows_.Codes(static_cast<uint32_t>(at_));
                stocks_ = rows_.Stocks(static_cast<uint32_t>(at_));
            }
            const size_t in = at_ - start_;
            // Written on a reading thread as well.
            if (in + PrefetchedRows < codes_.size()) {
                __builtin_prefetch(&codes_[in + PrefetchedRows]);
                __builtin_prefetch(&stocks_[in + PrefetchedRows]);
            }
            if (codes_[in] < Code) continue;
            if (codes_[in] != Code) return false;
            Hit = {Code, static_cast<uint32_t>(at_), stocks_[in]};
            return true;
        }
        return false;
    }

    static constexpr size_t PrefetchedHits = 32;
    static constexpr size_t PrefetchedRows = 64;
    const TBranchHits& hits_;
    const size_t count_;
    const TListRows rows_;
    size_t at_ = 0;
    // The run of the list's rows from start_ on.
    size_t start_ = 0;
    std::span<const int32_t> codes_;
    std::span<const int32_t> stocks_;
};

// Makes current the row of a branch's list that Locate finds for Code, if any, as Locate leaves it.
std::optional<TBranchHit> LocateHit(const TBranchTable& List, const TBranchHits& Hits, int32_t Code) {
    const auto hit = FindHit(Hits, TListRows(*List.Table, *List.codprod, *List.estoque), Code);
    if (hit) List.Table->SetRecNo(static_cast<int>(hit->Position) + 1);
    return hit;
}

// Writes the placed stocks into the consolidated rows, in the order of the rows, and adds the grand totals on the way
// as SumTotals adds them from the stored columns. A total out of range stops the adding and is kept in OutOfRange, to
// be raised once the rows are whole and in place: the sum of the stored columns raised it after the pass.
TRunTotals WriteRows(TStockTables& Made, const TPlacedStocks& Placed, TStockRefreshHost& Host,
                     std::exception_ptr& OutOfRange) {
    TRunTotals totals;
    std::vector<int32_t> stocks(Made.StockFields.size());
    const std::array<const TField*, 3> central = {Made.memEstoqueqt1, Made.memEstoquecusto, Made.memEstoquepreco};
    TFDMemTable::TRowWriter writer(Made.memEstoque, std::span(Made.StockFields).subspan(1));
    Made.memEstoque.ReadNumbers(central, [&](int Index, std::span<const std::optional<double>> Values) {
        stocks[0] = TFloatField::IntegerOf(Values[0].value_or(0));
        Placed.WriteRow(static_cast<uint32_t>(Index), writer, std::span(stocks).subspan(1));
        if (!OutOfRange) {
            try {
                totals.Add(StockValuesOf(stocks, Values[2].value_or(0), Values[1].value_or(0)));
            } catch (const EInvalidOperation&) {
                OutOfRange = std::current_exception();
            }
        }
        KeepLive(Host);
    });
    return totals;
}

// Places the branches' stocks into the rows the central store's reading thread made, with what the product pass's
// lookups find, the same gauge steps and the same turns for the window. Each product's stocks depend on its code
// alone, so the products are taken in the order of their codes, in which each branch's hits are walked once; the
// gauge counts the products placed, as in the pass. The lookups leave the lists' current rows alone, and each list
// ends on the row that the last product in the store's order with a hit found, as the pass's Locate leaves it. The
// rows join the consolidated table whole at the end. Returns the grand totals, added as the rows were written.
TRunTotals PlaceStocks(TStockTables& Tables, TPreparedProducts& Prepared, const std::vector<TBranchHits>& Hits,
                       TUniQuery& Produtos, TRunMatches& Matches, TStockRefreshHost& Host) {
    TStockTables& made = Prepared.Tables;
    const size_t branches = Tables.BranchTables.size();
    // Per branch, the last product in the store's order with a hit, and the hit's position in the list.
    std::vector<std::optional<std::pair<uint32_t, uint32_t>>> lastHit(branches);
    std::vector<THitWalk> walks;
    for (size_t branch = 0; branch < branches; ++branch)
        walks.emplace_back(Hits[branch], Tables.BranchTables[branch]);
    // In the order of the codes, the rows lie all over the table (it is in the order of the descriptions): the
    // memory of a product some places ahead is announced, so that the waits for it overlap.
    constexpr size_t Ahead = 16;
    const auto& byCode = Prepared.ByCode;
    TPlacedStocks placed(static_cast<size_t>(made.memEstoque.RecordCount()), branches);
    // Nothing looks at the query's cursor meanwhile: it moves to its end once, as the pass moves it row by row.
    const int products = Produtos.RecordCount();
    for (size_t at = 0; at < byCode.size(); ++at) {
        const auto [code, row] = byCode[at];
        for (size_t branch = 0; branch < branches; ++branch) {
            TBranchHit hit{};
            if (!walks[branch].Find(code, hit)) continue;
            placed.Place(row, branch, hit.Stock);
            Matches[branch][hit.Position] = true;
            if (!lastHit[branch] || row > lastHit[branch]->first) lastHit[branch] = {row, hit.Position};
        }
        if (at + Ahead < byCode.size()) placed.Prefetch(byCode[at + Ahead].Position);
        // Where the pass's Next leaves the query's cursor: on the next row, on the last one at the end.
        Host.SetGaugeProgress(std::min(static_cast<int>(at) + 2, products));
        KeepLive(Host);
    }
    std::exception_ptr outOfRange;
    const TRunTotals totals = WriteRows(made, placed, Host, outOfRange);
    Produtos.SetRecNo(products);
    Produtos.Next();
    for (size_t branch = 0; branch < branches; ++branch)
        if (lastHit[branch]) Tables.BranchTables[branch].Table->SetRecNo(static_cast<int>(lastHit[branch]->second) + 1);
    Tables.memEstoque.TakeRows(made.memEstoque);
    if (outOfRange) std::rethrow_exception(outOfRange);
    return totals;
}

// Builds the consolidated rows from the central store's rows, or places the branches' stocks into the rows its
// reading thread made of them. Returns the grand totals when it added them on the way.
std::optional<TRunTotals> ProductPass(TStockTables& Tables, TUniQuery& Produtos, TReadProduct* Prepared,
                                      const std::vector<TBranchHits>& Hits, TRunMatches& Matches,
                                      TStockRefreshHost& Host) {
    if (Produtos.Eof()) return std::nullopt;
    if (auto* prepared = dynamic_cast<TPreparedProducts*>(Prepared))
        return PlaceStocks(Tables, *prepared, Hits, Produtos, Matches, Host);
    const TProductCopies product(Produtos, Tables);
    while (!Produtos.Eof()) {
        AppendProduct(Tables, product, Matches);
        Produtos.Next();
        Host.SetGaugeProgress(Produtos.RecNo());
        KeepLive(Host);
    }
    return std::nullopt;
}

// The grand totals of the consolidated rows. The calculated fields' values are read from the stored columns: making
// each row current to work them out would cost more than the rest of the sum.
TRunTotals SumTotals(const TStockTables& Tables, TStockRefreshHost& Host) {
    TRunTotals totals;
    Tables.ReadStocks([&](int, std::span<const std::optional<double>>, double, double, const TStockValues& Values) {
        totals.Add(Values);
        KeepLive(Host);
    });
    return totals;
}

// Shows the totals and returns them, cost first.
std::pair<double, double> ShowTotals(const TRunTotals& Totals, TStockRefreshHost& Host) {
    Host.SetCostTotal(Totals.Cost.Text());
    Host.SetSaleTotal(Totals.Sale.Text());
    return {static_cast<double>(Totals.Cost.Value()), static_cast<double>(Totals.Sale.Value())};
}

// A row no product found holds a code without a central product, unless an earlier row of the same code was found
// (a lookup stops at the first); each such code is counted once, at its first row.
int CodesWithoutProduct(const TBranch& Branch, const TBranchHits& Hits, const std::vector<bool>& Matches,
                        TStockRefreshHost& Host) {
    TFDMemTable& table = *Branch.table.Table;
    int count = 0;
    for (size_t row = 0; row < Matches.size(); ++row) {
        if (Matches[row]) continue;
        KeepLive(Host);
        TFieldData code;
        if (!table.StoredValue(static_cast<int>(row), *Branch.table.codprod, code)) continue;
        const auto hit = LocateHit(Branch.table, Hits, static_cast<int32_t>(code.Integer));
        if (hit && hit->Position == row) ++count;
    }
    return count;
}

// The branches in the order the run opened them.
TRefreshSummary Summary(const TStockTables& Tables, const std::vector<TBranch>& Branches,
                        const std::vector<TBranchHits>& Hits, const TRunMatches& Matches, TStockRefreshHost& Host) {
    TRefreshSummary summary{Tables.memEstoque.RecordCount(), {}};
    for (const size_t branch : Tables.Branches().OpenOrder())
        summary.Branches.push_back({Branches[branch].branch.Name, Branches[branch].query.Active(),
                                    CodesWithoutProduct(Branches[branch], Hits[branch], Matches[branch], Host)});
    return summary;
}

// The stores are read on threads of their own, and the C library gives each new thread a memory arena of its own,
// which keeps what is freed in it for that arena alone: refresh after refresh, the process came to hold half as much
// again as one refresh needs. With one arena a refresh reuses what the one before it freed. The reads take their
// memory in large blocks, so sharing the arena hardly makes them wait for each other. Set once, before the first
// reads start.
void ShareOneMemoryArena() {
    static const int shared = mallopt(M_ARENA_MAX, 1);
    static_cast<void>(shared);
}

std::vector<TBranch> BranchesOf(TStockTables& Tables, const TStockQueries& Queries) {
    const TStockBranches& branches = Tables.Branches();
    if (Queries.Branches.size() != branches.Count())
        throw std::logic_error("a refresh needs a query per branch of its tables");
    std::vector<TBranch> result;
    for (size_t branch = 0; branch < branches.Count(); ++branch)
        result.push_back({*Queries.Branches[branch], Tables.BranchTables[branch], branches.Columns()[branch],
                          *Tables.StockFields[branch + 1]});
    return result;
}

} // namespace

std::string FailureReason(const std::exception& Failure) {
    if (const auto* error = dynamic_cast<const Exception*>(&Failure)) return FirstLines(error->Message());
    return FirstLines(Failure.what());
}

void RefreshStock(TStockTables& Tables, const TStockQueries& Queries, TStockRefreshHost& Host) {
    TRefreshRecord record;
    RefreshStock(Tables, Queries, Host, record);
}

void RefreshStock(TStockTables& Tables, const TStockQueries& Queries, TStockRefreshHost& Host, TRefreshRecord& Record) {
    const std::vector<TBranch> branches = BranchesOf(Tables, Queries);
    const TStockBranches& order = Tables.Branches();
    ShareOneMemoryArena();

    Host.SetGaugeVisible(true);
    std::vector<TFDMemTable*> tables{&Tables.memEstoque};
    for (const size_t branch : order.OpenOrder())
        tables.push_back(Tables.BranchTables[branch].Table);
    for (auto* table : tables)
        table->Open();
    for (auto* table : tables) {
        table->EmptyDataSet();
        KeepLive(Host);
    }

    // The stores are read at once from here on; each result is taken at the step that needs it, so that what the
    // user sees comes in the same order as when they were read one after another.
    TRunReads reads(branches, order, Queries.qryProdutos, Host, Record);

    // The branches are opened in one order and copied in another. Without a list of branches both are the design's
    // own orders (the boxes of failed branches come Juazeiro, Crato, São Pedro), not a slip to make consistent.
    std::vector<std::unique_ptr<TReadProduct>> prepared(branches.size());
    for (const size_t branch : order.OpenOrder())
        prepared[branch] = OpenBranch(branches[branch], reads.Branch(branch), Host);
    std::vector<TBranchHits> hits(branches.size());
    for (const size_t branch : order.CopyOrder())
        hits[branch] = CopyBranch(branches[branch], prepared[branch].get(), Host);
    TRunMatches matches;
    for (const auto& branch : Tables.BranchTables)
        matches.emplace_back(static_cast<size_t>(branch.Table->RecordCount()));

    const auto products = reads.produtos->OpenOrRefresh(Host);
    Queries.qryProdutos.First();
    Host.SetGaugeMaxValue(Queries.qryProdutos.RecordCount());
    std::pair<double, double> totals;
    {
        const TControlsDisabled disabled(Tables.memEstoque);
        const auto summed = ProductPass(Tables, Queries.qryProdutos, products.get(), hits, matches, Host);
        totals = ShowTotals(summed ? *summed : SumTotals(Tables, Host), Host);
    }
    Tables.memEstoque.First();
    Record.Products = Tables.memEstoque.RecordCount();
    TRefreshSummary summary = Summary(Tables, branches, hits, matches, Host);
    std::tie(summary.CostTotal, summary.SaleTotal) = totals;
    Host.RefreshEnded(summary);
}

std::string StoreWaitText(const std::vector<TStoreWait>& Waits, std::chrono::milliseconds SilenceShown) {
    std::string reading;
    std::string waiting;
    for (const auto& wait : Waits) {
        if (wait.Silence < SilenceShown) {
            reading += (reading.empty() ? "Lendo " : ", ") + wait.Store;
            continue;
        }
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait.Silence).count();
        waiting += (waiting.empty() ? "" : " — ") + ("Aguardando " + wait.Store) + ": sem dados há " +
                   std::to_string(seconds) + " s";
    }
    if (reading.empty() || waiting.empty()) return reading + waiting;
    return reading + " — " + waiting;
}

bool TStockRefreshHost::WaitUntil(const std::function<bool()>& Ready) {
    std::unique_lock lock(wakeMutex_);
    wake_.wait(lock, Ready);
    return true;
}

void TStockRefreshHost::WakeUp() {
    {
        // Taken and left so that a waiter between its look at Ready and its sleep cannot miss the call.
        const std::lock_guard lock(wakeMutex_);
    }
    wake_.notify_all();
}
