/*
 * Reads an exported stock table back from its CSV text into packed columns, refusing one whose
 * layout is not that of the given branches. Bytes go from ReadStockExport or ReadStockExportText
 * into Feed, which settles the separator and hands them to libcsv; the library's callbacks gather
 * fields and close records, the first checked by Header and the later ones stored by Row. A fault
 * met in a callback waits in TState until the library has returned. Finish flushes the library,
 * sorts the codes, refuses duplicates and hands the rows over, so a parser is fed in the file's
 * order and finished once.
 */
#include "stock/StockExportFile.h"

#include "platform/db/NumericFields.h"
#include "platform/sysutils/FileDescriptor.h"
#include "stock/StockColumns.h"

#include <csv.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t ReadBytes = 1 << 20;
constexpr size_t BreatheRows = 4096;

std::string Quoted(const std::string& Text) {
    return "\"" + Text + "\"";
}

// The messages of a file that is no export the comparison can take; each names the file.
std::string FileText(const std::string& FileName) {
    return "O arquivo " + Quoted(FileName);
}
std::string NotAnExportText(const std::string& FileName) {
    return FileText(FileName) + " não é uma exportação do Oskavet (linha 1).";
}
std::string OtherColumnsText(const std::string& FileName, const std::string& Detail) {
    return FileText(FileName) + " é uma exportação de outras colunas ou de outras filiais (linha 1): " + Detail + ".";
}
std::string ShortLineText(const std::string& FileName, int Line, size_t Fields, size_t Wanted) {
    return FileText(FileName) + " tem uma linha incompleta (linha " + std::to_string(Line) +
           "): " + std::to_string(Fields) + " de " + std::to_string(Wanted) + " campos.";
}
std::string LongLineText(const std::string& FileName, int Line, size_t Fields, size_t Wanted) {
    return FileText(FileName) + " tem campos demais (linha " + std::to_string(Line) + "): " + std::to_string(Fields) +
           " campos, e a exportação tem " + std::to_string(Wanted) + ".";
}
std::string CutText(const std::string& FileName, int Line) {
    return FileText(FileName) + " termina no meio de uma linha (linha " + std::to_string(Line) +
           "): o arquivo foi cortado.";
}
std::string OtherLanguageText(const std::string& FileName, int Line, const std::string& Title,
                              const std::string& Number, char Separator) {
    // The header's separator implies the decimal mark, a comma with ';' and a point with ','. Feed
    // sets the mark it parses with by the same rule, and the two must agree.
    const std::string decimal = Separator == ';' ? "a vírgula" : "o ponto";
    return FileText(FileName) + " tem o número " + Quoted(Number) + " escrito em outro idioma que o do seu cabeçalho " +
           "(linha " + std::to_string(Line) + ", coluna " + Title + "): o cabeçalho separa os campos com " +
           Quoted(std::string(1, Separator)) + ", e então o separador decimal é " + decimal + ".";
}
std::string NotANumberText(const std::string& FileName, int Line, const std::string& Title, const std::string& Text) {
    return FileText(FileName) + " tem " + Quoted(Text) + " onde a coluna " + Title + " pede um número (linha " +
           std::to_string(Line) + ").";
}
std::string DuplicateText(const std::string& FileName, int32_t Code, int First, int Second) {
    return FileText(FileName) + " tem o código " + std::to_string(Code) + " duas vezes (linhas " +
           std::to_string(First) + " e " + std::to_string(Second) + ").";
}
std::string QuotesText(const std::string& FileName, int Line) {
    return FileText(FileName) + " tem aspas fora do lugar ou sem fechar (linha " + std::to_string(Line) + ").";
}
std::string TooLargeText(const std::string& FileName, std::uintmax_t Bytes) {
    // A shift by 20 bits gives whole megabytes, rounded down: 1572864 bytes read as 1 MB.
    const auto megabytes = [](std::uintmax_t Size) { return std::to_string(Size >> 20) + " MB"; };
    return FileText(FileName) + " é grande demais para uma comparação: tem " + megabytes(Bytes) + ", e o limite é " +
           megabytes(ExportFileLimit) + ".";
}
// Error is an errno value, but not always one the system set: ReadStockExport passes EISDIR and
// ENODEV from its own checks of the file's type.
std::string UnreadableText(const std::string& FileName, int Error) {
    std::string reason;
    switch (Error) {
    case ENOENT:
        reason = "o arquivo não existe";
        break;
    case EACCES:
    case EPERM:
        reason = "sem permissão para lê-lo";
        break;
    case EISDIR:
        reason = "é uma pasta, não um arquivo";
        break;
    case ENODEV:
        reason = "não é um arquivo comum";
        break;
    default:
        reason = std::strerror(Error);
    }
    return "Não posso ler o arquivo " + Quoted(FileName) + ": " + reason + ".";
}

