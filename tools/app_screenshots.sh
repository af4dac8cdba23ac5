#!/usr/bin/env bash
# Regenerates the screenshots of `tagmint app` in docs/screenshots: the
# browser test walks the screens (tests/browser/app_screens.mjs) and saves them
# as it goes. Needs the build in build/gcc (or BUILD=...) and root for the
# test's private cupsd, like the test itself.
#
#   bash tools/app_screenshots.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build/gcc}
out="$here/docs/screenshots"
mkdir -p "$out"
cmake --build "$build" -j2 --target tagmint app_test
TAGMINT_SCREENSHOTS="$out" TEST_TMPDIR=/tmp/ "$build/tests/app_test" --gtest_filter='AppBrowser.*'
ls -l "$out"
