#!/usr/bin/env bash
# Writes a preview picture of each layout on the default label ("2x1" at
# 203 dpi) from the bundled example spreadsheets into docs/previews/, for the
# README: the QR layouts from the one with a link column. Uses $TAGMINT when set, else builds build/release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tagmint=${TAGMINT:-}
if [ -z "$tagmint" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
  cmake --build build/release -j "$(nproc)" --target tagmint
  tagmint=./build/release/tagmint
fi
mkdir -p docs/previews
for layout in price price-barcode barcode name plain; do
  "$tagmint" preview --csv examples/products.csv --layout "$layout" --out "docs/previews/$layout.png" > /dev/null
  echo "docs/previews/$layout.png"
done
for layout in qr price-qr; do
  "$tagmint" preview --csv examples/shop-links.csv --layout "$layout" --out "docs/previews/$layout.png" > /dev/null
  echo "docs/previews/$layout.png"
done