// -123, 45 or 6,78 with Decimal as its mark: the only numbers an export writes.
bool IsExportNumber(std::string_view Text, char Decimal) {
    // Walks the text once with at as the cursor. For "-6,78" and a comma, at starts at 1, the
    // first digits run stops at the comma, and the second has to reach the end.
    size_t at = Text.starts_with('-') ? 1 : 0;
    const auto digits = [&Text, &at] {
        const size_t start = at;
        while (at < Text.size() && Text[at] >= '0' && Text[at] <= '9')
            ++at;
        return at > start;
    };
    if (!digits()) return false;
    if (at == Text.size()) return true;
    if (Text[at] != Decimal) return false;
    ++at;
    // A mark needs digits on both sides, so "6," and ",78" fail; "+5" and "1e3" failed before this
    // point.
    return digits() && at == Text.size();
}

// A number written with the other language's marks: "1.234,50" in a file whose header has a point for decimals.
bool IsOtherLanguageNumber(std::string_view Text) {
    const bool marks = Text.find_first_of(".,") != std::string_view::npos;
    const bool digits = Text.find_first_of("0123456789") != std::string_view::npos;
    return marks && digits && Text.find_first_not_of("-+0123456789., ") == std::string_view::npos;
}

std::optional<double> ToDouble(std::string_view Text, char Decimal) {
    // std::from_chars knows only a point and ignores the locale, so the mark is turned into one in
    // a copy: "6,78" becomes "6.78". A number beyond a double's range gives none.
    std::string plain(Text);
    std::replace(plain.begin(), plain.end(), Decimal, '.');
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Each line end of Bytes: an export has one per row and its header, so their count bounds its rows.
size_t LineEnds(std::string_view Bytes) {
    return static_cast<size_t>(std::count(Bytes.begin(), Bytes.end(), '\n'));
}

// A field's spaces are its own: a description that starts with one keeps it.
int NoSpace(unsigned char) {
    return 0;
}

} // namespace

// What each column of an export holds, by the field it shows.
enum class TRole { Code, Description, Unit, Cost, Price, Stock, Value };

TStockValues TStockExport::Values(size_t Row) const {
    // stocks_ holds stores_ numbers per row, one row after another: with 4 stores, row 2 starts at
    // index 8. An empty cell is a 0 there, so it adds no stock.
    const std::span<const int32_t> stocks(stocks_.data() + Row * stores_, stores_);
    return StockValuesOf(stocks, Price(Row).value_or(0), Cost(Row).value_or(0));
}

std::optional<size_t> TStockExport::RowOf(int32_t Code) const {
    // Row 0 is the least a pair can carry, so the search lands on the code's entry if it has one.
    // It needs byCode_ sorted, which holds once Finish has run IndexCodes.
    const auto found = std::lower_bound(byCode_.begin(), byCode_.end(), std::pair<int32_t, uint32_t>(Code, 0));
    if (found == byCode_.end() || found->first != Code) return std::nullopt;
    return found->second;
}

