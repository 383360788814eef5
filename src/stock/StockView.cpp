#include "stock/StockView.h"

#include "stock/MoneyTotal.h"
#include "stock/StockComparison.h"
#include "stock/StockFind.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <utility>

namespace {

constexpr int64_t NoCode = INT64_MIN;

std::string WithThousands(int Number, const std::string& Separator) {
    std::string digits = std::to_string(Number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), Separator);
    return digits;
}

// A row with the part of its value that the current pass orders it by. The row number settles ties, which keeps the
// store's order among equal values without a stable sort.
struct TKeyedRow {
    uint64_t high;
    uint64_t low;
    uint32_t row;
    bool SameKey(const TKeyedRow& Other) const { return high == Other.high && low == Other.low; }
    bool operator<(const TKeyedRow& Other) const {
        if (high != Other.high) return high < Other.high;
        if (low != Other.low) return low < Other.low;
        return row < Other.row;
    }
};
using TKeyedRows = std::vector<TKeyedRow>;

// A number as an unsigned key that orders as the numbers do.
uint64_t NumberKey(double Value) {
    if (Value == 0) Value = 0; // -0 and 0 are one value
    uint64_t bits = 0;
    std::memcpy(&bits, &Value, sizeof bits);
    return (bits >> 63) != 0 ? ~bits : bits | (uint64_t(1) << 63);
}

// Eight bytes of a text from Offset, as one number that orders as they do; past its end, zeros, which come before
// every byte a folded text holds.
uint64_t TextKey(std::string_view Text, size_t Offset) {
    // Most keys lie inside their text: eight bytes read at once, the first the most significant.
    if (Offset + 8 <= Text.size()) {
        uint64_t key = 0;
        std::memcpy(&key, Text.data() + Offset, sizeof key);
        if constexpr (std::endian::native == std::endian::little) key = __builtin_bswap64(key);
        return key;
    }
    uint64_t key = 0;
    for (size_t i = Offset; i < Offset + 8; ++i)
        key = (key << 8) | (i < Text.size() ? static_cast<unsigned char>(Text[i]) : 0u);
    return key;
}

void KeyText(TKeyedRow& Row, std::string_view Text, size_t Offset) {
    Row.high = TextKey(Text, Offset);
    Row.low = TextKey(Text, Offset + 8);
}

// Room for a merge's output, left as the system hands it over: it is written piece by piece, with the window's events
// handled between the pieces.
struct TScratch {
    std::unique_ptr<TKeyedRow[]> rows;
    size_t size = 0;
    TKeyedRow* Take(size_t Size) {
        if (Size > size) {
            rows = std::make_unique_for_overwrite<TKeyedRow[]>(Size);
            size = Size;
        }
        return rows.get();
    }
};

constexpr ptrdiff_t StepRows = 1 << 15;

// How many of the first Taken rows of the merge of [First, Middle) and [Middle, Last) come from the first part. The
// row numbers make every key distinct, so the merge has one outcome.
ptrdiff_t FromFirst(TKeyedRows::iterator First, TKeyedRows::iterator Middle, TKeyedRows::iterator Last,
                    ptrdiff_t Taken) {
    ptrdiff_t low = std::max<ptrdiff_t>(0, Taken - (Last - Middle));
    ptrdiff_t high = std::min(Taken, Middle - First);
    while (low < high) {
        const ptrdiff_t fromFirst = low + (high - low) / 2;
        if (First[fromFirst] < Middle[Taken - fromFirst - 1])
            low = fromFirst + 1;
        else
            high = fromFirst;
    }
    return low;
}

// Merges two sorted neighbours in pieces of StepRows, then copies the result back in pieces too.
void MergeInSteps(TKeyedRows::iterator First, TKeyedRows::iterator Middle, TKeyedRows::iterator Last, TScratch& Scratch,
                  const std::function<void()>& Breathe) {
    const ptrdiff_t size = Last - First;
    TKeyedRow* merged = Scratch.Take(static_cast<size_t>(size));
    for (ptrdiff_t begin = 0; begin < size; begin += StepRows) {
        const ptrdiff_t end = std::min(size, begin + StepRows);
        const ptrdiff_t firstBegin = FromFirst(First, Middle, Last, begin);
        const ptrdiff_t firstEnd = FromFirst(First, Middle, Last, end);
        std::merge(First + firstBegin, First + firstEnd, Middle + (begin - firstBegin), Middle + (end - firstEnd),
                   merged + begin);
        Breathe();
    }
    for (ptrdiff_t begin = 0; begin < size; begin += StepRows) {
        std::copy(merged + begin, merged + std::min(size, begin + StepRows), First + begin);
        Breathe();
    }
}

