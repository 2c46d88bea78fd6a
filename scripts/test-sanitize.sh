#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $LECTORIA_ASAN_BUILD_DIR) and runs them headless. Any finding, and any compiler warning, fails
# the run. With --build-only as its first argument it only builds (.ci/run builds
# first and tests later, beside the other steps).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LECTORIA_ASAN_BUILD_DIR:-$root/build-asan}"

"$root/scripts/install-deps.sh"
# -O1 and line tables only (-g1): the sanitizers' reports name files and lines, and the build
# takes much less time than with full debugging information.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLECTORIA_SANITIZE=ON -DLECTORIA_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DLECTORIA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
if [ "${1:-}" = --build-only ]; then
  exit 0
fi

rm -rf "$build/test-home"
mkdir -p "$build/test-home/config" "$build/test-home/data" "$build/test-home/runtime" "$build/test-home/cache"
chmod 700 "$build/test-home/runtime"
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Leaks are reported too, except those of the libraries below us that keep caches for the
# whole process on purpose (see scripts/lsan.supp for each one and why).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
cd "$build"
ctest --output-on-failure -j"$(nproc)" -LE e2e "$@"
