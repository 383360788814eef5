#include "stock/RefreshRows.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/SysUtils.h"

namespace {

// Ends a preparation the run no longer waits for.
void CheckStop(const std::stop_token& Stop) {
    if (Stop.stop_requested()) throw EAbort("Operation aborted");
}

} // namespace

int32_t WholeQuantity(double Stock) {
    return static_cast<int32_t>(Round(Stock));
}

void CopyBranchRows(TDataSet& Rows, TFDMemTable& Table, TIntegerField& Codprod, TIntegerField& Estoque,
                    const std::function<void()>& Live) {
    // The product pass looks every product up by code: the index grows with the copy rather than being built over a
    // million rows at the first lookup, which would hold the window.
    Table.PrepareLocate("codprod", Rows.RecordCount());
    if (!Rows.Active()) return;
    Rows.First();
    if (Rows.Eof()) return;
    const TFieldTextCopy codprod(*Rows.FieldByName("codprod"), Codprod);
    TField* qtestoque = Rows.FieldByName("qtestoque");
    while (!Rows.Eof()) {
        Table.Append();
        codprod();
        Estoque.SetAsInteger(WholeQuantity(qtestoque->AsFloat()));
        Table.Post();
        Rows.Next();
        Live();
    }
}

TProductCopies::TProductCopies(TDataSet& Rows, TStockTables& Tables)
    : codprod(Rows.FieldByName("codprod")), code(*codprod, *Tables.memEstoquecodprod),
      descricao(*Rows.FieldByName("descricao"), *Tables.memEstoquedescricao),
      und(*Rows.FieldByName("und"), *Tables.memEstoqueund), custo(*Rows.FieldByName("pcusto"), *Tables.memEstoquecusto),
      preco(*Rows.FieldByName("punit"), *Tables.memEstoquepreco), qtestoque(Rows.FieldByName("qtestoque")) {
    for (size_t branch = 0; branch < Tables.BranchTables.size(); ++branch)
        branchStocks.emplace_back(*Tables.BranchTables[branch].estoque, *Tables.StockFields[branch + 1]);
}

void TProductCopies::CentralValues(const TStockTables& Tables) const {
    code();
    descricao();
    und();
    custo();
    preco();
    Tables.memEstoqueqt1->SetAsInteger(WholeQuantity(qtestoque->AsFloat()));
}

std::unique_ptr<TReadProduct> PrepareBranch(TDataSet& Rows, const std::stop_token& Stop) {
    auto prepared = std::make_unique<TPreparedBranch>();
    prepared->Rows().Open();
    CopyBranchRows(Rows, prepared->Rows(), prepared->codprod(), prepared->estoque(), [&Stop] { CheckStop(Stop); });
    return prepared;
}

std::unique_ptr<TReadProduct> PrepareProducts(TDataSet& Rows, const std::stop_token& Stop,
                                              const TStockBranches& Branches) {
    auto prepared = std::make_unique<TPreparedProducts>(Branches);
    TStockTables& tables = prepared->Tables;
    tables.memEstoque.Open();
    Rows.First();
    if (Rows.Eof()) return prepared;
    const TProductCopies product(Rows, tables);
    prepared->Codes.reserve(static_cast<size_t>(Rows.RecordCount()));
    while (!Rows.Eof()) {
        // A code that is no number fails its lookup in the pass, which then works on the rows itself.
        const auto code = TryStrToInt(product.codprod->AsString());
        if (!code) return nullptr;
        tables.memEstoque.Append();
        product.CentralValues(tables);
        prepared->Codes.push_back(*code);
        tables.memEstoque.Post();
        Rows.Next();
        CheckStop(Stop);
    }
    return prepared;
}
