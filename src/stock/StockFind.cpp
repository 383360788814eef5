/*
 * Searches the stock table through a folded copy of its descriptions and a list of its codes. A
 * data set change marks the copy stale, and the next Find rebuilds it through Prepare before
 * looking. Find tries a text of digits as a code first, then as part of a description, going once
 * round the table from the starting row. Both sides of a description match pass through the same
 * fold table, so their bytes compare directly. Rows count from 0 inside and from 1 in what callers
 * pass and get.
 */
#include "stock/StockFind.h"

#include "platform/sysutils/AnsiText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace {

// CodeInText yields no negative number, so no typed code can equal this.
constexpr int64_t NoCode = INT64_MIN;
// Backward searches scan blocks of rows forward, from the last block back, and keep each block's last match.
constexpr int BackwardBlockRows = 4096;

// The descriptions are Windows-1252 text, so one table over its 256 bytes folds every letter they can hold: upper
// case to lower case and each accented Latin letter to its base letter (Ç to c, Ã to a, Œ and Æ to o and a, ß to
// s). A general Unicode folding would bring in a library for a repertoire of a few dozen letters.
constexpr std::array<unsigned char, 256> FoldTable = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[static_cast<size_t>(byte)] = static_cast<unsigned char>(byte);
    for (int byte = 'A'; byte <= 'Z'; ++byte)
        table[static_cast<size_t>(byte)] = static_cast<unsigned char>(byte - 'A' + 'a');
    const auto map = [&table](std::string_view Bytes, char Base) {
        for (char byte : Bytes)
            table[static_cast<unsigned char>(byte)] = static_cast<unsigned char>(Base);
    };
    // The ordinal signs fold as well (ª to a here, º to o below), so "1o" finds "1º".
    map("\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xAA", 'a');
    map("\xC7\xE7", 'c');
    map("\xD0\xF0", 'd');
    map("\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'e');
    map("\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'i');
    map("\xD1\xF1", 'n');
    map("\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8\x8C\x9C\xBA", 'o');
    map("\x8A\x9A\xDF", 's');
    map("\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'u');
    map("\xDD\xFD\xFF\x9F", 'y');
    map("\x8E\x9E", 'z');
    table[0xDE] = 0xFE; // thorn has no base letter: only its case folds
    return table;
}();

// Made room for at once: a character at a time, growing the text costs more than folding it.
void FoldAnsiInto(std::string_view Ansi, std::string& Out) {
    const size_t start = Out.size();
    Out.resize(start + Ansi.size());
    std::transform(Ansi.begin(), Ansi.end(), Out.begin() + static_cast<ptrdiff_t>(start),
                   [](unsigned char Byte) { return static_cast<char>(FoldTable[Byte]); });
}

} // namespace

void AppendFolded(const TStringField& Field, std::string& Out) {
    FoldAnsiInto(Field.AnsiText(), Out);
}

void AppendFolded(std::string_view Ansi, std::string& Out) {
    FoldAnsiInto(Ansi, Out);
}

std::optional<int64_t> CodeInText(std::string_view Text) {
    // The digit check comes first because from_chars would accept a minus sign. "007" gives 7; a
    // number too large for 64 bits gives none, and Find then looks for it as text.
    if (Text.empty() || !std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t code = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), code);
    if (error != std::errc() || end != Text.data() + Text.size()) return std::nullopt;
    return code;
}

std::string FoldForFind(std::string_view Utf8) {
    std::string folded;
    // Converted to the table's code page before folding, since the fold table works on single
    // bytes and would misread UTF-8 pairs.
    FoldAnsiInto(Utf8ToAnsi(Utf8), folded);
    // A search text never holds the NUL that ends each row's text.
    std::erase(folded, '\0');
    return folded;
}

TStockFind::TStockFind(TStockTables& Tables) : tables_(Tables) {
    tables_.memEstoque.AddDataLink(*this);
}

TStockFind::~TStockFind() {
    tables_.memEstoque.RemoveDataLink(*this);
}

void TStockFind::DataEvent(TDataEvent Event) {
    // Just marks the copy, so a run of changes costs one rebuild, at the next search.
    if (Event == TDataEvent::deDataSetChange) stale_ = true;
}