size_t TStockExport::MemoryUsed() const {
    // Counts capacities, not sizes, since the room reserved from the count of line ends is held
    // even where no row fills it.
    return codes_.capacity() * sizeof(int32_t) + text_.capacity() + starts_.capacity() * sizeof(uint32_t) +
           (costs_.capacity() + prices_.capacity()) * sizeof(double) + stocks_.capacity() * sizeof(int32_t) +
           empty_.capacity() * sizeof(uint32_t) + lines_.capacity() * sizeof(int) +
           byCode_.capacity() * sizeof(std::pair<int32_t, uint32_t>);
}

// What has to survive from one Feed to the next, as a piece can end anywhere, even inside a field.
// titles, roles and storeOf run side by side, one entry per column of the export.
struct TStockExportParser::TState {
    csv_parser parser{};
    std::string fileName;
    std::vector<std::string> titles;
    std::vector<TRole> roles;
    std::vector<size_t> storeOf; // per column: its store, for a stock column
    std::string head;            // the first bytes, until they tell the separator
    bool started = false;
    char separator = 0;
    char decimal = 0;
    bool headerRead = false;
    std::vector<std::string> fields;
    size_t fieldCount = 0;
    int line = 1;                     // where the record being read starts
    int breaksInRecord = 0;           // line breaks inside its quoted fields
    char last = 0;                    // the last byte fed
    std::optional<std::string> fault; // the first fault, raised once the library returns
    TStockExport rows;
};

TStockExportParser::TStockExportParser(std::string FileName, const TStockBranches& Branches, size_t ExpectedRows)
    : state_(std::make_unique<TState>()) {
    TState& s = *state_;
    s.fileName = std::move(FileName);
    s.rows.fileName_ = s.fileName;
    // The central store first, then the branches in their order. The position in this list is the
    // store's index in stocks_ and its bit in empty_.
    std::vector<std::string> stockFields{"qt1"};
    for (const auto& branch : Branches.Columns())
        stockFields.push_back(branch.FieldName);
    s.rows.stores_ = stockFields.size();
    for (const auto& column : StockTableColumns(Branches)) {
        s.titles.push_back(column.Title);
        const auto stock = std::find(stockFields.begin(), stockFields.end(), column.FieldName);
        // For a column without a stock this is one past the last store; Row reads it for stock
        // columns alone.
        s.storeOf.push_back(static_cast<size_t>(stock - stockFields.begin()));
        if (stock != stockFields.end())
            s.roles.push_back(TRole::Stock);
        else if (column.FieldName == "codprod")
            s.roles.push_back(TRole::Code);
        else if (column.FieldName == "descricao")
            s.roles.push_back(TRole::Description);
        else if (column.FieldName == "und")
            s.roles.push_back(TRole::Unit);
        else if (column.FieldName == "custo")
            s.roles.push_back(TRole::Cost);
        else if (column.FieldName == "preco")
            s.roles.push_back(TRole::Price);
        else
            s.roles.push_back(TRole::Value);
    }
    // One slot more than the titles, so that Header can quote the first surplus field: with twelve
    // titles, a thirteenth field is kept at index 12.
    s.fields.resize(s.titles.size() + 1);
    TStockExport& rows = s.rows;
    rows.codes_.reserve(ExpectedRows);
    // Each row adds two offsets, the ends of its description and of its unit, after the leading 0
    // pushed below.
    rows.starts_.reserve(2 * ExpectedRows + 1);
    rows.starts_.push_back(0);
    rows.costs_.reserve(ExpectedRows);
    rows.prices_.reserve(ExpectedRows);
    rows.stocks_.reserve(ExpectedRows * rows.stores_);
    rows.empty_.reserve(ExpectedRows);
    rows.lines_.reserve(ExpectedRows);
    // CSV_STRICT makes a misplaced quote an error, and CSV_STRICT_FINI makes csv_fini fail on a
    // quoted field left open. Without them libcsv would let both pass and the fields would come
    // out shifted or merged.
    if (csv_init(&s.parser, CSV_STRICT | CSV_STRICT_FINI) != 0) throw EExportFileError(NotAnExportText(s.fileName));
    csv_set_space_func(&s.parser, NoSpace);
}

