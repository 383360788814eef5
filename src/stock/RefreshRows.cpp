#include "stock/RefreshRows.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/SysUtils.h"

#include <algorithm>
#include <array>
#include <typeinfo>
#include <utility>

namespace {

// Ends a preparation the run no longer waits for.
void CheckStop(const std::stop_token& Stop) {
    if (Stop.stop_requested()) throw EAbort("Operation aborted");
}

// A row of a table's stored fields put together value by value from the copies' outcomes, then stored whole: what
// Append, the same copies and Post store, without the pending row's work per value.
class TStoredRow {
public:
    explicit TStoredRow(const TFDMemTable& Table)
        : values_(Table.StoredCount()), allNull_(Table.StoredCount() >= 32 ? ~0u : (1u << Table.StoredCount()) - 1) {}

    void Start() { nulls_ = allNull_; }
    // False when the copy can only go through its target's reading of the text.
    bool Take(size_t Column, const TFieldTextCopy& Copy) {
        TFieldData data;
        const auto outcome = Copy.ValueOf(data);
        if (outcome == TFieldTextCopy::TOutcome::Target) return false;
        if (outcome == TFieldTextCopy::TOutcome::Value) Set(Column, data);
        return true;
    }
    void Set(size_t Column, const TFieldData& Data) {
        values_[Column] = Data;
        nulls_ &= ~(1u << Column);
    }
    void SetWhole(size_t Column, int32_t Value) {
        TFieldData data;
        data.Integer = Value;
        Set(Column, data);
    }
    // As a float field's SetAsInteger stores it.
    void SetWholeFloat(size_t Column, int32_t Value) {
        TFieldData data;
        data.Float = Value;
        Set(Column, data);
    }
    void AppendTo(TFDMemTable& Table) const { Table.AppendStored(values_, nulls_); }

private:
    std::vector<TFieldData> values_;
    uint32_t allNull_;
    uint32_t nulls_ = 0;
};

template <class FieldClass> bool Is(const TField& Field) {
    return typeid(Field) == typeid(FieldClass);
}

// A stock read as a float field or a whole-number field reads it cannot fail.
bool StockReadable(const TField& Field) {
    return Is<TFloatField>(Field) || Is<TIntegerField>(Field);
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
    const bool whole = Is<TIntegerField>(Codprod) && Is<TIntegerField>(Estoque) && StockReadable(*qtestoque);
    TStoredRow row(Table);
    const size_t codeColumn = Table.StoredColumn(Codprod);
    const size_t stockColumn = Table.StoredColumn(Estoque);
    while (!Rows.Eof()) {
        row.Start();
        if (whole && row.Take(codeColumn, codprod)) {
            row.SetWhole(stockColumn, WholeQuantity(qtestoque->AsFloat()));
            row.AppendTo(Table);
        } else {
            Table.Append();
            codprod();
            Estoque.SetAsInteger(WholeQuantity(qtestoque->AsFloat()));
            Table.Post();
        }
        Rows.Next();
        Live();
    }
}

TProductCopies::TProductCopies(TDataSet& Rows, TStockTables& Tables)
    : codprod(Rows.FieldByName("codprod")), code(*codprod, *Tables.memEstoquecodprod),
      descricao(*Rows.FieldByName("descricao"), *Tables.memEstoquedescricao),
      und(*Rows.FieldByName("und"), *Tables.memEstoqueund), custo(*Rows.FieldByName("pcusto"), *Tables.memEstoquecusto),
      preco(*Rows.FieldByName("punit"), *Tables.memEstoquepreco), qtestoque(Rows.FieldByName("qtestoque")),
      wholeCode_(dynamic_cast<const TIntegerField*>(codprod) != nullptr &&
                 dynamic_cast<const TIntegerField*>(Tables.memEstoquecodprod) != nullptr) {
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

namespace {

// The consolidated table's central columns are of the classes whose values the copies work out without them.
bool StoredWhole(const TProductCopies& Product, const TStockTables& Tables) {
    return Is<TIntegerField>(*Tables.memEstoquecodprod) && Is<TStringField>(*Tables.memEstoquedescricao) &&
           Is<TStringField>(*Tables.memEstoqueund) && Is<TFloatField>(*Tables.memEstoquecusto) &&
           Is<TFloatField>(*Tables.memEstoquepreco) && Is<TFloatField>(*Tables.memEstoqueqt1) &&
           StockReadable(*Product.qtestoque);
}

// CentralValues and Post in one, in the same order; false, storing nothing, when a copy must go through its target.
bool StoreCentralValues(const TProductCopies& Product, TStockTables& Tables, TStoredRow& Row) {
    const TFDMemTable& table = Tables.memEstoque;
    Row.Start();
    if (!Row.Take(table.StoredColumn(*Tables.memEstoquecodprod), Product.code) ||
        !Row.Take(table.StoredColumn(*Tables.memEstoquedescricao), Product.descricao) ||
        !Row.Take(table.StoredColumn(*Tables.memEstoqueund), Product.und) ||
        !Row.Take(table.StoredColumn(*Tables.memEstoquecusto), Product.custo) ||
        !Row.Take(table.StoredColumn(*Tables.memEstoquepreco), Product.preco))
        return false;
    Row.SetWholeFloat(table.StoredColumn(*Tables.memEstoqueqt1), WholeQuantity(Product.qtestoque->AsFloat()));
    Row.AppendTo(Tables.memEstoque);
    return true;
}

} // namespace

std::optional<int32_t> TProductCopies::Code() const {
    if (!wholeCode_) return TryStrToInt(codprod->AsString());
    // The copy into the whole-number column takes exactly the codes whose digits read as a 32-bit number.
    TFieldData data;
    if (code.ValueOf(data) != TFieldTextCopy::TOutcome::Value) return std::nullopt;
    return static_cast<int32_t>(data.Integer);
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
    std::vector<int32_t> codes;
    codes.reserve(static_cast<size_t>(Rows.RecordCount()));
    TStoredRow row(tables.memEstoque);
    const bool whole = StoredWhole(product, tables);
    while (!Rows.Eof()) {
        // A code that is no number fails its lookup in the pass, which then works on the rows itself.
        const auto code = product.Code();
        if (!code) return nullptr;
        if (!whole || !StoreCentralValues(product, tables, row)) {
            tables.memEstoque.Append();
            product.CentralValues(tables);
            tables.memEstoque.Post();
        }
        codes.push_back(*code);
        Rows.Next();
        CheckStop(Stop);
    }
    prepared->ByCode = CodeOrder(codes);
    return prepared;
}

// A least significant digit first radix sort, eleven bits a pass: three passes over the codes and their positions,
// each stable, so that equal codes keep the order of their positions. A pass whose digit is the same for every code
// moves nothing and is left out.
std::vector<TCodeRow> CodeOrder(std::span<const int32_t> Codes) {
    constexpr int DigitBits = 11;
    constexpr uint32_t DigitMask = (1u << DigitBits) - 1;
    // The code with its sign bit turned, so that unsigned order is the codes' order.
    const auto digit = [](const TCodeRow& Row, int Shift) {
        return ((static_cast<uint32_t>(Row.Code) ^ 0x80000000u) >> Shift) & DigitMask;
    };
    std::vector<TCodeRow> from(Codes.size());
    for (size_t i = 0; i < Codes.size(); ++i)
        from[i] = {Codes[i], static_cast<uint32_t>(i)};
    std::vector<TCodeRow> to(Codes.size());
    for (int shift = 0; shift < 32; shift += DigitBits) {
        std::array<size_t, DigitMask + 1> starts{};
        for (const TCodeRow& row : from)
            ++starts[digit(row, shift)];
        if (std::find(starts.begin(), starts.end(), from.size()) != starts.end()) continue;
        size_t start = 0;
        for (size_t& bucket : starts)
            start += std::exchange(bucket, start);
        for (const TCodeRow& row : from)
            to[starts[digit(row, shift)]++] = row;
        std::swap(from, to);
    }
    return from;
}