// Sorts in blocks, then merges them pairwise, calling Breathe between the steps: a million rows in one sort would
// hold the window a tenth of a second. Blocks and pairs already in order are left as they are: the store sends its
// rows by description, so a sort by it finds them nearly in order.
void SortInSteps(TKeyedRows::iterator First, TKeyedRows::iterator Last, TScratch& Scratch,
                 const std::function<void()>& Breathe) {
    const ptrdiff_t size = Last - First;
    for (ptrdiff_t begin = 0; begin < size; begin += StepRows) {
        const auto end = First + std::min(size, begin + StepRows);
        if (!std::is_sorted(First + begin, end)) std::sort(First + begin, end);
        Breathe();
    }
    for (ptrdiff_t width = StepRows; width < size; width *= 2) {
        for (ptrdiff_t begin = 0; begin + width < size; begin += 2 * width) {
            const auto middle = First + begin + width;
            if (*(middle - 1) < *middle) continue;
            MergeInSteps(First + begin, middle, First + std::min(size, begin + 2 * width), Scratch, Breathe);
        }
    }
}

// Orders rows whose texts agree on their bytes before Offset, keyed by the sixteen from Offset, then each run that
// agrees on those too by the next sixteen, and so on. Descriptions that share their first words would otherwise be
// compared whole, twenty times each on a million rows.
template <typename TTextOf>
void SortTexts(TKeyedRows::iterator First, TKeyedRows::iterator Last, size_t Offset, const TTextOf& TextOf,
               TScratch& Scratch, const std::function<void()>& Breathe) {
    SortInSteps(First, Last, Scratch, Breathe);
    ptrdiff_t sinceBreath = 0;
    for (auto run = First; run != Last;) {
        const auto end = std::find_if(run + 1, Last, [run](const TKeyedRow& Row) { return !Row.SameKey(*run); });
        // A key whose last byte is zero covers the texts' ends: the run's texts are equal.
        if (end - run > 1 && (run->low & 0xFF) != 0) {
            for (auto row = run; row != end; ++row)
                KeyText(*row, TextOf(row->row), Offset + 16);
            SortTexts(run, end, Offset + 16, TextOf, Scratch, Breathe);
        }
        sinceBreath += end - run;
        if (sinceBreath >= 4096) {
            Breathe();
            sinceBreath = 0;
        }
        run = end;
    }
}

} // namespace

TStockView::TStockView(TStockTables& Tables) : tables_(Tables), readBranches_(BranchFieldsRead(Tables.Branches(), {})) {
    tables_.memEstoque.AddDataLink(*this);
}

TStockView::~TStockView() {
    tables_.memEstoque.RemoveDataLink(*this);
}

void TStockView::DataEvent(TDataEvent Event) {
    if (Event != TDataEvent::deDataSetChange || applying_) return;
    descriptionsRead_ = false;
    factsRead_ = false;
    changedRead_ = false;
    keys_.clear();
}

void TStockView::SetReadBranches(std::vector<std::string> FieldNames) {
    readBranches_ = std::move(FieldNames);
}

int TStockView::Shown() const {
    return tables_.memEstoque.RecordCount();
}

int TStockView::Total() const {
    return tables_.memEstoque.BaseCount();
}

std::vector<std::string> BranchFieldsRead(const TStockBranches& Branches,
                                          const std::vector<std::string>& UnreadFields) {
    std::vector<std::string> read;
    for (const auto& branch : Branches.Columns())
        if (std::find(UnreadFields.begin(), UnreadFields.end(), branch.FieldName) == UnreadFields.end())
            read.push_back(branch.FieldName);
    return read;
}

std::string ProductCountText(int Shown, int Total, const TFormatSettings& Settings) {
    return WithThousands(Shown, Settings.ThousandSeparator) + " de " +
           WithThousands(Total, Settings.ThousandSeparator) + " produtos";
}

std::string PlainCaption(const char* Caption) {
    std::string name(Caption);
    std::erase(name, '&');
    return name;
}

