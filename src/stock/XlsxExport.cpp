#include "stock/XlsxExport.h"

#include "platform/uni/ThreadNames.h"
#include "stock/PagePlan.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <future>
#include <map>
#include <memory>
#include <thread>

namespace {

// A row takes the library some 20 µs: the caller hears every few milliseconds.
constexpr int SheetProgressRows = 256;
// How often the caller hears while the workbook is packed: well within the 50 ms a window may go unhandled.
constexpr auto PackingLook = std::chrono::milliseconds(20);

using TWorkbook = std::unique_ptr<lxw_workbook, decltype(&lxw_workbook_free)>;

bool IsText(const TField& Field) {
    return Field.DataType() == TFieldType::ftString || Field.DataType() == TFieldType::ftMemo;
}

// A mark tells its branch and time on one line and the reason on the next; a cell shows them on one.
std::string OneLine(std::string Text) {
    std::replace(Text.begin(), Text.end(), '\n', ' ');
    return Text;
}

// The library writes its numbers with the C library's printf, which follows the locale of the thread that calls it.
// The toolkit's application object sets the user's locale for the whole process, and under a decimal comma the
// workbook's XML would hold "1,25", which no reader opens. Each thread that writes takes the C locale's numbers
// while it writes, and the rest of its locale as it was.
class TCNumbers {
public:
    TCNumbers()
        : numbers_(newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(static_cast<locale_t>(nullptr))))),
          previous_(uselocale(numbers_)) {}
    TCNumbers(const TCNumbers&) = delete;
    TCNumbers& operator=(const TCNumbers&) = delete;
    ~TCNumbers() {
        uselocale(previous_);
        freelocale(numbers_);
    }

private:
    locale_t numbers_;
    locale_t previous_;
};

struct TPacked {
    lxw_error Result = LXW_NO_ERROR;
    int SystemError = 0;
};

class TXlsxWriter {
public:
    TXlsxWriter(TSideFile& File, const TTableCells& Cells, const TXlsxSheet& Sheet)
        : file_(File), cells_(Cells), sheet_(Sheet), lastColumn_(static_cast<lxw_col_t>(Cells.Titles().size() - 1)) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        workbook_.reset(workbook_new_opt(File.Path().c_str(), &options));
        if (!workbook_) File.Fail(errno);
        SetProperties();
        AddFormats();
        AddSheet();
    }

    void WriteRow(int RecNo) {
        RoomFor(1);
        const TDataSet::TDisplayScope scope(cells_.DataSet(), RecNo);
        const auto& fields = cells_.Fields();
        for (lxw_col_t column = 0; column <= lastColumn_; ++column)
            if (fields[column]) WriteCell(column, *fields[column]);
        ++row_;
    }

    // Past a blank row, each total under its column with its caption at the left, then each mark.
    void WriteTrailer() {
        const std::vector<std::string> marks = sheet_.Look.Marks();
        const int rows = 1 + static_cast<int>(sheet_.Look.Totals.size() + marks.size());
        RoomFor(rows);
        EndRows();
        ++row_;
        for (const auto& total : sheet_.Look.Totals) {
            worksheet_write_string(worksheet_, row_, 0, total.Caption.c_str(), bold_);
            if (const auto column = ColumnOf(total.FieldName))
                worksheet_write_number(worksheet_, row_, *column, total.Value, formats_[*column]);
            ++row_;
        }
        for (const auto& mark : marks)
            worksheet_write_string(worksheet_, row_++, 0, OneLine(mark).c_str(), nullptr);
    }

    // A line per store and the total under the summary's titles, the counts and values as numbers in the grid's
    // formats, and a chart of the stores' values beside them. The sheet is written row after row, as constant memory
    // mode writes every sheet.
    void WriteSummary() {
        if (!sheet_.Summary) return;
        const TSheetSummary& summary = *sheet_.Summary;
        worksheet_ = workbook_add_worksheet(workbook_.get(), XlsxSummarySheetName);
        if (!worksheet_) file_.Fail(errno);
        lxw_format* count = workbook_add_format(workbook_.get());
        format_set_num_format(count, "#,##0");
        lxw_format* money = workbook_add_format(workbook_.get());
        format_set_num_format(money, SpreadsheetFormat(MoneyFormat).c_str());
        worksheet_set_column(worksheet_, 0, 0, 12, nullptr);
        worksheet_set_column(worksheet_, 1, static_cast<lxw_col_t>(StoreSummaryColumns.size() - 1), 18, nullptr);
        row_ = 0;
        if (!summary.Filter.empty()) worksheet_write_string(worksheet_, row_++, 0, summary.Filter.c_str(), nullptr);
        const lxw_row_t titles = row_;
        for (size_t column = 0; column < StoreSummaryColumns.size(); ++column)
            worksheet_write_string(worksheet_, row_, static_cast<lxw_col_t>(column), StoreSummaryColumns[column],
                                   bold_);
        ++row_;
        const auto& stores = summary.Summary.Stores();
        for (size_t store = 0; store < stores.size(); ++store)
            WriteSummaryLine(summary.Titles[store], stores[store], count, money, nullptr);
        WriteSummaryLine(StoreSummaryTotalTitle, summary.Summary.Total(), count, money, bold_);
        AddSummaryChart(titles, static_cast<lxw_row_t>(titles + stores.size()));
    }

    // Hands the workbook over to be packed and freed, whatever the outcome.
    lxw_workbook* Release() { return workbook_.release(); }

