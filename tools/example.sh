#!/usr/bin/env bash
# Installs what is missing, builds Tagmint and runs it on the bundled example
# spreadsheet, examples/products.csv.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build build/release -j "$(nproc)"
tagmint=./build/release/tagmint
example=examples/products.csv

"$tagmint" version
echo
echo "== label sizes"
"$tagmint" sizes
echo
echo "== printers"
"$tagmint" printers
echo
echo "== layouts"
"$tagmint" layouts
echo
echo "== example spreadsheet: $example"
cat "$example"
echo
echo "== the main job: ZPL for a Zebra ZD230 from $example"
mkdir -p build/example
"$tagmint" job --csv "$example" --printer zebra-zd230 --layout price-barcode --quantity-column Quantity \
  --out build/example/labels.zpl
head -n 12 build/example/labels.zpl
echo
echo "== check: does every row make a valid label?"
"$tagmint" check --csv "$example" --printer zebra-zd230 --layout price-barcode --quantity-column Quantity
echo
echo "== preview of the first row"
"$tagmint" preview --csv "$example" --printer zebra-zd230 --layout price-barcode --out build/example/label.png
