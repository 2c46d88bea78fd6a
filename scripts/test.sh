#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless. Tests never touch the user's
# settings or notes: CTest gives each a temporary HOME and XDG folders inside the build tree.
# Every compiler warning is an error here, and so is every finding of clang-tidy (.clang-tidy;
# scripts/tidy.py), which checks the sources at the same time as the tests run and prints its
# findings after them. LECTORIA_TIDY=0 leaves it out (while iterating on one test).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LECTORIA_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
LECTORIA_BUILD_DIR="$build" LECTORIA_WERROR=ON "$root/scripts/build.sh"

rm -rf "$build/test-home"
mkdir -p "$build/test-home/config" "$build/test-home/data" "$build/test-home/runtime" "$build/test-home/cache"
chmod 700 "$build/test-home/runtime"
tidy_pid=
if [ "${LECTORIA_TIDY:-1}" != 0 ]; then
  # Below the tests in priority: the end-to-end tests wait on a desktop that must keep up.
  nice -n 10 python3 "$root/scripts/tidy.py" "$build" >"$build/tidy.log" 2>&1 &
  tidy_pid=$!
fi
export QT_QPA_PLATFORM=offscreen
status=0
(cd "$build" && ctest --output-on-failure -j"$(nproc)" "$@") || status=$?
if [ -n "$tidy_pid" ]; then
  wait "$tidy_pid" || status=1
  cat "$build/tidy.log"
fi
exit $status
