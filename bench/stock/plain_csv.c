/*
 * Feeds a CSV file to libcsv in blocks; the callbacks count fields and rows and sum numeric fields
 * in one shared plain_state.
 */
#include "plain_csv.h"

#include <csv.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct plain_state {
    long rows;
    long fields;
    double sum;
};

static void field(void* text, size_t size, void* data) {
    struct plain_state* state = data;
    char number[64];
    ++state->fields;
    /* A text of 64 bytes or more leaves no room for the closing zero, so it is counted but not
       summed. */
    if (size == 0 || size >= sizeof number) return;
    const char* bytes = text;
    if (!(bytes[0] == '-' || (bytes[0] >= '0' && bytes[0] <= '9'))) return;
    memcpy(number, bytes, size);
    number[size] = '\0';
    char* comma = strchr(number, ',');
    /* In the C locale strtod stops at a comma: "2,35" would add 2, not 2.35. */
    if (comma) *comma = '.';
    state->sum += strtod(number, NULL);
}

static void row(int terminator, void* data) {
    (void)terminator;
    ++((struct plain_state*)data)->rows;
}

long PlainCsvRead(const char* Path, char Separator) {
    FILE* file = fopen(Path, "rb");
    if (!file) return -1;
    struct csv_parser parser;
    csv_init(&parser, CSV_STRICT);
    csv_set_delim(&parser, (unsigned char)Separator);
    struct plain_state state = {0, 0, 0};
    static char buffer[1 << 20];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        csv_parse(&parser, buffer, got, field, row, &state);
    /* Delivers the last field and row when the file ends without a line break. */
    csv_fini(&parser, field, row, &state);
    csv_free(&parser);
    fclose(file);
    return state.rows;
}