std::string TStockView::CountText(const TFormatSettings& Settings) const {
    return ProductCountText(Shown(), Total(), Settings);
}

void TStockView::Suspend() {
    applying_ = true;
    tables_.memEstoque.ClearView();
    applying_ = false;
}

void TStockView::Apply(const std::optional<TStockSort>& Sort, const TStockFilter& Filter) {
    sort_ = Sort;
    filter_ = Filter;
    TFDMemTable& table = tables_.memEstoque;
    if (!table.Active()) return;
    applying_ = true;
    struct TDone {
        bool& flag;
        ~TDone() { flag = false; }
    } done{applying_};
    table.ClearView();
    shown_.clear();
    if (!sort_ && !filter_.Any()) return;
    // Each part is read only when first needed: a sort by a number column reads that column alone.
    if (!filter_.Text.empty() || (sort_ && sort_->FieldName == tables_.memEstoquedescricao->FieldName()))
        ReadDescriptions();
    if (filter_.Any()) ReadFacts();
    if (filter_.Changed) ReadChanged();
    std::vector<uint32_t> rows = sort_ ? Sorted(*sort_) : Filtered();
    table.SetView(rows);
    shown_ = std::move(rows);
}

// The codes and the folded descriptions of every row, in the store's order: for the text filter and the sort by
// description.
void TStockView::ReadDescriptions() {
    if (descriptionsRead_) return;
    TFDMemTable& table = tables_.memEstoque;
    const auto rows = static_cast<size_t>(table.BaseCount());
    codes_.clear();
    codes_.reserve(rows);
    text_.clear();
    starts_.assign(1, 0);
    starts_.reserve(rows + 1);
    // Descriptions are some thirty bytes: growing the block by doubling would copy it over and again.
    text_.reserve(rows * 32);
    const TField* fields[] = {tables_.memEstoquecodprod, tables_.memEstoquedescricao};
    table.ReadStored(fields, [this](int Index, std::span<const TFieldData> Values, uint32_t Nulls) {
        Breathe(static_cast<size_t>(Index));
        codes_.push_back((Nulls & 1u) != 0 ? NoCode : static_cast<int32_t>(Values[0].Integer));
        if ((Nulls & 2u) == 0) AppendFolded(Values[1].Text, text_);
        text_.push_back('\0');
        starts_.push_back(text_.size());
    });
    descriptionsRead_ = true;
}

// What the other filters and the totals of the rows shown need of every row.
void TStockView::ReadFacts() {
    if (factsRead_) return;
    TFDMemTable& table = tables_.memEstoque;
    const auto rows = static_cast<size_t>(table.BaseCount());
    negative_.assign(rows, false);
    noStock_.assign(rows, false);
    missingIn_.assign(rows, 0);
    cost_.clear();
    cost_.reserve(rows);
    sale_.clear();
    sale_.reserve(rows);
    tables_.ReadStocks(
        [this](int Index, std::span<const std::optional<double>> Stocks, double, double, const TStockValues& Values) {
            const auto row = static_cast<size_t>(Index);
            Breathe(row);
            for (size_t store = 0; store < Stocks.size(); ++store) {
                if (Stocks[store] && *Stocks[store] < 0) negative_[row] = true;
                // The branches' bits, in the order of their columns.
                if (!Stocks[store] && store > 0) missingIn_[row] |= TBranchBits(1u) << (store - 1);
            }
            noStock_[row] = Values.Stock <= 0;
            cost_.push_back(Values.Cost);
            sale_.push_back(Values.Sale);
        });
    factsRead_ = true;
}

std::vector<uint32_t> TStockView::Filtered() const {
    const auto rows = static_cast<uint32_t>(tables_.memEstoque.BaseCount());
    std::vector<uint32_t> shown;
    if (!filter_.Any()) {
        shown.resize(rows);
        std::iota(shown.begin(), shown.end(), 0u);
        return shown;
    }
    const auto code = CodeInText(filter_.Text);
    const std::string folded = FoldForFind(filter_.Text);
    const TBranchBits read = ReadMask();
    for (uint32_t row = 0; row < rows; ++row)
        if (Passes(row, code, folded, read)) shown.push_back(row);
    return shown;
}