TStockExportParser::~TStockExportParser() {
    csv_free(&state_->parser);
}

void TStockExportParser::Raise(const std::string& What) const {
    throw EExportFileError(What);
}

void TStockExportParser::Feed(std::string_view Bytes) {
    TState& s = *state_;
    // After a fault the remaining bytes are ignored, so the first fault is the one told.
    if (Bytes.empty() || s.fault) return;
    s.last = Bytes.back();
    if (!s.started) {
        // The header's first title and the byte after it tell the separator, and so the file's decimal mark.
        s.head += Bytes;
        const std::string codeTitle = s.titles.front();
        std::string_view head(s.head);
        // A piece may end inside the byte-order mark, or inside the title after it.
        if (head.size() < ByteOrderMark.size() && ByteOrderMark.starts_with(head)) return;
        if (head.starts_with(ByteOrderMark)) head.remove_prefix(ByteOrderMark.size());
        // One byte more than the title is needed, as that byte is the separator. The wait also
        // keeps the index codeTitle.size() below within head.
        if (head.size() <= codeTitle.size() && std::string_view(codeTitle).starts_with(head)) return;
        if (!head.starts_with(codeTitle) || (head[codeTitle.size()] != ';' && head[codeTitle.size()] != ','))
            Raise(NotAnExportText(s.fileName));
        s.separator = head[codeTitle.size()];
        s.decimal = s.separator == ';' ? ',' : '.';
        csv_set_delim(&s.parser, static_cast<unsigned char>(s.separator));
        s.started = true;
        // Copied before s.head is cleared, because head is a view into it. The inner call finds
        // started set and goes straight to the parser, with the byte-order mark already dropped.
        const std::string held = std::string(head);
        s.head.clear();
        return Feed(held);
    }
    // libcsv takes plain C function pointers. A lambda without captures converts to one, and the
    // parser itself travels as the last argument of csv_parse.
    const auto field = [](void* Text, size_t Size, void* Data) {
        static_cast<TStockExportParser*>(Data)->Field({static_cast<const char*>(Text), Size});
    };
    const auto recordEnd = [](int, void* Data) { static_cast<TStockExportParser*>(Data)->RecordEnd(); };
    // Fewer bytes taken than given means that the library stopped at an error. A fault already
    // stored came from an earlier record, so it goes first.
    if (csv_parse(&s.parser, Bytes.data(), Bytes.size(), field, recordEnd, this) != Bytes.size() && !s.fault)
        RaiseParseFault();
    if (s.fault) Raise(*s.fault);
}

void TStockExportParser::RaiseParseFault() const {
    Raise(QuotesText(state_->fileName, state_->line + state_->breaksInRecord));
}

void TStockExportParser::Field(std::string_view Text) {
    TState& s = *state_;
    if (s.fault) return;
    // Breaks inside quotes belong to the record. Left uncounted, the lines told for all later
    // records would be too low.
    s.breaksInRecord += static_cast<int>(LineEnds(Text));
    // The text is copied because it lies in the library's buffer, which the next field overwrites.
    // Fields past the spare slot are counted but not kept: the messages need their number alone.
    if (s.fieldCount < s.fields.size()) s.fields[s.fieldCount].assign(Text);
    ++s.fieldCount;
}

void TStockExportParser::RecordEnd() {
    TState& s = *state_;
    if (s.fault) return;
    try {
        if (!s.headerRead)
            Header();
        else
            Row();
    } catch (const EExportFileError& error) {
        // Raised once the library has returned: an exception must not cross its C frames.
        s.fault = error.Message();
    }
    s.line += 1 + s.breaksInRecord;
    s.breaksInRecord = 0;
    s.fieldCount = 0;
    // After the header codes_ is still empty and 0 % 4096 is 0, so breathe_ runs there too, then
    // at 4096 rows, 8192 and so on.
    if (s.headerRead && s.rows.codes_.size() % BreatheRows == 0 && breathe_) breathe_();
}

