# Prints the first sheet of a workbook as JSON, read by xlrd: a list of rows, each a
# list of [type, value] cells; dates as ISO texts. xlrd's warnings go to "warnings".
import io
import json
import sys

import xlrd

log = io.StringIO()
book = xlrd.open_workbook(sys.argv[1], logfile=log, verbosity=0)
sheet = book.sheet_by_index(0)
kinds = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
         xlrd.XL_CELL_DATE: "date", xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_BLANK: "blank"}
rows = []
for r in range(sheet.nrows):
    row = []
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        value = cell.value
        if cell.ctype == xlrd.XL_CELL_DATE:
            value = xlrd.xldate.xldate_as_datetime(value, book.datemode).isoformat(" ")
        row.append([kinds.get(cell.ctype, "other"), value])
    rows.append(row)
print(json.dumps({"sheet": sheet.name, "rows": rows, "warnings": log.getvalue()}))
