#pragma once

// Each document's name: the title of its boxes, the text of its action with "…" (the action opens a box), and what
// the command line's help calls it.
inline constexpr const char* ExportCsvTitle = "Exportar CSV";
inline constexpr const char* ExportXlsxTitle = "Exportar planilha";
inline constexpr const char* ExportPdfTitle = "Exportar PDF";
inline constexpr const char* PrintTitle = "Imprimir";