// Descriptions "Pão" and "Café" give the text "pao", NUL, "cafe", NUL and the starts 0, 4, 9. A
// closed table gives no rows and the single start 0.
void TStockFind::Prepare() {
    if (!stale_) return;
    TFDMemTable& table = tables_.memEstoque;
    const int rows = table.Active() ? table.RecordCount() : 0;
    text_.clear();
    starts_.assign(1, 0);
    codes_.clear();
    starts_.reserve(static_cast<size_t>(rows) + 1);
    codes_.reserve(static_cast<size_t>(rows));
    for (int recNo = 1; recNo <= rows; ++recNo) {
        const TDataSet::TDisplayScope scope(table, recNo);
        const TField& code = *tables_.memEstoquecodprod;
        codes_.push_back(code.IsNull() ? NoCode : code.AsInteger());
        AppendFolded(*tables_.memEstoquedescricao, text_);
        text_.push_back('\0');
        starts_.push_back(text_.size());
    }
    // Cleared last: if the build throws, the next call starts it over.
    stale_ = false;
}

std::optional<TFindHit> TStockFind::Find(std::string_view Text, int CurrentRecNo, TFindDirection Direction,
                                         bool IncludeCurrent) {
    Prepare();
    // The clamp and the remainders below need at least one row.
    if (Text.empty() || Rows() == 0) return std::nullopt;
    const int forward = Direction == TFindDirection::Forward ? 1 : -1;
    // With 10 rows, going forward past row 10 gives start 10, which is past the end and becomes
    // row index 0; going backward past row 1 gives -1, which becomes 9.
    const int start = std::clamp(CurrentRecNo, 1, Rows()) - 1 + (IncludeCurrent ? 0 : forward);
    const bool pastEnd = start < 0 || start >= Rows();
    const int from = (start + Rows()) % Rows();
    std::optional<int> row;
    if (const auto code = CodeInText(Text)) row = FindCode(*code, from, Direction);
    if (!row) {
        const std::string folded = FoldForFind(Text);
        // An empty text would match at the first row searched.
        if (folded.empty()) return std::nullopt;
        row = FindText(folded, from, Direction);
    }
    if (!row) return std::nullopt;
    // A hit on the far side of the starting row was reached by wrapping, as was any hit when the
    // start itself fell off the table.
    const bool wrapped = pastEnd || (Direction == TFindDirection::Forward ? *row < from : *row > from);
    return TFindHit{*row + 1, wrapped};
}

std::optional<int> TStockFind::FindCode(int64_t Code, int From, TFindDirection Direction) const {
    const int rows = Rows();
    // Stepping back is adding rows - 1, which keeps the remainder from going negative: with 5
    // rows, 0 goes to 4.
    const int step = Direction == TFindDirection::Forward ? 1 : rows - 1;
    for (int i = 0, row = From; i < rows; ++i, row = (row + step) % rows)
        if (codes_[static_cast<size_t>(row)] == Code) return row;
    return std::nullopt;
}

std::optional<int> TStockFind::FindText(std::string_view Folded, int From, TFindDirection Direction) const {
    if (Direction == TFindDirection::Forward) {
        if (auto row = FirstTextHit(Folded, From, Rows())) return row;
        return FirstTextHit(Folded, 0, From);
    }
    // The starting row belongs to the first range here, as it does going forward; the two ranges
    // together cover each row once.
    if (auto row = LastTextHit(Folded, 0, From + 1)) return row;
    return LastTextHit(Folded, From + 1, Rows());
}

// Searches rows BeginRow up to but not including EndRow. EndRow may equal Rows(), because starts_
// has one entry more than there are rows.
std::optional<int> TStockFind::FirstTextHit(std::string_view Folded, int BeginRow, int EndRow) const {
    if (BeginRow >= EndRow) return std::nullopt;
    const char* begin = text_.data() + starts_[static_cast<size_t>(BeginRow)];
    const size_t length = starts_[static_cast<size_t>(EndRow)] - starts_[static_cast<size_t>(BeginRow)];
    const void* hit = memmem(begin, length, Folded.data(), Folded.size());
    if (!hit) return std::nullopt;
    return RowAt(static_cast<size_t>(static_cast<const char*>(hit) - text_.data()));
}

std::optional<int> TStockFind::LastTextHit(std::string_view Folded, int BeginRow, int EndRow) const {
    for (int blockEnd = EndRow; blockEnd > BeginRow; blockEnd -= BackwardBlockRows) {
        const int blockBegin = std::max(BeginRow, blockEnd - BackwardBlockRows);
        std::optional<int> last;
        // Resumes at the row after each hit, so several matches in one row count once. Cutting the
        // table into blocks loses no match, as blocks end at row boundaries.
        for (auto hit = FirstTextHit(Folded, blockBegin, blockEnd); hit; hit = FirstTextHit(Folded, *hit + 1, blockEnd))
            last = hit;
        if (last) return last;
    }
    return std::nullopt;
}

int TStockFind::RowAt(size_t Offset) const {
    // The row is the last one starting at or before Offset: with starts 0, 4, 9, offset 5 gives
    // index 2, less one, row 1.
    return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), Offset) - starts_.begin()) - 1;
}
