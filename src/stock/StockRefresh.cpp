#include "stock/StockRefresh.h"

#include "platform/db/FieldTextCopy.h"
#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/MessageBoxFlags.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/uni/QueryRead.h"
#include "platform/uni/UniQuery.h"
#include "stock/MoneyTotal.h"
#include "stock/RefreshRows.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr const char* WarningCaption = "Atenção";
constexpr int WarningFlags = MB_OK | MB_ICONEXCLAMATION;

// A branch store: where its stock is read from and where it is kept during the run.
struct TBranch {
    TUniQuery& query;
    TFDMemTable& table;
    TIntegerField* codprod;
    TIntegerField* estoque;
    const char* warning;
    const char* name;
    const char* fieldName;
};

// Per branch, the rows of its table that a central product found: the others hold the branch codes whose stock
// never reaches the grid. Marking a row costs nothing beside the lookup that found it.
struct TRunMatches {
    std::vector<bool> juazeiro;
    std::vector<bool> crato;
    std::vector<bool> saoPedro;
};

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
    TRunRead(TUniQuery& Query, const char* Store, const TUniQuery::TPreparation& Prepare, TStockRefreshHost& Host,
             TRefreshRecord& Record)
        : query_(Query), store_(Store), record_(Record), read_(Query.StartRead(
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
    const char* store_;
    TRefreshRecord& record_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::atomic<std::chrono::steady_clock::rep> arrived_{0};
    std::unique_ptr<TUniQueryRead> read_; // last: its thread ends before what its callback touches goes
};

// The run's four reads, all started at once. A run that ends before taking them asks them all to stop at once, and
// only then waits for each: the waits that cannot be cut short do not add up.
class TRunReads {
public:
    TRunReads(const TStockQueries& Queries, TStockRefreshHost& Host, TRefreshRecord& Record)
        : juazeiro(Queries.qryJuazeiro, "Juazeiro", PrepareBranch, Host, Record),
          crato(Queries.qryCrato, "Crato", PrepareBranch, Host, Record),
          saoPedro(Queries.qrySaoPedro, "São Pedro", PrepareBranch, Host, Record),
          produtos(Queries.qryProdutos, "Central", PrepareProducts, Host, Record), host_(Host) {
        host_.StoresBeingRead([this] { return Waits(); });
    }
    TRunReads(const TRunReads&) = delete;
    TRunReads& operator=(const TRunReads&) = delete;
    ~TRunReads() {
        host_.StoresBeingRead({});
        for (auto* read : {&juazeiro, &crato, &saoPedro, &produtos})
            read->RequestStop();
    }

    TRunRead juazeiro;
    TRunRead crato;
    TRunRead saoPedro;
    TRunRead produtos;

private:
    std::vector<TStoreWait> Waits() const {
        std::vector<TStoreWait> waits;
        for (const auto* read : {&produtos, &juazeiro, &crato, &saoPedro})
            read->NoteWait(waits);
        return waits;
    }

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
        Host.BranchUnread({Branch.name, Branch.fieldName, FailureReason(failure)});
        Host.MessageBox(Branch.warning, WarningCaption, WarningFlags);
        return nullptr;
    }
}

// Takes the lookup list the branch's reading thread filled, else fills it here from the branch's rows.
void CopyBranch(const TBranch& Branch, TReadProduct* Prepared, TStockRefreshHost& Host) {
    if (auto* prepared = dynamic_cast<TPreparedBranch*>(Prepared)) return Branch.table.TakeRows(prepared->Rows());
    CopyBranchRows(Branch.query, Branch.table, *Branch.codprod, *Branch.estoque, [&Host] { KeepLive(Host); });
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
    // The three lookups below each wait for memory on a large table; announced now, they wait together, while
    // the product's values are copied.
    for (const auto* branch : {&Tables.memJuazeiro, &Tables.memCrato, &Tables.memSaoPedro})
        branch->PrefetchLocate("codprod", code);
    Product.CentralValues(Tables);
    const bool inJuazeiro = Tables.memJuazeiro.Locate("codprod", code);
    const bool inCrato = Tables.memCrato.Locate("codprod", code);
    const bool inSaoPedro = Tables.memSaoPedro.Locate("codprod", code);
    if (inCrato) Product.qt2();
    if (inJuazeiro) Product.qt3();
    if (inSaoPedro) Product.qt4();
    if (inJuazeiro) Found(Matches.juazeiro, Tables.memJuazeiro);
    if (inCrato) Found(Matches.crato, Tables.memCrato);
    if (inSaoPedro) Found(Matches.saoPedro, Tables.memSaoPedro);
    Tables.memEstoque.Post();
}