void TStockExportParser::Header() {
    TState& s = *state_;
    s.headerRead = true;
    const size_t wanted = s.titles.size();
    // Runs over the longer of the two lists, so that a missing column and a surplus one are both
    // named. The first mismatch ends it.
    for (size_t column = 0; column < std::max(wanted, s.fieldCount); ++column) {
        const std::string number = "a coluna " + std::to_string(column + 1);
        // Comes before found is read, since a slot from fieldCount on holds no field of this
        // header.
        if (column >= s.fieldCount) Raise(OtherColumnsText(s.fileName, "falta " + number + ", " + s.titles[column]));
        const std::string& found = column < s.fields.size() ? s.fields[column] : s.fields.back();
        if (column >= wanted) Raise(OtherColumnsText(s.fileName, number + ", " + Quoted(found) + ", está a mais"));
        if (found != s.titles[column])
            Raise(OtherColumnsText(s.fileName, number + " é " + Quoted(found) + ", e as lojas de agora têm " +
                                                   Quoted(s.titles[column])));
    }
}

void TStockExportParser::Row() {
    TState& s = *state_;
    const size_t wanted = s.titles.size();
    // Checked before the fields are read: in a short row the slots from fieldCount on still hold
    // the previous record's text, which would pass for this row's.
    if (s.fieldCount < wanted) Raise(ShortLineText(s.fileName, s.line, s.fieldCount, wanted));
    if (s.fieldCount > wanted) Raise(LongLineText(s.fileName, s.line, s.fieldCount, wanted));
    TStockExport& rows = s.rows;
    // None for an empty cell, the value for a number as the export writes it, and an exception for
    // other text. RecordEnd catches that exception and keeps it as the fault.
    const auto number = [&s](size_t Column) -> std::optional<double> {
        const std::string& text = s.fields[Column];
        if (text.empty()) return std::nullopt;
        if (IsExportNumber(text, s.decimal))
            if (const auto value = ToDouble(text, s.decimal)) return value;
        if (IsOtherLanguageNumber(text))
            throw EExportFileError(OtherLanguageText(s.fileName, s.line, s.titles[Column], text, s.separator));
        throw EExportFileError(NotANumberText(s.fileName, s.line, s.titles[Column], text));
    };
    const size_t first = rows.stocks_.size();
    // The row's stocks get their room, all 0, before the fields are read. A fault further down
    // leaves stocks_ a row ahead of the other columns; that stays unseen, as Finish then raises
    // instead of returning the rows.
    rows.stocks_.resize(first + rows.stores_, 0);
    // One bit per store, so the mask has room for 32 stores.
    uint32_t empty = 0;
    std::string_view description, unit;
    double cost = std::numeric_limits<double>::quiet_NaN(), price = cost;
    int32_t code = 0;
    for (size_t column = 0; column < wanted; ++column) {
        switch (s.roles[column]) {
        case TRole::Code: {
            const auto value = number(column);
            // Refuses an empty code, a fraction such as 12.5 and a value like 3000000000. The
            // range has to be tested before the cast, because converting a double that does not
            // fit in an int32_t is undefined.
            if (!value || *value != std::floor(*value) || *value < std::numeric_limits<int32_t>::min() ||
                *value > std::numeric_limits<int32_t>::max())
                Raise(NotANumberText(s.fileName, s.line, s.titles[column], s.fields[column]));
            code = static_cast<int32_t>(*value);
            break;
        }
        case TRole::Description:
            description = s.fields[column];
            break;
        case TRole::Unit:
            unit = s.fields[column];
            break;
        case TRole::Cost:
            cost = number(column).value_or(cost);
            break;
        case TRole::Price:
            price = number(column).value_or(price);
            break;
        case TRole::Stock:
            // An empty cell keeps its 0 and sets its store's bit: store 2 sets 4. Without the bit
            // an empty cell could not be told from a stock of 0, a difference the comparison
            // counts as a change.
            if (const auto value = number(column))
                rows.stocks_[first + s.storeOf[column]] = TFloatField::IntegerOf(*value);
            else
                empty |= uint32_t(1) << s.storeOf[column];
            break;
        case TRole::Value:
            // Checked to be a number and then dropped: Values works the total stock and the two
            // amounts out again from the stocks, the price and the cost.
            number(column);
            break;
        }
    }
    rows.codes_.push_back(code);
    // Descriptions and units lie end to end in one string, told apart by their ends: a first row
    // of "ABC" and "UN" leaves starts_ as 0, 3, 5. The offsets are 32 bits wide, so the whole text
    // has to stay under 4 GiB.
    rows.text_ += description;
    rows.starts_.push_back(static_cast<uint32_t>(rows.text_.size()));
    rows.text_ += unit;
    rows.starts_.push_back(static_cast<uint32_t>(rows.text_.size()));
    rows.costs_.push_back(cost);
    rows.prices_.push_back(price);
    rows.empty_.push_back(empty);
    // Kept for the duplicate message alone, which is made in Finish, long after s.line has moved
    // on.
    rows.lines_.push_back(s.line);
}