TStockView::TBranchBits TStockView::ReadMask() const {
    TBranchBits read = 0;
    const auto& branches = tables_.Branches().Columns();
    for (size_t branch = 0; branch < branches.size(); ++branch)
        if (std::find(readBranches_.begin(), readBranches_.end(), branches[branch].FieldName) != readBranches_.end())
            read |= TBranchBits(1u) << branch;
    return read;
}

bool TStockView::Passes(uint32_t Row, const std::optional<int64_t>& Code, const std::string& Folded,
                        TBranchBits ReadBranches) const {
    if (filter_.Negative && !negative_[Row]) return false;
    if (filter_.NoStock && !noStock_[Row]) return false;
    if (filter_.Changed && !changed_[Row]) return false;
    if (filter_.Missing && (missingIn_[Row] & ReadBranches) == 0) return false;
    if (Folded.empty()) return filter_.Text.empty();
    if (Code && codes_[Row] == *Code) return true;
    return Description(Row).find(Folded) != std::string_view::npos;
}

std::string_view TStockView::Description(uint32_t Row) const {
    return {text_.data() + starts_[Row], starts_[Row + 1] - starts_[Row] - 1};
}

void TStockView::SetComparison(const TStockComparison* Comparison) {
    comparison_ = Comparison;
    changedRead_ = false;
    std::erase_if(keys_, [this](const auto& Keys) { return DifferenceColumn(Keys.first).has_value(); });
}

// The column of the comparison's differences that a field of its columns shows: a store's, or the total stock's.
std::optional<size_t> TStockView::DifferenceColumn(const std::string& FieldName) const {
    for (size_t store = 0; store < tables_.StockFields.size(); ++store)
        if (FieldName == DifferenceFieldName(tables_.StockFields[store]->FieldName())) return store;
    if (FieldName == DifferenceFieldName(tables_.memEstoqueqt->FieldName())) return tables_.StockFields.size();
    return std::nullopt;
}

// Each row set beside the comparison, as it stands now: Row is given its index and its differences.
template <class Read> void TStockView::ReadComparison(Read&& Row) const {
    std::vector<int32_t> codes;
    codes.reserve(static_cast<size_t>(tables_.memEstoque.BaseCount()));
    const TField* codeField[] = {tables_.memEstoquecodprod};
    tables_.memEstoque.ReadNumbers(codeField, [&codes](int, std::span<const std::optional<double>> Values) {
        codes.push_back(static_cast<int32_t>(Values[0].value_or(0)));
    });
    std::vector<int32_t> differences(comparison_->DifferenceCount());
    size_t hint = 0;
    tables_.ReadStocks([&](int Index, std::span<const std::optional<double>> Stocks, double Cost, double Price,
                           const TStockValues& Values) {
        const auto row = static_cast<size_t>(Index);
        Breathe(row);
        const TChange change = comparison_->Compare(codes[row], Stocks, Cost, Price, Values.Stock, differences, &hint);
        Row(row, change, std::span<const int32_t>(differences));
    });
}

// What the filter "Alterados" keeps: none without a comparison.
void TStockView::ReadChanged() {
    if (changedRead_) return;
    changedRead_ = true;
    const auto rows = static_cast<size_t>(tables_.memEstoque.BaseCount());
    changed_.assign(rows, false);
    if (!comparison_) return;
    // A comparison made over the rows as they are has each row's state already; one whose table lost a row since
    // counts its rows otherwise.
    if (comparison_->RowCount() != rows)
        return ReadComparison(
            [this](size_t Row, TChange Change, std::span<const int32_t>) { changed_[Row] = Change != TChange::Same; });
    for (size_t row = 0; row < rows; ++row) {
        Breathe(row);
        changed_[row] = comparison_->Changed(static_cast<uint32_t>(row));
    }
}

// A difference read as a number column is: a row without one is an empty cell.
void TStockView::ReadDifferenceKeys(size_t Column, std::vector<double>& Numbers, std::vector<bool>& Empty) {
    Numbers.assign(Empty.size(), 0);
    if (!comparison_) {
        Empty.assign(Empty.size(), true);
        return;
    }
    ReadComparison([&](size_t Row, TChange, std::span<const int32_t> Differences) {
        const auto difference = TStockComparison::DifferenceOf(Differences[Column]);
        Empty[Row] = !difference;
        Numbers[Row] = static_cast<double>(difference.value_or(0));
    });
}

