#!/usr/bin/env python3
"""Dumps a workbook as the tests read it, one fact a line: KEY<TAB>VALUE.

  properties:      #title, #created (ISO time, UTC), #sheets (names joined by |)
  per sheet:       SHEET#freeze, SHEET#filter, SHEET#rows (the last row), SHEET#charts (the charts its drawing
                   holds, read from the package's parts: openpyxl does not load charts)
  per column:      SHEET!B#width (in pixels: a character width holds its padding, 7 pixels a character)
  per cell:        SHEET!A1 = n:NUMBER, s:TEXT (line breaks as \\n) or f:=FORMULA; SHEET!A1#format, #bold,
                   #fill (RRGGBB)
A cell that is not listed is empty.
"""
import posixpath
import re
import sys
import zipfile

import openpyxl


def targets(package, part):
    """The parts a part's relationships point to, as paths in the package."""
    folder, name = posixpath.split(part)
    rels = posixpath.join(folder, "_rels", name + ".rels")
    if rels not in package.namelist():
        return []
    found = re.findall(r'Target="([^"]+)"', package.read(rels).decode("utf-8"))
    return [posixpath.normpath(posixpath.join(folder, target)) for target in found]


def charts_per_sheet(path):
    """How many chart parts each sheet's drawings point to, by the sheet's name."""
    with zipfile.ZipFile(path) as package:
        workbook = package.read("xl/workbook.xml").decode("utf-8")
        sheets = re.findall(r'<sheet [^>]*?name="([^"]+)"[^>]*?r:id="([^"]+)"', workbook)
        rels = package.read("xl/_rels/workbook.xml.rels").decode("utf-8")
        by_id = {}
        for match in re.finditer(r"<Relationship [^>]*>", rels):
            tag = match.group(0)
            by_id[re.search(r'Id="([^"]+)"', tag).group(1)] = re.search(r'Target="([^"]+)"', tag).group(1)
        counts = {}
        for name, rid in sheets:
            sheet = posixpath.normpath(posixpath.join("xl", by_id[rid]))
            drawings = [part for part in targets(package, sheet) if "/drawings/" in part]
            counts[name] = sum(
                1 for drawing in drawings for part in targets(package, drawing)
                if "/charts/" in part and part in package.namelist())
        return counts


def text(value):
    return str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def main(path):
    book = openpyxl.load_workbook(path)
    out = []
    out.append(("#title", book.properties.title))
    out.append(("#created", book.properties.created.strftime("%Y-%m-%dT%H:%M:%S")))
    out.append(("#sheets", "|".join(book.sheetnames)))
    charts = charts_per_sheet(path)
    for sheet in book.worksheets:
        name = sheet.title
        out.append((name + "#charts", charts.get(name, 0)))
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
