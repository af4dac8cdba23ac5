#!/usr/bin/python3
"""Writes the 64 MiB benchmark CSV: a header and product rows (name, price,
13-digit barcode, quantity, date, and a note that every fifth row is quoted
with a comma and doubled quotes) up to 67,108,864 bytes. The bytes are the
same as bench/csv_bench.cpp writes.

usage: /usr/bin/python3 bench/make_csv.py [OUT.csv]
"""
import sys

TARGET = 67108864


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/tagmint_csv_bench_64mib.csv"
    head = b"Name,Price,Barcode,Quantity,Date,Note\n"
    parts = [head]
    written = len(head)
    i = 0
    while True:
        note = "plain" if i % 5 else '"Keep dry, ""cool"" place"'
        line = ("Organic green tea %d,%d.%02d,400%010d,%d,2024-%02d-%02d,%s\n"
                % (i, 1 + i % 97, i % 100, i, i % 25, 1 + i % 12, 1 + i % 28, note)).encode()
        if written + len(line) > TARGET:
            break
        parts.append(line)
        written += len(line)
        i += 1
    with open(out, "wb") as f:
        f.write(b"".join(parts))


if __name__ == "__main__":
    main()