TStockExport TStockExportParser::Finish() {
    TState& s = *state_;
    if (!s.started) Raise(NotAnExportText(s.fileName));
    // Every line of an export ends with its line break: a last line without one was cut.
    if (s.last != '\n') Raise(CutText(s.fileName, s.line + s.breaksInRecord));
    const auto field = [](void* Text, size_t Size, void* Data) {
        static_cast<TStockExportParser*>(Data)->Field({static_cast<const char*>(Text), Size});
    };
    const auto recordEnd = [](int, void* Data) { static_cast<TStockExportParser*>(Data)->RecordEnd(); };
    // An open quote swallows line breaks, so a file can end in one and still be inside a field. It
    // passes the test above and is refused here.
    if (csv_fini(&s.parser, field, recordEnd, this) != 0 && !s.fault) RaiseParseFault();
    if (s.fault) Raise(*s.fault);
    if (!s.headerRead) Raise(NotAnExportText(s.fileName));
    TStockExport& rows = s.rows;
    IndexCodes();
    // Once sorted, equal codes are neighbours in the rows' order, so the first line named is the
    // earlier one. Codes must be unique because RowOf gives a single row for each.
    const auto twice = std::adjacent_find(rows.byCode_.begin(), rows.byCode_.end(),
                                          [](const auto& A, const auto& B) { return A.first == B.first; });
    if (twice != rows.byCode_.end())
        Raise(DuplicateText(s.fileName, twice->first, rows.lines_[twice->second], rows.lines_[(twice + 1)->second]));
    // Moved out, which leaves the parser without its rows.
    return std::move(rows);
}

// The codes in order, each with its row, sorted a byte at a time from the lowest (ties keep the rows' order): a
// million codes sorted at once would hold a window longer than it may go without handling its events.
void TStockExportParser::IndexCodes() {
    TStockExport& rows = state_->rows;
    using TCoded = std::pair<int32_t, uint32_t>;
    std::vector<TCoded> sorted(rows.codes_.size());
    std::vector<TCoded> scratch(rows.codes_.size());
    for (size_t row = 0; row < rows.codes_.size(); ++row)
        sorted[row] = {rows.codes_[row], static_cast<uint32_t>(row)};
    // The sign bit turned round, so that the negative codes come first.
    const auto key = [](int32_t Code) { return static_cast<uint32_t>(Code) ^ 0x80000000u; };
    // One pass per byte. Code 300 has the key 0x8000012C and goes by 0x2C, 0x01, 0x00 and 0x80;
    // code -1 has 0x7FFFFFFF, whose top byte 0x7F puts it before 300 in the last pass.
    for (int shift = 0; shift < 32; shift += 8) {
        // Byte b is counted at b + 1, hence 257 places. After the partial sum starts[b] is the
        // number of entries with a lower byte, which is b's first slot: with three entries of byte
        // 0, byte 1 starts at 3.
        std::array<size_t, 257> starts{};
        for (const TCoded& coded : sorted)
            ++starts[((key(coded.first) >> shift) & 0xFF) + 1];
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        // Entries are placed in the order they come, each taking the next slot of its byte.
        // Otherwise a pass would undo the order the lower bytes gave.
        for (const TCoded& coded : sorted)
            scratch[starts[(key(coded.first) >> shift) & 0xFF]++] = coded;
        sorted.swap(scratch);
        if (breathe_) breathe_();
    }
    rows.byCode_ = std::move(sorted);
}

