#!/usr/bin/env bash
# Configures and builds Lectoria into build/ (or $LECTORIA_BUILD_DIR): the given targets, or all.
# LECTORIA_WERROR=ON (or OFF) turns warnings into errors (or back); unset, the build keeps its choice.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LECTORIA_BUILD_DIR:-$root/build}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # The precompiled headers are cached too: their defines and time macros are the same each time.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
werror=()
if [ -n "${LECTORIA_WERROR:-}" ]; then
  werror=(-DLECTORIA_WERROR="$LECTORIA_WERROR")
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${werror[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$build" -j"$(nproc)" --target "$@"
else
  cmake --build "$build" -j"$(nproc)"
fi