// A branch's stock, as the product pass's copy stores it in a whole-number or a float column.
void PlaceStock(TFDMemTable& Rows, int Position, const TField& Column, const TIntegerField& Estoque) {
    // The copy of a null clears the column, which a prepared row holds already.
    if (Estoque.IsNull()) return;
    TFieldData stock;
    stock.Integer = Estoque.AsInteger();
    stock.Float = static_cast<double>(stock.Integer);
    Rows.SetNumber(Position, Column, stock);
}

// Places the branches' stocks into the rows the central store's reading thread made, as the product pass does: the
// same lookups in the same order, the same gauge steps and the same turns for the window. The rows join the
// consolidated table whole at the end.
void PlaceStocks(TStockTables& Tables, TPreparedProducts& Prepared, TUniQuery& Produtos, TRunMatches& Matches,
                 TStockRefreshHost& Host) {
    TStockTables& made = Prepared.Tables;
    for (size_t row = 0; row < Prepared.Codes.size(); ++row) {
        const int32_t code = Prepared.Codes[row];
        for (const auto* branch : {&Tables.memJuazeiro, &Tables.memCrato, &Tables.memSaoPedro})
            branch->PrefetchLocate("codprod", code);
        const bool inJuazeiro = Tables.memJuazeiro.Locate("codprod", code);
        const bool inCrato = Tables.memCrato.Locate("codprod", code);
        const bool inSaoPedro = Tables.memSaoPedro.Locate("codprod", code);
        const int position = static_cast<int>(row);
        if (inCrato) PlaceStock(made.memEstoque, position, *made.memEstoqueqt2, *Tables.memCratoestoque);
        if (inJuazeiro) PlaceStock(made.memEstoque, position, *made.memEstoqueqt3, *Tables.memJuazeiroestoque);
        if (inSaoPedro) PlaceStock(made.memEstoque, position, *made.memEstoqueqt4, *Tables.memSaoPedroestoque);
        if (inJuazeiro) Found(Matches.juazeiro, Tables.memJuazeiro);
        if (inCrato) Found(Matches.crato, Tables.memCrato);
        if (inSaoPedro) Found(Matches.saoPedro, Tables.memSaoPedro);
        Produtos.Next();
        Host.SetGaugeProgress(Produtos.RecNo());
        KeepLive(Host);
    }
    Tables.memEstoque.TakeRows(made.memEstoque);
}

// Builds the consolidated rows from the central store's rows, or places the branches' stocks into the rows its
// reading thread made of them.
void ProductPass(TStockTables& Tables, TUniQuery& Produtos, TReadProduct* Prepared, TRunMatches& Matches,
                 TStockRefreshHost& Host) {
    if (Produtos.Eof()) return;
    if (auto* prepared = dynamic_cast<TPreparedProducts*>(Prepared))
        return PlaceStocks(Tables, *prepared, Produtos, Matches, Host);
    const TProductCopies product(Produtos, Tables);
    while (!Produtos.Eof()) {
        AppendProduct(Tables, product, Matches);
        Produtos.Next();
        Host.SetGaugeProgress(Produtos.RecNo());
        KeepLive(Host);
    }
}

// Shows the totals and returns them, cost first.
std::pair<double, double> ShowTotals(TStockTables& Tables, TStockRefreshHost& Host) {
    TMoneyTotal cost;
    TMoneyTotal sale;
    Tables.memEstoque.First();
    while (!Tables.memEstoque.Eof()) {
        cost.AddPositive(Tables.memEstoquevlEstPrecoCusuto->AsFloat());
        sale.AddPositive(Tables.memEstoquevlEstPrecoVenda->AsFloat());
        Tables.memEstoque.Next();
        KeepLive(Host);
    }
    Host.SetCostTotal(cost.Text());
    Host.SetSaleTotal(sale.Text());
    return {static_cast<double>(cost.Value()), static_cast<double>(sale.Value())};
}