private:
    void SetProperties() {
        std::string title = XlsxDocumentTitle;
        lxw_doc_properties properties{};
        properties.title = title.data();
        properties.created = sheet_.RefreshEnded;
        workbook_set_properties(workbook_.get(), &properties);
    }

    void AddFormats() {
        bold_ = workbook_add_format(workbook_.get());
        format_set_bold(bold_);
        const auto& fields = cells_.Fields();
        for (size_t column = 0; column < fields.size(); ++column)
            formats_.push_back(ColumnFormat(fields[column], column));
    }

    // None for a column in the spreadsheet's own look: a cell without a format costs the library less to write. Columns
    // of the same look share one format: the library looks up a format that equals another one on every cell it
    // writes with it, which made the export half as slow again.
    lxw_format* ColumnFormat(const TField* Field, size_t Column) {
        std::string number;
        if (Field && !IsText(*Field)) number = SpreadsheetFormat(Field->DisplayFormat());
        std::optional<uint32_t> fill;
        if (Column < sheet_.Look.Columns.size()) fill = sheet_.Look.Columns[Column].Color;
        if (number.empty() && !fill) return nullptr;
        lxw_format*& format = looks_[{number, fill}];
        if (format) return format;
        format = workbook_add_format(workbook_.get());
        if (!number.empty()) format_set_num_format(format, number.c_str());
        if (fill) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, LightTint(*fill));
        }
        return format;
    }

    void AddSheet() {
        const std::string name = XlsxSheetNameOf(++sheets_);
        worksheet_ = workbook_add_worksheet(workbook_.get(), name.c_str());
        if (!worksheet_) file_.Fail(errno);
        for (lxw_col_t column = 0; column < sheet_.Look.Columns.size() && column <= lastColumn_; ++column)
            worksheet_set_column_pixels(worksheet_, column, column,
                                        static_cast<uint32_t>(sheet_.Look.Columns[column].Pixels), nullptr);
        worksheet_freeze_panes(worksheet_, 1, 0);
        for (lxw_col_t column = 0; column <= lastColumn_; ++column)
            worksheet_write_string(worksheet_, 0, column, cells_.Titles()[column].c_str(), bold_);
        row_ = 1;
    }

    void WriteSummaryLine(const std::string& Title, const TStoreSummaryRow& Line, lxw_format* Count, lxw_format* Money,
                          lxw_format* Bold) {
        worksheet_write_string(worksheet_, row_, 0, Title.c_str(), Bold);
        const double counts[] = {static_cast<double>(Line.Positive), static_cast<double>(Line.Units),
                                 static_cast<double>(Line.Negative)};
        for (lxw_col_t column = 1; column <= 3; ++column)
            worksheet_write_number(worksheet_, row_, column, counts[column - 1], Count);
        if (Line.Unread)
            worksheet_write_string(worksheet_, row_, 4, UnreadStoreText, nullptr);
        else if (Line.Missing)
            worksheet_write_number(worksheet_, row_, 4, *Line.Missing, Count);
        worksheet_write_number(worksheet_, row_, 5, static_cast<double>(Line.Cost.Value()), Money);
        worksheet_write_number(worksheet_, row_, 6, static_cast<double>(Line.Sale.Value()), Money);
        ++row_;
    }

    // The stores' values at cost and at sale as columns, over the sheet's cells (the total's line left out).
    void AddSummaryChart(lxw_row_t Titles, lxw_row_t LastStore) {
        lxw_chart* chart = workbook_add_chart(workbook_.get(), LXW_CHART_COLUMN);
        if (!chart) file_.Fail(errno);
        for (lxw_col_t column = 5; column <= 6; ++column) {
            lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
            chart_series_set_categories(series, XlsxSummarySheetName, Titles + 1, 0, LastStore, 0);
            chart_series_set_values(series, XlsxSummarySheetName, Titles + 1, column, LastStore, column);
            chart_series_set_name_range(series, XlsxSummarySheetName, Titles, column);
            chart_series_set_labels(series);
            chart_series_set_labels_num_format(series, SpreadsheetFormat(MoneyFormat).c_str());
        }
        chart_title_set_name(chart, StoreSummaryTitle);
        chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
        worksheet_insert_chart(worksheet_, row_ + 1, 0, chart);
    }

    // The filter spans the titles and the rows of the sheet, not what comes below them.
    void EndRows() { worksheet_autofilter(worksheet_, 0, 0, row_ - 1, lastColumn_); }

    void RoomFor(int Rows) {
        if (static_cast<int64_t>(row_) + Rows <= sheet_.SheetRows) return;
        EndRows();
        AddSheet();
    }

    void WriteCell(lxw_col_t Column, const TField& Field) {
        if (Field.IsNull()) return;
        if (!IsText(Field)) {
            worksheet_write_number(worksheet_, row_, Column, Field.AsFloat(), formats_[Column]);
            return;
        }
        const std::string text = Field.DisplayText(FormatSettings());
        if (!text.empty()) worksheet_write_string(worksheet_, row_, Column, text.c_str(), formats_[Column]);
    }

    std::optional<lxw_col_t> ColumnOf(const std::string& FieldName) const {
        const auto& fields = cells_.Fields();
        for (lxw_col_t column = 0; column <= lastColumn_; ++column)
            if (fields[column] && fields[column]->FieldName() == FieldName) return column;
        return std::nullopt;
    }

    TSideFile& file_;
    const TTableCells& cells_;
    const TXlsxSheet& sheet_;
    const lxw_col_t lastColumn_;
    TWorkbook workbook_{nullptr, &lxw_workbook_free};
    lxw_format* bold_ = nullptr;
    std::vector<lxw_format*> formats_;
    std::map<std::pair<std::string, std::optional<uint32_t>>, lxw_format*> looks_;
    lxw_worksheet* worksheet_ = nullptr;
    int sheets_ = 0;
    lxw_row_t row_ = 0;
};

