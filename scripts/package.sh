#!/usr/bin/env bash
# Builds what the package holds and makes the Debian package lectoria_<version>_amd64.deb in
# build/package/ (or $LECTORIA_BUILD_DIR/package/); prints its path. With --lintian, also lists
# what lintian reports about it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LECTORIA_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
LECTORIA_BUILD_DIR="$build" "$root/scripts/build.sh" lectoria lectoria-import kjv_database \
  lectoria_icons lectoria_man lectoria_changelog >/dev/null
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
deb="$(ls "$build"/package/lectoria_*_amd64.deb)"
echo "$deb"
if [ "${1:-}" = --lintian ]; then
  lintian --info "$deb" || true
fi
