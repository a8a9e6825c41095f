#!/usr/bin/env bash
# Installs what is missing, builds Kestrom with its tests and runs every test offscreen.
# The hostile-input tests of the core run a second time under AddressSanitizer and
# UndefinedBehaviorSanitizer (configure with -DKESTROM_SANITIZE=ON for the whole suite).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROM_BUILD_DIR:-$here/build}
export QT_QPA_PLATFORM=offscreen
KESTROM_BUILD_DIR=$build bash "$here/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

asan=${KESTROM_ASAN_BUILD_DIR:-$here/build-asan}
cmake -S "$here" -B "$asan" -G Ninja -DKESTROM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
fuzz_tests=$(cd "$here/tests/core" && ls tst_*fuzz*.cpp | sed 's/\.cpp$//')
cmake --build "$asan" -j "$(nproc)" --target $fuzz_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$asan" --output-on-failure -j "$(nproc)" -R fuzz
