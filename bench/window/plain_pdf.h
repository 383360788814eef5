#pragma once

// Writes Rows rows of the stock grid's twelve cells to Path as A4 landscape PDF pages with the toolkit's PDF writer
// alone, drawn the plainest way: on each page a header, the titles and as many rows as fit, the three coloured
// columns tinted; each cell formatted and drawn in its rectangle. The yardstick the PDF export is measured against.
// Returns the number of pages.
int PlainPdfWrite(const char* Path, int Rows);
