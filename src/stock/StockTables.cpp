/*
 * Builds the columns of the consolidated stock table and of the branch lookup lists, and works out
 * each row's calculated fields. The constructor makes the fixed columns first, then one stock
 * column and one lookup list per branch, and last the calculated columns with their handler. The
 * handler reads the stocks through StockFields, so a branch column counts in the totals only
 * because the constructor put it there.
 */
#include "stock/StockTables.h"

#include "stock/MoneyTotal.h"

namespace {

constexpr const char* QuantityFormat = "00";

// Sets only how the field is displayed; the arguments after Format go to AddField unchanged.
template <class FieldClass, class... Args>
FieldClass* Formatted(TFDMemTable& Table, const char* Format, Args&&... args) {
    auto* field = Table.AddField<FieldClass>(std::forward<Args>(args)...);
    field->SetDisplayFormat(Format);
    return field;
}

} // namespace

TStockTables::TStockTables() : TStockTables(TStockBranches()) {}

TStockTables::TStockTables(const TStockBranches& Branches)
    : memEstoquecodprod(memEstoque.AddField<TIntegerField>("codprod")),
      memEstoquedescricao(memEstoque.AddField<TStringField>("descricao", 80)),
      memEstoqueund(memEstoque.AddField<TStringField>("und", 5)),
      memEstoquecusto(Formatted<TFloatField>(memEstoque, MoneyFormat, "custo")),
      memEstoquepreco(Formatted<TFloatField>(memEstoque, MoneyFormat, "preco")),
      memEstoqueqt1(Formatted<TFloatField>(memEstoque, QuantityFormat, "qt1")),
      memJuazeirocodprod(memJuazeiro.AddField<TIntegerField>("codprod")),
      memJuazeiroestoque(memJuazeiro.AddField<TIntegerField>("estoque")),
      memCratocodprod(memCrato.AddField<TIntegerField>("codprod")),
      memCratoestoque(memCrato.AddField<TIntegerField>("estoque")),
      memSaoPedrocodprod(memSaoPedro.AddField<TIntegerField>("codprod")),
      memSaoPedroestoque(memSaoPedro.AddField<TIntegerField>("estoque")), branches_(Branches) {
    // The central store must come first: TStockView takes entry 0 as central and gives entry n the
    // bit n - 1 of its missing-branch mask.
    StockFields.push_back(memEstoqueqt1);
    // One index ties the two lists together: branch 0 is StockFields[1] and BranchTables[0].
    for (size_t index = 0; index < branches_.Count(); ++index) {
        StockFields.push_back(AddBranchColumn(index));
        BranchTables.push_back(BranchTableOf(branches_.Columns()[index].Section));
    }
    memEstoqueqt = memEstoque.AddField<TIntegerField>("qt", TFieldKind::fkCalculated);
    memEstoquevlEstPrecoVenda =
        Formatted<TFloatField>(memEstoque, MoneyFormat, "vlEstPrecoVenda", TFieldKind::fkCalculated);
    memEstoquevlEstPrecoCusuto =
        Formatted<TFloatField>(memEstoque, MoneyFormat, "vlEstPrecoCusuto", TFieldKind::fkCalculated);
    // The handler keeps this object's address, which holds because the class cannot be copied.
    memEstoque.OnCalcFields = [this](TDataSet& DataSet) { memEstoqueCalcFields(DataSet); };
}

// The design keeps its first two branch columns as floats and the third as a whole number; the columns past them
// are whole numbers too.
TField* TStockTables::AddBranchColumn(size_t Index) {
    const std::string name = BranchFieldName(Index);
    // Position decides here, not the branch's name: with a single branch only memEstoqueqt2 is
    // set, and the other two stay null.
    if (Index == 0) return memEstoqueqt2 = Formatted<TFloatField>(memEstoque, QuantityFormat, name);
    if (Index == 1) return memEstoqueqt3 = Formatted<TFloatField>(memEstoque, QuantityFormat, name);
    auto* column = Formatted<TIntegerField>(memEstoque, QuantityFormat, name);
    if (Index == 2) memEstoqueqt4 = column;
    return column;
}

// Matches the section exactly, whatever the branch's position.
TBranchTable TStockTables::BranchTableOf(const std::string& Section) {
    if (Section == "Juazeiro") return {&memJuazeiro, memJuazeirocodprod, memJuazeiroestoque};
    if (Section == "Crato") return {&memCrato, memCratocodprod, memCratoestoque};
    if (Section == "SaoPedro") return {&memSaoPedro, memSaoPedrocodprod, memSaoPedroestoque};
    // Each added table is held by pointer, so the address returned stays valid when addedTables_
    // grows.
    auto& table = *addedTables_.emplace_back(std::make_unique<TFDMemTable>("mem" + Section));
    return {&table, table.AddField<TIntegerField>("codprod"), table.AddField<TIntegerField>("estoque")};
}

void TStockTables::memEstoqueCalcFields(TDataSet&) {
    calcStocks_.resize(StockFields.size());
    for (size_t store = 0; store < StockFields.size(); ++store)
        calcStocks_[store] = StockFields[store]->AsInteger();
    // Price goes before cost. Stocks 3, 0, 2 and 1 at price 10 and cost 6.5 give stock 6, sale 60
    // and cost 39.
    const TStockValues values = StockValuesOf(calcStocks_, memEstoquepreco->AsFloat(), memEstoquecusto->AsFloat());
    memEstoqueqt->SetAsInteger(values.Stock);
    memEstoquevlEstPrecoVenda->SetAsFloat(values.Sale);
    memEstoquevlEstPrecoCusuto->SetAsFloat(values.Cost);
}
