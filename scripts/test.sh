#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless. Tests never touch the user's
# settings or notes: CTest gives each a temporary HOME and XDG folders inside the build tree.
# Every compiler warning is an error here.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LECTORIA_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
LECTORIA_BUILD_DIR="$build" LECTORIA_WERROR=ON "$root/scripts/build.sh"

rm -rf "$build/test-home"
mkdir -p "$build/test-home/config" "$build/test-home/data" "$build/test-home/runtime" "$build/test-home/cache"
chmod 700 "$build/test-home/runtime"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
