#!/usr/bin/env python3
"""Dumps a workbook as the tests read it, one fact a line: KEY<TAB>VALUE.

  properties:      #title, #created (ISO time, UTC), #sheets (names joined by |)
  per sheet:       SHEET#freeze, SHEET#filter, SHEET#rows (the last row)
  per column:      SHEET!B#width (in pixels: a character width holds its padding, 7 pixels a character)
  per cell:        SHEET!A1 = n:NUMBER, s:TEXT (line breaks as \\n) or f:=FORMULA; SHEET!A1#format, #bold,
                   #fill (RRGGBB)
A cell that is not listed is empty.
"""
import sys

import openpyxl


def text(value):
    return str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def main(path):
    book = openpyxl.load_workbook(path)
    out = []
    out.append(("#title", book.properties.title))
    out.append(("#created", book.properties.created.strftime("%Y-%m-%dT%H:%M:%S")))
    out.append(("#sheets", "|".join(book.sheetnames)))
    for sheet in book.worksheets:
        name = sheet.title
        out.append((name + "#freeze", sheet.freeze_panes))
        out.append((name + "#filter", sheet.auto_filter.ref))
        out.append((name + "#rows", sheet.max_row))
        for letter, dimension in sheet.column_dimensions.items():
            if dimension.width:
                out.append(("%s!%s#width" % (name, letter), round(dimension.width * 7)))
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                key = "%s!%s" % (name, cell.coordinate)
                # Loaded with its formulas (not data_only), a formula keeps its own kind: a text that begins with
                # "=" and a formula give the same value.
                kind = cell.data_type if cell.data_type in ("n", "f") else "s"
                out.append((key, "%s:%s" % (kind, text(cell.value))))
                if cell.number_format != "General":
                    out.append((key + "#format", cell.number_format))
                if cell.font.b:
                    out.append((key + "#bold", 1))
                if cell.fill.fill_type == "solid":
                    out.append((key + "#fill", cell.fill.fgColor.rgb[-6:]))
    for key, value in out:
        sys.stdout.write("%s\t%s\n" % (key, value))


if __name__ == "__main__":
    main(sys.argv[1])
