#!/usr/bin/env bash
# The whole test suite: installs what is missing, then builds and tests three
# times: with g++ (warnings are errors), with clang under AddressSanitizer and
# UBSan, and a small clang build of the threaded tests under
# ThreadSanitizer. Then runs tools/example.sh, the README's first command.
#
# The tests run without a network: where the machine allows it, inside a
# network namespace of their own that has only a loopback interface.
# With CI=true a skipped test fails the run unless its skip message starts
# with "allowed: " (GTEST_SKIP() << "allowed: why").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh
jobs=$(nproc)

offline=()
if unshare -n true 2>/dev/null && command -v ip > /dev/null; then
  offline=(unshare -n -- sh -c 'ip link set lo up && exec "$@"' sh)
else
  echo "test: no network namespace here; the tests run with the machine's network"
fi

# Lists the skipped tests of a ctest JUnit file whose skip message is not
# "allowed: ..."; fails when there is any.
check_skips() {
  python3 - "$1" <<'EOF'
import re, sys, xml.etree.ElementTree as ET
bad = []
for case in ET.parse(sys.argv[1]).iter("testcase"):
    if case.get("status") != "skipped" and case.find("skipped") is None:
        continue
    out = case.findtext("system-out") or ""
    # gtest prints "FILE:LINE: Skipped" and the message on the next line.
    if not re.search(r"Skipped\n+allowed: \S", out):
        bad.append(case.get("name"))
for name in bad:
    print("test: skipped without an allowed reason: " + name)
sys.exit(1 if bad else 0)
EOF
}

# build_and_test DIR CTEST_ARGS TARGETS CMAKE_ARGS...: CTEST_ARGS and TARGETS
# are single words, "" for all.
build_and_test() {
  local dir=$1 filter=$2 targets=$3; shift 3
  cmake -S . -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  if [ -n "$targets" ]; then
    # shellcheck disable=SC2086
    cmake --build "$dir" -j "$jobs" --target $targets
  else
    cmake --build "$dir" -j "$jobs"
  fi
  local args=(--output-on-failure -j "$jobs" --output-junit "$root/$dir/junit.xml")
  if [ -n "$filter" ]; then args+=(-R "$filter"); fi
  (cd "$dir" && "${offline[@]}" ctest "${args[@]}")
  if [ "${CI:-}" = "true" ]; then check_skips "$dir/junit.xml"; fi
}

mkdir -p build
build_and_test build/gcc "" "" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DTAGMINT_WERROR=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build_and_test build/asan "" "" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DTAGMINT_WERROR=ON \
  -DTAGMINT_SANITIZE=ON
# The print worker and the concurrent renders are the code that runs on more
# than one thread.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  build_and_test build/tsan '^(Worker\.|RenderRow\.ConcurrentRendersMatchOneAtATime$)' "worker_test render_test" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DTAGMINT_WERROR=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" "-DCMAKE_C_FLAGS=-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread

bash tools/example.sh