// Packing a million rows takes seconds and tells nothing meanwhile: it runs on a thread of its own while the
// caller keeps hearing of the rows, so that a window stays live and its cancel still counts.
bool Pack(lxw_workbook* Workbook, int Rows, const TExportProgress& Progress, TPacked& Packed) {
    std::promise<TPacked> promise;
    std::future<TPacked> result = promise.get_future();
    bool stopped = false;
    {
        const std::jthread packer([Workbook, &promise] {
            NameThisThread(PackThreadName);
            const TCNumbers numbers;
            errno = 0;
            const lxw_error error = workbook_close(Workbook);
            promise.set_value({error, errno});
        });
        // Told on after a stop too: the caller keeps handling its events until the packing ends.
        while (result.wait_for(PackingLook) != std::future_status::ready)
            stopped = !Progress(Rows) || stopped;
    }
    Packed = result.get();
    return !stopped;
}

} // namespace

std::string SpreadsheetFormat(const std::string& DisplayFormat) {
    const size_t digits = DisplayFormat.find_first_not_of('#');
    if (digits == 0 || digits == std::string::npos || DisplayFormat[digits] != ',') return DisplayFormat;
    return DisplayFormat.substr(digits - 1);
}

std::string XlsxSheetNameOf(int Index) {
    if (Index == 1) return XlsxSheetName;
    return std::string(XlsxSheetName) + " (" + std::to_string(Index) + ")";
}

bool ExportXlsx(const std::filesystem::path& Path, const TTableCells& Cells, const TXlsxSheet& Sheet,
                const TExportProgress& Progress) {
    const TCNumbers numbers;
    TSideFile file(Path);
    // The library opens the file by its name when it packs the workbook.
    file.Close();
    TXlsxWriter writer(file, Cells, Sheet);
    const int rows = Cells.RowCount();
    for (int recNo = 1; recNo <= rows; ++recNo) {
        writer.WriteRow(recNo);
        if (recNo % SheetProgressRows == 0 && !Progress(recNo)) return false;
    }
    writer.WriteTrailer();
    writer.WriteSummary();
    TPacked packed;
    if (!Pack(writer.Release(), rows, Progress, packed)) return false;
    if (packed.Result != LXW_NO_ERROR) {
        if (packed.SystemError != 0) file.Fail(packed.SystemError);
        file.Fail(lxw_strerror(packed.Result));
    }
    file.Commit();
    // The file is complete: a stop asked for now comes too late to matter.
    Progress(rows);
    return true;
}