TStockExport ReadStockExportText(std::string_view Bytes, const std::string& FileName, const TStockBranches& Branches) {
    // The count takes in the header's line and breaks inside quotes, so it is never too small for
    // a text whose lines all end in a break.
    TStockExportParser parser(FileName, Branches, LineEnds(Bytes));
    parser.Feed(Bytes);
    return parser.Finish();
}

TStockExport ReadStockExport(const std::filesystem::path& Path, const TStockBranches& Branches,
                             const std::function<void()>& Breathe) {
    const std::string name = Path.string();
    const TFileDescriptor file(open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) throw EExportFileError(UnreadableText(name, errno));
    struct stat status {};
    // Asked of the open descriptor, not of the path, so that type and size are those of the file
    // read below even if the path is replaced meanwhile.
    if (fstat(file.Get(), &status) != 0) throw EExportFileError(UnreadableText(name, errno));
    // open lets a directory through for reading. It is caught before the test for a regular file,
    // which it would fail too, so that the message can say it is a folder.
    if (S_ISDIR(status.st_mode)) throw EExportFileError(UnreadableText(name, EISDIR));
    // A device or a pipe may never end: only a file of the disk is read.
    if (!S_ISREG(status.st_mode)) throw EExportFileError(UnreadableText(name, ENODEV));
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size > ExportFileLimit) throw EExportFileError(TooLargeText(name, size));
    std::string buffer(ReadBytes, '\0');
    const auto read = [&]() -> size_t {
        for (;;) {
            // The leading :: reaches the system's call, as the lambda has the same name. It gives
            // 0 at the end of the file, which ends both loops, and a call interrupted by a signal
            // is made again.
            const ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
            if (got >= 0) return static_cast<size_t>(got);
            if (errno != EINTR) throw EExportFileError(UnreadableText(name, errno));
        }
    };
    // A first pass counts the rows, so that each column takes its room once instead of doubling on the way.
    size_t lines = 0;
    // Measured apart from status.st_size, and from 0 again in the second pass, since the file can
    // change at any moment between the two.
    std::uintmax_t bytes = 0;
    while (const size_t got = read()) {
        lines += LineEnds(std::string_view(buffer).substr(0, got));
        // A file that grows while it is read is measured as it is read.
        bytes += got;
        if (bytes > ExportFileLimit) throw EExportFileError(TooLargeText(name, bytes));
        if (Breathe) Breathe();
    }
    if (lseek(file.Get(), 0, SEEK_SET) != 0) throw EExportFileError(UnreadableText(name, errno));
    // lines sets the room reserved and nothing else: if the file has grown since the first pass,
    // the columns grow with it.
    TStockExportParser parser(name, Branches, lines);
    // In this pass the parser breathes by rows and in IndexCodes; the first pass, which has no
    // parser, breathes once per piece.
    parser.SetBreathe(Breathe);
    bytes = 0;
    while (const size_t got = read()) {
        bytes += got;
        if (bytes > ExportFileLimit) throw EExportFileError(TooLargeText(name, bytes));
        // buffer keeps its full size, so after a short read its tail still holds older bytes: got
        // marks the part to feed.
        parser.Feed(std::string_view(buffer).substr(0, got));
    }
    return parser.Finish();
}
