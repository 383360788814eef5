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

// How many rows a pass over a large result reads, converts and stores at a time.
constexpr size_t BlockRows = 1024;

// The values of some stored fields of a dataset, read a block of rows at a time: a pass over a million rows reads
// them so rather than a value at a time.
class TSourceRows {
public:
    TSourceRows(const TDataSet& Rows, std::vector<const TField*> Fields)
        : dataSet_(Rows), fields_(std::move(Fields)), values_(fields_.size() * BlockRows) {}

    // Runs Block with the index of each block's first row and the block's count of rows in turn, until it returns
    // false; meanwhile Values holds the block's values. False when Block did.
    template <class TBlock> bool ForEachBlock(TBlock&& Block) {
        const auto count = static_cast<size_t>(dataSet_.RecordCount());
        for (size_t first = 0; first < count; first += BlockRows) {
            rows_ = std::min(BlockRows, count - first);
            for (size_t field = 0; field < fields_.size(); ++field)
                dataSet_.StoredValues(static_cast<int>(first), *fields_[field], Values(field));
            if (!Block(static_cast<int>(first), rows_)) return false;
        }
        return true;
    }
    // The block's values of the field at Field among those given.
    std::span<TStoredValue> Values(size_t Field) { return std::span(values_).subspan(Field * BlockRows, rows_); }

private:
    const TDataSet& dataSet_;
    std::vector<const TField*> fields_;
    std::vector<TStoredValue> values_; // per field, a block's rows
    size_t rows_ = 0;                  // in the block at hand
};

// A block of rows of a table's stored fields, filled field by field from the copies' outcomes and then stored: the
// rows Append, the same copies and Post store, without a pending row to fill value by value.
class TStoredBlock {
public:
    explicit TStoredBlock(TFDMemTable& Table)
        : table_(Table), width_(Table.StoredCount()), allNull_(width_ >= 32 ? ~0u : (1u << width_) - 1),
          values_(width_ * BlockRows), nulls_(BlockRows), throughTarget_(BlockRows), outcomes_(BlockRows) {}

    // Starts a block of Rows rows, every value null.
    void Start(size_t Rows) {
        rows_ = Rows;
        std::fill_n(nulls_.begin(), Rows, allNull_);
        std::fill_n(throughTarget_.begin(), Rows, false);
    }
    // The copy's values of Sources, one per row, into the stored field at Column. A row for which the copy can only go
    // through its target's reading of the text is left to that: ThroughTarget tells.
    void Take(size_t Column, const TFieldTextCopy& Copy, std::span<const TStoredValue> Sources) {
        Copy.ValuesOf(Sources, Values(Column), std::span(outcomes_).first(rows_));
        for (size_t row = 0; row < rows_; ++row) {
            if (outcomes_[row] == TFieldTextCopy::TOutcome::Value) nulls_[row] &= ~(1u << Column);
            if (outcomes_[row] == TFieldTextCopy::TOutcome::Target) throughTarget_[row] = true;
        }
    }
    void SetWhole(size_t Column, size_t Row, int32_t Value) {
        Values(Column)[Row] = {};
        Values(Column)[Row].Integer = Value;
        nulls_[Row] &= ~(1u << Column);
    }
    // As a float field's SetAsInteger stores it.
    void SetWholeFloat(size_t Column, size_t Row, int32_t Value) {
        Values(Column)[Row] = {};
        Values(Column)[Row].Float = Value;
        nulls_[Row] &= ~(1u << Column);
    }
    // Every row through its target, as when the fields' classes leave no copy to work out.
    void AllThroughTarget() { std::fill_n(throughTarget_.begin(), rows_, true); }
    bool ThroughTarget(size_t Row) const { return throughTarget_[Row]; }
    // The value of the stored field at Column in Row: null, or as the copy works it out.
    const TFieldData* Value(size_t Column, size_t Row) {
        return (nulls_[Row] >> Column) & 1u ? nullptr : &Values(Column)[Row];
    }

    // Stores the block's rows in order, each row left to its target through Target(Row).
    template <class TTarget> void Store(TTarget&& Target) {
        if (std::none_of(throughTarget_.begin(), throughTarget_.begin() + static_cast<ptrdiff_t>(rows_),
                         [](bool Through) { return Through; }))
            return table_.AppendStored(std::span(values_).first(width_ * rows_), std::span(nulls_).first(rows_));
        std::vector<TFieldData> row(width_);
        for (size_t at = 0; at < rows_; ++at) {
            if (throughTarget_[at]) {
                Target(at);
                continue;
            }
            for (size_t column = 0; column < width_; ++column)
                row[column] = Values(column)[at];
            table_.AppendStored(row, nulls_[at]);
        }
    }

private:
    std::span<TFieldData> Values(size_t Column) { return std::span(values_).subspan(Column * rows_, rows_); }

    TFDMemTable& table_;
    size_t width_;
    uint32_t allNull_;
    std::vector<TFieldData> values_; // per stored field, the block's rows
    std::vector<uint32_t> nulls_;
    std::vector<bool> throughTarget_;
    std::vector<TFieldTextCopy::TOutcome> outcomes_;
    size_t rows_ = 0;
};