// SITUAÇÃO as a text column: a product the same as in the file has none.
void TStockView::ReadChangeKeys(std::vector<std::string>& Texts, std::vector<bool>& Empty) {
    Texts.assign(Empty.size(), {});
    Empty.assign(Empty.size(), true);
    if (!comparison_) return;
    ReadComparison([&](size_t Row, TChange Change, std::span<const int32_t>) {
        Texts[Row] = FoldForFind(ChangeText(Change));
        Empty[Row] = Change == TChange::Same;
    });
}

TStockView::TSortKeys& TStockView::KeysOf(const std::string& FieldName) {
    if (const auto found = keys_.find(FieldName); found != keys_.end()) return found->second;
    TFDMemTable& table = tables_.memEstoque;
    const auto rows = static_cast<uint32_t>(table.BaseCount());
    const auto column = DifferenceColumn(FieldName);
    if (column || FieldName == ChangeFieldName) {
        TSortKeys keys;
        std::vector<bool> empty(rows, false);
        if (column)
            ReadDifferenceKeys(*column, keys.numbers, empty);
        else
            ReadChangeKeys(keys.texts, empty);
        for (uint32_t row = 0; row < rows; ++row)
            (empty[row] ? keys.empty : keys.ascending).push_back(row);
        SortAscending(keys);
        return keys_.emplace(FieldName, std::move(keys)).first->second;
    }
    const TField* field = table.FieldByName(FieldName);
    const auto* text = dynamic_cast<const TStringField*>(field);
    TSortKeys keys;
    keys.description = field == tables_.memEstoquedescricao;
    std::vector<bool> empty(rows, false);
    // The descriptions are those that the filter reads.
    if (!keys.description && text) ReadTextKeys(*text, keys.texts, empty);
    if (!keys.description && !text) ReadNumberKeys(*field, keys.numbers, empty);
    keys.ascending.reserve(rows);
    for (uint32_t row = 0; row < rows; ++row) {
        Breathe(row);
        (empty[row] ? keys.empty : keys.ascending).push_back(row);
    }
    SortAscending(keys);
    return keys_.emplace(FieldName, std::move(keys)).first->second;
}

// Grown row by row, not made whole at once: the system hands a large block over page by page as it is first
// written, and a block of megabytes written in one go would hold the window for that long.
void TStockView::ReadTextKeys(const TStringField& Field, std::vector<std::string>& Texts, std::vector<bool>& Empty) {
    Texts.reserve(Empty.size());
    const TField* fields[] = {&Field};
    tables_.memEstoque.ReadStored(fields, [&](int Index, std::span<const TFieldData> Values, uint32_t Nulls) {
        const auto row = static_cast<size_t>(Index);
        Breathe(row);
        Empty[row] = Nulls != 0;
        Texts.emplace_back();
        if (!Empty[row]) AppendFolded(Values[0].Text, Texts.back());
    });
}

// A stored column read straight; the total stock and its values as the calculated fields work them out.
void TStockView::ReadNumberKeys(const TField& Field, std::vector<double>& Numbers, std::vector<bool>& Empty) {
    Numbers.reserve(Empty.size());
    const auto calculated = [&](auto Value) {
        tables_.ReadStocks(
            [&](int Index, std::span<const std::optional<double>>, double, double, const TStockValues& Values) {
                Breathe(static_cast<size_t>(Index));
                Numbers.push_back(Value(Values));
            });
    };
    if (&Field == tables_.memEstoqueqt)
        return calculated([](const TStockValues& Values) { return static_cast<double>(Values.Stock); });
    if (&Field == tables_.memEstoquevlEstPrecoVenda)
        return calculated([](const TStockValues& Values) { return Values.Sale; });
    if (&Field == tables_.memEstoquevlEstPrecoCusuto)
        return calculated([](const TStockValues& Values) { return Values.Cost; });
    const TField* fields[] = {&Field};
    tables_.memEstoque.ReadNumbers(fields, [&](int Index, std::span<const std::optional<double>> Values) {
        Breathe(static_cast<size_t>(Index));
        Empty[static_cast<size_t>(Index)] = !Values[0];
        Numbers.push_back(Values[0].value_or(0));
    });
}

