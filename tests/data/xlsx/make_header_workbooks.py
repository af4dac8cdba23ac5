#!/usr/bin/env python3
"""Writes the fixtures under headers/: title rows above the column names, a
workbook whose products are not on its first sheet, hidden sheets and rows
hidden by hand or by a filter. openpyxl and xlsxwriter write them as those
libraries do; LibreOffice Calc resaves two of them, so the reader also sees
Calc's way of writing merged titles and filtered rows.

Run from this folder: python3 make_header_workbooks.py (needs
python3-openpyxl, python3-xlsxwriter and libreoffice-calc-nogui).
"""
import os
import shutil
import subprocess
import tempfile

import openpyxl
import xlsxwriter

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "headers")
os.makedirs(OUT, exist_ok=True)


def path(name):
    return os.path.join(OUT, name)


ROWS = [
    ["Green tea", 3.49, "4006381333931"],
    ["Black tea", 4.25, "5901234123457"],
    ["Mint tea", 2.99, "9780201379624"],
]

# openpyxl: a merged title, a date line and a blank row above the names.
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Preise"
ws["A1"] = "Preisliste Herbst 2026"
ws.merge_cells("A1:C1")
ws["A2"] = "Stand: Oktober"
ws.append([])
ws.append(["Artikel", "Preis", "EAN"])
for r in ROWS:
    ws.append(r)
wb.save(path("merged_title.xlsx"))

# The same with a merged cell among the rows read: still refused.
ws.merge_cells("A6:B6")
wb.save(path("merged_title_and_row.xlsx"))

# openpyxl: the products on the third sheet, which the workbook opens on;
# the second sheet has names too, but is not the one shown.
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Read me"
ws.append(["How to use this list"])
ws.append(["Prices include VAT."])
old = wb.create_sheet("Archive")
old.append(["Name", "Price"])
old.append(["Old tea", 1.00])
new = wb.create_sheet("Products")
new.append(["Name", "Price"])
for r in ROWS:
    new.append(r[:2])
wb.active = 2
wb.save(path("active_tab.xlsx"))

# xlsxwriter: opens on its first sheet (a cover), the products are the
# first sheet with names; a hidden sheet comes before them.
wb = xlsxwriter.Workbook(path("first_with_names.xlsx"))
cover = wb.add_worksheet("Cover")
cover.write("A1", "Spring catalogue")
cover.write("A3", "Shop: Teehaus")
secret = wb.add_worksheet("Secret")
secret.write_row(0, 0, ["Name", "Price"])
secret.write_row(1, 0, ["Staff tea", 0.5])
secret.hide()
items = wb.add_worksheet("Items")
items.write_row(0, 0, ["Name", "Price"])
for i, r in enumerate(ROWS):
    items.write_row(i + 1, 0, r[:2])
wb.close()

# openpyxl: the first sheet is a chart of the second, the table.
from openpyxl.chart import BarChart, Reference
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
ws.append(["Name", "Price"])
ws.append(["Green tea", 3.49])
chart = BarChart()
chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=2), titles_from_data=True)
wb.create_chartsheet("Chart", 0).add_chart(chart)
wb.active = 0
wb.save(path("chart_first.xlsx"))

# openpyxl: a hidden second sheet, chosen by number.
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Prices"
ws.append(["Name", "Price"])
ws.append(["Green tea", 3.49])
old = wb.create_sheet("Last year")
old.append(["Name", "Price"])
old.append(["Green tea", 3.19])
old.sheet_state = "hidden"
wb.save(path("hidden_sheet.xlsx"))

# xlsxwriter: an autofilter on the price column that hides two of five
# rows, written as Excel writes a filter: the criteria and hidden rows.
wb = xlsxwriter.Workbook(path("filtered.xlsx"))
ws = wb.add_worksheet("Stock")
ws.write_row(0, 0, ["Name", "Price", "Barcode"])
data = [
    ["Green tea", 3.49, "4006381333931"],
    ["Black tea", 4.25, "5901234123457"],
    ["Mint tea", 2.99, "9780201379624"],
    ["Chai", 5.10, "4012345678901"],
    ["Rooibos", 3.99, "4007817327098"],
]
ws.autofilter(0, 0, len(data), 2)
ws.filter_column(1, "x < 4.00")
for i, r in enumerate(data):
    ws.write_row(i + 1, 0, r)
    if not r[1] < 4.00:
        ws.set_row(i + 1, options={"hidden": True})
wb.close()

# openpyxl: rows hidden by hand, one of them empty (prints nothing anyway).
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Name", "Price"])
for r in ROWS:
    ws.append(r[:2])
ws.append([])
ws.append(["Rooibos", 3.99])
ws.row_dimensions[3].hidden = True
ws.row_dimensions[5].hidden = True
wb.save(path("hidden_by_hand.xlsx"))

# LibreOffice Calc resaves the merged title and the filtered sheet.
profile = tempfile.mkdtemp()
outdir = tempfile.mkdtemp()
for name in ["merged_title.xlsx", "filtered.xlsx"]:
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
                    "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", outdir, path(name)],
                   check=True, stdout=subprocess.DEVNULL)
    shutil.move(os.path.join(outdir, name), path("calc_" + name))
shutil.rmtree(profile, ignore_errors=True)
shutil.rmtree(outdir, ignore_errors=True)