// A row no product found holds a code without a central product, unless an earlier row of the same code was found
// (a lookup stops at the first); each such code is counted once, at its first row.
int CodesWithoutProduct(const TBranch& Branch, const std::vector<bool>& Matches, TStockRefreshHost& Host) {
    int count = 0;
    for (size_t row = 0; row < Matches.size(); ++row) {
        if (Matches[row]) continue;
        KeepLive(Host);
        const int recNo = static_cast<int>(row) + 1;
        std::string code;
        {
            const TDataSet::TDisplayScope scope(Branch.table, recNo);
            if (Branch.codprod->IsNull()) continue;
            code = Branch.codprod->AsString();
        }
        if (Branch.table.Locate("codprod", code) && Branch.table.RecNo() == recNo) ++count;
    }
    return count;
}

TRefreshSummary Summary(const TStockTables& Tables,
                        std::initializer_list<std::pair<const TBranch*, const std::vector<bool>*>> Branches,
                        TStockRefreshHost& Host) {
    TRefreshSummary summary{Tables.memEstoque.RecordCount(), {}};
    for (const auto& [branch, matches] : Branches)
        summary.Branches.push_back(
            {branch->name, branch->query.Active(), CodesWithoutProduct(*branch, *matches, Host)});
    return summary;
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
    const TBranch juazeiro{Queries.qryJuazeiro,
                           Tables.memJuazeiro,
                           Tables.memJuazeirocodprod,
                           Tables.memJuazeiroestoque,
                           "Não posso conectar em Juazeiro",
                           "Juazeiro",
                           "qt3"};
    const TBranch crato{Queries.qryCrato,
                        Tables.memCrato,
                        Tables.memCratocodprod,
                        Tables.memCratoestoque,
                        "Não posso conectar em Crato",
                        "Crato",
                        "qt2"};
    const TBranch saoPedro{Queries.qrySaoPedro,
                           Tables.memSaoPedro,
                           Tables.memSaoPedrocodprod,
                           Tables.memSaoPedroestoque,
                           "Não posso conectar em Juazeiro - São Pedro",
                           "São Pedro",
                           "qt4"};

    Host.SetGaugeVisible(true);
    for (auto* table : {&Tables.memEstoque, &Tables.memJuazeiro, &Tables.memCrato, &Tables.memSaoPedro})
        table->Open();
    for (auto* table : {&Tables.memEstoque, &Tables.memJuazeiro, &Tables.memCrato, &Tables.memSaoPedro}) {
        table->EmptyDataSet();
        KeepLive(Host);
    }

    // The four stores are read at once from here on; each result is taken at the step that needs it, so that
    // what the user sees comes in the same order as when they were read one after another.
    TRunReads reads(Queries, Host, Record);

    // The branches are opened in one order and copied in another. Both are the design's own orders (the boxes
    // of failed branches come Juazeiro, Crato, São Pedro), not a slip to make consistent.
    const auto juazeiroRows = OpenBranch(juazeiro, reads.juazeiro, Host);
    const auto cratoRows = OpenBranch(crato, reads.crato, Host);
    const auto saoPedroRows = OpenBranch(saoPedro, reads.saoPedro, Host);
    CopyBranch(juazeiro, juazeiroRows.get(), Host);
    CopyBranch(saoPedro, saoPedroRows.get(), Host);
    CopyBranch(crato, cratoRows.get(), Host);
    TRunMatches matches{std::vector<bool>(static_cast<size_t>(Tables.memJuazeiro.RecordCount())),
                        std::vector<bool>(static_cast<size_t>(Tables.memCrato.RecordCount())),
                        std::vector<bool>(static_cast<size_t>(Tables.memSaoPedro.RecordCount()))};

    const auto products = reads.produtos.OpenOrRefresh(Host);
    Queries.qryProdutos.First();
    Host.SetGaugeMaxValue(Queries.qryProdutos.RecordCount());
    std::pair<double, double> totals;
    {
        const TControlsDisabled disabled(Tables.memEstoque);
        ProductPass(Tables, Queries.qryProdutos, products.get(), matches, Host);
        totals = ShowTotals(Tables, Host);
    }
    Tables.memEstoque.First();
    Record.Products = Tables.memEstoque.RecordCount();
    TRefreshSummary summary = Summary(
        Tables, {{&juazeiro, &matches.juazeiro}, {&crato, &matches.crato}, {&saoPedro, &matches.saoPedro}}, Host);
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