void TStockView::SortAscending(TSortKeys& Keys) const {
    const std::function<void()> breathe = breathe_ ? breathe_ : [] {};
    const bool text = Keys.description || !Keys.texts.empty();
    TKeyedRows keyed;
    keyed.reserve(Keys.ascending.size());
    for (size_t i = 0; i < Keys.ascending.size(); ++i) {
        Breathe(i);
        const uint32_t row = Keys.ascending[i];
        TKeyedRow& keyedRow = keyed.emplace_back(TKeyedRow{0, 0, row});
        if (text)
            KeyText(keyedRow, Text(Keys, row), 0);
        else
            keyedRow.high = NumberKey(Keys.numbers[row]);
    }
    // Room for the largest merge at once: room taken afresh for each round would be handed over page by page again.
    TScratch scratch;
    scratch.Take(keyed.size());
    const auto textOf = [this, &Keys](uint32_t Row) { return Text(Keys, Row); };
    if (text)
        SortTexts(keyed.begin(), keyed.end(), 0, textOf, scratch, breathe);
    else
        SortInSteps(keyed.begin(), keyed.end(), scratch, breathe);
    for (size_t i = 0; i < keyed.size(); ++i) {
        Breathe(i);
        Keys.ascending[i] = keyed[i].row;
    }
}

std::string_view TStockView::Text(const TSortKeys& Keys, uint32_t Row) const {
    return Keys.description ? Description(Row) : std::string_view(Keys.texts[Row]);
}

int TStockView::Compare(const TSortKeys& Keys, uint32_t A, uint32_t B) const {
    if (Keys.description || !Keys.texts.empty()) return Text(Keys, A).compare(Text(Keys, B));
    return Keys.numbers[A] < Keys.numbers[B] ? -1 : Keys.numbers[B] < Keys.numbers[A] ? 1 : 0;
}

// Descending is ascending read backwards, with each run of equal values put back in the store's order.
const std::vector<uint32_t>& TStockView::Ordered(TSortKeys& Keys, TSortDirection Direction) const {
    if (Direction == TSortDirection::Ascending || !Keys.descending.empty()) {
        return Direction == TSortDirection::Ascending ? Keys.ascending : Keys.descending;
    }
    Keys.descending.assign(Keys.ascending.rbegin(), Keys.ascending.rend());
    auto run = Keys.descending.begin();
    while (run != Keys.descending.end()) {
        auto end = run + 1;
        while (end != Keys.descending.end() && Compare(Keys, *run, *end) == 0)
            ++end;
        std::reverse(run, end);
        run = end;
    }
    return Keys.descending;
}

// The rows that pass the filters, in the column's order, the empty ones last.
std::vector<uint32_t> TStockView::Sorted(const TStockSort& Sort) {
    TSortKeys& keys = KeysOf(Sort.FieldName);
    const auto& ordered = Ordered(keys, Sort.Direction);
    std::vector<uint32_t> rows;
    rows.reserve(ordered.size() + keys.empty.size());
    const auto code = CodeInText(filter_.Text);
    const std::string folded = FoldForFind(filter_.Text);
    const TBranchBits read = ReadMask();
    const bool all = !filter_.Any();
    size_t seen = 0;
    for (const std::vector<uint32_t>* part : {&ordered, &std::as_const(keys.empty)})
        for (const uint32_t row : *part) {
            Breathe(seen++);
            if (all || Passes(row, code, folded, read)) rows.push_back(row);
        }
    return rows;
}

TShownTotals TStockView::ShownTotals() const {
    TMoneyTotal cost;
    TMoneyTotal sale;
    if (factsRead_ && tables_.memEstoque.HasView()) {
        for (const uint32_t row : shown_) {
            cost.AddPositive(cost_[row]);
            sale.AddPositive(sale_[row]);
        }
        return {cost.Text(), sale.Text()};
    }
    // The rows changed since (a row was deleted): read as they are.
    TFDMemTable& table = tables_.memEstoque;
    const int rows = table.RecordCount();
    for (int recNo = 1; recNo <= rows; ++recNo) {
        const TDataSet::TDisplayScope scope(table, recNo);
        cost.AddPositive(tables_.memEstoquevlEstPrecoCusuto->AsFloat());
        sale.AddPositive(tables_.memEstoquevlEstPrecoVenda->AsFloat());
    }
    return {cost.Text(), sale.Text()};
}
