#!/usr/bin/env bash
# Installs the Debian packages listed in tools/packages.txt that are missing,
# and the npm packages the tests use (tests/zpl and tests/browser, exactly
# as their lock files pin them), so the test suite itself never needs the
# network.
# Does nothing when everything is present.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()
while read -r pkg || [ -n "$pkg" ]; do
  case "$pkg" in ''|'#'*) continue ;; esac
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [ "$status" != "install ok installed" ]; then
    missing+=("$pkg")
  fi
done < "$here/packages.txt"
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" < /dev/null
fi

# The independent ZPL renderer, at the version package-lock.json pins. The
# lock file records the installed tree in node_modules/.package-lock.json;
# when its pins match, there is nothing to do.
zpl="$here/../tests/zpl"
want=$(node -e 'console.log(require(process.argv[1]).packages["node_modules/zpl-renderer-js"].version)' \
  "$zpl/package-lock.json")
have=$(node -e 'try { console.log(require(process.argv[1]).version) } catch (e) { console.log("") }' \
  "$zpl/node_modules/zpl-renderer-js/package.json")
if [ "$want" != "$have" ]; then
  echo "setup: npm ci in tests/zpl (zpl-renderer-js $want)"
  (cd "$zpl" && npm ci --no-audit --no-fund --loglevel=error)
fi

# The browser driver of the app tests, at the version its lock file pins.
# playwright-core never downloads a browser: the tests use the system
# Chromium (/usr/bin/chromium, from packages.txt).
browser="$here/../tests/browser"
want=$(node -e 'console.log(require(process.argv[1]).packages["node_modules/playwright-core"].version)' \
  "$browser/package-lock.json")
have=$(node -e 'try { console.log(require(process.argv[1]).version) } catch (e) { console.log("") }' \
  "$browser/node_modules/playwright-core/package.json")
if [ "$want" != "$have" ]; then
  echo "setup: npm ci in tests/browser (playwright-core $want)"
  (cd "$browser" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
