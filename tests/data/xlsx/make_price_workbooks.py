#!/usr/bin/env python3
"""Writes the rounding fixtures under shop/: prices computed by formulas.

A price is often a formula such as =B2*1.19 whose stored value lies a hair
below the half cent it displays (10.50 * 1.19 is the double
12.494999999999999...). Two workbooks hold the same rows:

- prices_calc.xlsx: openpyxl writes the formulas without results, then
  LibreOffice Calc opens the workbook, calculates and saves it as .xlsx, so
  the stored values are Calc's own;
- prices_xlsxwriter.xlsx: xlsxwriter writes the formulas with the result an
  Excel-style writer stores (the IEEE double of the same product).

Calc then exports its own workbook as CSV with the cell text as shown
(en-US): prices_calc.en.csv is the expected text of the price columns of
both workbooks, with and without --as-shown. (Calc shows the 17 digits
xlsxwriter stores for 4.50 * 1.19, 5.3549999999999995, as 5.35 when it
does not recalculate; Excel, which shows 15 significant digits, and Calc's
own result of the formula show 5.36.)

Run from this folder: /usr/bin/python3 make_price_workbooks.py (needs
python3-openpyxl, python3-xlsxwriter and libreoffice-calc-nogui).
"""
import os
import shutil
import subprocess
import tempfile

import openpyxl
import xlsxwriter

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "shop")

# (name, cost, factor, format of the price column): Price is =B*C.
ROWS = [
    ("Tea 10.50 + VAT", 10.50, 1.19, "0.00"),
    ("Tea 4.50 + VAT", 4.50, 1.19, "0.00"),
    ("Tea 2.50 + VAT", 2.50, 1.19, "0.00"),
    ("Honey 1.005", 1.005, 1, "0.00"),
    ("Jam 2.675", 2.675, 1, "0.00"),
    ("Spoon 0.125", 0.125, 1, "0.00"),
    ("Refund 2.675", -2.675, 1, "0.00"),
    ("Crate", 12345678.125, 1, "0.00"),
    ("Sample 0.15", 0.15, 1, "0.0"),
    ("Sample 0.25", 0.25, 1, "0.0"),
    ("Oil 1.0005", 1.0005, 1, "0.000"),
    ("Cheese 3.45", 1.15, 3, "0.00"),
    ("Flour 0.35", 0.7, 0.5, "0.0"),
    ("Salt 1.23", 1.23, 1, "0.00"),
    ("Bread 9.99 + VAT", 9.99, 1.07, "0.00"),
]
# The same price again, shown with a currency and grouping.
EURO = '#,##0.00 [$€-407]'


def soffice(args, profile):
    cmd = ["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--norestore"] + args
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def english_profile(root):
    profile = os.path.join(root, "profile")
    user = os.path.join(profile, "user")
    os.makedirs(user, exist_ok=True)
    with open(os.path.join(user, "registrymodifications.xcu"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
                'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                '<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" '
                'oor:op="fuse"><value>en-US</value></prop></item>\n'
                '<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" '
                'oor:op="fuse"><value>en-US</value></prop></item>\n'
                '</oor:items>\n')
    return profile


def calc_source(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Prices"
    ws.append(["Name", "Cost", "Factor", "Price", "Price EUR"])
    for i, (name, cost, factor, code) in enumerate(ROWS, start=2):
        ws.append([name, cost, factor, "=B%d*C%d" % (i, i), "=B%d*C%d" % (i, i)])
        ws.cell(row=i, column=4).number_format = code
        ws.cell(row=i, column=5).number_format = EURO
    wb.save(path)


def xlsxwriter_book(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Prices")
    euro = wb.add_format({"num_format": EURO})
    for c, h in enumerate(["Name", "Cost", "Factor", "Price", "Price EUR"]):
        ws.write_string(0, c, h)
    for r, (name, cost, factor, code) in enumerate(ROWS, start=1):
        fmt = wb.add_format({"num_format": code})
        ws.write_string(r, 0, name)
        ws.write_number(r, 1, cost)
        ws.write_number(r, 2, factor)
        formula = "=B%d*C%d" % (r + 1, r + 1)
        ws.write_formula(r, 3, formula, fmt, cost * factor)
        ws.write_formula(r, 4, formula, euro, cost * factor)
    wb.close()


def main():
    os.makedirs(OUT, exist_ok=True)
    root = tempfile.mkdtemp(prefix="tagmint-prices-")
    try:
        profile = english_profile(root)
        src = os.path.join(root, "src")
        os.makedirs(src)
        calc_source(os.path.join(src, "prices_calc.xlsx"))
        soffice(["--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", OUT,
                 os.path.join(src, "prices_calc.xlsx")], profile)
        xlsxwriter_book(os.path.join(OUT, "prices_xlsxwriter.xlsx"))
        shown = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false"
        outdir = os.path.join(root, "csv")
        soffice(["--convert-to", shown, "--outdir", outdir, os.path.join(OUT, "prices_calc.xlsx")], profile)
        shutil.copy(os.path.join(outdir, "prices_calc.csv"), os.path.join(OUT, "prices_calc.en.csv"))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
