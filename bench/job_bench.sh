#!/usr/bin/env bash
# Times 5000-label jobs (the per-job limit) of the price-barcode layout for
# each printer language against a check of the same rows, with bytes and
# peak memory. Needs a release build in build/bench (see bench/README.md),
# hyperfine and /usr/bin/time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tagmint=${TAGMINT:-$root/build/bench/tagmint}
work=$(mktemp -d /tmp/tagmint-job-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The example spreadsheet grown to 5000 rows, each printing once.
csv=$work/products-5000.csv
{
  echo "Name,Price,Barcode"
  # The quantity (last field) is dropped; quoted names keep their commas.
  tail -n +2 "$root/examples/products.csv" | sed 's/,[0-9]*$//' > "$work/rows"
  for i in $(seq 1 1000); do cat "$work/rows"; done
} > "$csv"

for printer in zebra-zd230 tsc-da310 brother-ql-800 dymo-lw-450; do
  common=(--csv "$csv" --printer "$printer" --layout price-barcode)
  out=$work/job.$printer
  echo "== $printer"
  "$tagmint" job "${common[@]}" --out "$out"
  /usr/bin/time -f "job peak RSS %M KiB, %e s" "$tagmint" job "${common[@]}" --out "$out" > /dev/null
  /usr/bin/time -f "check peak RSS %M KiB, %e s" "$tagmint" check "${common[@]}" > /dev/null
  hyperfine -N --warmup 1 --runs 5 --export-markdown "$work/$printer.md" \
    "$tagmint job ${common[*]} --out $out" "$tagmint check ${common[*]}" > /dev/null
  cat "$work/$printer.md"
done