// The cursor ends past the last row, as a pass that moves it row by row leaves it.
void PastTheEnd(TDataSet& Rows) {
    Rows.SetRecNo(Rows.RecordCount());
    Rows.Next();
}

template <class FieldClass> bool Is(const TField& Field) {
    return typeid(Field) == typeid(FieldClass);
}

// A stock read as a float field or a whole-number field reads it cannot fail.
bool StockReadable(const TField& Field) {
    return Is<TFloatField>(Field) || Is<TIntegerField>(Field);
}

// What AsFloat of Stock, a field StockReadable allows, reads of its value.
double StockOf(const TField& Stock, const TStoredValue& Value) {
    if (!Value.Present) return 0;
    return Is<TFloatField>(Stock) ? Value.Data.Float : static_cast<double>(Value.Data.Integer);
}

// The code and the stock of the row the block stored at Position, from the block or, for a row stored through its
// target, from the table; nothing for a row without a code, which is no key of Locate's.
std::optional<TBranchHit> HitOf(const TFDMemTable& Table, const TField& Codprod, const TField& Estoque,
                                TStoredBlock& Block, size_t Row, uint32_t Position, size_t CodeColumn,
                                size_t StockColumn) {
    TFieldData code;
    TFieldData stock;
    const TFieldData* codeValue = Block.Value(CodeColumn, Row);
    const TFieldData* stockValue = Block.Value(StockColumn, Row);
    if (Block.ThroughTarget(Row)) {
        codeValue = Table.StoredValue(static_cast<int>(Position), Codprod, code) ? &code : nullptr;
        stockValue = Table.StoredValue(static_cast<int>(Position), Estoque, stock) ? &stock : nullptr;
    }
    if (!codeValue) return std::nullopt;
    return TBranchHit{static_cast<int32_t>(codeValue->Integer), Position,
                      stockValue ? static_cast<int32_t>(stockValue->Integer) : 0};
}

// A list's hits as its rows are stored. While every row's code is greater than the one before it, the rows are their
// own hits and none is held; the first row that breaks the rise has the rows before it held as hits, and every row
// after them is held too.
class THitsMade {
public:
    // Table holds no row yet: only then can its rows be the hits.
    THitsMade(const TFDMemTable& Table, const TField& Codprod, const TField& Estoque)
        : table_(Table), codprod_(Codprod), estoque_(Estoque), rising_(Table.RecordCount() == 0) {}

    void Add(const std::optional<TBranchHit>& Hit, uint32_t Position) {
        if (rising_ && Hit && (Position == 0 || Hit->Code > last_)) {
            last_ = Hit->Code;
            return;
        }
        if (rising_) HoldRowsBefore(Position);
        if (Hit) held_.push_back(*Hit);
    }
    TBranchHits Hits(uint32_t Rows) {
        return rising_ ? TBranchHits::OfListRows(Rows) : TBranchHits::Of(std::move(held_));
    }

private:
    void HoldRowsBefore(uint32_t Position) {
        rising_ = false;
        held_.reserve(static_cast<size_t>(table_.RecordCount()));
        const TListRows rows(table_, codprod_, estoque_);
        for (uint32_t row = 0; row < Position; ++row)
            held_.push_back(rows.At(row));
    }

    const TFDMemTable& table_;
    const TField& codprod_;
    const TField& estoque_;
    bool rising_;
    int32_t last_ = 0;
    std::vector<TBranchHit> held_;
};

} // namespace

int32_t WholeQuantity(double Stock) {
    return static_cast<int32_t>(Round(Stock));
}

