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

# An npm folder of the tests at the version its package-lock.json pins. The
# lock file records the installed tree in node_modules/.package-lock.json;
# when its pins match, there is nothing to do.
npm_pinned() {
  local dir="$here/../tests/$1" package="$2"
  local want have
  want=$(node -e 'console.log(require(process.argv[1]).packages["node_modules/" + process.argv[2]].version)' \
    "$dir/package-lock.json" "$package")
  have=$(node -e 'try { console.log(require(process.argv[1]).version) } catch (e) { console.log("") }' \
    "$dir/node_modules/$package/package.json")
  if [ "$want" != "$have" ]; then
    echo "setup: npm ci in tests/$1 ($package $want)"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

# The independent ZPL renderer.
npm_pinned zpl zpl-renderer-js
# The browser driver of the app tests. playwright-core never downloads a
# browser: the tests use the system Chromium (/usr/bin/chromium, from
# packages.txt).
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm_pinned browser playwright-core
