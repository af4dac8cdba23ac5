#!/usr/bin/env bash
# Writes a preview picture of each of the five layouts from the bundled
# example spreadsheet for the README: on the default label ("2x1" at 203 dpi)
# into docs/previews/, and on three common stocks into docs/previews/STOCK/:
# a Brother DK-11209 on a QL-800, a DYMO 30252 on a LabelWriter 450 and a
# 4 x 6 in shipping label on a Zebra ZD230; the QR layouts from the example
# with a link column. Uses $TAGMINT when set, else builds build/release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tagmint=${TAGMINT:-}
if [ -z "$tagmint" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
  cmake --build build/release -j "$(nproc)" --target tagmint
  tagmint=./build/release/tagmint
fi
layouts="price price-barcode barcode name plain"
mkdir -p docs/previews
for layout in $layouts; do
  "$tagmint" preview --csv examples/products.csv --layout "$layout" --out "docs/previews/$layout.png" > /dev/null
  echo "docs/previews/$layout.png"
done
# Stock and the printer it is shown on. The example's codes are EAN-13.
for stock in DK-11209:brother-ql-800 30252:dymo-lw-450 4x6:zebra-zd230; do
  size=${stock%%:*}
  printer=${stock#*:}
  mkdir -p "docs/previews/$size"
  for layout in $layouts; do
    "$tagmint" preview --csv examples/products.csv --size "$size" --printer "$printer" --sym ean13 \
      --layout "$layout" --out "docs/previews/$size/$layout.png" > /dev/null
    echo "docs/previews/$size/$layout.png"
  done
done
for layout in qr price-qr; do
  "$tagmint" preview --csv examples/shop-links.csv --layout "$layout" --out "docs/previews/$layout.png" > /dev/null
  echo "docs/previews/$layout.png"
done
