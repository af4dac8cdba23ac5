#!/usr/bin/env python3
"""Writes the shop-file fixtures under shop/ with LibreOffice Calc.

openpyxl lays out each workbook's content (sheets, hidden sheets, the sheet
the workbook opens on, title rows, number formats); LibreOffice Calc then
opens it and saves it as .xlsx, so the fixtures are workbooks as Calc writes
them. For the number formats Calc also exports the sheet as CSV with the
cell text as shown, once with an English (en-US) and once with a German
(de-DE) locale: those CSV files are the expected text of --as-shown without
and with --decimal-comma.

Run from this folder: python3 make_shop_workbooks.py (needs python3-openpyxl
and libreoffice-calc-nogui). Takes about a minute.
"""
import os
import shutil
import subprocess
import tempfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "shop")

# (format code, value): the cells of formats.xlsx, one a row.
FORMATS = [
    ("General", 3.49),
    ("0.00", 3.5),
    ("0.00", 2.675),
    ("#,##0.00", 1234.5),
    ("#,##0.00", 1234567.891),
    ("#,##0", 999.5),
    ("€ #,##0.00", 3.49),
    ("€ #,##0.00", 1234.5),
    ("€ #,##0.00", -3.49),
    ('#,##0.00 [$€-407]', 1234.5),
    ('#,##0.00\\ [$€-407]', 3.49),
    ('[$£-809]0.00', 12),
    ('[$£-809]#,##0.00', 1234.5),
    ('"CHF "0.00', 7.2),
    ('"CHF "#,##0.00', 12345.678),
    ('0.00 "EUR"', 9.9),
    ('[$$-409]#,##0.00', 19.99),
    ('[$¥-804]#,##0.00', 88),
    ('0%', 0.125),
    ('0.00%', 0.125),
    ('0.0%', 0.19),
    ('#,##0.00;-#,##0.00', -1234.5),
    ('#,##0.00;[Red]-#,##0.00', -2.5),
    ('0.00;(0.00)', -4.25),
    ('0.00;(0.00);"free"', 0),
    ('#,##0.00_);(#,##0.00)', 5),
    ('#,##0.00_);(#,##0.00)', -5),
    ('0.0#', 3.4),
    ('0.0#', 3.456),
    ('#.00', 0.5),
    ('0', 3.5),
    ('000000', 4711),
    ('#,##0,', 1234567),
    ('"ab "0.00" cd"', 1.5),
]


def soffice(args, profile):
    cmd = ["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--norestore"] + args
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def locale_profile(root, locale):
    """A private Calc profile whose locale is `locale`."""
    profile = os.path.join(root, "profile-" + locale)
    user = os.path.join(profile, "user")
    os.makedirs(user, exist_ok=True)
    with open(os.path.join(user, "registrymodifications.xcu"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
                'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                '<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" '
                'oor:op="fuse"><value>%s</value></prop></item>\n'
                '<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" '
                'oor:op="fuse"><value>en-US</value></prop></item>\n'
                '</oor:items>\n' % locale)
    return profile


def sources(root):
    made = []

    wb = openpyxl.Workbook()
    old = wb.active
    old.title = "Old prices"
    old.append(["Name", "Price", "Barcode"])
    old.append(["Green tea", 3.19, "4006381333931"])
    new = wb.create_sheet("New prices")
    new.append(["Name", "Price", "Barcode"])
    new.append(["Green tea", 3.49, "4006381333931"])
    wb.active = 1
    old.sheet_view.tabSelected = False
    path = os.path.join(root, "two_sheets.xlsx")
    wb.save(path)
    made.append(path)

    wb = openpyxl.Workbook()
    arch = wb.active
    arch.title = "Archive"
    arch.append(["Name", "Price"])
    arch.append(["Old tea", 1.99])
    cur = wb.create_sheet("Prices")
    cur.append(["Name", "Price"])
    cur.append(["Green tea", 3.49])
    wb.active = 1
    arch.sheet_view.tabSelected = False
    arch.sheet_state = "hidden"
    path = os.path.join(root, "hidden_first.xlsx")
    wb.save(path)
    made.append(path)

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Preisliste"
    ws["A1"] = "Preisliste Dezember"
    ws.merge_cells("A1:C1")
    ws.append([])
    ws.append(["Artikel", "VK brutto (€)", "EAN-Code"])
    ws.append(["Grüner Tee", 3.49, "4006381333931"])
    ws.append(["Schwarzer Tee", 2.99, "4006381333948"])
    for row in ws.iter_rows(min_row=4, max_row=5, min_col=2, max_col=2):
        for c in row:
            c.number_format = "#,##0.00"
    path = os.path.join(root, "title_row.xlsx")
    wb.save(path)
    made.append(path)

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Formats"
    ws.append(["Name", "Price"])
    for code, value in FORMATS:
        ws.append([code, value])
        ws.cell(row=ws.max_row, column=2).number_format = code
    path = os.path.join(root, "formats.xlsx")
    wb.save(path)
    made.append(path)
    return made


def main():
    os.makedirs(OUT, exist_ok=True)
    root = tempfile.mkdtemp(prefix="tagmint-shop-")
    try:
        src = os.path.join(root, "src")
        os.makedirs(src)
        english = locale_profile(root, "en-US")
        german = locale_profile(root, "de-DE")
        soffice(["--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", OUT] + sources(src), english)
        shown = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false"
        for profile, name in ((english, "formats.en.csv"), (german, "formats.de.csv")):
            outdir = os.path.join(root, "csv-" + name)
            soffice(["--convert-to", shown, "--outdir", outdir, os.path.join(OUT, "formats.xlsx")], profile)
            shutil.copy(os.path.join(outdir, "formats.csv"), os.path.join(OUT, name))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
