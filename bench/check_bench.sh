#!/usr/bin/env bash
# Whole `check` (load and render every row) of the 100,000-row workbook with
# the price-barcode layout at 300 dpi, beside openpyxl read-only and xlsx2csv
# merely reading the same file; then check's peak memory.
# Usage: bench/check_bench.sh [tagmint binary, default build/release/tagmint]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tagmint=${1:-$root/build/release/tagmint}
work=$(mktemp -d /tmp/check_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
book=$work/products.xlsx
/usr/bin/python3 "$root/bench/make_workbook.py" "$book"
hyperfine -w 1 -r 3 --export-markdown "$work/times.md" \
  "$tagmint check --csv $book --layout price-barcode --dpi 300" \
  "/usr/bin/python3 -c \"import openpyxl,sys; wb=openpyxl.load_workbook(sys.argv[1], read_only=True); [r for r in wb.active.iter_rows(values_only=True)]\" $book" \
  "xlsx2csv $book $work/out.csv"
cat "$work/times.md"
for cmd in "$tagmint check --csv $book --layout price-barcode --dpi 300" "xlsx2csv $book $work/out.csv"; do
  echo "== $cmd"
  /usr/bin/time -v $cmd 2>&1 >/dev/null | grep -E 'User time|System time|Elapsed|Maximum resident'
done
