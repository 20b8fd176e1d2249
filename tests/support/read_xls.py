# Reads a workbook with xlrd and prints its first sheet as JSON: per cell its type
# and value, dates as ISO texts; xlrd's own warnings go to "warnings".
import io
import json
import sys

import xlrd

log = io.StringIO()
book = xlrd.open_workbook(sys.argv[1], logfile=log, verbosity=0, formatting_info=True)
sheet = book.sheet_by_index(0)
types = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
         xlrd.XL_CELL_DATE: "date", xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_BLANK: "blank"}
rows = []
for r in range(sheet.nrows):
    row = []
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        value = cell.value
        if cell.ctype == xlrd.XL_CELL_DATE:
            value = xlrd.xldate.xldate_as_datetime(value, book.datemode).isoformat(" ")
        row.append([types.get(cell.ctype, "other"), value])
    rows.append(row)
def boxed(r, c):
    b = book.xf_list[sheet.cell_xf_index(r, c)].border
    return all((b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style))
print(json.dumps({"sheet": sheet.name, "rows": rows, "warnings": log.getvalue(),
                  "boxed": [[boxed(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)],
                  "bold": [bool(book.font_list[book.xf_list[sheet.cell_xf_index(r, 0)].font_index].bold)
                           for r in range(sheet.nrows)]}))
