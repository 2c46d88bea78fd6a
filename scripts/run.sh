#!/usr/bin/env bash
# Installs what is missing, builds, seeds the user's data folder and starts Lectoria.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LECTORIA_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
LECTORIA_BUILD_DIR="$build" "$root/scripts/build.sh" lectoria kjv_database

# The user's data folder: the verse database only when none is there (it holds the user's
# notes), the report files and the help file always.
data="${XDG_DATA_HOME:-$HOME/.local/share}/lectoria"
mkdir -p "$data"
if [ ! -e "$data/bible.mdb" ]; then
  cp "$build/bible.mdb" "$data/bible.mdb"
  chmod u+w "$data/bible.mdb"
fi
for f in "$root"/data/*.rpt "$root"/data/lectoria.hlp; do
  [ -e "$f" ] && cp "$f" "$data/"
done

# Start from a folder that holds no database, so the data folder's copy is the one opened.
cd "$data/.."
exec "$build/lectoria" "$@"
