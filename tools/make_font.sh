#!/usr/bin/env bash
# Regenerates the embedded font and the built-in glyph tables from scratch:
#   1. fetches Inter 4.001 (npm package inter-ui@4.1.1, web/Inter-Medium.woff2),
#   2. subsets it to the 197 supported code points with Debian's fontTools
#      (python3-fonttools, python3-brotli; Debian's /usr/bin/python3),
#   3. renders the one-bit glyph tables with stb_truetype (tools/font_tables.cpp).
# Writes assets/Inter-Medium-subset.ttf, assets/Inter-LICENSE.txt,
# assets/glyphs.cpp and assets/font_ttf.cpp. The build uses the committed
# files only; run this when the font or the table recipe changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$work"
npm pack --silent inter-ui@4.1.1 > /dev/null
tar xzf inter-ui-4.1.1.tgz
/usr/bin/python3 -m fontTools.subset package/web/Inter-Medium.woff2 \
  --unicodes="U+0020-007E,U+00A0-00AC,U+00AE-00FF,U+0152,U+0153,U+0178,U+2013,U+2019,U+20AC" \
  --drop-tables+=GDEF --name-IDs+=13,14 --output-file="$work/subset.ttf"

${CXX:-g++} -std=c++20 -O1 -ffp-contract=off -Wall -Wextra -o "$work/font_tables" "$root/tools/font_tables.cpp"
"$work/font_tables" "$work/subset.ttf" "$work"

cp "$work/subset.ttf" "$root/assets/Inter-Medium-subset.ttf"
cp package/LICENSE.txt "$root/assets/Inter-LICENSE.txt"
cp "$work/glyphs.cpp" "$work/font_ttf.cpp" "$root/assets/"
echo "make_font: assets/ regenerated"