TBranchHits CopyBranchRows(TDataSet& Rows, TFDMemTable& Table, TIntegerField& Codprod, TIntegerField& Estoque,
                           const std::function<void()>& Live) {
    if (!Rows.Active()) return {};
    Rows.First();
    if (Rows.Eof()) return {};
    const TFieldTextCopy codprod(*Rows.FieldByName("codprod"), Codprod);
    TField* qtestoque = Rows.FieldByName("qtestoque");
    const bool whole = Is<TIntegerField>(Codprod) && Is<TIntegerField>(Estoque) && StockReadable(*qtestoque);
    const size_t codeColumn = Table.StoredColumn(Codprod);
    const size_t stockColumn = Table.StoredColumn(Estoque);
    TSourceRows source(Rows, {&codprod.Source(), qtestoque});
    TStoredBlock block(Table);
    THitsMade hits(Table, Codprod, Estoque);
    source.ForEachBlock([&](int First, size_t Count) {
        block.Start(Count);
        if (whole) {
            block.Take(codeColumn, codprod, source.Values(0));
            const auto stocks = source.Values(1);
            for (size_t row = 0; row < Count; ++row)
                block.SetWhole(stockColumn, row, WholeQuantity(StockOf(*qtestoque, stocks[row])));
        } else {
            block.AllThroughTarget();
        }
        const auto base = static_cast<uint32_t>(Table.RecordCount());
        block.Store([&](size_t Row) {
            Rows.SetRecNo(First + static_cast<int>(Row) + 1);
            Table.Append();
            codprod();
            Estoque.SetAsInteger(WholeQuantity(qtestoque->AsFloat()));
            Table.Post();
        });
        for (size_t row = 0; row < Count; ++row) {
            const uint32_t position = base + static_cast<uint32_t>(row);
            hits.Add(HitOf(Table, Codprod, Estoque, block, row, position, codeColumn, stockColumn), position);
        }
        Live();
        return true;
    });
    PastTheEnd(Rows);
    return hits.Hits(static_cast<uint32_t>(Table.RecordCount()));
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

std::vector<const TField*> TProductCopies::Sources() const {
    return {codprod, &descricao.Source(), &und.Source(), &custo.Source(), &preco.Source(), qtestoque};
}

namespace {

// The consolidated table's central columns are of the classes whose values the copies work out without them.
bool StoredWhole(const TProductCopies& Product, const TStockTables& Tables) {
    return Product.WholeCode() && Is<TIntegerField>(*Tables.memEstoquecodprod) &&
           Is<TStringField>(*Tables.memEstoquedescricao) && Is<TStringField>(*Tables.memEstoqueund) &&
           Is<TFloatField>(*Tables.memEstoquecusto) && Is<TFloatField>(*Tables.memEstoquepreco) &&
           Is<TFloatField>(*Tables.memEstoqueqt1) && StockReadable(*Product.qtestoque);
}

// The central values of a block of products, read from the fields of Product.Sources, as CentralValues copies them
// and in the same order, with each product's code as the lookups take it and its position added to Codes. False, with
// the block left unfinished, at a code that is no number.
bool TakeCentralValues(const TProductCopies& Product, TSourceRows& Source, const TStockTables& Tables,
                       TStoredBlock& Block, std::vector<TCodeRow>& Codes) {
    const TFDMemTable& table = Tables.memEstoque;
    const size_t codeColumn = table.StoredColumn(*Tables.memEstoquecodprod);
    Block.Take(codeColumn, Product.code, Source.Values(0));
    const size_t rows = Source.Values(0).size();
    // The copy into the whole-number column takes exactly the codes whose digits read as a 32-bit number.
    for (size_t row = 0; row < rows; ++row) {
        const TFieldData* code = Block.Value(codeColumn, row);
        if (!code || Block.ThroughTarget(row)) return false;
        Codes.push_back({static_cast<int32_t>(code->Integer), static_cast<uint32_t>(Codes.size())});
    }
    Block.Take(table.StoredColumn(*Tables.memEstoquedescricao), Product.descricao, Source.Values(1));
    Block.Take(table.StoredColumn(*Tables.memEstoqueund), Product.und, Source.Values(2));
    Block.Take(table.StoredColumn(*Tables.memEstoquecusto), Product.custo, Source.Values(3));
    Block.Take(table.StoredColumn(*Tables.memEstoquepreco), Product.preco, Source.Values(4));
    const size_t stockColumn = table.StoredColumn(*Tables.memEstoqueqt1);
    const auto stocks = Source.Values(5);
    for (size_t row = 0; row < rows; ++row)
        Block.SetWholeFloat(stockColumn, row, WholeQuantity(StockOf(*Product.qtestoque, stocks[row])));
    return true;
}

// The same through the fields of the current row of Rows, for every row of the block from First on, when the fields'
// classes leave the copies to their targets.
bool TakeThroughTargets(const TProductCopies& Product, TDataSet& Rows, int First, size_t Count, TStoredBlock& Block,
                        std::vector<TCodeRow>& Codes) {
    for (size_t row = 0; row < Count; ++row) {
        Rows.SetRecNo(First + static_cast<int>(row) + 1);
        const auto code = Product.Code();
        if (!code) return false;
        Codes.push_back({*code, static_cast<uint32_t>(Codes.size())});
    }
    Block.AllThroughTarget();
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
    prepared->Hits =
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
    std::vector<TCodeRow> codes;
    codes.reserve(static_cast<size_t>(Rows.RecordCount()));
    const bool whole = StoredWhole(product, tables);
    TSourceRows source(Rows, product.Sources());
    TStoredBlock block(tables.memEstoque);
    const bool numbered = source.ForEachBlock([&](int First, size_t Count) {
        block.Start(Count);
        // A code that is no number fails its lookup in the pass, which then works on the rows itself.
        if (whole ? !TakeCentralValues(product, source, tables, block, codes)
                  : !TakeThroughTargets(product, Rows, First, Count, block, codes))
            return false;
        block.Store([&](size_t Row) {
            Rows.SetRecNo(First + static_cast<int>(Row) + 1);
            tables.memEstoque.Append();
            product.CentralValues(tables);
            tables.memEstoque.Post();
        });
        CheckStop(Stop);
        return true;
    });
    if (!numbered) return nullptr;
    PastTheEnd(Rows);
    prepared->ByCode = SortedByCode(std::move(codes));
    return prepared;
}
