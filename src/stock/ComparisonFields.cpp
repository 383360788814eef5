/*
 * Adds calculated difference columns and a situation column to the consolidated table and fills
 * them as each row is calculated. The constructor wraps the table's existing OnCalcFields handler;
 * the wrapper runs that one, then CalcFields, which hands the row's values to the comparison and
 * writes its results back. The wrapper holds a pointer to this object, so the object must live as
 * long as the table may calculate rows.
 */
#include "stock/ComparisonFields.h"

TComparisonFields::TComparisonFields(TStockTables& Tables) : tables_(Tables) {
    TFDMemTable& table = Tables.memEstoque;
    std::vector<const TField*> compared(Tables.StockFields.begin(), Tables.StockFields.end());
    compared.push_back(Tables.memEstoqueqt);
    for (const TField* field : compared) {
        auto* difference =
            table.AddField<TIntegerField>(DifferenceFieldName(field->FieldName()), TFieldKind::fkCalculated);
        difference->SetDisplayFormat(Tables.memEstoqueqt1->DisplayFormat());
        differences_.push_back(difference);
    }
    situation_ = table.AddField<TStringField>(ChangeFieldName, 10, TFieldKind::fkCalculated);
    stocks_.resize(Tables.StockFields.size());
    values_.resize(differences_.size());
    // The stock's own fields first: the differences are made of them.
    table.OnCalcFields = [this, stock = std::move(table.OnCalcFields)](TDataSet& DataSet) {
        stock(DataSet);
        CalcFields();
    };
}

void TComparisonFields::CalcFields() {
    if (!comparison_) return;
    for (size_t store = 0; store < stocks_.size(); ++store) {
        const TField* field = tables_.StockFields[store];
        // A null stock goes in as no value, which keeps it distinct from a stock of 0.
        stocks_[store] = field->IsNull() ? std::nullopt : std::optional(field->AsFloat());
    }
    const TChange change =
        comparison_->Compare(tables_.memEstoquecodprod->AsInteger(), stocks_, tables_.memEstoquecusto->AsFloat(),
                             tables_.memEstoquepreco->AsFloat(), tables_.memEstoqueqt->AsInteger(), values_);
    // values_ runs parallel to differences_; a column without a difference is not written.
    for (size_t column = 0; column < values_.size(); ++column)
        if (const auto difference = TStockComparison::DifferenceOf(values_[column]))
            differences_[column]->SetAsInteger(static_cast<int32_t>(*difference));
    situation_->SetAsString(ChangeText(change));
}
