#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Writes Rows rows of the stock grid's twelve cells to Path with libxlsxwriter alone, with the options, formats and
   layout ExportXlsx uses: the yardstick the export is measured against. Returns 0 when the file was written. */
int PlainXlsxWrite(const char* Path, int Rows);

#ifdef __cplusplus
}
#endif
