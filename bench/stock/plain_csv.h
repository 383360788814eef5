#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Reads the CSV file Path with libcsv and Separator between fields, as a plain C program would: each field counted,
// and those that hold a number converted with strtod (a decimal comma taken for a point). Returns the number of
// rows, or -1 when the file cannot be read.
long PlainCsvRead(const char* Path, char Separator);

#ifdef __cplusplus
}
#endif
