#!/usr/bin/python3
"""Writes the benchmark workbook: a header and ROWS rows of five columns
(text name, price in format 0.00, 13-digit barcode, integer quantity, date),
as xlsxwriter writes it (shared strings, deflated parts).

usage: /usr/bin/python3 bench/make_workbook.py OUT.xlsx [ROWS]
"""
import datetime
import random
import sys

import xlsxwriter


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/tagmint_bench_100k.xlsx"
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    rnd = random.Random(20240301)
    colours = ["red", "blue", "green", "black", "white", "oak", "steel", "linen"]
    things = ["Mug", "Candle", "Notebook", "Scarf", "Lamp", "Tray", "Vase", "Soap", "Tea tin"]
    book = xlsxwriter.Workbook(out)
    sheet = book.add_worksheet("Products")
    price = book.add_format({"num_format": "0.00"})
    date = book.add_format({"num_format": "yyyy-mm-dd"})
    sheet.write_row(0, 0, ["Name", "Price", "Barcode", "Quantity", "Date"])
    day0 = datetime.date(2024, 1, 1)
    for r in range(1, rows + 1):
        name = "%s %s %d" % (rnd.choice(things), rnd.choice(colours), rnd.randrange(1, 5000))
        sheet.write_string(r, 0, name)
        sheet.write_number(r, 1, rnd.randrange(50, 100000) / 100.0, price)
        sheet.write_string(r, 2, "%013d" % rnd.randrange(10**12, 10**13))
        sheet.write_number(r, 3, rnd.randrange(1, 40))
        sheet.write_datetime(r, 4, day0 + datetime.timedelta(days=rnd.randrange(0, 900)), date)
    book.close()


if __name__ == "__main__":
    main()
