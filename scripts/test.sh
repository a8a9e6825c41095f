#!/usr/bin/env bash
# Installs what is missing, builds Kestrom with its tests and runs every test offscreen, the
# map page's tests under Xvfb; then builds the whole suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test there too (the Qt WebEngine tests excepted:
# Chromium is not built for the sanitizers). Leaks inside system libraries are suppressed by
# name in scripts/lsan.supp.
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
# -O1 keeps the sanitized tests quick; line tables (-g1) are all the reports need.
cmake -S "$here" -B "$asan" -G Ninja -DKESTROM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build "$asan" -j "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$here/scripts/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$asan" --output-on-failure -j "$(nproc)" -LE webengine
