#include "stock/StockView.h"

#include "stock/MoneyTotal.h"
#include "stock/StockFind.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <numeric>
#include <utility>

namespace {

constexpr int64_t NoCode = INT64_MIN;
const char* const branchFields[] = {"qt2", "qt3", "qt4"};

std::string WithThousands(int Number, const std::string& Separator) {
    std::string digits = std::to_string(Number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), Separator);
    return digits;
}

uint64_t Prefix(std::string_view Text) {
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < Text.size() ? static_cast<unsigned char>(Text[i]) : 0u);
    return prefix;
}

bool IsText(const TField& Field) {
    return Field.DataType() == TFieldType::ftString || Field.DataType() == TFieldType::ftMemo;
}

} // namespace

TStockView::TStockView(TStockTables& Tables) : tables_(Tables) {
    tables_.memEstoque.AddDataLink(*this);
}

TStockView::~TStockView() {
    tables_.memEstoque.RemoveDataLink(*this);
}

void TStockView::DataEvent(TDataEvent Event) {
    if (Event != TDataEvent::deDataSetChange || applying_) return;
    descriptionsRead_ = false;
    factsRead_ = false;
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

std::string ProductCountText(int Shown, int Total, const TFormatSettings& Settings) {
    return WithThousands(Shown, Settings.ThousandSeparator) + " de " +
           WithThousands(Total, Settings.ThousandSeparator) + " produtos";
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
    if (filter_.Any() || (sort_ && sort_->FieldName == tables_.memEstoquedescricao->FieldName())) ReadDescriptions();
    if (filter_.Any()) ReadFacts();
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
    codes_.assign(rows, NoCode);
    text_.clear();
    starts_.assign(1, 0);
    starts_.reserve(rows + 1);
    for (size_t row = 0; row < rows; ++row) {
        const TDataSet::TDisplayScope scope(table, static_cast<int>(row) + 1);
        if (!tables_.memEstoquecodprod->IsNull()) codes_[row] = tables_.memEstoquecodprod->AsInteger();
        text_ += FoldForFind(tables_.memEstoquedescricao->AsString());
        text_.push_back('\0');
        starts_.push_back(text_.size());
    }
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
    cost_.assign(rows, 0);
    sale_.assign(rows, 0);
    const TField* stocks[] = {tables_.memEstoqueqt1, tables_.memEstoqueqt2, tables_.memEstoqueqt3,
                              tables_.memEstoqueqt4};
    const TField* branches[std::size(branchFields)];
    for (size_t branch = 0; branch < std::size(branchFields); ++branch)
        branches[branch] = table.FieldByName(branchFields[branch]);
    for (size_t row = 0; row < rows; ++row) {
        const TDataSet::TDisplayScope scope(table, static_cast<int>(row) + 1);
        for (const TField* stock : stocks)
            if (!stock->IsNull() && stock->AsFloat() < 0) negative_[row] = true;
        for (size_t branch = 0; branch < std::size(branches); ++branch)
            if (branches[branch]->IsNull()) missingIn_[row] |= uint8_t(1u << branch);
        noStock_[row] = tables_.memEstoqueqt->AsInteger() <= 0;
        cost_[row] = tables_.memEstoquevlEstPrecoCusuto->AsFloat();
        sale_[row] = tables_.memEstoquevlEstPrecoVenda->AsFloat();
    }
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
    const uint8_t read = ReadMask();
    for (uint32_t row = 0; row < rows; ++row)
        if (Passes(row, code, folded, read)) shown.push_back(row);
    return shown;
}

uint8_t TStockView::ReadMask() const {
    uint8_t read = 0;
    for (size_t branch = 0; branch < std::size(branchFields); ++branch)
        if (std::find(readBranches_.begin(), readBranches_.end(), branchFields[branch]) != readBranches_.end())
            read |= uint8_t(1u << branch);
    return read;
}

bool TStockView::Passes(uint32_t Row, const std::optional<int64_t>& Code, const std::string& Folded,
                        uint8_t ReadBranches) const {
    if (filter_.Negative && !negative_[Row]) return false;
    if (filter_.NoStock && !noStock_[Row]) return false;
    if (filter_.Missing && (missingIn_[Row] & ReadBranches) == 0) return false;
    if (Folded.empty()) return filter_.Text.empty();
    if (Code && codes_[Row] == *Code) return true;
    return Description(Row).find(Folded) != std::string_view::npos;
}

std::string_view TStockView::Description(uint32_t Row) const {
    return {text_.data() + starts_[Row], starts_[Row + 1] - starts_[Row] - 1};
}

TStockView::TSortKeys& TStockView::KeysOf(const std::string& FieldName) {
    if (const auto found = keys_.find(FieldName); found != keys_.end()) return found->second;
    TFDMemTable& table = tables_.memEstoque;
    const TField* field = table.FieldByName(FieldName);
    const auto rows = static_cast<uint32_t>(table.BaseCount());
    TSortKeys keys;
    keys.description = field == tables_.memEstoquedescricao;
    const bool text = IsText(*field);
    std::vector<bool> empty(rows, false);
    if (!keys.description) {
        if (text)
            keys.texts.resize(rows);
        else
            keys.numbers.assign(rows, 0);
        for (uint32_t row = 0; row < rows; ++row) {
            const TDataSet::TDisplayScope scope(table, static_cast<int>(row) + 1);
            if (field->IsNull()) {
                empty[row] = true;
                continue;
            }
            if (text)
                keys.texts[row] = FoldForFind(field->AsString());
            else
                keys.numbers[row] = field->AsFloat();
        }
    }
    for (uint32_t row = 0; row < rows; ++row)
        (empty[row] ? keys.empty : keys.ascending).push_back(row);
    if (text) {
        // The first eight bytes of each text, as one number that orders as they do, settle most comparisons
        // without reaching into the texts themselves.
        keys.prefixes.resize(rows);
        for (uint32_t row = 0; row < rows; ++row)
            keys.prefixes[row] = Prefix(keys.description ? Description(row) : std::string_view(keys.texts[row]));
    }
    std::stable_sort(keys.ascending.begin(), keys.ascending.end(),
                     [this, &keys](uint32_t A, uint32_t B) { return Compare(keys, A, B) < 0; });
    return keys_.emplace(FieldName, std::move(keys)).first->second;
}

int TStockView::Compare(const TSortKeys& Keys, uint32_t A, uint32_t B) const {
    if (!Keys.prefixes.empty() && Keys.prefixes[A] != Keys.prefixes[B])
        return Keys.prefixes[A] < Keys.prefixes[B] ? -1 : 1;
    if (Keys.description) return Description(A).compare(Description(B));
    if (!Keys.texts.empty()) return Keys.texts[A].compare(Keys.texts[B]);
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
    const uint8_t read = ReadMask();
    const bool all = !filter_.Any();
    for (const std::vector<uint32_t>* part : {&ordered, &std::as_const(keys.empty)})
        for (const uint32_t row : *part)
            if (all || Passes(row, code, folded, read)) rows.push_back(row);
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
