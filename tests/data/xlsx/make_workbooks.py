#!/usr/bin/python3
"""Writes the workbooks the xlsx tests read, with real writers (openpyxl,
xlsxwriter) and, for container details no writer offers, with zipfile.

Usage: make_workbooks.py OUTDIR
"""
import datetime
import os
import sys
import zipfile

import openpyxl
import xlsxwriter

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def path(name):
    return os.path.join(out, name)


# openpyxl: a hidden first sheet is the one read; formats 0.00, 00000 and a date.
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Hidden"
ws.sheet_state = "hidden"
ws.append(["Name", "Price", "Code", "Date", "Active", "Note"])
ws.append(["Tea", 9.5, 42, datetime.date(2024, 3, 1), True, "A & B"])
ws.append(["Mug", 10, 7, datetime.datetime(2023, 3, 15, 12, 0), False, None])
for row in range(2, 4):
    ws.cell(row, 2).number_format = "0.00"
    ws.cell(row, 3).number_format = "00000"
    ws.cell(row, 4).number_format = "yyyy-mm-dd"
shown = wb.create_sheet("Shown")
shown.append(["not", "this"])
wb.active = 1
wb.save(path("openpyxl_hidden_first.xlsx"))

# openpyxl: a formula has no stored result.
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Name", "Price", "Total"])
ws.append(["Tea", 9.5, "=B2*2"])
wb.save(path("openpyxl_formula.xlsx"))

# openpyxl: merged header cells.
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Name", "Price", "Code"])
ws.append(["Tea", 9.5, 1])
ws.merge_cells("A1:B1")
wb.save(path("openpyxl_merged_header.xlsx"))

# openpyxl: a merged title above the header row is the header.
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Price list"])
ws.merge_cells("A1:C1")
ws.append(["Name", "Price", "Code"])
ws.append(["Tea", 9.5, 1])
wb.save(path("openpyxl_merged_title.xlsx"))

# xlsxwriter: shared strings, custom formats, formulas with results, 1904 dates.
wb = xlsxwriter.Workbook(path("xlsxwriter_formats.xlsx"), {"date_1904": True})
ws = wb.add_worksheet("Prices")
price = wb.add_format({"num_format": "0.00"})
code = wb.add_format({"num_format": "00000"})
date = wb.add_format({"num_format": "dd/mm/yyyy"})
money = wb.add_format({"num_format": "[Red]#,##0.00"})
ws.write_row(0, 0, ["Name", "Price", "Code", "Date", "Active", "Total", "Barcode"])
ws.write_string(1, 0, "Caf\u00e9 cr\u00e8me")
ws.write_number(1, 1, 9.5, price)
ws.write_number(1, 2, 42, code)
ws.write_datetime(1, 3, datetime.datetime(2024, 3, 1), date)
ws.write_boolean(1, 4, True)
ws.write_formula(1, 5, "=B2*2", money, 19)
ws.write_number(1, 6, 4006381333931)
ws.write_string(2, 0, "Mug")
ws.write_number(2, 1, 9.499, price)
ws.write_number(2, 2, 123, code)
ws.write_datetime(2, 3, datetime.datetime(2023, 3, 15), date)
ws.write_boolean(2, 4, False)
ws.write_formula(2, 5, '=A3&""', None, "Mug")
ws.write_number(2, 6, 0.1)
wb.close()

# xlsxwriter: the first sheet is a chart.
wb = xlsxwriter.Workbook(path("xlsxwriter_chart_first.xlsx"))
chartsheet = wb.add_chartsheet()
data = wb.add_worksheet()
data.write_column(0, 0, [1, 2, 3])
chart = wb.add_chart({"type": "line"})
chart.add_series({"values": "=Sheet1!$A$1:$A$3"})
chartsheet.set_chart(chart)
wb.close()

# xlsxwriter: an error value in the table.
wb = xlsxwriter.Workbook(path("xlsxwriter_error.xlsx"))
ws = wb.add_worksheet()
ws.write_row(0, 0, ["Name", "Price"])
ws.write_string(1, 0, "Tea")
ws.write_formula(1, 1, "=1/0", None, "#DIV/0!")
wb.close()

# Hand-made containers for what the writers do not vary.
CT = '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def workbook(name, sheet_target, extra=None, styles=True, rels=None):
    parts = {
        "[Content_Types].xml": CT,
        "xl/workbook.xml": '<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": rels
        or '<Relationships><Relationship Id="rId1" Type="%sworksheet" Target="%s"/></Relationships>' % (REL, sheet_target),
        "xl/worksheets/sheet1.xml": "<worksheet>\n  <sheetData>\n    <row r=\"1\">\n      <c r=\"A1\" t=\"s\"><v>0</v></c>\n"
        "      <c r=\"B1\" t=\"inlineStr\"><is><t>Price</t></is></c>\n    </row>\n    <row r=\"2\">\n"
        "      <c r=\"A2\" t=\"s\"><v>1</v></c>\n      <c r=\"B2\" s=\"1\"><v>9.5</v></c>\n    </row>\n  </sheetData>\n</worksheet>\n",
        "xl/sharedStrings.xml": "<sst><si><t>Name</t></si><si><t>Tea</t></si></sst>",
    }
    if styles:
        parts["xl/styles.xml"] = '<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="2"/></cellXfs></styleSheet>'
    parts.update(extra or {})
    with zipfile.ZipFile(path(name), "w", zipfile.ZIP_DEFLATED) as z:
        for part, text in parts.items():
            z.writestr(part, text)


workbook("absolute_target.xlsx", "/xl/worksheets/sheet1.xml")
workbook("relative_target.xlsx", "worksheets/sheet1.xml")
workbook("no_styles.xlsx", "worksheets/sheet1.xml", styles=False)
workbook("macros.xlsx", "worksheets/sheet1.xml", extra={"xl/vbaProject.bin": "\0" * 64})
workbook("no_relationship.xlsx", "", rels="<Relationships/>")
workbook("missing_sheet_part.xlsx", "worksheets/nowhere.xml")
