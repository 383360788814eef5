#include "stock/StockRefresh.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/MessageBoxFlags.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/uni/UniQuery.h"

#include <cmath>
#include <vector>

namespace {

constexpr const char* WarningCaption = "Atenção";
constexpr int WarningFlags = MB_OK | MB_ICONEXCLAMATION;
constexpr const char* MoneyFormat = "##,##0.00";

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
std::string Reason(const std::string& Failure) {
    const size_t end = Failure.find('\n');
    std::string reason = Failure.substr(0, end);
    if (end == std::string::npos || !reason.ends_with(':')) return reason;
    return reason + " " + Failure.substr(end + 1, Failure.find('\n', end + 1) - end - 1);
}

std::string FailureText(const std::exception& Failure) {
    if (const auto* error = dynamic_cast<const Exception*>(&Failure)) return error->Message();
    return Failure.what();
}

// A stock quantity is a whole number; one beyond the 32-bit range has no defined result, so keep its low bits.
int32_t WholeQuantity(double Stock) {
    return static_cast<int32_t>(Round(Stock));
}

void OpenOrRefresh(TUniQuery& Query) {
    if (Query.Active())
        Query.Refresh();
    else
        Query.Open();
}

// A branch that cannot be reached is reported and left out; the refresh goes on without it.
void OpenBranch(const TBranch& Branch, TStockRefreshHost& Host) {
    try {
        OpenOrRefresh(Branch.query);
    } catch (const std::exception& failure) {
        Host.BranchUnread({Branch.name, Branch.fieldName, Reason(FailureText(failure))});
        Host.MessageBox(Branch.warning, WarningCaption, WarningFlags);
    }
}

void CopyBranch(const TBranch& Branch, TStockRefreshHost& Host) {
    if (!Branch.query.Active()) return;
    Branch.query.First();
    if (Branch.query.Eof()) return;
    TField* codprod = Branch.query.FieldByName("codprod");
    TField* qtestoque = Branch.query.FieldByName("qtestoque");
    while (!Branch.query.Eof()) {
        Branch.table.Append();
        Branch.codprod->SetAsString(codprod->AsString());
        Branch.estoque->SetAsInteger(WholeQuantity(qtestoque->AsFloat()));
        Branch.table.Post();
        Branch.query.Next();
        Host.ProcessMessages();
    }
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

// The product's fields of the central store, looked up once per pass.
struct TProductFields {
    explicit TProductFields(TUniQuery& Query)
        : codprod(Query.FieldByName("codprod")), descricao(Query.FieldByName("descricao")),
          und(Query.FieldByName("und")), pcusto(Query.FieldByName("pcusto")), punit(Query.FieldByName("punit")),
          qtestoque(Query.FieldByName("qtestoque")) {}
    TField* codprod;
    TField* descricao;
    TField* und;
    TField* pcusto;
    TField* punit;
    TField* qtestoque;
};

void Found(std::vector<bool>& Matches, const TFDMemTable& Table) {
    Matches[static_cast<size_t>(Table.RecNo() - 1)] = true;
}

void AppendProduct(TStockTables& Tables, const TProductFields& Product, TRunMatches& Matches) {
    Tables.memEstoque.Append();
    const std::string code = Product.codprod->AsString();
    Tables.memEstoquecodprod->SetAsString(code);
    Tables.memEstoquedescricao->SetAsString(Product.descricao->AsString());
    Tables.memEstoqueund->SetAsString(Product.und->AsString());
    Tables.memEstoquecusto->SetAsString(Product.pcusto->AsString());
    Tables.memEstoquepreco->SetAsString(Product.punit->AsString());
    Tables.memEstoqueqt1->SetAsInteger(WholeQuantity(Product.qtestoque->AsFloat()));
    const bool inJuazeiro = Tables.memJuazeiro.Locate("codprod", code);
    const bool inCrato = Tables.memCrato.Locate("codprod", code);
    const bool inSaoPedro = Tables.memSaoPedro.Locate("codprod", code);
    if (inCrato) Tables.memEstoqueqt2->SetAsString(Tables.memCratoestoque->AsString());
    if (inJuazeiro) Tables.memEstoqueqt3->SetAsString(Tables.memJuazeiroestoque->AsString());
    if (inSaoPedro) Tables.memEstoqueqt4->SetAsString(Tables.memSaoPedroestoque->AsString());
    if (inJuazeiro) Found(Matches.juazeiro, Tables.memJuazeiro);
    if (inCrato) Found(Matches.crato, Tables.memCrato);
    if (inSaoPedro) Found(Matches.saoPedro, Tables.memSaoPedro);
    Tables.memEstoque.Post();
}

void ProductPass(TStockTables& Tables, TUniQuery& Produtos, TRunMatches& Matches, TStockRefreshHost& Host) {
    if (Produtos.Eof()) return;
    const TProductFields product(Produtos);
    while (!Produtos.Eof()) {
        AppendProduct(Tables, product, Matches);
        Produtos.Next();
        Host.SetGaugeProgress(Produtos.RecNo());
        Host.ProcessMessages();
    }
}

// A money total: a count of ten-thousandths.
class TMoneyTotal {
public:
    // A positive value enters at four decimals, rounded half to even; zero, negative and null add nothing.
    void AddPositive(double Value) {
        if (!(Value > 0)) return;
        const long double sum = static_cast<long double>(count_) + static_cast<long double>(Value) * 10000.0L;
        // 2^63 - 0.5 is a tie that goes to the even 2^63, already beyond the count's range.
        if (!(sum < 0x1p63L - 0.5L)) throw EInvalidOperation("Invalid floating point operation");
        count_ = Round(sum);
    }
    std::string Text() const {
        return FormatFloat(MoneyFormat, static_cast<long double>(count_) / 10000.0L, FormatSettings());
    }

private:
    int64_t count_ = 0;
};

void ShowTotals(TStockTables& Tables, TStockRefreshHost& Host) {
    TMoneyTotal cost;
    TMoneyTotal sale;
    Tables.memEstoque.First();
    while (!Tables.memEstoque.Eof()) {
        cost.AddPositive(Tables.memEstoquevlEstPrecoCusuto->AsFloat());
        sale.AddPositive(Tables.memEstoquevlEstPrecoVenda->AsFloat());
        Tables.memEstoque.Next();
    }
    Host.SetCostTotal(cost.Text());
    Host.SetSaleTotal(sale.Text());
}

// A row no product found holds a code without a central product, unless an earlier row of the same code was found
// (a lookup stops at the first); each such code is counted once, at its first row.
int CodesWithoutProduct(const TBranch& Branch, const std::vector<bool>& Matches) {
    int count = 0;
    for (size_t row = 0; row < Matches.size(); ++row) {
        if (Matches[row]) continue;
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
                        std::initializer_list<std::pair<const TBranch*, const std::vector<bool>*>> Branches) {
    TRefreshSummary summary{Tables.memEstoque.RecordCount(), {}};
    for (const auto& [branch, matches] : Branches)
        summary.Branches.push_back({branch->name, branch->query.Active(), CodesWithoutProduct(*branch, *matches)});
    return summary;
}

} // namespace

void RefreshStock(TStockTables& Tables, const TStockQueries& Queries, TStockRefreshHost& Host) {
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
    for (auto* table : {&Tables.memEstoque, &Tables.memJuazeiro, &Tables.memCrato, &Tables.memSaoPedro})
        table->EmptyDataSet();

    // The branches are opened in one order and copied in another. Both are the design's own orders (the boxes
    // of failed branches come Juazeiro, Crato, São Pedro), not a slip to make consistent.
    for (const auto* branch : {&juazeiro, &crato, &saoPedro})
        OpenBranch(*branch, Host);
    for (const auto* branch : {&juazeiro, &saoPedro, &crato})
        CopyBranch(*branch, Host);
    TRunMatches matches{std::vector<bool>(static_cast<size_t>(Tables.memJuazeiro.RecordCount())),
                        std::vector<bool>(static_cast<size_t>(Tables.memCrato.RecordCount())),
                        std::vector<bool>(static_cast<size_t>(Tables.memSaoPedro.RecordCount()))};

    OpenOrRefresh(Queries.qryProdutos);
    Queries.qryProdutos.First();
    Host.SetGaugeMaxValue(Queries.qryProdutos.RecordCount());
    {
        const TControlsDisabled disabled(Tables.memEstoque);
        ProductPass(Tables, Queries.qryProdutos, matches, Host);
        ShowTotals(Tables, Host);
    }
    Tables.memEstoque.First();
    Host.RefreshEnded(
        Summary(Tables, {{&juazeiro, &matches.juazeiro}, {&crato, &matches.crato}, {&saoPedro, &matches.saoPedro}}));
}
