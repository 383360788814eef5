/* The same cells as the benchmark's table, written the plainest way the library allows. */
#include "plain_xlsx.h"

#include <stdio.h>
#include <xlsxwriter.h>

/* Same words in the same order as TGroceryRows::Description: a word added, moved or respelt in one
   list alone would give the two workbooks different texts, and their times and sizes would no
   longer compare. */
static const char* const Words[] = {"AÇÚCAR", "CRISTAL", "FEIJÃO",  "CARIOCA",  "ARROZ", "PARBOILIZADO", "ÓLEO",
                                    "SOJA",   "CAFÉ",    "TORRADO", "MOÍDO",    "LEITE", "INTEGRAL",     "MACARRÃO",
                                    "SÃO",    "JOÃO",    "FARINHA", "MANDIOCA", "SABÃO", "EM PÓ"};
enum { WordCount = sizeof(Words) / sizeof(Words[0]) };

/* One title for each of the columns 0 to 11; the loop that writes them counts to a literal 12, so
   the two must change together. */
static const char* const Titles[] = {"CÓDIGO",          "DESCRIÇÃO",      "UND",   "CUSTO",    "PREÇO",
                                     "ESTOQUE",         "CENTRAL",        "CRATO", "JUAZEIRO", "SÃO PEDRO",
                                     "TOT.PREÇO VENDA", "TOT.PREÇO CUSTO"};

int PlainXlsxWrite(const char* Path, int Rows) {
    /* With constant_memory the library keeps only the current row and flushes it once a later row
       is begun. Rows must therefore be written from the top down, titles first; a cell added to an
       earlier row would be lost. */
    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL, .use_zip64 = LXW_FALSE};
    lxw_workbook* workbook = workbook_new_opt(Path, &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Estoque");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(workbook);
    format_set_num_format(money, "#,##0.00");
    lxw_format* count = workbook_add_format(workbook);
    format_set_num_format(count, "00");
    lxw_format* filled = workbook_add_format(workbook);
    format_set_pattern(filled, LXW_PATTERN_SOLID);
    format_set_bg_color(filled, 0xFFFF80);
    worksheet_freeze_panes(sheet, 1, 0);
    for (lxw_col_t column = 0; column < 12; ++column) {
        worksheet_set_column_pixels(sheet, column, column, column == 1 ? 259 : 64, NULL);
        worksheet_write_string(sheet, 0, column, Titles[column], bold);
    }
    char description[128];
    for (int code = 1; code <= Rows; ++code) {
        /* Row 0 holds the titles, so code 1 goes to row 1 and the last code to row Rows, which is
           also where the autofilter ends. */
        const lxw_row_t row = (lxw_row_t)code;
        /* Code 50 takes words 50 % 20 = 10, 7 and 1: "MOÍDO SOJA CRISTAL 50". */
        snprintf(description, sizeof description, "%s %s %s %d", Words[code % WordCount], Words[(code / 7) % WordCount],
                 Words[(code / 49) % WordCount], code);
        /* For code 50 these are 16, 0, 2 and 6, so qt is 24; the two totals become 24 * 50 * 0.59
           = 708 and 24 * 50 * 0.37 = 444. They are stored as plain numbers, not as formulas. */
        const double qt1 = code % 17, qt2 = code % 5, qt3 = code % 3, qt4 = code % 11;
        const double qt = qt1 + qt2 + qt3 + qt4;
        worksheet_write_number(sheet, row, 0, code, NULL);
        worksheet_write_string(sheet, row, 1, description, NULL);
        worksheet_write_string(sheet, row, 2, "UN", NULL);
        worksheet_write_number(sheet, row, 3, code * 0.37, money);
        worksheet_write_number(sheet, row, 4, code * 0.59, money);
        worksheet_write_number(sheet, row, 5, qt, filled);
        worksheet_write_number(sheet, row, 6, qt1, count);
        worksheet_write_number(sheet, row, 7, qt2, count);
        worksheet_write_number(sheet, row, 8, qt3, count);
        worksheet_write_number(sheet, row, 9, qt4, count);
        worksheet_write_number(sheet, row, 10, qt * code * 0.59, money);
        worksheet_write_number(sheet, row, 11, qt * code * 0.37, money);
    }
    worksheet_autofilter(sheet, 0, 0, (lxw_row_t)Rows, 11);
    /* Closing is what assembles the file and frees the workbook with its sheet and formats, so
       none of them may be used afterwards. */
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
