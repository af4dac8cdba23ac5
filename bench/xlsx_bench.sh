#!/usr/bin/env bash
# Load time of a 100,000-row x 5-column workbook written by xlsxwriter: our
# read into a Table against openpyxl read-only, xlsx2csv, LibreOffice CSV
# export (when installed) and zlib merely inflating the same parts.
# Usage: bench/xlsx_bench.sh [build dir with libtagmint_core.a]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/gcc}
work=$(mktemp -d /tmp/xlsx_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
book=$work/products.xlsx
if [ -f "$root/bench/make_workbook.py" ]; then
  /usr/bin/python3 "$root/bench/make_workbook.py" "$book"
else
  /usr/bin/python3 - "$book" <<'PY'
import datetime, sys, xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1], {"constant_memory": True})
ws = wb.add_worksheet()
price = wb.add_format({"num_format": "0.00"})
date = wb.add_format({"num_format": "yyyy-mm-dd"})
ws.write_row(0, 0, ["Name", "Price", "Barcode", "Quantity", "Date"])
d0 = datetime.date(2024, 1, 1)
for r in range(1, 100001):
    ws.write_string(r, 0, "Product %d" % r)
    ws.write_number(r, 1, (r % 5000) / 100 + 0.5, price)
    ws.write_number(r, 2, 4006381000000 + r)
    ws.write_number(r, 3, r % 17)
    ws.write_datetime(r, 4, d0 + datetime.timedelta(days=r % 365), date)
wb.close()
PY
fi
g++ -O2 -std=c++20 -I"$root/src" "$root/bench/xlsx_load.cpp" "$build/libtagmint_core.a" -lcups -lpthread -o "$work/xlsx_load"
ls -l "$book"
cmds=("$work/xlsx_load $book"
      "/usr/bin/python3 $root/bench/xlsx_inflate.py $book"
      "/usr/bin/python3 -c \"import openpyxl,sys; wb=openpyxl.load_workbook(sys.argv[1], read_only=True); [r for r in wb.active.iter_rows(values_only=True)]\" $book"
      "xlsx2csv $book $work/out.csv")
if command -v soffice >/dev/null; then
  cmds+=("soffice --headless --convert-to csv --outdir $work $book")
fi
hyperfine -w 1 -r 5 --export-markdown "$work/times.md" --export-json "$work/times.json" "${cmds[@]}"
cat "$work/times.md"
# CPU time (user + system) is the steadier figure on a shared machine.
/usr/bin/python3 - "$work/times.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("%-60.60s user %.3f s  sys %.3f s  user+sys %.3f s" % (r["command"], r["user"], r["system"], r["user"] + r["system"]))
PY
/usr/bin/time -v "$work/xlsx_load" "$book" 2>&1 | grep -E 'Maximum resident|Elapsed'
