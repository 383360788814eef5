#include "stock/StockTables.h"

#include "stock/MoneyTotal.h"

namespace {

constexpr const char* QuantityFormat = "00";

template <class FieldClass, class... Args>
FieldClass* Formatted(TFDMemTable& Table, const char* Format, Args&&... args) {
    auto* field = Table.AddField<FieldClass>(std::forward<Args>(args)...);
    field->SetDisplayFormat(Format);
    return field;
}

} // namespace

TStockTables::TStockTables()
    : memEstoquecodprod(memEstoque.AddField<TIntegerField>("codprod")),
      memEstoquedescricao(memEstoque.AddField<TStringField>("descricao", 80)),
      memEstoqueund(memEstoque.AddField<TStringField>("und", 5)),
      memEstoquecusto(Formatted<TFloatField>(memEstoque, MoneyFormat, "custo")),
      memEstoquepreco(Formatted<TFloatField>(memEstoque, MoneyFormat, "preco")),
      memEstoqueqt1(Formatted<TFloatField>(memEstoque, QuantityFormat, "qt1")),
      memEstoqueqt2(Formatted<TFloatField>(memEstoque, QuantityFormat, "qt2")),
      memEstoqueqt3(Formatted<TFloatField>(memEstoque, QuantityFormat, "qt3")),
      memEstoqueqt4(Formatted<TIntegerField>(memEstoque, QuantityFormat, "qt4")),
      memEstoqueqt(memEstoque.AddField<TIntegerField>("qt", TFieldKind::fkCalculated)),
      memEstoquevlEstPrecoVenda(
          Formatted<TFloatField>(memEstoque, MoneyFormat, "vlEstPrecoVenda", TFieldKind::fkCalculated)),
      memEstoquevlEstPrecoCusuto(
          Formatted<TFloatField>(memEstoque, MoneyFormat, "vlEstPrecoCusuto", TFieldKind::fkCalculated)),
      memJuazeirocodprod(memJuazeiro.AddField<TIntegerField>("codprod")),
      memJuazeiroestoque(memJuazeiro.AddField<TIntegerField>("estoque")),
      memCratocodprod(memCrato.AddField<TIntegerField>("codprod")),
      memCratoestoque(memCrato.AddField<TIntegerField>("estoque")),
      memSaoPedrocodprod(memSaoPedro.AddField<TIntegerField>("codprod")),
      memSaoPedroestoque(memSaoPedro.AddField<TIntegerField>("estoque")) {
    memEstoque.OnCalcFields = [this](TDataSet& DataSet) { memEstoqueCalcFields(DataSet); };
}

void TStockTables::memEstoqueCalcFields(TDataSet&) {
    const TStockValues values = StockValuesOf({memEstoqueqt1->AsInteger(), memEstoqueqt2->AsInteger(),
                                               memEstoqueqt3->AsInteger(), memEstoqueqt4->AsInteger()},
                                              memEstoquepreco->AsFloat(), memEstoquecusto->AsFloat());
    memEstoqueqt->SetAsInteger(values.Stock);
    memEstoquevlEstPrecoVenda->SetAsFloat(values.Sale);
    memEstoquevlEstPrecoCusuto->SetAsFloat(values.Cost);
}
