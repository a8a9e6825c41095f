#!/usr/bin/env bash
# Installs what is missing, builds Kestrom with its tests and runs every test offscreen, the
# map page's tests under Xvfb.
# The hostile-input tests of the core run a second time under AddressSanitizer and
# UndefinedBehaviorSanitizer (configure with -DKESTROM_SANITIZE=ON for the whole suite).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROM_BUILD_DIR:-$here/build}
export QT_QPA_PLATFORM=offscreen
KESTROM_BUILD_DIR=$build bash "$here/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE webengine
# The map page needs Qt WebEngine and so a display; as root Chromium runs without its
# sandbox (the test sets QTWEBENGINE_DISABLE_SANDBOX).
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -L webengine

asan=${KESTROM_ASAN_BUILD_DIR:-$here/build-asan}
cmake -S "$here" -B "$asan" -G Ninja -DKESTROM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
fuzz_tests=$(cd "$here/tests/core" && ls tst_*fuzz*.cpp | sed 's/\.cpp$//')
cmake --build "$asan" -j "$(nproc)" --target $fuzz_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$asan" --output-on-failure -j "$(nproc)" -R fuzz
